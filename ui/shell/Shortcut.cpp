/*
 * Asks whether to put the program's link on the desktop and stores the answer, with the program
 * version, in the SHORTCUT section of the settings file. A yes writes 1, calls
 * CreateDesktopShortcut and accepts. Sonra writes 2 only when AgainCheck is ticked; otherwise it
 * leaves the file alone, and in both cases it rejects.
 */
#include "ui/shell/Shortcut.h"

#include "core/CommonUtils.h"
#include "core/SettingsFile.h"
#include "platform/os/DesktopShortcut.h"
#include "platform/widgets/Buttons.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Both keys are written in one call; a later answer replaces the earlier one, and Ver holds the
// ProgramVersion at the time of the answer.
void writeAnswer(int answer) {
    velor::core::IniFile ini(velor::core::SettingsFileName());
    ini.WriteSectionValues(QStringLiteral("SHORTCUT"),
                           {{QStringLiteral("Shortcut"), QString::number(answer)},
                            {QStringLiteral("Ver"), ProgramVersion()}});
}

} // namespace

Tfrm_Shortcut::Tfrm_Shortcut(QWidget* owner)
    : ShellDialog(owner) {
    setObjectName(QStringLiteral("frm_Shortcut"));
    setModal(true);
    setFixedWidth(440);
    auto* layout = new QVBoxLayout(inputPanel());
    layout->setContentsMargins(28, 26, 28, 20);
    layout->setSpacing(14);
    QuestionLabel = new QLabel(
        QStringLiteral("Velor Hesap Takip uygulamasını masaüstüne eklemek ister misiniz?"),
        inputPanel());
    QuestionLabel->setWordWrap(true);
    QuestionLabel->setAlignment(Qt::AlignCenter);
    QFont font = QuestionLabel->font();
    font.setPointSizeF(font.pointSizeF() + 1.5);
    QuestionLabel->setFont(font);
    AgainCheck = new QCheckBox(QStringLiteral("Bir daha gösterme"), inputPanel());
    layout->addWidget(QuestionLabel);
    layout->addWidget(AgainCheck, 0, Qt::AlignHCenter);
    auto* buttons = new QHBoxLayout;
    SonraButton = new velor::widgets::Button(QStringLiteral("Sonra"), inputPanel());
    EvetButton = new velor::widgets::Button(QStringLiteral("Evet"), inputPanel());
    EvetButton->setAccent(true);
    buttons->addStretch(1);
    buttons->addWidget(SonraButton);
    buttons->addWidget(EvetButton);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    connect(EvetButton, &QPushButton::clicked, this, &Tfrm_Shortcut::EvetClick);
    connect(SonraButton, &QPushButton::clicked, this, &Tfrm_Shortcut::SonraClick);
}

void Tfrm_Shortcut::showEvent(QShowEvent* event) {
    // The box is cleared on every show, so a tick from an earlier showing never reaches
    // SonraClick.
    AgainCheck->setChecked(false);
    ShellDialog::showEvent(event);
    EvetButton->setFocus();
}

void Tfrm_Shortcut::EvetClick() {
    // The answer is stored before the shortcut is made, so it is written whatever
    // CreateDesktopShortcut then does.
    writeAnswer(1);
    CreateDesktopShortcut();
    accept();
}

void Tfrm_Shortcut::SonraClick() {
    // Without the tick nothing is written, so the settings file keeps whatever answer it already
    // held.
    if (AgainCheck->isChecked())
        writeAnswer(2);
    reject();
}
