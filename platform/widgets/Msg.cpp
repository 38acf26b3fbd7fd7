/*
 * Builds one reusable message box and keeps the global owner it is parented to. ShowMsg takes as
 * parent the owner set by SetMessageOwner, or else the window of the given owner, keeps one
 * Tfrm_Msg in a static guarded pointer, calls prepare to lay out texts and buttons, and runs it
 * modally. Each button and Esc end the box through finish, which waits for Enter to be released
 * before closing. With no parent at all, a throwaway box is built on the stack.
 */
#include "platform/widgets/Msg.h"

#include "platform/widgets/Buttons.h"
#include "platform/widgets/WindowUtils.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>

namespace {

constexpr int SideMargin = 32;
constexpr int TitleTop = 30;
constexpr int MessageTop = 78;
constexpr int ButtonWidth = 112;
constexpr int ButtonHeight = 34;
constexpr int ButtonSpacing = 12;

// A guarded pointer, so once the owner window is destroyed the slot reads null and boxes fall back
// to the window they are shown over.
QPointer<QWidget>& ownerSlot() {
    static QPointer<QWidget> owner;
    return owner;
}

// The message owner wins over the given owner; with neither, the result is null.
QWidget* boxParent(QWidget* owner) {
    if (QWidget* main = ownerSlot())
        return main;
    return owner ? owner->window() : nullptr;
}

} // namespace

void SetMessageOwner(QWidget* window) {
    ownerSlot() = window;
}

QWidget* MessageOwner() {
    return ownerSlot();
}

Tfrm_Msg::Tfrm_Msg(QWidget* parent)
    : ShellDialog(parent) {
    setObjectName(QStringLiteral("frm_Msg"));
    setModal(true);
    // The Enter key must be watched before the first press for the guard in finish().
    TrackEnterKey();
    QWidget* panel = inputPanel();

    TitleLabel = new QLabel(panel);
    TitleLabel->setObjectName(QStringLiteral("MsgTitle"));
    QFont titleFont = TitleLabel->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() + 3);
    TitleLabel->setFont(titleFont);
    TitleLabel->setAlignment(Qt::AlignCenter);

    MessageLabel = new QLabel(panel);
    MessageLabel->setObjectName(QStringLiteral("MsgText"));
    MessageLabel->setWordWrap(true);
    MessageLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    MessageLabel->setTextFormat(Qt::PlainText);
    QFont textFont = MessageLabel->font();
    textFont.setPointSizeF(textFont.pointSizeF() + 1);
    MessageLabel->setFont(textFont);

    auto makeButton = [this, panel](const QString& caption, int result, bool accent) {
        auto* button = new velor::widgets::Button(caption, panel);
        // Enter presses the focused button, as in every message box.
        button->setAutoDefault(true);
        button->setAccent(accent);
        button->resize(ButtonWidth, ButtonHeight);
        connect(button, &QPushButton::clicked, this, [this, result] { finish(result); });
        return button;
    };
    // Tamam and Evet are accent-coloured and Hayır is not; each click ends the box with its Result
    // value.
    TamamButton = makeButton(QStringLiteral("&Tamam"), Tamam, true);
    EvetButton = makeButton(QStringLiteral("&Evet"), Evet, true);
    HayirButton = makeButton(QStringLiteral("&Hayır"), Hayir, false);
    velor::widgets::SetHint(TamamButton, QString());
}

void Tfrm_Msg::prepare(const QString& msg, const QString& title, int kind) {
    TitleLabel->setText(title);
    // Messages break lines with carriage returns, which a label does not.
    QString text = msg;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    MessageLabel->setText(text);
    // The window grows with the wrapped text: with a label 60 pixels tall the window is 529 × 258
    // and the buttons sit at y 168.
    const int labelHeight = MessageLabel->heightForWidth(MessageWidth);
    const int width = MessageWidth + 2 * SideMargin;
    TitleLabel->setGeometry(SideMargin, TitleTop, MessageWidth, 32);
    MessageLabel->setGeometry(SideMargin, MessageTop, MessageWidth, labelHeight);
    setFixedSize(width, labelHeight + ExtraHeight);

    // Any kind other than 2, including 1, shows the single Tamam button.
    const bool question = kind == 2;
    TamamButton->setVisible(!question);
    EvetButton->setVisible(question);
    HayirButton->setVisible(question);
    const int buttonTop = MessageTop + labelHeight + ButtonGap;
    if (question) {
        // Centres the two buttons and their gap: (529 - 224 - 12) / 2 = 146, which puts Hayır at
        // 146 + 124 = 270.
        const int left = (width - 2 * ButtonWidth - ButtonSpacing) / 2;
        EvetButton->move(left, buttonTop);
        HayirButton->move(left + ButtonWidth + ButtonSpacing, buttonTop);
        EvetButton->setFocus();
    } else {
        TamamButton->move((width - ButtonWidth) / 2, buttonTop);
        TamamButton->setFocus();
    }
}

void Tfrm_Msg::reject() {
    // Esc reaches reject, so it ends with Esc (2) through the same Enter guard as the buttons.
    finish(Esc);
}

void Tfrm_Msg::finish(int result) {
    // The Enter that pressed the button must not reach the window that comes next.
    WaitEnterRelease();
    done(result);
}

int ShowMsg(const QString& msg, const QString& title, QWidget* owner, int kind) {
    // Survives between calls; it is rebuilt when it has been destroyed or when the chosen parent
    // has changed.
    static QPointer<Tfrm_Msg> kept;
    QWidget* parent = boxParent(owner);
    if (!parent) {
        Tfrm_Msg box(nullptr);
        box.prepare(msg, title, kind);
        return box.exec();
    }
    if (!kept || kept->parentWidget() != parent)
        kept = new Tfrm_Msg(parent); // owned by the main window
    // A guarded copy taken before exec, checked afterwards to see whether the box still exists.
    const QPointer<Tfrm_Msg> box = kept;
    box->prepare(msg, title, kind);
    box->setCentreOver(owner ? owner->window() : parent);
    const int result = box->exec();
    // Sign-out may close the box for good while it waits.
    return box ? result : int(Tfrm_Msg::Esc);
}
