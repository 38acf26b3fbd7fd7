#pragma once

#include <QString>
#include <QStringList>

namespace velor::mail {

// The mail services the settings wizard knows, by the index stored as "e_servis".
enum Provider : int { Gmail = 0, ICloud = 1, Yandex = 2, Yahoo = 3, Custom = 4 };

// What the wizard shows for a known service: its server, and the two pages that lead the user
// through two-step verification and an application password.
struct ProviderGuide {
    const char* item; // the wizard's list entry
    const char* host;
    const char* verifyTitle;
    const char* verifyLink;
    const char* verifyUrl;
    QStringList verifyLines;
    const char* verifyClosing;
    const char* passwordTitle;
    const char* passwordLink;
    const char* passwordUrl;
    QStringList passwordLines;
    const char* passwordLabel; // "Şifre" or "Parola"
};

// Gmail, iCloud, Yandex and Yahoo, in index order.
const ProviderGuide& Guide(int provider);
// The wizard's five list entries, the custom server last.
QStringList ProviderItems();
// The known servers: the four of the guides and Yandex under its Turkish domain.
bool IsKnownHost(const QString& host);
// Microsoft's consumer mail refuses programs like this one.
bool IsRefusedAddress(const QString& address);
// An address in lower case. Mail addresses are not Turkish text: "I" becomes "i" (Turkish
// rules would make "GMAIL" "gmaıl", another address), "İ" too.
QString AddressLowerCase(const QString& address);
// The service an address belongs to, by the first name it contains; Custom when none.
int DetectProvider(const QString& address);
// A steps label: numbered lines with an empty line between them, and the closing sentence
// (when there is one) three empty lines below.
QString StepsText(const QStringList& lines, const QString& closing = {});

} // namespace velor::mail
