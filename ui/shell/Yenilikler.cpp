/*
 * Reads the release notes from the program's Qt resources and shows them in a modal, read-only,
 * word-wrapped dialog with a single close button. The text is loaded once when the dialog is
 * built; each showing centres it over frm_Main when that exists, scrolls back to the top and
 * focuses the close button.
 */
#include "ui/shell/Yenilikler.h"

#include "platform/widgets/Buttons.h"
#include "resources/Pictures.h"
#include "ui/shell/Main.h"

#include <QFile>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QVBoxLayout>

QString ReleaseNotes() {
    velor::resources::InitPictures(); // the notes travel in the same resource file
    QFile file(QStringLiteral(":/release-notes.txt"));
    // A missing or unreadable resource yields an empty string, so the dialog opens blank rather
    // than failing.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

Tfrm_Yenilikler::Tfrm_Yenilikler(QWidget* owner)
    : ShellDialog(owner, QStringLiteral("Yenilikler")) {
    setObjectName(QStringLiteral("frm_Yenilikler"));
    setModal(true);
    resize(560, 480);

    auto* layout = new QVBoxLayout(inputPanel());
    layout->setContentsMargins(18, 4, 18, 16);
    layout->setSpacing(10);
    Notes = new QPlainTextEdit(inputPanel());
    Notes->setObjectName(QStringLiteral("Notes"));
    Notes->setReadOnly(true);
    Notes->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Notes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Notes->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Loaded only here, not in showEvent, so later showings of the same dialog reuse this text.
    Notes->setPlainText(ReleaseNotes());
    layout->addWidget(Notes, 1);

    auto* buttons = new QHBoxLayout;
    KapatButton = new velor::widgets::Button(QStringLiteral("Kapat"),
                                             QStringLiteral("Kapat ( Esc )"), inputPanel());
    KapatButton->setObjectName(QStringLiteral("KapatButton"));
    buttons->addStretch(1);
    buttons->addWidget(KapatButton);
    layout->addLayout(buttons);
    connect(KapatButton, &QPushButton::clicked, this, &Tfrm_Yenilikler::reject);
}

void Tfrm_Yenilikler::showEvent(QShowEvent* event) {
    // Centring is set before ShellDialog::showEvent runs; when frm_Main is null the dialog keeps
    // its default placement.
    if (frm_Main)
        setCentreOver(frm_Main);
    ShellDialog::showEvent(event);
    // A reused dialog keeps its scroll position, so each showing starts again at the newest notes
    // at the top.
    Notes->verticalScrollBar()->setValue(0);
    KapatButton->setFocus();
}
