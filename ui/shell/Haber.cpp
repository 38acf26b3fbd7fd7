/*
 * Fetches a news page and shows it as rich text in a modal dialog, with its pictures loaded
 * separately. Navigate checks the URL with IsFetchableNewsUrl and starts one page request;
 * pageFinished decodes the body with pageText, hands it to NewsBrowser::showPage and emits
 * pageShown. NewsBrowser fetches each picture the document asks for through loadResource, caches
 * it and redraws the page as pictures arrive. Closing aborts a page that is still loading.
 */
#include "ui/shell/Haber.h"

#include "core/SettingsFile.h"
#include "data/DataModule.h"
#include "platform/os/Browser.h"
#include "platform/widgets/Buttons.h"
#include "ui/shell/Main.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHash>
#include <QHostAddress>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QScrollBar>
#include <QSet>
#include <QStringDecoder>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>

namespace velor::shell {

namespace {
// Replies whose buffered body is larger than these sizes are dropped unread; MaxImages caps how
// many distinct picture URLs one browser requests.
constexpr qint64 MaxPageBytes = 4 * 1024 * 1024;
constexpr qint64 MaxImageBytes = 4 * 1024 * 1024;
constexpr int MaxImages = 64;

// The text of a page in the character set its header or its <meta> names; UTF-8 otherwise.
QString pageText(const QByteArray& data, const QString& contentType) {
    // The 8 below is the length of "charset=". For text/html; charset="ISO-8859-1"; x the chain
    // takes the rest, cuts at the first ";", trims it and drops the quotes, which leaves
    // ISO-8859-1.
    const qsizetype at = contentType.indexOf(QStringLiteral("charset="), 0, Qt::CaseInsensitive);
    if (at >= 0) {
        const QString name = contentType.mid(at + 8).section(u';', 0, 0).trimmed().remove(u'"');
        QStringDecoder decoder(name.toLatin1().constData());
        // An unknown name gives an invalid decoder, so the page's own <meta> declaration is tried
        // next.
        if (decoder.isValid())
            return decoder.decode(data);
    }
    if (const auto encoding = QStringConverter::encodingForHtml(data)) {
        QStringDecoder decoder(*encoding);
        return decoder.decode(data);
    }
    return QString::fromUtf8(data);
}
} // namespace

bool IsFetchableNewsUrl(const QUrl& url) {
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == u"https")
        return true;
    if (scheme != u"http")
        return false;
    const QString host = url.host().toLower();
    return host == u"localhost" || QHostAddress(host).isLoopback();
}

// A rich-text view that fetches the page's pictures itself (the text view alone only reads
// local files) and hands its links to the caller.
class NewsBrowser final : public QTextBrowser {
public:
    NewsBrowser(QNetworkAccessManager* network, QWidget* parent)
        : QTextBrowser(parent)
        , m_network(network) {
        setOpenLinks(false);
        // A zero-interval single-shot timer merges the pictures that finish in the same event-loop
        // pass into one relayout.
        m_relayout.setSingleShot(true);
        m_relayout.setInterval(0);
        QObject::connect(&m_relayout, &QTimer::timeout, this, [this] { relayout(); });
    }

    // Aborted replies finish with an error, so their handlers store nothing. Clearing the cache
    // keeps the previous page's pictures out of this one.
    void showPage(const QString& html, const QUrl& base) {
        for (QNetworkReply* reply : std::as_const(m_pending))
            reply->abort();
        m_pending.clear();
        m_images.clear();
        m_html = html;
        m_base = base;
        document()->setMetaInformation(QTextDocument::DocumentUrl, base.toString());
        setHtml(html);
    }

    // The text document calls this while it lays out the HTML. A picture that is not cached
    // returns nothing, so it shows empty, and a fetch starts. relayout later lays the page out
    // again and finds the picture in m_images.
    QVariant loadResource(int type, const QUrl& name) override {
        if (type != QTextDocument::ImageResource)
            return {};
        const QUrl url = m_base.resolved(name);
        const auto it = m_images.constFind(url);
        if (it != m_images.constEnd())
            return *it;
        fetchImage(url);
        return {};
    }

private:
    void fetchImage(const QUrl& url) {
        // A URL already in m_requested, whether it loaded or failed, is not asked for again, so a
        // relayout never refetches a picture that could not load.
        if (!IsFetchableNewsUrl(url) || m_requested.contains(url) ||
            m_requested.size() >= MaxImages)
            return;
        m_requested.insert(url);
        QNetworkReply* reply = m_network->get(QNetworkRequest(url));
        m_pending.append(reply);
        QObject::connect(reply, &QNetworkReply::finished, this, [this, reply, url] {
            reply->deleteLater();
            m_pending.removeOne(reply);
            if (reply->error() != QNetworkReply::NoError || reply->bytesAvailable() > MaxImageBytes)
                return;
            QImage image;
            if (image.loadFromData(reply->readAll())) {
                m_images.insert(url, image);
                m_relayout.start();
            }
        });
    }

