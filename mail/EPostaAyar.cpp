/*
 * Runs a six-step wizard that stores the user's outgoing-mail settings. Step 1 takes the address,
 * and step 2 offers a provider detected from it. Steps 3 and 4 show that provider's guide and take
 * an app password, step 5 takes a custom server, and step 6 shows a waiting picture during the
 * save. The steps live in a QStackedWidget, with step n at index n-1, and ShowStep and currentStep
 * convert between the two. SaveSettings builds the user data either from a known provider's fixed
 * host, port 587 and SSL, or from the custom fields. It saves through the data module, copies the
 * values into DM on success, and notifies the mail window that opened it. OpenMailSettings builds
 * the window once and reopens it with cleared fields.
 */
#include "mail/EPostaAyar.h"

#include "core/CommonUtils.h"
#include "data/DataModule.h"
#include "mail/EPosta.h"
#include "mail/MailProviders.h"
#include "platform/os/Browser.h"
#include "platform/os/CapsLock.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/LoadingPicture.h"
#include "platform/widgets/Msg.h"
#include "platform/widgets/WindowUtils.h"
#include "ui/shell/Main.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

// A QPointer that becomes null if the window is destroyed; OpenMailSettings then builds a new one.
QPointer<Tfrm_EPostaAyar> frm_EPostaAyar;

