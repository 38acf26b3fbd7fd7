/*
 * Holds the fixed guide texts and SMTP hosts for Gmail, iCloud, Yandex and Yahoo, plus the small
 * host and address tests the settings wizard uses. Guide indexes one function-local table by
 * Provider value, and ProviderItems and IsKnownHost walk the same Gmail to Yahoo range, so the
 * table order must match the enum order. DetectProvider and IsRefusedAddress are case-sensitive
 * substring tests whose patterns are all lower case, and AddressLowerCase gives the lower-case
 * form of an address.
 */
#include "mail/MailProviders.h"

namespace velor::mail {

namespace {

// Yandex's Turkish domain has no guide entry of its own, so IsKnownHost checks it separately
// before walking the table.
const QString YandexTurkishHost = QStringLiteral("smtp.yandex.com.tr");

// The table is built once, on the first call, as a function-local static; entry i belongs to the
// provider whose enum value is i, and each entry's fields follow ProviderGuide's declaration
// order.
const ProviderGuide& guideAt(int index) {
    static const ProviderGuide guides[] = {
        {"Google GMail e-posta servisini kullanıyorum",
         "smtp.gmail.com",
         "2 Adımlı Doğrulama",
         "1 - Google hesabınızı açmak için buraya tıklayın",
         "https://myaccount.google.com/security",
         {QStringLiteral("2 - Oturum kapalı ise Google e-posta adresiniz ve şifreniz ile giriş "
                         "yapın"),
          QStringLiteral("3 - Google da oturum açma bölümünde, 2 Adımlı Doğrulama'yı açın'ı "
                         "seçin"),
          QStringLiteral("4 - Ekrandaki yönergeleri takip ederek işlemi tamamlayın")},
         "2 Adımlı doğrulama hizmeti açıksa devam etmek için \"İleri\" butonuna tıklayın",
         "Uygulama Şifresi Oluşturma",
         "1 - Google uygulama şifrelerini açmak için buraya tıklayın",
         "https://myaccount.google.com/apppasswords",
         {QStringLiteral("2 - Oturum kapalı ise Google e-posta adresiniz ve şifreniz ile giriş "
                         "yapın"),
          QStringLiteral("3 - Uygulama adı yazan alana Velor yazın ve \"Oluştur\" butonuna "
                         "tıklayın"),
          QStringLiteral("4 - Oluşturulan bu şifreyi kopyalayın ve aşağıda bulunan şifre alanına "
                         "yapıştırın")},
         "Şifre"},
        {"Apple iCloud e-posta servisini kullanıyorum",
         "smtp.mail.me.com",
         "İki Faktörlü Kimlik Doğrulama",
         "1 - Apple hesabınızı açmak için buraya tıklayın",
         "https://account.apple.com",
         {QStringLiteral("2 - Oturum kapalı ise Apple e-posta adresiniz ve şifreniz ile giriş "
                         "yapın"),
          QStringLiteral("3 - Hesap Güvenliği'ni seçin"),
          QStringLiteral("4 - Hesap Güvenliğini Yükselt'e dokunun ve ekrandaki yönergeleri takip "
                         "edin")},
         "İki faktörlü kimlik doğrulama hizmeti açıksa devam etmek için \"İleri\" butonuna "
         "tıklayın",
         "Uygulamaya Özgü Parola Oluşturma",
         "1 - Apple hesabınızı açmak için buraya tıklayın",
         "https://account.apple.com/account/manage",
         {QStringLiteral("2 - Giriş Yapma ve Güvenlik bölümünde, Uygulamaya Özgü Parolalar'ı "
                         "seçin."),
          QStringLiteral("3 - Uygulamaya özgü parola oluşturun veya Artı (+) butonuna tıklayın. "
                         "Uygulama adı olarak Velor yazın ve \"Oluştur\" butonuna tıklayın"),
          QStringLiteral("4 - Oluşturulan bu parolayı kopyalayın ve aşağıda bulunan parola "
                         "alanına yapıştırın")},
         "Parola"},
        {"Yandex e-posta servisini kullanıyorum",
         "smtp.yandex.com",
         "E-posta istemcileri",
         "1 - Yandex hesabınızı açmak için buraya tıklayın",
         "https://mail.yandex.com/#setup/client",
         {QStringLiteral("2 - Oturum kapalı ise Yandex e-posta adresiniz ve şifreniz ile giriş "
                         "yapın"),
          QStringLiteral("3 - \"E-posta istemcileri\" bölümünde \"IMAP protokolünü kullanarak "
                         "imap.yandex.com sunucusundan\" seçeneğini işaretleyin"),
          QStringLiteral("4 - Daha sonra \"Kaydet\" butonuna tıklayın")},
         "IMAP ile giriş yöntemi açıksa devam etmek için \"İleri\" butonuna tıklayın",
         "Uygulama Şifresi Oluşturma",
         "1 - Yandex uygulama şifrelerini açmak için buraya tıklayın",
         "https://id.yandex.com/security/app-passwords",
         {QStringLiteral("2 - Oturum kapalı ise Yandex e-posta adresiniz ve şifreniz ile giriş "
                         "yapın"),
          QStringLiteral("3 - Mail - IMAP POP3 SMTP ( + ) butonuna tıklayın. Şifre adı olarak "
                         "Velor yazın ve \"İleri\" butonuna tıklayın"),
          QStringLiteral("4 - Oluşturulan bu şifreyi kopyalayın ve aşağıda bulunan şifre alanına "
                         "yapıştırın")},
         "Şifre"},
        {"Yahoo e-posta servisini kullanıyorum",
         "smtp.mail.yahoo.com",
         "2 Adımlı Doğrulama",
         "1 - Yahoo hesabınızı açmak için buraya tıklayın",
         "https://login.yahoo.com/account/security",
         {QStringLiteral("2 - Oturum kapalı ise Yahoo e-posta adresiniz ve şifreniz ile giriş "
                         "yapın"),
          QStringLiteral("3 - Giriş yapma yolları altında, 2 adımlı doğrulama seçeneğine "
                         "tıklayın"),
          QStringLiteral("4 - Ekrandaki yönergeleri takip ederek işlemi tamamlayın")},
         "2 Adımlı doğrulama hizmeti açıksa devam etmek için \"İleri\" butonuna tıklayın",
         "Uygulama Parolası Oluşturma",
         "1 - Yahoo hesabınızı açmak için buraya tıklayın",
         "https://login.yahoo.com/account/security",
         {QStringLiteral("2 - Oturum kapalı ise Yahoo e-posta adresiniz ve şifreniz ile giriş "
                         "yapın"),
          QStringLiteral("3 - Dış bağlantılar bölümünde Uygulama parolası oluştur'a tıklayın. "
                         "Uygulama adına Velor yazın ve \"Parola oluştur\"a tıklayın"),
          QStringLiteral("4 - Oluşturulan bu parolayı kopyalayın ve aşağıda bulunan parola "
                         "alanına yapıştırın")},
         "Parola"},
    };
    // The index is not checked here; Guide clamps it to 0 to 3 before calling.
    return guides[index];
}

} // namespace

// Values outside Gmail to Yahoo fall back to Gmail: Guide(2) returns the Yandex entry, while
// Guide(4), which is Custom, and Guide(-1) both return the Gmail entry.
const ProviderGuide& Guide(int provider) {
    return guideAt(provider >= Gmail && provider <= Yahoo ? provider : Gmail);
}

// The list order matches the enum, so a list index equals the provider value; the custom entry
// lands at index 4, the value of Custom.
QStringList ProviderItems() {
    QStringList items;
    for (int i = Gmail; i <= Yahoo; ++i)
        items << QString::fromUtf8(Guide(i).item);
    items << QStringLiteral("Özel bir e-posta servisini kullanıyorum");
    return items;
}

// Comparison is exact and case-sensitive: "smtp.gmail.com" is known, while "SMTP.gmail.com" and
// "smtp.gmail.com " are not.
bool IsKnownHost(const QString& host) {
    if (host == YandexTurkishHost)
        return true;
    for (int i = Gmail; i <= Yahoo; ++i)
        if (host == QLatin1String(Guide(i).host))
            return true;
    return false;
}

bool IsRefusedAddress(const QString& address) {
    return address.contains(QLatin1String("hotmail")) ||
           address.contains(QLatin1String("outlook")) || address.contains(QLatin1String("@live."));
}

QString AddressLowerCase(const QString& address) {
    QString out = address;
    for (QChar& c : out)
        c = c == u'İ' ? u'i' : c.toLower();
    return out;
}

int DetectProvider(const QString& address) {
    static const std::pair<const char*, int> names[] = {
        {"gmail", Gmail}, {"icloud", ICloud}, {"yandex", Yandex}, {"yahoo", Yahoo}};
    for (const auto& [name, provider] : names)
        if (address.contains(QLatin1String(name)))
            return provider;
    return Custom;
}

// For lines {"a", "b"} and closing "c" the result is "a\n\nb\n\n\n\nc"; with an empty closing it
// is just "a\n\nb", and with no lines but a closing it is "\n\n\n\nc".
QString StepsText(const QStringList& lines, const QString& closing) {
    QString text = lines.join(QStringLiteral("\n\n"));
    if (!closing.isEmpty())
        text += QStringLiteral("\n\n\n\n") + closing;
    return text;
}

} // namespace velor::mail
