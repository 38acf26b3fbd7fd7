#pragma once

#include "mail/MailDialog.h"

#include <QPointer>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QStackedWidget;

namespace velor::widgets {
class Button;
class FlatButton;
class LoadingPicture;
} // namespace velor::widgets

// The e-mail settings wizard: the address, the service it belongs to, the provider's two
// set-up pages (two-step verification, application password) or a custom server, then the
// save with "sistem.set_userdata". Made once, kept, hidden on closing.
class Tfrm_EPostaAyar final : public MailDialog {
    Q_OBJECT
public:
    explicit Tfrm_EPostaAyar(QWidget* parent);

    // Fills the wizard from the session and shows it modally over `owner`.
    void OpenSettings(QWidget* owner);
    // Shows step n (1 to 6) alone.
    void ShowStep(int n);
    int currentStep() const;
    // Sends the chosen values; on "OK" they become the session's and the wizard closes.
    void SaveSettings();

    // ---- the steps' handlers ----
    void Step1Ileri();
    void Step2Ileri();
    void Step3Ileri();
    void Step4Onayla();
    void Step5Onayla();

    // ---- controls ----
    QStackedWidget* Steps = nullptr;
    // 1
    QLineEdit* AddressEdit = nullptr;
    velor::widgets::Button* Step1KapatButton = nullptr;
    velor::widgets::Button* Step1IleriButton = nullptr;
    // 2
    QComboBox* ProviderBox = nullptr;
    velor::widgets::Button* Step2IleriButton = nullptr;
    velor::widgets::Button* Step2GeriButton = nullptr;
    // 3
    QLabel* Step3Title = nullptr;
    velor::widgets::FlatButton* Step3Link = nullptr;
    QLabel* Step3Lines = nullptr;
    velor::widgets::Button* Step3IleriButton = nullptr;
    velor::widgets::Button* Step3GeriButton = nullptr;
    // 4
    QLabel* Step4Title = nullptr;
    velor::widgets::FlatButton* Step4Link = nullptr;
    QLabel* Step4Lines = nullptr;
    QLabel* PasswordLabel = nullptr;
    QLineEdit* PasswordEdit = nullptr;
    velor::widgets::Button* Step4OnaylaButton = nullptr;
    velor::widgets::Button* Step4GeriButton = nullptr;
    // 5
    QLineEdit* HostEdit = nullptr;
    QLineEdit* PortEdit = nullptr;
    QCheckBox* SslCheck = nullptr;
    QLineEdit* CustomEmailEdit = nullptr;
    QLineEdit* CustomPasswordEdit = nullptr;
    QLabel* CapsLockLabel = nullptr;
    velor::widgets::Button* Step5OnaylaButton = nullptr;
    velor::widgets::Button* Step5GeriButton = nullptr;
    // 6
    velor::widgets::LoadingPicture* Waiting = nullptr;

protected:
    bool windowKey(QKeyEvent* event) override;
    bool locked() const override { return m_saving; }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildStep1();
    QWidget* buildStep2();
    QWidget* buildStep3();
    QWidget* buildStep4();
    QWidget* buildStep5();
    QWidget* buildStep6();
    QWidget* page(const QString& title, const QString& text);
    QWidget* guidePage(const QString& text, int step, QLabel** title,
                       velor::widgets::FlatButton** pageLink, QLabel** lines, const QString* url);
    // Reports an empty box and focuses it; true when it was empty.
    bool refuseEmpty(QLineEdit* edit, const QString& field, const QString& title);

    QPointer<QWidget> m_owner;
    QString m_url3;
    QString m_url4;
    int m_savedFrom = 1; // the step whose values are being saved
    bool m_saving = false;
};

extern QPointer<Tfrm_EPostaAyar> frm_EPostaAyar;

// The one way in: made on first use as a child of the main window.
void OpenMailSettings(QWidget* owner);
