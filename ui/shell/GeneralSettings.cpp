/*
 * Reads and writes the VELOR section of the settings file through GeneralSettings. Read() starts
 * from the struct's defaults and replaces each one only with a stored value the settings window
 * could have written; readChoice() does this for ranged integers. Session minutes are checked
 * against SessionMinutes, and the sort order is checked through CardOrder(), which also puts it
 * into its written form. Write() stores all ten keys as they are, without checks, and Read()
 * checks them again the next time.
 */
#include "ui/shell/GeneralSettings.h"

#include "core/SettingsFile.h"

#include <QStringList>

#include <algorithm>
#include <climits>
#include <iterator>

namespace velor::shell {

namespace {

const QString Section = QStringLiteral("VELOR");

// The stored choice when it is one the window offers (first … last), else the default.
int readChoice(const velor::core::IniFile& ini, const QString& key, int defaultValue, int first,
               int last) {
    // defaultValue is also what ReadInteger is given for a missing key, so missing and
    // out-of-range values end up the same way. For example, Sorgu stored as 9 with range 0…7 reads
    // as 2.
    const int value = ini.ReadInteger(Section, key, defaultValue);
    return value >= first && value <= last ? value : defaultValue;
}

} // namespace

QString CardOrder(const QString& text) {
    // simplified() trims and collapses runs of blanks, so "  bakiye   desc " splits into two parts
    // and returns "BAKIYE DESC".
    const QStringList parts = text.simplified().split(u' ');
    if (parts.size() != 2)
        return {};
    const QString direction = parts[1].toUpper();
    if (direction != u"ASC" && direction != u"DESC")
        return {};
    for (const char* field : OrderFields) {
        // The field is matched without regard to case but returned in the OrderFields spelling.
        if (parts[0].compare(QLatin1String(field), Qt::CaseInsensitive) == 0)
            return QLatin1String(field) + u' ' + direction;
    }
    return {};
}

GeneralSettings GeneralSettings::Read(const velor::core::IniFile& ini) {
    GeneralSettings s;
    const int minutes = ini.ReadInteger(Section, QStringLiteral("Oturum"), s.Oturum);
    // Zero (never sign out) is accepted alongside the listed minutes; any other number keeps the
    // default, so a stored 60 reads as 30 while 59 is kept.
    if (minutes == 0 || std::find(std::begin(SessionMinutes), std::end(SessionMinutes), minutes) !=
                            std::end(SessionMinutes))
        s.Oturum = minutes;
    s.Hatirlatma = readChoice(ini, QStringLiteral("Hatirlatma"), s.Hatirlatma, 0, 9);
    // An unusable order leaves "ID DESC", since CardOrder() returns empty for it.
    const QString order = CardOrder(ini.ReadString(Section, QStringLiteral("Sirala"), s.Sirala));
    if (!order.isEmpty())
        s.Sirala = order;
    s.Sorgu = readChoice(ini, QStringLiteral("Sorgu"), s.Sorgu, 0, 7);
    // A category that no longer exists selects "Tümü" on its own; only a negative ID is wrong.
    s.Kategori = readChoice(ini, QStringLiteral("Kategori"), s.Kategori, 0, INT_MAX);
    s.FTSArama = readChoice(ini, QStringLiteral("FTSArama"), s.FTSArama, 0, 1);
    s.PasifHesap = readChoice(ini, QStringLiteral("PasifHesap"), s.PasifHesap, 0, 1);
    s.SilSifreSor = readChoice(ini, QStringLiteral("SilSifreSor"), s.SilSifreSor, 0, 1);
    s.OKodAciklama = readChoice(ini, QStringLiteral("OKodAciklama"), s.OKodAciklama, 0, 1);
    s.AltToplam = readChoice(ini, QStringLiteral("AltToplam"), s.AltToplam, 0, 1);
    return s;
}

void GeneralSettings::Write(velor::core::IniFile& ini) const {
    // All ten keys are written in one call as the section's values.
    ini.WriteSectionValues(Section,
                           {
                               {QStringLiteral("Oturum"), QString::number(Oturum)},
                               {QStringLiteral("Hatirlatma"), QString::number(Hatirlatma)},
                               {QStringLiteral("Sirala"), Sirala},
                               {QStringLiteral("Sorgu"), QString::number(Sorgu)},
                               {QStringLiteral("Kategori"), QString::number(Kategori)},
                               {QStringLiteral("FTSArama"), QString::number(FTSArama)},
                               {QStringLiteral("PasifHesap"), QString::number(PasifHesap)},
                               {QStringLiteral("SilSifreSor"), QString::number(SilSifreSor)},
                               {QStringLiteral("OKodAciklama"), QString::number(OKodAciklama)},
                               {QStringLiteral("AltToplam"), QString::number(AltToplam)},
                           });
}

} // namespace velor::shell
