// The sign-in panel of the main window: address and password, the update offer, the company
// choice.

#include "core/CommonUtils.h"
#include "core/SettingsFile.h"
#include "data/DataModule.h"
#include "platform/os/Browser.h"
#include "platform/os/CapsLock.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/LoadingPicture.h"
#include "platform/widgets/Msg.h"
#include "ui/shell/EPostaDogrula.h"
#include "ui/shell/Faults.h"
#include "ui/shell/Main.h"
#include "ui/shell/SignInPanel.h"
#include "ui/shell/TitleBar.h"
#include "ui/shell/UpdateDownload.h"
#include "ui/shell/WebSite.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QUrl>

using velor::core::SignInResult;
using Panel = velor::shell::SignInPanel;

namespace {

// Shown when the sign-in gets no answer.
const QString ConnectionMessage =
    QStringLiteral("Bağlantı kurulamadı. Lütfen internet bağlantınızı kontrol edin ve tekrar "
                   "deneyin.");
const QString ConnectionTitle = QStringLiteral("Bağlantı Kurulamadı");

bool isEnter(const QKeyEvent* key) {
    // Both the main Return key and the keypad Enter count as Enter.
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

} // namespace

void Tfrm_Main::connectSignIn() {
    Panel* panel = SignInPanel;
    connect(panel->OnaylaButton, &QPushButton::clicked, this, &Tfrm_Main::OnaylaClick);
    connect(panel->KapatButton, &QPushButton::clicked, this, &QWidget::close);
    // A double-click also reaches SecClick, which ignores it outside the company-choice state.
    connect(panel->SecButton, &QPushButton::clicked, this, &Tfrm_Main::SecClick);
    connect(panel->GeriButton, &QPushButton::clicked, this, &Tfrm_Main::GeriClick);
    connect(panel->CompanyList, &QListWidget::itemDoubleClicked, this, &Tfrm_Main::SecClick);
    connect(panel->ForgotLink, &QPushButton::clicked, this,
            [] { velor::os::OpenInBrowser(velor::shell::PasswordResetUrl()); });
    connect(panel->AppStoreButton, &QPushButton::clicked, this,
            [] { velor::os::OpenInBrowser(velor::shell::AppStoreUrl()); });
    connect(panel->PlayStoreButton, &QPushButton::clicked, this,
            [] { velor::os::OpenInBrowser(velor::shell::PlayStoreUrl()); });
    // The sign-in panel's theme button opens the same theme menu as the title bar.
    connect(panel->ThemeButton, &QToolButton::clicked, this,
            [this] { showMenu(ThemeMenu, SignInPanel->ThemeButton); });
}

void Tfrm_Main::SetLoginState(int state) {
    SignInPanel->arrange(state);
}

void Tfrm_Main::updateCapsLock() {
    SignInPanel->CapsLockLabel->setVisible(velor::os::CapsLockOn());
}

void Tfrm_Main::fillRememberedAddresses() {
    // The remembered addresses are reloaded from the settings file, and the first one is
    // preselected.
    const velor::core::IniFile ini(velor::core::SettingsFileName(SettingsFolder));
    m_offeredAddresses = velor::core::LoadSignInAddresses(ini);
    QComboBox* combo = SignInPanel->EmailCombo;
    combo->clear();
    combo->addItems(m_offeredAddresses);
    if (combo->count() > 0)
        combo->setCurrentIndex(0);
}

void Tfrm_Main::rememberAddress(const QString& email) {
    velor::core::IniFile ini(velor::core::SettingsFileName(SettingsFolder));
    // The returned list replaces m_offeredAddresses, and the combo box is refilled from it with
    // its first entry selected.
    m_offeredAddresses = velor::core::SaveSignInAddress(ini, m_offeredAddresses, email);
    QComboBox* combo = SignInPanel->EmailCombo;
    combo->clear();
    combo->addItems(m_offeredAddresses);
    combo->setCurrentIndex(0);
}

// Returns true when the key was consumed. The Caps Lock hint is refreshed on every key.
bool Tfrm_Main::signInPanelKey(QObject* watched, QKeyEvent* event) {
    updateCapsLock();
    Panel* panel = SignInPanel;
    const int state = panel->state();
    if (state == Panel::Input) {
        // Ctrl+K closes the program only from the input state.
        if (event->key() == Qt::Key_K && event->modifiers() == Qt::ControlModifier) {
            close();
            return true;
        }
        // When the combo box is editable, keys arrive at its line edit, so both widgets are
        // checked. Enter moves to the password field with its text selected.
        if (isEnter(event) &&
            (watched == panel->EmailCombo || watched == panel->EmailCombo->lineEdit())) {
            panel->PasswordEdit->selectAll();
            panel->PasswordEdit->setFocus();
            return true;
        }
        if (isEnter(event) && watched == panel->PasswordEdit) {
            OnaylaClick();
            return true;
        }
    } else if (state == Panel::CompanyChoice && watched == panel->CompanyList) {
        if (isEnter(event)) {
            SecClick();
            return true;
        }
        if (event->key() == Qt::Key_Backspace) {
            GeriClick();
            return true;
        }
    }
    return false;
}

void Tfrm_Main::OnaylaClick() {
    Panel* panel = SignInPanel;
    // The state check stops a second sign-in from starting while one is already running.
    if (panel->state() != Panel::Input)
        return;
    const QString email = panel->EmailCombo->currentText().trimmed();
    // Both fields are trimmed, so a value of only spaces counts as empty.
    const QString password = panel->PasswordEdit->text().trimmed();
    if (email.isEmpty()) {
        ShowMsg(QStringLiteral("Lütfen E-Posta alanını boş bırakmayınız."),
                QStringLiteral("E-Posta Yok"), this, 1);
        panel->EmailCombo->setFocus();
        return;
    }
    if (password.isEmpty()) {
        ShowMsg(QStringLiteral("Lütfen Şifre alanını boş bırakmayınız."),
                QStringLiteral("Şifre Yok"), this, 1);
        panel->PasswordEdit->setFocus();
        return;
    }

    // The panel shows the signing-in state before SignIn runs, which may wait on the connection.
    SetLoginState(Panel::SigningIn);
    DM->refreshIdentity();
    const SignInResult result = DM->SignIn(email, password);
    // The result is kept so SecClick, which runs later, can still tell that the address is
    // unverified.
    m_signInResult = int(result);
    if (result == SignInResult::NoAnswer) {
        SetLoginState(Panel::Input);
        ShowMsg(ConnectionMessage, ConnectionTitle, this, 1);
        panel->PasswordEdit->setFocus();
        return;
    }
    if (result == SignInResult::WrongCredentials) {
        SetLoginState(Panel::Input);
        ShowMsg(QStringLiteral("E-Posta veya Şifreniz yanlış. Lütfen kontrol edip tekrar "
                               "deneyin."),
                QStringLiteral("E-Posta veya Şifre Yanlış !"), this, 1);
        panel->PasswordEdit->selectAll();
        panel->PasswordEdit->setFocus();
        return;
    }

    // Only the success path reaches here. The password is cleared at once, and the address
    // remembered is DM's UserEmail, not the typed text.
    panel->PasswordEdit->clear();
    rememberAddress(DM->UserEmail);
    // FIndex is the list row chosen last time. It is read here so it can be restored below.
    const int rememberedIndex =
        velor::core::IniFile(velor::core::SettingsFileName(SettingsFolder))
            .ReadInteger(QStringLiteral("VELOR"), QStringLiteral("FIndex"), 0);

    // If the user accepts an update, the sign-in stops here.
    if (offerUpdate())
        return;

    if (!velor::shell::RunGuarded("the company list", [] { return DM->LoadCompanies(); })) {
        SetLoginState(Panel::Input);
        ShowMsg(QStringLiteral("Bağlantı hatası nedeniyle Firma listesi alınamadı. Lütfen "
                               "internet bağlantınızı kontrol edin ve tekrar deneyin."),
                QStringLiteral("Firma Listesi Alınamadı !"), this, 1);
        return;
    }
    fillCompanyList();
    RebuildCompanyMenu();
    QListWidget* list = panel->CompanyList;
    // An empty company list returns to the input state without a message.
    if (list->count() == 0) {
        SetLoginState(Panel::Input);
        return;
    }
    // The idle timer starts only when an Oturum limit is set.
    if (Settings.Oturum > 0)
        IdleTimer.start();
    // A single company is opened directly, skipping the choice. The verification window comes only
    // after the company has opened.
    if (list->count() == 1) {
        list->setCurrentRow(0);
        if (!OpenCompany(list->item(0)->data(Qt::UserRole).toInt()))
            return;
        if (result == SignInResult::Unverified)
            showVerificationWindow();
        InformationTimer.start();
        return;
    }
    // The saved row is used only when it is in range. For example, FIndex 4 with three companies
    // selects row 0.
    list->setCurrentRow(rememberedIndex >= 0 && rememberedIndex < list->count() ? rememberedIndex
                                                                                : 0);
    SetLoginState(Panel::CompanyChoice);
    list->setFocus();
}

// Returns true when the program goes on with an update instead of the sign-in.
bool Tfrm_Main::offerUpdate() {
    // The store build and the direct build each use their own update address. An empty address
    // means no update is offered.
    const QString url = StorePackaged ? DM->StoreUpdateUrl : DM->UpdateUrl;
    if (url.isEmpty())
        return false;
    SignInPanel->Loading->hide();
    const int answer = ShowMsg(QStringLiteral("Yeni Sürüm Bulundu. Şimdi güncellemek ister "
                                              "misiniz?"),
                               QStringLiteral("Yeni Sürüm Hazır !"), this, 2);
    if (answer != Tfrm_Msg::Evet) {
        // Declining restores the signing-in state, which hiding Loading above had interrupted, and
        // the sign-in goes on.
        SetLoginState(Panel::SigningIn);
        return false;
    }
    // Only the direct build downloads from the web site by itself. Any other address is opened in
    // the browser and the program ends.
    if (!StorePackaged && velor::shell::IsOnWebSite(QUrl(url))) {
        startUpdateDownload(url);
        return true;
    }
    velor::os::OpenInBrowser(url);
    terminate(0);
    return true;
}

void Tfrm_Main::startUpdateDownload(const QString& url) {
    SetLoginState(Panel::Updating);
    SignInPanel->Gauge->setValue(0);
    // Any earlier download object is replaced. The gauge follows the reported percent.
    m_download = std::make_unique<velor::shell::UpdateDownload>();
    connect(m_download.get(), &velor::shell::UpdateDownload::progress, this,
            [this](int percent) { SignInPanel->Gauge->setValue(percent); });
    connect(m_download.get(), &velor::shell::UpdateDownload::finished, this,
            [this](bool ok, const QString& file) {
                if (ok) {
                    // The installer is not started by the program: the user sees it in its
                    // folder and starts it there.
                    velor::shell::RevealDownloadedFile(file);
                } else {
                    ShowMsg(QStringLiteral("Güncelleme Yapılamıyor. Lütfen İnternet "
                                           "Bağlantınızı Kontrol Edin ve Tekrar Deneyin."),
                            QStringLiteral("Bağlantı Yok !!!"), this, 1);
                }
                // The program ends after the download, whether it succeeded or failed.
                terminate(0);
            });
    m_download->start(QUrl(url), velor::shell::UpdateTargetFile(SettingsFolder, QUrl(url)));
}

void Tfrm_Main::SecClick() {
    Panel* panel = SignInPanel;
    if (panel->state() != Panel::CompanyChoice)
        return;
    QListWidgetItem* item = panel->CompanyList->currentItem();
    if (!item)
        return;
    // The row is read before the state changes. It is saved as FIndex only once the company has
    // opened.
    const int index = panel->CompanyList->currentRow();
    SetLoginState(Panel::SigningIn);
    if (!OpenCompany(item->data(Qt::UserRole).toInt()))
        return;
    velor::core::IniFile(velor::core::SettingsFileName(SettingsFolder))
        .WriteInteger(QStringLiteral("VELOR"), QStringLiteral("FIndex"), index);
    if (m_signInResult == int(SignInResult::Unverified))
        showVerificationWindow();
    InformationTimer.start();
}

void Tfrm_Main::GeriClick() {
    // Going back clears the password, so choosing again needs a new sign-in.
    SetLoginState(Panel::Input);
    SignInPanel->PasswordEdit->clear();
    SignInPanel->PasswordEdit->setFocus();
}

void Tfrm_Main::showVerificationWindow() {
    // The window is made once and kept in a QPointer. It shows modally after a company opens when
    // the sign-in reported the address as unverified.
    if (!m_verification)
        m_verification = new Tfrm_EPostaDogrula(this); // owned by the main window
    static_cast<Tfrm_EPostaDogrula*>(m_verification.data())->exec();
}
