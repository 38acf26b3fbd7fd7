#include "ui/shell/GeneralSettings.h"

#include "core/SettingsFile.h"

namespace velor::shell {

namespace {
const QString Section = QStringLiteral("VELOR");
}

GeneralSettings GeneralSettings::Read(const velor::core::IniFile& ini) {
    GeneralSettings s;
    s.Oturum = ini.ReadInteger(Section, QStringLiteral("Oturum"), s.Oturum);
    s.Hatirlatma = ini.ReadInteger(Section, QStringLiteral("Hatirlatma"), s.Hatirlatma);
    s.Sirala = ini.ReadString(Section, QStringLiteral("Sirala"), s.Sirala);
    s.Sorgu = ini.ReadInteger(Section, QStringLiteral("Sorgu"), s.Sorgu);
    s.Kategori = ini.ReadInteger(Section, QStringLiteral("Kategori"), s.Kategori);
    s.FTSArama = ini.ReadInteger(Section, QStringLiteral("FTSArama"), s.FTSArama);
    s.PasifHesap = ini.ReadInteger(Section, QStringLiteral("PasifHesap"), s.PasifHesap);
    s.SilSifreSor = ini.ReadInteger(Section, QStringLiteral("SilSifreSor"), s.SilSifreSor);
    s.OKodAciklama = ini.ReadInteger(Section, QStringLiteral("OKodAciklama"), s.OKodAciklama);
    s.AltToplam = ini.ReadInteger(Section, QStringLiteral("AltToplam"), s.AltToplam);
    return s;
}

void GeneralSettings::Write(velor::core::IniFile& ini) const {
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