    // Shows the page again with the pictures that have arrived, where the reader was.
    void relayout() {
        // setHtml resets the scroll position, so it is saved before and restored after.
        const int position = verticalScrollBar()->value();
        setHtml(m_html);
        verticalScrollBar()->setValue(position);
    }

    QNetworkAccessManager* m_network;
    QString m_html;
    QUrl m_base;
    QHash<QUrl, QImage> m_images;
    QSet<QUrl> m_requested;
    QList<QNetworkReply*> m_pending;
    QTimer m_relayout;
};

} // namespace velor::shell

Tfrm_Haber::Tfrm_Haber(QWidget* owner)
    : ShellDialog(owner, QStringLiteral("Haberler")) {
    setObjectName(QStringLiteral("frm_Haber"));
    setModal(true);
    resize(800, 600);

    m_network = new QNetworkAccessManager(this);
    auto* layout = new QVBoxLayout(inputPanel());
    layout->setContentsMargins(14, 4, 14, 14);
    layout->setSpacing(10);
    m_news = new velor::shell::NewsBrowser(m_network, inputPanel());
    Browser = m_news;
    Browser->setObjectName(QStringLiteral("Browser"));
    layout->addWidget(Browser, 1);
    // Relative links resolve against the requested page URL before they go to the system browser.
    connect(Browser, &QTextBrowser::anchorClicked, this,
            [this](const QUrl& link) { velor::os::OpenInBrowser(m_pageUrl.resolved(link)); });

    auto* bottom = new QHBoxLayout;
    GostermeCheck =
        new QCheckBox(QStringLiteral("Bir sonraki açılışta bu haberi gösterme"), inputPanel());
    GostermeCheck->setObjectName(QStringLiteral("GostermeCheck"));
    KapatButton = new velor::widgets::Button(QStringLiteral("Kapat"),
                                             QStringLiteral("Kapat ( Esc )"), inputPanel());
    KapatButton->setObjectName(QStringLiteral("KapatButton"));
    bottom->addWidget(GostermeCheck);
    bottom->addStretch(1);
    bottom->addWidget(KapatButton);
    layout->addLayout(bottom);
    connect(KapatButton, &QPushButton::clicked, this, &Tfrm_Haber::reject);
}

void Tfrm_Haber::showEvent(QShowEvent* event) {
    if (frm_Main)
        setCentreOver(frm_Main);
    ShellDialog::showEvent(event);
    // Cleared on every opening, so the setting is written only when the box is ticked this time.
    GostermeCheck->setChecked(false);
    // Without a data module the URL is empty and fails the check, so the failure text shows.
    Navigate(DM ? DM->NewsUrl : QString());
    Browser->setFocus();
}

void Tfrm_Haber::Navigate(const QString& url) {
    if (m_page)
        m_page->abort();
    m_pageUrl = QUrl(url.trimmed());
    Browser->clear();
    if (!velor::shell::IsFetchableNewsUrl(m_pageUrl)) {
        showFailure();
        return;
    }
    QNetworkRequest request(m_pageUrl);
    // Redirects are followed unless they go from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    m_page = m_network->get(request);
    QNetworkReply* reply = m_page;
    connect(reply, &QNetworkReply::finished, this, [this, reply] { pageFinished(reply); });
}

void Tfrm_Haber::pageFinished(QNetworkReply* reply) {
    reply->deleteLater();
    if (reply != m_page)
        return; // an earlier page, replaced
    if (reply->error() != QNetworkReply::NoError ||
        reply->bytesAvailable() > velor::shell::MaxPageBytes) {
        showFailure();
        return;
    }
    const QString html = velor::shell::pageText(
        reply->readAll(), reply->header(QNetworkRequest::ContentTypeHeader).toString());
    // reply->url() is the address after redirects, and it becomes the base for the page's
    // pictures.
    m_news->showPage(html, reply->url());
    Q_EMIT pageShown(true);
}

void Tfrm_Haber::showFailure() {
    Browser->setPlainText(QStringLiteral("Haber sayfası şu anda açılamıyor."));
    Q_EMIT pageShown(false);
}

void Tfrm_Haber::done(int result) {
    if (isBusy())
        return;
    if (m_page)
        m_page->abort();
    // The information timer shows this item once a day until the user has had enough.
    if (GostermeCheck->isChecked()) {
        velor::core::IniFile ini(
            velor::core::SettingsFileName(frm_Main ? frm_Main->SettingsFolder : SettingsFolder()));
        ini.WriteString(QStringLiteral("NEWS"), QStringLiteral("View"), QStringLiteral("0"));
    }
    ShellDialog::done(result);
}
