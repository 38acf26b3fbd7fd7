/*
 * Sends one e-mail over SMTP with libcurl. SendMail first checks the addresses and the port. It
 * then builds the server URL from separate scheme, host and port parts and sets TLS, credentials,
 * timeouts and two callbacks on an easy handle. Last it adds the envelope, the header list and the
 * MIME body from buildMime, and performs the transfer. Both callbacks share one Transcript:
 * onDebug keeps the server's latest 4xx/5xx line and onProgress reads the cancel flag. A curl
 * failure becomes a Turkish message from describe plus that server line. Errors thrown during
 * setup by check or append become a failed SendResult.
 */
#include "mail/Smtp.h"

#include "core/VLRHttp.h"

#include <curl/curl.h>

#include <QDateTime>
#include <QFileInfo>
#include <QUuid>

#include <memory>

namespace velor::mail {

namespace {

// Owners of libcurl's handles, freed in reverse order of creation.
struct EasyDeleter {
    void operator()(CURL* h) const { curl_easy_cleanup(h); }
};
struct UrlDeleter {
    void operator()(CURLU* u) const { curl_url_cleanup(u); }
};
struct MimeDeleter {
    void operator()(curl_mime* m) const { curl_mime_free(m); }
};
struct ListDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
using ListPtr = std::unique_ptr<curl_slist, ListDeleter>;

// Adds one line to the list, creating it when empty. The pointer is released before reset because,
// once the list has entries, grown is the same list as the old head and reset would otherwise free
// it. If curl_slist_append fails, the old list stays owned by the ListPtr and is freed with it.
void append(ListPtr& list, const QByteArray& line) {
    curl_slist* grown = curl_slist_append(list.get(), line.constData());
    if (!grown)
        throw std::bad_alloc();
    list.release();
    list.reset(grown);
}

// A header value may not start a new header line.
QString oneLine(const QString& text) {
    // Tab is replaced along with CR and LF, and the result is trimmed. For example,
    // "Fatura\r\nEkim" becomes "Fatura  Ekim".
    QString out = text;
    for (QChar& c : out)
        if (c == u'\r' || c == u'\n' || c == u'\t')
            c = u' ';
    return out.trimmed();
}

// These are the bytes that may stand literally inside a Q-encoded word. Everything else, including
// '=', '?' and '_', is hex-escaped, so a word can never close early or be misread.
bool isQSafe(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '!' ||
           c == '*' || c == '+' || c == '-' || c == '/';
}

// Encodes the UTF-8 bytes of one character. The cast to unsigned char keeps bytes above 0x7f
// positive before hex formatting. Examples: space becomes "_", "ş" (C5 9F) becomes "=C5=9F", and
// "." becomes "=2E" after zero-padding and upper-casing.
QByteArray qEncodeChar(const QString& ch) {
    QByteArray out;
    for (char byte : ch.toUtf8()) {
        if (byte == ' ')
            out += '_';
        else if (isQSafe(byte))
            out += byte;
        else
            out += '=' + QByteArray::number(static_cast<unsigned char>(byte), 16)
                             .rightJustified(2, '0')
                             .toUpper();
    }
    return out;
}

// What the transfer saw: the server's answers, to quote the last refusal in the error.
struct Transcript {
    // Each server line starting with 4 or 5 overwrites this, so only the latest refusal is kept.
    QByteArray lastRefusal;
    // Null when the caller gave no flag, in which case onProgress never aborts.
    const std::atomic_bool* cancel = nullptr;
};

int onDebug(CURL*, curl_infotype type, char* data, size_t size, void* user) {
    // Only what the server said: the program's side (AUTH) carries the password.
    if (type != CURLINFO_HEADER_IN)
        return 0;
    // Trimming drops the trailing CRLF so the stored line can be appended to the error text as it
    // stands.
    const QByteArray line = QByteArray(data, qsizetype(size)).trimmed();
    if (!line.isEmpty() && (line.front() == '4' || line.front() == '5'))
        static_cast<Transcript*>(user)->lastRefusal = line;
    return 0;
}

// A nonzero return makes libcurl abort with CURLE_ABORTED_BY_CALLBACK, which describe turns into
// "Gönderim durduruldu.".
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* t = static_cast<Transcript*>(user);
    return t->cancel && t->cancel->load() ? 1 : 0;
}

// Groups related curl codes into one user message each; any code not listed gets the generic
// message. SendMail appends the server's or curl's own detail after it.
QString describe(CURLcode code) {
    switch (code) {
    case CURLE_LOGIN_DENIED:
        return QStringLiteral("Kimlik doğrulama başarısız: e-posta adresi veya parola e-posta "
                              "sunucusu tarafından kabul edilmedi.");
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("E-posta sunucusu bulunamadı. Giden posta (SMTP) sunucu adını "
                              "kontrol edin.");
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
        return QStringLiteral("E-posta sunucusuna bağlanılamadı. Sunucu adını, port numarasını "
                              "ve internet bağlantınızı kontrol edin.");
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_USE_SSL_FAILED:
        return QStringLiteral("E-posta sunucusu ile güvenli bağlantı (TLS) kurulamadı.");
    case CURLE_SEND_ERROR:
        return QStringLiteral("E-posta sunucusu iletiyi veya alıcı adresini kabul etmedi.");
    case CURLE_READ_ERROR:
        return QStringLiteral("Ek dosyası okunamadı.");
    case CURLE_ABORTED_BY_CALLBACK:
        return QStringLiteral("Gönderim durduruldu.");
    default:
        return QStringLiteral("E-posta gönderilemedi.");
    }
}

// The suffix is lower-cased, so "Rapor.PDF" gets application/pdf. A suffix not in the table, or
// none at all, falls back to application/octet-stream.
QByteArray attachmentType(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    static const std::pair<const char*, const char*> types[] = {
        {"pdf", "application/pdf"},
        {"xls", "application/vnd.ms-excel"},
        {"xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
        {"doc", "application/msword"},
        {"rtf", "application/rtf"},
        {"jpg", "image/jpeg"},
        {"ods", "application/vnd.oasis.opendocument.spreadsheet"},
        {"odt", "application/vnd.oasis.opendocument.text"},
    };
    for (const auto& [ext, type] : types)
        if (suffix == QLatin1String(ext))
            return type;
    return "application/octet-stream";
}

// RFC 2231 for a name that is not plain ASCII, so every mail program shows it as it is.
QByteArray dispositionHeader(const QString& fileName) {
    // A name of printable ASCII without quote or backslash goes into a quoted filename, e.g.
    // filename="Fatura.pdf". Otherwise it is percent-encoded, so "Ödeme.pdf" becomes
    // filename*=UTF-8''%C3%96deme.pdf.
    const QString name = oneLine(fileName);
    bool ascii = true;
    for (QChar c : name)
        ascii = ascii && c.unicode() >= 0x20 && c.unicode() < 0x7f && c != u'"' && c != u'\\';
    if (ascii)
        return "Content-Disposition: attachment; filename=\"" + name.toLatin1() + '"';
    return "Content-Disposition: attachment; filename*=UTF-8''" + name.toUtf8().toPercentEncoding();
}

// The thrown message is curl's own text; SendMail's catch prefixes it with "E-posta hazırlanamadı:
// ".
void check(CURLcode code) {
    if (code != CURLE_OK)
        throw std::runtime_error(curl_easy_strerror(code));
}

// The body: text and HTML as alternatives, the file beside them.
std::unique_ptr<curl_mime, MimeDeleter> buildMime(CURL* h, const MailMessage& message) {
    // The outer MIME is owned by the unique_ptr. The alternative part stays a raw pointer until
    // curl_mime_subparts hands it to the body part, which is why it is freed by hand only when
    // that call fails.
    std::unique_ptr<curl_mime, MimeDeleter> mime(curl_mime_init(h));
    curl_mime* alternative = curl_mime_init(h);
    auto addText = [&](const QString& body, const char* type) {
        curl_mimepart* part = curl_mime_addpart(alternative);
        const QByteArray bytes = body.toUtf8();
        check(curl_mime_data(part, bytes.constData(), size_t(bytes.size())));
        check(curl_mime_type(part, type));
        check(curl_mime_encoder(part, "quoted-printable"));
    };
    addText(message.text, "text/plain; charset=utf-8");
    if (!message.html.isEmpty())
        addText(message.html, "text/html; charset=utf-8");
    curl_mimepart* body = curl_mime_addpart(mime.get());
    if (curl_mime_subparts(body, alternative) != CURLE_OK) {
        curl_mime_free(alternative);
        throw std::runtime_error("mime");
    }
    check(curl_mime_type(body, "multipart/alternative"));
    ListPtr inlineHeader;
    append(inlineHeader, "Content-Disposition: inline");
    // The final argument 1 gives the list to curl, so the ListPtr must release it rather than free
    // it.
    check(curl_mime_headers(body, inlineHeader.release(), 1));

    // A blank or whitespace-only path means no attachment. The file is opened only during the
    // transfer, so a missing or unreadable file shows up as CURLE_READ_ERROR ("Ek dosyası
    // okunamadı.").
    if (!message.attachPath.trimmed().isEmpty()) {
        curl_mimepart* file = curl_mime_addpart(mime.get());
        const QByteArray path = message.attachPath.toLocal8Bit();
        check(curl_mime_filedata(file, path.constData()));
        // curl_mime_filedata on its own would name the part after the path's base name.
        check(curl_mime_filename(file, nullptr)); // named by the header below instead
        check(curl_mime_type(file, attachmentType(message.attachPath).constData()));
        check(curl_mime_encoder(file, "base64"));
        ListPtr fileHeader;
        append(fileHeader, dispositionHeader(QFileInfo(message.attachPath).fileName()));
        check(curl_mime_headers(file, fileHeader.release(), 1));
    }
    return mime;
}

} // namespace

// Only 587 uses STARTTLS; every other port, 25 included, gets the smtps scheme and TLS from the
// first byte.
TlsMode TlsModeForPort(int port) {
    return port == 587 ? TlsMode::StartTls : TlsMode::Implicit;
}

QStringList SplitAddresses(const QString& text) {
    QStringList out;
    for (QString part : QString(text).replace(u';', u',').split(u',')) {
        part = part.trimmed();
        if (!part.isEmpty())
            out << part;
    }
    return out;
}

// For example, "ali@x" passes, "a@b@c" fails on the count, and "Ali <ali@x>" fails on the blank
// and the brackets. These characters are refused because the address is later wrapped in angle
// brackets for the envelope.
bool IsPlainAddress(const QString& address) {
    if (address.count(u'@') != 1 || address.startsWith(u'@') || address.endsWith(u'@'))
        return false;
    for (QChar c : address) {
        if (c.unicode() <= 0x20 || c.unicode() == 0x7f || c == u'<' || c == u'>' || c == u'"' ||
            c == u',' || c == u';' || c == u'(' || c == u')' || c == u'\\')
            return false;
    }
    return true;
}

QByteArray EncodeHeaderText(const QString& text) {
    const QString line = oneLine(text);
    // Text that already contains "=?" is encoded even when it is ASCII, so a mail program cannot
    // mistake it for an encoded word.
    bool plain = !line.contains(QLatin1String("=?"));
    for (QChar c : line)
        plain = plain && c.unicode() < 0x7f;
    if (plain)
        return line.toLatin1();
    // Each word holds whole characters and stays within 75 characters.
    constexpr qsizetype MaxWord = 75;
    const QByteArray open = "=?UTF-8?Q?";
    const QByteArray close = "?=";
    QList<QByteArray> words;
    QByteArray word;
    for (qsizetype i = 0; i < line.size();) {
        // A surrogate pair is taken as one character, so a character outside the BMP is never
        // split across two words.
        const qsizetype len = line.at(i).isHighSurrogate() && i + 1 < line.size() ? 2 : 1;
        const QByteArray encoded = qEncodeChar(line.mid(i, len));
        // The 10-byte opener and 2-byte closer leave at most 63 encoded bytes per word. At 6 bytes
        // for a letter such as "ş", that is 10 such letters before a new word starts.
        if (!word.isEmpty() &&
            open.size() + word.size() + encoded.size() + close.size() > MaxWord) {
            words << open + word + close;
            word.clear();
        }
        word += encoded;
        i += len;
    }
    if (!word.isEmpty())
        words << open + word + close;
    // Words are folded onto continuation lines with CRLF followed by a blank.
    return words.join("\r\n ");
}

// All input checks happen before any network work, so a bad address or port fails at once without
// a connection.
SendResult SendMail(const SmtpServer& server, const MailMessage& message,
                    const std::atomic_bool* cancel) {
    velor::core::CurlRuntime::ensureInitialised();
    // An empty From falls back to the server's user name, which must then pass the same address
    // check.
    const QString from = message.from.isEmpty() ? server.user.trimmed() : message.from.trimmed();
    if (message.to.isEmpty())
        return {false, QStringLiteral("Alıcı e-posta adresi yok.")};
    for (const QString& to : message.to)
        if (!IsPlainAddress(to))
            return {false, QStringLiteral("Geçersiz alıcı e-posta adresi: ") + to};
    if (!IsPlainAddress(from))
        return {false, QStringLiteral("Geçersiz gönderen e-posta adresi: ") + from};
    if (server.port <= 0 || server.port > 65535)
        return {false, QStringLiteral("Geçersiz port numarası: ") + QString::number(server.port)};

    // Curl writes into this buffer during the transfer, so it must outlive curl_easy_perform.
    char errorBuffer[CURL_ERROR_SIZE] = {};
    Transcript transcript;
    transcript.cancel = cancel;
    try {
        std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
        std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
        if (!easy || !url)
            throw std::bad_alloc();
        CURL* h = easy.get();
        const TlsMode mode = TlsModeForPort(server.port);
        // The host goes in as a host alone: a typed "/" or "@" cannot turn it into another URL.
        if (curl_url_set(url.get(), CURLUPART_SCHEME, mode == TlsMode::Implicit ? "smtps" : "smtp",
                         0) != CURLUE_OK ||
            curl_url_set(url.get(), CURLUPART_HOST, server.host.trimmed().toUtf8().constData(),
                         0) != CURLUE_OK ||
            curl_url_set(url.get(), CURLUPART_PORT, QByteArray::number(server.port).constData(),
                         0) != CURLUE_OK)
            return {false,
                    QStringLiteral("Geçersiz giden posta (SMTP) sunucu adı: ") + server.host};
        check(curl_easy_setopt(h, CURLOPT_CURLU, url.get()));
        // Only SMTP schemes are allowed on this handle.
        check(curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "smtp,smtps"));
        // CURLUSESSL_ALL makes the STARTTLS case on port 587 fail when the server offers no TLS,
        // instead of going on in plain text.
        check(curl_easy_setopt(h, CURLOPT_USE_SSL, long(CURLUSESSL_ALL)));
        check(curl_easy_setopt(h, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2)));
        check(curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L));
        check(curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L));
        // An empty path leaves curl's default CA setting in place.
        const QByteArray ca = server.caFile.toLocal8Bit();
        if (!ca.isEmpty())
            check(curl_easy_setopt(h, CURLOPT_CAINFO, ca.constData()));
        const QByteArray user = server.user.trimmed().toUtf8();
        // The password is not trimmed, unlike the user name, so leading or trailing blanks in it
        // are kept.
        const QByteArray password = server.password.toUtf8();
        check(curl_easy_setopt(h, CURLOPT_USERNAME, user.constData()));
        check(curl_easy_setopt(h, CURLOPT_PASSWORD, password.constData()));
        check(curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, long(server.connectTimeoutSeconds)));
        // Together with the next line, this aborts the transfer when under 1 byte a second moves
        // for stallSeconds.
        check(curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L));
        check(curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, long(server.stallSeconds)));
        // Stops libcurl from using signals for its timeouts; SendMail runs on a worker thread.
        check(curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L));
        check(curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer));
        check(curl_easy_setopt(h, CURLOPT_VERBOSE, 1L)); // feeds onDebug, prints nothing
        check(curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, &onDebug));
        check(curl_easy_setopt(h, CURLOPT_DEBUGDATA, &transcript));
        // The transfer-info callback is only called when progress is enabled, so cancellation
        // depends on this line.
        check(curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L));
        check(curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &onProgress));
        check(curl_easy_setopt(h, CURLOPT_XFERINFODATA, &transcript));

        const QByteArray envelopeFrom = '<' + from.toUtf8() + '>';
        check(curl_easy_setopt(h, CURLOPT_MAIL_FROM, envelopeFrom.constData()));
        // The recipient list, the header list and the MIME body are kept in locals until perform
        // ends, because curl keeps only pointers to them.
        ListPtr recipients;
        for (const QString& to : message.to)
            append(recipients, '<' + to.toUtf8() + '>');
        check(curl_easy_setopt(h, CURLOPT_MAIL_RCPT, recipients.get()));

        const QString domain = from.section(u'@', 1);
        ListPtr headers;
        append(headers,
               "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1());
        append(headers, "From: " + from.toUtf8());
        append(headers, "To: " + message.to.join(QStringLiteral(", ")).toUtf8());
        append(headers, "Subject: " + EncodeHeaderText(message.subject));
        append(headers, "Message-ID: <" +
                            QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + '@' +
                            domain.toUtf8() + '>');
        append(headers, "MIME-Version: 1.0");
        // For SMTP with MIMEPOST, this list supplies the message's top-level headers.
        check(curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get()));
        auto mime = buildMime(h, message);
        check(curl_easy_setopt(h, CURLOPT_MIMEPOST, mime.get()));

        const CURLcode code = curl_easy_perform(h);
        if (code == CURLE_OK)
            return {true, QString()};
        QString error = describe(code);
        // The server's own refusal is preferred over curl's error buffer. For example, a login
        // failure with a stored "535 ..." line gives the authentication message, a newline, then
        // that line.
        const QString detail = !transcript.lastRefusal.isEmpty()
                                   ? QString::fromUtf8(transcript.lastRefusal)
                                   : QString::fromUtf8(errorBuffer).trimmed();
        if (!detail.isEmpty())
            error += u'\n' + detail;
        return {false, error};
    } catch (const std::exception& e) {
        // Covers allocation failures and any setup call rejected through check or append.
        return {false, QStringLiteral("E-posta hazırlanamadı: ") + QString::fromUtf8(e.what())};
    }
}

} // namespace velor::mail
