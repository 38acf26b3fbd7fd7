/*
 * Builds a modal dialog with three masked password fields, a caps-lock warning and two buttons;
 * each time it is shown it clears the fields and fills the email label from DM. Confirming, by
 * button or Ctrl+O, checks in a fixed order: current password given, new and repeat given, hash of
 * the current one equal to DM's stored hash, both new entries at least six characters, both equal.
 * The first failed check goes through refuse, which shows a message and focuses the field at
 * fault. Only when all pass is DM->changePassword called, with the busy flag set around it;
 * success accepts the dialog.
 */
#include "ui/shell/UserPass.h"

#include "core/CommonUtils.h"
#include "data/DataModule.h"
#include "platform/os/CapsLock.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/Msg.h"
#include "platform/widgets/WindowUtils.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

Tfrm_UserPass::Tfrm_UserPass(QWidget* owner)
    : ShellDialog(owner, QStringLiteral("Şifremi Değiştir")) {
    setObjectName(QStringLiteral("frm_UserPass"));
    setModal(true);
    setFixedWidth(430);

    auto* layout = new QVBoxLayout(inputPanel());
    layout->setContentsMargins(22, 8, 22, 20);
    layout->setSpacing(10);
    EmailLabel = new QLabel(inputPanel());
    EmailLabel->setObjectName(QStringLiteral("EmailLabel"));
    layout->addWidget(EmailLabel);

    auto* form = new QFormLayout;
    form->setSpacing(8);
    // The dialog installs itself as event filter on each field, so eventFilter sees key presses
    // typed into them and keeps the caps-lock label current while the user types.
    auto passwordEdit = [this](const char* name) {
        auto* edit = new QLineEdit(inputPanel());
        edit->setObjectName(QString::fromUtf8(name));
        edit->setEchoMode(QLineEdit::Password);
        edit->setMinimumHeight(30);
        edit->installEventFilter(this);
        return edit;
    };
    MevcutEdit = passwordEdit("MevcutEdit");
    YeniEdit = passwordEdit("YeniEdit");
    TekrarEdit = passwordEdit("TekrarEdit");
    form->addRow(QStringLiteral("Mevcut Şifre"), MevcutEdit);
    form->addRow(QStringLiteral("Yeni Şifre"), YeniEdit);
    form->addRow(QStringLiteral("Yeni Şifre ( Tekrar )"), TekrarEdit);
    layout->addLayout(form);

    CapsLockLabel = MakeCapsLockLabel(inputPanel(), QColor(220, 30, 30));
    layout->addWidget(CapsLockLabel);

    auto* buttons = new QHBoxLayout;
    KapatButton = new velor::widgets::Button(QStringLiteral("Kapat"),
                                             QStringLiteral("Kapat ( Esc )"), inputPanel());
    OnaylaButton = new velor::widgets::Button(QStringLiteral("Onayla"),
                                              QStringLiteral("Onayla ( Ctrl+O )"), inputPanel());
    OnaylaButton->setAccent(true);
    buttons->addStretch(1);
    buttons->addWidget(KapatButton);
    buttons->addWidget(OnaylaButton);
    layout->addLayout(buttons);
    connect(KapatButton, &QPushButton::clicked, this, &Tfrm_UserPass::reject);
    connect(OnaylaButton, &QPushButton::clicked, this, &Tfrm_UserPass::OnaylaClick);
    // Taken after every row and button has been added, so the minimum height covers the finished
    // layout; measured earlier it would be too small.
    setMinimumHeight(sizeHint().height());
}

void Tfrm_UserPass::showEvent(QShowEvent* event) {
    ShellDialog::showEvent(event);
    // When DM is null the label is left empty rather than dereferenced.
    EmailLabel->setText(DM ? DM->UserEmail : QString());
    MevcutEdit->clear();
    YeniEdit->clear();
    TekrarEdit->clear();
    // Caps lock is read once here; from then on eventFilter refreshes the label on each key press
    // in the fields.
    CapsLockLabel->setVisible(velor::os::CapsLockOn());
    MevcutEdit->setFocus();
}