namespace {

using velor::widgets::Button;
using velor::widgets::FlatButton;
namespace mail = velor::mail;

// Shown when saveUserData fails, after the wizard returns to the step the values came from.
const QString ConnectionText = QStringLiteral(
    "Bağlantı kurulamadı. Lütfen internet bağlantınızı kontrol edin ve tekrar deneyin.");
const QString ConnectionTitle = QStringLiteral("Bağlantı Kurulamadı");

// Plain text, so guide text set from provider data is never rendered as rich text.
QLabel* wrapped(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Shared by every single-line input: a fixed object name, a length cap, and the same minimum
// height.
QLineEdit* edit(const char* name, int maxLength, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaxLength(maxLength);
    e->setMinimumHeight(30);
    return e;
}

// The Ctrl shortcuts named in these hints are carried out by windowKey, not by the buttons
// themselves.
Button* ileri(QWidget* parent) {
    auto* b = new Button(QStringLiteral("İleri"), QStringLiteral("İleri ( Ctrl+L )"), parent);
    b->setAccent(true);
    return b;
}

Button* geri(QWidget* parent) {
    return new Button(QStringLiteral("Geri"), QStringLiteral("Geri ( Ctrl+G )"), parent);
}

Button* onayla(QWidget* parent) {
    auto* b = new Button(QStringLiteral("Onayla"), QStringLiteral("Onayla ( Ctrl+O )"), parent);
    b->setAccent(true);
    return b;
}

// The link button takes no focus, so Tab and Enter skip it. Its text is filled in later by
// Step2Ileri and Step3Ileri.
FlatButton* link(QWidget* parent) {
    auto* b = new FlatButton(QString(), parent);
    b->setCursor(Qt::PointingHandCursor);
    b->setFocusPolicy(Qt::NoFocus);
    QFont f = b->font();
    f.setUnderline(true);
    b->setFont(f);
    return b;
}

QLabel* titleLabel(const QString& text, const char* name, qreal larger, QWidget* parent) {
    auto* t = new QLabel(text, parent);
    t->setObjectName(QString::fromLatin1(name));
    QFont f = t->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() + larger);
    t->setFont(f);
    return t;
}

// The main Return key and the keypad Enter are treated alike.
bool isEnter(const QKeyEvent* key) {
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

} // namespace

Tfrm_EPostaAyar::Tfrm_EPostaAyar(QWidget* parent)
    : MailDialog(parent, QStringLiteral("E-Posta Ayarları")) {
    setObjectName(QStringLiteral("frm_EPostaAyar"));
    setModal(true);
    setFixedSize(560, 470);
    auto* layout = new QVBoxLayout(inputPanel());
    layout->setContentsMargins(0, 0, 0, 0);
    Steps = new QStackedWidget(inputPanel());
    layout->addWidget(Steps);
    // The order here makes step n the page at index n-1, which ShowStep and currentStep rely on.
    for (QWidget* step :
         {buildStep1(), buildStep2(), buildStep3(), buildStep4(), buildStep5(), buildStep6()})
        Steps->addWidget(step);
}

QWidget* Tfrm_EPostaAyar::page(const QString& title, const QString& text) {
    auto* w = new QWidget(Steps);
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(28, 14, 28, 20);
    v->setSpacing(10);
    // An empty title or text adds nothing. The guide pages pass no title and add their own label,
    // whose text changes with the provider.
    if (!title.isEmpty())
        v->addWidget(titleLabel(title, "StepTitle", 3, w));
    if (!text.isEmpty())
        v->addWidget(wrapped(text, w));
    return w;
}

QWidget* Tfrm_EPostaAyar::buildStep1() {
    QWidget* w = page(QStringLiteral("E-Posta Kurulum Sihirbazı"),
                      QStringLiteral("Velor Hesap Takip Sistemi üzerinden e-posta göndermek için "
                                     "kullanacağınız e-posta adresini aşağıdaki alana yazın ve "
                                     "\"İleri\" butonuna tıklayın."));
    // page always gives its widget a QVBoxLayout, and this cast relies on that.
    auto* v = static_cast<QVBoxLayout*>(w->layout());
    v->addSpacing(10);
    v->addWidget(new QLabel(QStringLiteral("E-Posta Adresi"), w));
    AddressEdit = edit("AddressEdit", 100, w);
    v->addWidget(AddressEdit);
    v->addStretch(1);
    Step1KapatButton = velor::widgets::MakeCloseButton(this, w);
    Step1IleriButton = ileri(w);
    v->addLayout(velor::widgets::MakeButtonRow({}, {Step1KapatButton, Step1IleriButton}));
    connect(Step1IleriButton, &QPushButton::clicked, this, &Tfrm_EPostaAyar::Step1Ileri);
    return w;
}

QWidget* Tfrm_EPostaAyar::buildStep2() {
    QWidget* w = page(
        QStringLiteral("E-Posta Servisi Seçin"),
        QStringLiteral("Kullandığınız e-posta servisi tespit edildi. Farklı bir e-posta "
                       "servisi kullanıyorsanız aşağıdan değiştirebilirsiniz. Devam etmek için "
                       "\"İleri\" butonuna tıklayın."));
    auto* v = static_cast<QVBoxLayout*>(w->layout());
    v->addSpacing(10);
    v->addWidget(new QLabel(QStringLiteral("E-Posta Servisi"), w));
    ProviderBox = new QComboBox(w);
    ProviderBox->setObjectName(QStringLiteral("ProviderBox"));
    // The box index is the provider number, which mail::Custom, mail::Guide and the Gmail..Yahoo
    // range in SaveSettings compare against.
    ProviderBox->addItems(mail::ProviderItems());
    ProviderBox->setMinimumHeight(30);
    v->addWidget(ProviderBox);
    v->addStretch(1);
    Step2GeriButton = geri(w);
    Step2IleriButton = ileri(w);
    v->addLayout(velor::widgets::MakeButtonRow({}, {Step2GeriButton, Step2IleriButton}));
    connect(Step2IleriButton, &QPushButton::clicked, this, &Tfrm_EPostaAyar::Step2Ileri);
    connect(Step2GeriButton, &QPushButton::clicked, this, [this] {
        ShowStep(1);
        AddressEdit->setFocus();
    });
    return w;
}

// Steps 3 and 4: the provider's title, a link to its page, and the numbered steps.
QWidget* Tfrm_EPostaAyar::guidePage(const QString& text, int step, QLabel** title,
                                    FlatButton** pageLink, QLabel** lines, const QString* url) {
    // A guide page gets no fixed title, because its title label is filled in for each provider.
    QWidget* w = page({}, text);
    auto* v = static_cast<QVBoxLayout*>(w->layout());
    // This makes object names such as "Step3Title", "Step3Link" and "Step3Lines".
    const QByteArray prefix = "Step" + QByteArray::number(step);
    *title = titleLabel(QString(), QByteArray(prefix + "Title").constData(), 2, w);
    v->addWidget(*title);
    *pageLink = link(w);
    (*pageLink)->setObjectName(QString::fromLatin1(QByteArray(prefix + "Link")));
    *lines = wrapped(QString(), w);
    (*lines)->setObjectName(QString::fromLatin1(QByteArray(prefix + "Lines")));
    v->addWidget(*pageLink, 0, Qt::AlignLeft);
    v->addWidget(*lines);
    v->addStretch(1);
    // The lambda holds a pointer to m_url3 or m_url4 and reads it at click time. The link
    // therefore opens whatever URL the last Step2Ileri or Step3Ileri set.
    connect(*pageLink, &QPushButton::clicked, this, [url] { velor::os::OpenInBrowser(*url); });
    return w;
}

QWidget* Tfrm_EPostaAyar::buildStep3() {
    QWidget* w = guidePage(QStringLiteral("Öncelikle kullandığınız e-posta servisi üzerinden iki "
                                          "aşamalı doğrulamayı açık hale getirmeniz gerekiyor. "
                                          "Eğer kapalı ise lütfen aşağıdaki adımları takip edin."),
                           3, &Step3Title, &Step3Link, &Step3Lines, &m_url3);
    auto* v = static_cast<QVBoxLayout*>(w->layout());
    Step3GeriButton = geri(w);
    Step3IleriButton = ileri(w);
    v->addLayout(velor::widgets::MakeButtonRow({}, {Step3GeriButton, Step3IleriButton}));
    connect(Step3IleriButton, &QPushButton::clicked, this, &Tfrm_EPostaAyar::Step3Ileri);
    connect(Step3GeriButton, &QPushButton::clicked, this, [this] {
        ShowStep(2);
        ProviderBox->setFocus();
    });
    return w;
}

QWidget* Tfrm_EPostaAyar::buildStep4() {
    QWidget* w = guidePage(QStringLiteral("Bu aşamada kullandığınız e-posta servisi üzerinden "
                                          "Velor uygulamasına özel olarak bir parola oluşturmanız "
                                          "gerekiyor. Lütfen aşağıdaki adımları takip edin."),
                           4, &Step4Title, &Step4Link, &Step4Lines, &m_url4);
    auto* v = static_cast<QVBoxLayout*>(w->layout());
    PasswordLabel = new QLabel(w);
    PasswordLabel->setObjectName(QStringLiteral("PasswordLabel"));
    PasswordEdit = edit("PasswordEdit", 25, w);
    // PasswordLabel's text comes from the provider guide in Step3Ileri, and Step4Onayla reuses it
    // in its messages.
    PasswordEdit->setEchoMode(QLineEdit::Password);
    v->addWidget(PasswordLabel);
    v->addWidget(PasswordEdit);
    Step4GeriButton = geri(w);
    Step4OnaylaButton = onayla(w);
    v->addLayout(velor::widgets::MakeButtonRow({}, {Step4GeriButton, Step4OnaylaButton}));
    connect(Step4OnaylaButton, &QPushButton::clicked, this, &Tfrm_EPostaAyar::Step4Onayla);
    connect(Step4GeriButton, &QPushButton::clicked, this, [this] {
        ShowStep(3);
        Step3IleriButton->setFocus();
    });
    return w;
}

QWidget* Tfrm_EPostaAyar::buildStep5() {
    QWidget* w = page(QStringLiteral("Özel E-Posta Ayarları"), {});
    auto* v = static_cast<QVBoxLayout*>(w->layout());
    auto* form = new QFormLayout;
    form->setSpacing(8);
    HostEdit = edit("HostEdit", 100, w);
    // The port is also filtered key by key in eventFilter.
    PortEdit = edit("PortEdit", 8, w);
    PortEdit->installEventFilter(this);
    SslCheck = new QCheckBox(QStringLiteral("Güvenli bağlantı SSL kullan"), w);
    SslCheck->setObjectName(QStringLiteral("SslCheck"));
    CustomEmailEdit = edit("CustomEmailEdit", 100, w);
    CustomPasswordEdit = edit("CustomPasswordEdit", 25, w);
    CustomPasswordEdit->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Giden Posta ( SMTP )"), HostEdit);
    form->addRow(QStringLiteral("Port Numarası"), PortEdit);
    form->addRow(QString(), SslCheck);
    form->addRow(QStringLiteral("E-Posta Adresi"), CustomEmailEdit);
    form->addRow(QStringLiteral("E-Posta Parola"), CustomPasswordEdit);
    v->addLayout(form);
    // Its visibility is set in Step2Ileri when step 5 opens, and again on every key press while
    // step 5 shows.
    CapsLockLabel = MakeCapsLockLabel(w, QColor(220, 30, 30));
    v->addWidget(CapsLockLabel, 0, Qt::AlignRight);
    v->addStretch(1);
    Step5GeriButton = geri(w);
    Step5OnaylaButton = onayla(w);
    v->addLayout(velor::widgets::MakeButtonRow({}, {Step5GeriButton, Step5OnaylaButton}));
    connect(Step5OnaylaButton, &QPushButton::clicked, this, &Tfrm_EPostaAyar::Step5Onayla);
    // Back from the custom step goes to the provider choice, because the custom path never passes
    // through steps 3 and 4.
    connect(Step5GeriButton, &QPushButton::clicked, this, [this] {
        ShowStep(2);
        ProviderBox->setFocus();
    });
    return w;
}

QWidget* Tfrm_EPostaAyar::buildStep6() {
    auto* w = new QWidget(Steps);
    // The last step holds only the waiting picture, shown while SaveSettings runs.
    Waiting = new velor::widgets::LoadingPicture(w);
    return w;
}

// ---- opening and moving between steps ----

void Tfrm_EPostaAyar::OpenSettings(QWidget* owner) {
    // Remembered so that a successful save can notify the mail window that opened the wizard.
    m_owner = owner;
    setCentreOver(owner ? owner->window() : nullptr);
    // Each opening starts from cleared fields, port 587 and SSL on, before the stored values are
    // applied.
    PasswordEdit->clear();
    HostEdit->clear();
    CustomEmailEdit->clear();
    CustomPasswordEdit->clear();
    PortEdit->setText(QStringLiteral("587"));
    SslCheck->setChecked(true);
    AddressEdit->setText(DM ? DM->SmtpUser : QString());
    // Decodes the stored password the same way SaveSettings encodes it.
    const QString password =
        DM ? QString::fromUtf8(Base64Decode(DM->SmtpPassword.toLatin1())) : QString();
    // A host that is not one of the known providers is shown in the custom fields. Otherwise the
    // stored password goes into the provider password box. Without a data module this else branch
    // runs with an empty password.
    if (DM && !mail::IsKnownHost(DM->SmtpHost)) {
        HostEdit->setText(DM->SmtpHost);
        PortEdit->setText(QString::number(DM->SmtpPort));
        SslCheck->setChecked(DM->SmtpSsl == 1);
        CustomEmailEdit->setText(DM->SmtpUser);
        CustomPasswordEdit->setText(password);
    } else {
        PasswordEdit->setText(password);
    }
    // The wizard always starts at the address step, whatever was saved before.
    ShowStep(1);
    AddressEdit->setFocus();
    exec();
}

void Tfrm_EPostaAyar::ShowStep(int n) {
    // qBound clamps n to 1..6 before converting it to an index, so ShowStep(0) shows step 1.
    Steps->setCurrentIndex(qBound(1, n, 6) - 1);
    if (n == 6)
        Waiting->showCentered(-10);
    else
        Waiting->hide();
}

int Tfrm_EPostaAyar::currentStep() const {
    return Steps->currentIndex() + 1;
}

void Tfrm_EPostaAyar::Step1Ileri() {
    // The normalised address is written back into the box. Step 5's e-mail field and SaveSettings
    // read it from there.
    const QString address = mail::AddressLowerCase(AddressEdit->text().trimmed());
    AddressEdit->setText(address);
    if (address.isEmpty()) {
        ShowMsg(QStringLiteral("Lütfen E-Posta Adresi alanını boş bırakmayınız."),
                QStringLiteral("E-Posta Adresi Yok"), this, 1);
        AddressEdit->setFocus();
        return;
    }
    // Refused addresses stop at step 1, with their text selected for retyping.
    if (mail::IsRefusedAddress(address)) {
        ShowMsg(QStringLiteral("Hotmail veya Outlook gibi e-posta adresleri, Microsoft tarafından "
                               "getirilen gönderim kısıtlamaları nedeniyle kullanılamamaktadır.\n\n"
                               "Gmail, iCloud, Yandex veya Yahoo gibi farklı e-posta servislerini "
                               "kullanabilirsiniz."),
                QStringLiteral("Desteklenmeyen E-Posta Adresi"), this, 1);
        AddressEdit->selectAll();
        AddressEdit->setFocus();
        return;
    }
    // Preselects the detected provider; the user can still change it in step 2.
    ProviderBox->setCurrentIndex(mail::DetectProvider(address));
    ShowStep(2);
    ProviderBox->setFocus();
}

void Tfrm_EPostaAyar::Step2Ileri() {
    const int provider = ProviderBox->currentIndex();
    // -1 means the box has no selection, and then nothing happens.
    if (provider < 0)
        return;
    // The custom path carries the step 1 address into the custom e-mail field and skips the
    // guides.
    if (provider == mail::Custom) {
        CustomEmailEdit->setText(AddressEdit->text());
        CapsLockLabel->setVisible(velor::os::CapsLockOn());
        ShowStep(5);
        HostEdit->setFocus();
        return;
    }
    // Fills step 3 from the chosen provider's guide. m_url3 is what the step's link opens.
    const mail::ProviderGuide& guide = mail::Guide(provider);
    Step3Title->setText(QString::fromUtf8(guide.verifyTitle));
    Step3Link->setText(QString::fromUtf8(guide.verifyLink));
    m_url3 = QString::fromLatin1(guide.verifyUrl);
    Step3Lines->setText(mail::StepsText(guide.verifyLines, QString::fromUtf8(guide.verifyClosing)));
    ShowStep(3);
    Step3IleriButton->setFocus();
}

void Tfrm_EPostaAyar::Step3Ileri() {
    // Reads the provider from the box again, which still holds the choice made in step 2.
    const mail::ProviderGuide& guide = mail::Guide(ProviderBox->currentIndex());
    Step4Title->setText(QString::fromUtf8(guide.passwordTitle));
    Step4Link->setText(QString::fromUtf8(guide.passwordLink));
    m_url4 = QString::fromLatin1(guide.passwordUrl);
    Step4Lines->setText(mail::StepsText(guide.passwordLines));
    PasswordLabel->setText(QString::fromUtf8(guide.passwordLabel));
    ShowStep(4);
    PasswordEdit->setFocus();
}

// Trims the box in place and treats whitespace-only text as empty. It returns true, after the
// message and with the cursor in the box, only when the caller must stop.
bool Tfrm_EPostaAyar::refuseEmpty(QLineEdit* e, const QString& field, const QString& title) {
    e->setText(e->text().trimmed());
    if (!e->text().isEmpty())
        return false;
    ShowMsg(QStringLiteral("Lütfen ") + field + QStringLiteral(" alanını boş bırakmayınız."), title,
            this, 1);
    e->setFocus();
    return true;
}

void Tfrm_EPostaAyar::Step4Onayla() {
    // The provider's password label serves both as the field name and, with " Yok" added, as the
    // message title.
    const QString label = PasswordLabel->text();
    if (refuseEmpty(PasswordEdit, label, label + QStringLiteral(" Yok")))
        return;
    SaveSettings();
}

void Tfrm_EPostaAyar::Step5Onayla() {
    // All four boxes are trimmed first. The checks then stop at the first empty one, in the order
    // host, port, e-mail, password.
    for (QLineEdit* e : {HostEdit, PortEdit, CustomEmailEdit, CustomPasswordEdit})
        e->setText(e->text().trimmed());
    if (refuseEmpty(HostEdit, QStringLiteral("Giden Posta SMTP"),
                    QStringLiteral("Giden Posta SMTP Yok")) ||
        refuseEmpty(PortEdit, QStringLiteral("Port Numarası"),
                    QStringLiteral("Port Numarası Yok")) ||
        refuseEmpty(CustomEmailEdit, QStringLiteral("E-Posta"), QStringLiteral("E-Posta Yok")) ||
        refuseEmpty(CustomPasswordEdit, QStringLiteral("Parola"), QStringLiteral("Parola Yok")))
        return;
    SaveSettings();
}

// ---- saving ----

void Tfrm_EPostaAyar::SaveSettings() {
    // m_saving prevents a second save from starting while saveUserData is still running.
    if (!DM || m_saving)
        return;
    const int provider = ProviderBox->currentIndex();
    // Starts from the current user data, so fields that this wizard does not touch keep their
    // values.
    velor::core::UserData data = DM->currentUserData();
    QString password;
    data.MailService = provider;
    // Providers from Gmail through Yahoo get the guide's host, port 587 and SSL, with the step 1
    // address and the step 4 password. Every other index takes all its values from step 5.
    if (provider >= mail::Gmail && provider <= mail::Yahoo) {
        data.SmtpHost = QString::fromLatin1(mail::Guide(provider).host);
        data.SmtpPort = 587;
        data.SmtpSsl = 1;
        data.SmtpUser = AddressEdit->text();
        password = PasswordEdit->text();
    } else {
        data.SmtpHost = HostEdit->text().trimmed();
        // Text that is not a number gives port 0.
        data.SmtpPort = PortEdit->text().toInt();
        data.SmtpSsl = SslCheck->isChecked() ? 1 : 0;
        data.SmtpUser = CustomEmailEdit->text();
        password = CustomPasswordEdit->text();
    }
    // Stored as Base64 of the UTF-8 bytes; the mail window and OpenSettings decode it the same
    // way.
    data.SmtpPassword = QString::fromLatin1(Base64Encode(password.toUtf8()));

    // Records the step the values came from, so a failed save can return to it.
    m_savedFrom = currentStep();
    // Step 6 shows the waiting picture and makes windowKey ignore every key until the save ends.
    ShowStep(6);
    m_saving = true;
    const bool ok = DM->saveUserData(data);
    m_saving = false;
    if (!ok) {
        // Back where the values were typed, so the user can correct them or close.
        ShowStep(m_savedFrom);
        ShowMsg(ConnectionText, ConnectionTitle, this, 1);
        return;
    }
    // DM takes the new values only after saveUserData succeeds, so a failed save leaves the values
    // in use unchanged.
    DM->MailService = data.MailService;
    DM->SmtpHost = data.SmtpHost;
    DM->SmtpPort = data.SmtpPort;
    DM->SmtpSsl = data.SmtpSsl;
    DM->SmtpUser = data.SmtpUser;
    DM->SmtpPassword = data.SmtpPassword;
    // Only an owner that is the mail window is told about the save; any other owner is left alone.
    if (auto* window = qobject_cast<Tfrm_EPosta*>(m_owner.data()))
        window->SettingsSaved();
    accept();
}

// ---- keys ----

bool Tfrm_EPostaAyar::eventFilter(QObject* watched, QEvent* event) {
    // The port box takes digits, Backspace and Enter; any other character beeps.
    if (watched == PortEdit && event->type() == QEvent::KeyPress) {
        // Keys with Ctrl or Alt pass, so shortcuts still work in the port box. Keys without text,
        // such as the arrows, pass as well.
        auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        const bool command = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
        // Anything else that is not a single digit is swallowed with a beep. For example, "a"
        // beeps, while "7", Tab and Escape pass.
        if (!command && !text.isEmpty() && !isEnter(key) && key->key() != Qt::Key_Backspace &&
            key->key() != Qt::Key_Escape && key->key() != Qt::Key_Tab &&
            !(text.size() == 1 && text.front() >= u'0' && text.front() <= u'9')) {
            QApplication::beep();
            return true;
        }
    }
    return MailDialog::eventFilter(watched, event);
}

bool Tfrm_EPostaAyar::windowKey(QKeyEvent* event) {
    const int step = currentStep();
    // Every key is swallowed while step 6 shows, so nothing can move the wizard during the save.
    if (step == 6)
        return true; // nothing acts while the settings are being saved
    // Caps Lock is checked on each key press in step 5, so the warning follows the key's state.
    if (step == 5)
        CapsLockLabel->setVisible(velor::os::CapsLockOn());
    // The keypad flag is masked out, so Ctrl with a keypad key still counts as Ctrl.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (mods == Qt::ControlModifier) {
        Button* target = nullptr;
        switch (event->key()) {
        case Qt::Key_L:
            // Ctrl+L moves forward on steps 1 to 3, Ctrl+G goes back on steps 2 to 5, and Ctrl+O
            // confirms on steps 4 and 5.
            target = step == 1   ? Step1IleriButton
                     : step == 2 ? Step2IleriButton
                     : step == 3 ? Step3IleriButton
                                 : nullptr;
            break;
        case Qt::Key_G:
            target = step == 2   ? Step2GeriButton
                     : step == 3 ? Step3GeriButton
                     : step == 4 ? Step4GeriButton
                     : step == 5 ? Step5GeriButton
                                 : nullptr;
            break;
        case Qt::Key_O:
            target = step == 4 ? Step4OnaylaButton : step == 5 ? Step5OnaylaButton : nullptr;
            break;
        default:
            // Other Ctrl keys are passed on unhandled.
            return false;
        }
        if (target)
            target->click();
        // A shortcut that has no button on this step is still reported as handled.
        return true;
    }
    // Only a bare Enter is handled from here on.
    if (mods != Qt::NoModifier || !isEnter(event))
        return false;
    QWidget* focus = QApplication::focusWidget();
    // Enter on a focused push button clicks it, including Kapat.
    if (auto* button = qobject_cast<QPushButton*>(focus)) {
        button->click();
        return true;
    }
    // On steps 1, 2 and 4, Enter in the input moves the focus to the step's forward button instead
    // of clicking it, so a second Enter presses it.
    if (step == 1 && focus == AddressEdit)
        Step1IleriButton->setFocus();
    else if (step == 2 && focus == ProviderBox)
        Step2IleriButton->setFocus();
    else if (step == 4 && focus == PasswordEdit)
        Step4OnaylaButton->setFocus();
    else if (step == 5 && focus)
        FocusNextInput(focus);
    else
        return false;
    return true;
}

// ---- the one way in ----

void OpenMailSettings(QWidget* owner) {
    // Without a data module there is nowhere to read or save settings, so nothing opens.
    if (!DM)
        return;
    if (!frm_EPostaAyar)
        frm_EPostaAyar = new Tfrm_EPostaAyar(frm_Main); // owned by the main window
    frm_EPostaAyar->OpenSettings(owner);
}
