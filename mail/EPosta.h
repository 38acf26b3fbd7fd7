#pragma once

#include "mail/MailDialog.h"
#include "mail/VLRMail.h"

#include <QPointer>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QStackedWidget;
class Tfrm_Print;

namespace velor::widgets {
class Button;
class ImageButton;
class LoadingPicture;
} // namespace velor::widgets

// Sends the print window's prepared report as an attachment from the user's own mailbox: the
// compose panel (file type, recipients, subject, message), then the result panel (waiting,
// success, or the mail server's error). Made once, kept until the program ends.
class Tfrm_EPosta final : public MailDialog {
    Q_OBJECT
public:
    explicit Tfrm_EPosta(QWidget* parent);

    // Fills the window for the print window's report and shows it modally over it.
    void Open(Tfrm_Print* print);

    void GonderClick();
    void AyarlarClick();
    void GeriClick();
    // The settings wizard saved new values while this window was its owner.
    void SettingsSaved();
    // The mail component's result; on the user-interface thread.
    void OnResult(bool success, const QString& message);
    // The file the report was exported to for the last send.
    const QString& attachment() const { return m_attachment; }

    // ---- controls ----
    QStackedWidget* Panels = nullptr;
    // compose
    QWidget* ComposePanel = nullptr;
    QComboBox* FileTypeBox = nullptr;   // Rapor Dosyası
    QLineEdit* RecipientEdit = nullptr; // Alıcı E-Posta
    QLineEdit* SubjectEdit = nullptr;   // Konu Başlığı
    QPlainTextEdit* MessageMemo = nullptr;
    QCheckBox* KeepMessageCheck = nullptr; // Mesajı bu şekilde sakla
    QLabel* SenderLabel = nullptr;
    velor::widgets::Button* KapatButton = nullptr;
    velor::widgets::Button* GonderButton = nullptr;
    velor::widgets::ImageButton* SettingsButton = nullptr;
    // result
    QWidget* ResultPanel = nullptr;
    velor::widgets::LoadingPicture* Waiting = nullptr;
    QLabel* WaitingLabel = nullptr;
    QLabel* SuccessPicture = nullptr;
    QLabel* SuccessLabel = nullptr;
    QPlainTextEdit* ErrorMemo = nullptr;
    velor::widgets::Button* AyarlarButton = nullptr;
    velor::widgets::Button* TamamButton = nullptr;
    velor::widgets::Button* GeriButton = nullptr;

    TVLRMail* Mail = nullptr;

protected:
    bool windowKey(QKeyEvent* event) override;

private:
    QWidget* buildCompose();
    QWidget* buildResult();
    void showWaiting();
    // Exports the report for the chosen type; false with the reason when it failed.
    bool exportReport(QString* error);
    QString recipientOfShownAccount() const;

    QPointer<Tfrm_Print> m_print;
    QString m_attachment;
};

extern QPointer<Tfrm_EPosta> frm_EPosta;

// The message remembered for the next mail: its lines joined with "^" (Setting.ini, section
// "VELOR", key "EMsg", read on first use).
QString RememberedMailMessage();
// The lines of a remembered message; the text after the last "^" is a line when not empty.
QStringList MailMessageLines(const QString& remembered);
// A CA bundle the user's mail server is verified with (VELOR_MAIL_CA, else EPOSTA/CaFile in
// Setting.ini); empty means the system's trust store.
QString MailCaFile();

// The print window's "E-Posta": made on first use as a child of the main window.
void OpenMail(Tfrm_Print* print);
