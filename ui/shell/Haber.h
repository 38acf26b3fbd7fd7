#pragma once

#include "platform/widgets/ShellDialog.h"

#include <QPointer>
#include <QUrl>

class QCheckBox;
class QNetworkAccessManager;
class QNetworkReply;
class QTextBrowser;

namespace velor::widgets {
class Button;
}

namespace velor::shell {
class NewsBrowser;

// Pages the news window fetches: https, or plain http on this machine only.
bool IsFetchableNewsUrl(const QUrl& url);
} // namespace velor::shell

// "Haberler": the news page the service names at sign-in. The page shows as rich text (no
// scripts run); its links open in the user's browser.
class Tfrm_Haber final : public velor::widgets::ShellDialog {
    Q_OBJECT
public:
    explicit Tfrm_Haber(QWidget* owner);

    // Fetches the page and shows it; pageShown() follows once it is there or has failed.
    void Navigate(const QString& url);
    QUrl pageUrl() const { return m_pageUrl; }

    QTextBrowser* Browser = nullptr;
    QCheckBox* GostermeCheck = nullptr; // "Bir sonraki açılışta bu haberi gösterme"
    velor::widgets::Button* KapatButton = nullptr;

    void done(int result) override;

Q_SIGNALS:
    void pageShown(bool ok);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void pageFinished(QNetworkReply* reply);
    void showFailure();

    QNetworkAccessManager* m_network = nullptr;  // child
    velor::shell::NewsBrowser* m_news = nullptr; // Browser
    QPointer<QNetworkReply> m_page;
    QUrl m_pageUrl;
};
