#include "ui/accounts/Notes2.h"

#include "platform/widgets/Buttons.h"
#include "ui/accounts/EntryWindowBase.h"
#include "ui/shell/Main.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QVBoxLayout>

using namespace velor;

QPointer<Tfrm_Notes2> frm_Notes2;

bool EditPendingNote(QWidget* owner, QStringList& pendingNote) {
    if (!frm_Notes2)
        frm_Notes2 = new Tfrm_Notes2(frm_Main); // owned by the main window
    return frm_Notes2->Open(owner, pendingNote);
}

Tfrm_Notes2::Tfrm_Notes2(QWidget* parent)
    : ShellDialog(parent, QStringLiteral("Notlar")) {
    setObjectName(QStringLiteral("frm_Notes2"));
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(inputPanel());
    layout->setContentsMargins(16, 8, 16, 16);
    Memo1 = new QPlainTextEdit(inputPanel());
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(Memo1, 1);
    auto* buttons = new QHBoxLayout;
    Button2 = new widgets::ImageButton(QStringLiteral("clear"),
                                       QStringLiteral("Temizle ( Ctrl+T )"), inputPanel());
    Button3 =
        new widgets::Button(QStringLiteral("Kapat"), QStringLiteral("Kapat ( Esc )"), inputPanel());
    Button1 = new widgets::Button(QStringLiteral("Onayla"), QStringLiteral("Onayla ( Ctrl+O )"),
                                  inputPanel());
    Button1->setAccent(true);
    Button1->setAutoDefault(false);
    Button3->setAutoDefault(false);
    buttons->addWidget(Button2);
    buttons->addStretch(1);
    buttons->addWidget(Button3);
    buttons->addWidget(Button1);
    layout->addLayout(buttons);
    connect(Button1, &QPushButton::clicked, this, &Tfrm_Notes2::Onayla);
    connect(Button2, &QToolButton::clicked, this, [this] {
        Memo1->clear();
        Memo1->setFocus();
    });
    connect(Button3, &QPushButton::clicked, this, &Tfrm_Notes2::reject);
    resize(604, 411);
}

bool Tfrm_Notes2::Open(QWidget* owner, QStringList& pendingNote) {
    m_owner = owner;
    m_note = &pendingNote;
    Memo1->setPlainText(pendingNote.join(QLatin1Char('\n')));
    setCentreOver(owner ? owner->window() : frm_Main);
    Memo1->setFocus();
    const bool confirmed = exec() == QDialog::Accepted;
    m_note = nullptr;
    return confirmed;
}

void Tfrm_Notes2::Onayla() {
    if (m_note) {
        *m_note = Memo1->toPlainText().split(QLatin1Char('\n'));
        if (auto* owner = dynamic_cast<accounts::NoteOwner*>(m_owner.data()))
            owner->SetNoteMark(!Memo1->toPlainText().trimmed().isEmpty());
    }
    accept();
}

void Tfrm_Notes2::keyPressEvent(QKeyEvent* event) {
    if (event->modifiers() == Qt::ControlModifier && event->key() == Qt::Key_O) {
        Onayla();
        return;
    }
    if (event->modifiers() == Qt::ControlModifier && event->key() == Qt::Key_T) {
        Memo1->clear();
        Memo1->setFocus();
        return;
    }
    ShellDialog::keyPressEvent(event);
}
