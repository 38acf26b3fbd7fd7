/*
 * Shows a modal summary of the opened company (period, currency, title, contact) with the
 * signed-in user's email, and a Değiştir command into that company's editor. The labels are read
 * from the main window each time the window shows, and again after the editor ends with a save.
 * Ctrl+D runs the same step as the button, and the close button takes the focus on show.
 */
#include "ui/company/FirmaBilgi.h"

#include "data/DataModule.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/Look.h"
#include "ui/company/Firma.h"
#include "ui/shell/Main.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

using velor::widgets::Button;

void OpenFirmaBilgi(QWidget* owner) {
    // Sign-out may destroy the window while it shows.
    QPointer<Tfrm_FirmaBilgi> window = new Tfrm_FirmaBilgi(owner); // deleted below
    // exec runs a nested event loop, so the window can be destroyed before it returns; the
    // QPointer then reads null.
    window->exec();
    // If the window is already gone, data() is null and this delete does nothing.
    delete window.data();
}

Tfrm_FirmaBilgi::Tfrm_FirmaBilgi(QWidget* owner)
    : EntryWindowBase(owner, QStringLiteral("Firma Bilgileri")) {
    setObjectName(QStringLiteral("frm_FirmaBilgi"));
    setModal(true);
    auto* layout = new QVBoxLayout(inputPanel());
    layout->setContentsMargins(28, 16, 28, 18);
    layout->setSpacing(14);

    auto* user = new QHBoxLayout;
    auto* picture = new QLabel(inputPanel());
    picture->setPixmap(velor::widgets::Picture(QStringLiteral("company")).pixmap(64, 64));
    picture->setFixedSize(64, 64);
    EmailLabel = new QLabel(inputPanel());
    EmailLabel->setObjectName(QStringLiteral("EmailLabel"));
    QFont large = EmailLabel->font();
    // The email is shown one and a half times the normal size, in bold.
    large.setPointSizeF(large.pointSizeF() * 1.5);
    large.setBold(true);
    EmailLabel->setFont(large);
    user->addWidget(picture);
    user->addWidget(EmailLabel, 1);
    layout->addLayout(user);

    auto* form = new QFormLayout;
    form->setVerticalSpacing(10);
    // Each value is a wrapping label that can be selected with the mouse, named so it can be found
    // by object name.
    const auto value = [this](const char* name) {
        auto* label = new QLabel(inputPanel());
        label->setObjectName(QString::fromLatin1(name));
        label->setWordWrap(true);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return label;
    };
    DonemLabel = value("DonemLabel");
    PBirimLabel = value("PBirimLabel");
    UnvanLabel = value("UnvanLabel");
    YetkiliLabel = value("YetkiliLabel");
    form->addRow(QStringLiteral("Dönem"), DonemLabel);
    form->addRow(QStringLiteral("P.Birim"), PBirimLabel);
    form->addRow(QStringLiteral("Unvan"), UnvanLabel);
    form->addRow(QStringLiteral("Yetkili"), YetkiliLabel);
    layout->addLayout(form);
    layout->addStretch(1);

    Button2 =
        new Button(QStringLiteral("Değiştir"), QStringLiteral("Değiştir ( Ctrl+D )"), inputPanel());
    Button3 = velor::widgets::MakeCloseButton(this, inputPanel());
    Button3->setAccent(true);
    layout->addLayout(velor::widgets::MakeButtonRow({Button2}, {Button3}));
    connect(Button2, &QPushButton::clicked, this, &Tfrm_FirmaBilgi::DegistirClick);
    resize(604 + 2, 411 + 40);
}

void Tfrm_FirmaBilgi::showEvent(QShowEvent* event) {
    EntryWindowBase::showEvent(event);
    // Without a data module the email line is left empty.
    EmailLabel->setText(DM ? DM->UserEmail : QString());
    // Filled on every show, so a change made since the last showing appears.
    fillCompany();
    Button3->setFocus();
}

void Tfrm_FirmaBilgi::fillCompany() {
    // Without a main window the labels keep whatever they showed before.
    if (!frm_Main)
        return;
    DonemLabel->setText(QString::number(frm_Main->CompanyPeriod));
    PBirimLabel->setText(frm_Main->CompanyCurrency);
    UnvanLabel->setText(frm_Main->CompanyTitle);
    YetkiliLabel->setText(frm_Main->CompanyContact);
}

bool Tfrm_FirmaBilgi::windowKey(QKeyEvent* event) {
    // Only Ctrl alone counts; Ctrl+Shift+D and plain D pass on to the base window.
    if (event->type() == QEvent::KeyPress && event->key() == Qt::Key_D &&
        event->modifiers() == Qt::ControlModifier) {
        DegistirClick();
        return true;
    }
    return false;
}

void Tfrm_FirmaBilgi::DegistirClick() {
    // Opening with the company's id gives the single-company editor, and only a save there returns
    // Accepted; closing without saving leaves the labels as they were.
    if (frm_Main && OpenFirma(this, frm_Main->CompanyID) == Accepted)
        fillCompany();
}
