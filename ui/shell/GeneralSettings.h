#pragma once

#include <QString>

namespace velor::core {
class IniFile;
}

namespace velor::shell {

// The minutes the "Oturum" items stand for: 5 … 50, and 59 for "60 Dakika".
inline constexpr int SessionMinutes[7] = {5, 10, 20, 30, 40, 50, 59};
// The account-card fields the "Sirala" items stand for, in item order.
inline constexpr const char* OrderFields[11] = {"ID",   "KOD",    "OKOD", "UNVAN",  "YETKILI", "IL",
                                                "ILCE", "STARIH", "BORC", "ALACAK", "BAKIYE"};

// The user's general preferences, section VELOR of Setting.ini, named by their keys. Read once
// when the main window shows; the lists act on them.
struct GeneralSettings {
    int Oturum = 30;            // idle minutes before sign-out, 0 never
    int Hatirlatma = 1;         // notification horizon (see NotificationDays)
    QString Sirala = "ID DESC"; // index order of the account cards
    int Sorgu = 2;              // quick-search field of the account list
    int Kategori = 0;           // default category filter, 0 all
    int FTSArama = 0;           // 0 match anywhere, 1 from the start
    int PasifHesap = 0;         // 0 show passive accounts, 1 hide
    int SilSifreSor = 0;        // 0 deletions ask for the password, 1 not
    int OKodAciklama = 0;       // 0 show codes and descriptions while typing, 1 hide
    int AltToplam = 0;          // 0 show totals under movement lists, 1 hide

    // A value outside what the window can store (a hand-edited or damaged file) reads as the
    // key's default: an unknown sort order would stop the account cards from loading.
    static GeneralSettings Read(const velor::core::IniFile& ini);
    void Write(velor::core::IniFile& ini) const;
};

// An account-card order as "Sirala" holds it: one of OrderFields, a blank, "ASC" or "DESC",
// letter case and blanks aside. Returns it in that written form, or empty when it is none.
QString CardOrder(const QString& text);

} // namespace velor::shell