void Tfrm_UserPass::keyPressEvent(QKeyEvent* event) {
    // While a change is running every key is swallowed without reaching ShellDialog, Esc included.
    if (isBusy())
        return;
    // Modifiers must be exactly Control, so Ctrl+Shift+O does not confirm.
    if (event->key() == Qt::Key_O && event->modifiers() == Qt::ControlModifier) {
        OnaylaClick();
        return;
    }
    // Return and Enter only step to the next child widget and never reach ShellDialog, so pressing
    // Enter in the last field does not confirm.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    ShellDialog::keyPressEvent(event);
}

bool Tfrm_UserPass::eventFilter(QObject* watched, QEvent* event) {
    // The event is always passed on afterwards, so the field still receives the key.
    if (event->type() == QEvent::KeyPress)
        CapsLockLabel->setVisible(velor::os::CapsLockOn());
    return ShellDialog::eventFilter(watched, event);
}

// Shows the message, optionally selects the field's whole text so retyping replaces it, then gives
// that field focus.
void Tfrm_UserPass::refuse(const QString& msg, const QString& title, QLineEdit* focus,
                           bool select) {
    ShowMsg(msg, title, this, 1);
    if (select)
        focus->selectAll();
    focus->setFocus();
}

void Tfrm_UserPass::OnaylaClick() {
    if (isBusy())
        return;
    // All three entries are trimmed before checking and the trimmed new value is what gets saved:
    // " abc12 " becomes "abc12", length 5, and is refused as too short.
    const QString current = MevcutEdit->text().trimmed();
    const QString fresh = YeniEdit->text().trimmed();
    const QString again = TekrarEdit->text().trimmed();
    if (current.isEmpty())
        return refuse(QStringLiteral("Lütfen Mevcut Şifre alanını boş bırakmayınız."),
                      QStringLiteral("Mevcut Şifre Yok"), MevcutEdit);
    if (fresh.isEmpty() || again.isEmpty())
        return refuse(QStringLiteral("Lütfen Yeni Şifre alanını boş bırakmayınız."),
                      QStringLiteral("Yeni Şifre Yok"), YeniEdit);
    // Wrong current password is the only refusal that selects the field's text.
    if (PasswordHash(current) != DM->PasswordHashOnFile)
        return refuse(QStringLiteral("Mevcut Şifre yanlış. Lütfen kontrol edip tekrar deneyin."),
                      QStringLiteral("Mevcut Şifre Yanlış !"), MevcutEdit, true);
    const QString tooShort =
        QStringLiteral("Yeni Şifre en az 6 ( Altı ) karakter uzunluğunda olması gerekiyor.");
    // The new field is checked before the repeat field, so with "abc" and "abcdef" the message
    // points at YeniEdit.
    if (fresh.length() < 6)
        return refuse(tooShort, QStringLiteral("Dikkat !"), YeniEdit);
    if (again.length() < 6)
        return refuse(tooShort, QStringLiteral("Dikkat !"), TekrarEdit);
    // Reached only when both are at least six characters, so a mismatch is reported only for
    // entries that are each long enough.
    if (fresh != again)
        return refuse(QStringLiteral("( Yeni Şifre ) ile ( Yeni Şifre Tekrar ) aynı değil. "
                                     "Lütfen kontrol edin."),
                      QStringLiteral("Aynı Değil"), YeniEdit);

    // The busy flag makes keyPressEvent and OnaylaClick ignore input until changePassword returns.
    setBusy(true);
    const bool ok = DM->changePassword(fresh);
    setBusy(false);
    if (ok) {
        ShowMsg(QStringLiteral("Şifre Değiştirme İşlemi Başarıyla Tamamlandı."),
                QStringLiteral("Tamamlandı"), this, 1);
        accept();
        return;
    }
    // Every false result from changePassword is reported as a connection failure, and focus
    // returns to the first field.
    refuse(QStringLiteral("Bağlantı kurulamadı. Lütfen internet bağlantınızı kontrol edin ve "
                          "tekrar deneyin."),
           QStringLiteral("Bağlantı Kurulamadı"), MevcutEdit);
}
