/*
 * Builds the unverified e-mail notice: a title, the account's address, two wrapped explanations, a
 * "send again" check box and two buttons. The check box decides which button shows, Kapat when
 * clear and the send button when ticked, so only one of them is visible at a time. showEvent()
 * resets everything on each show, because GonderClick() changes the title and hides controls.
 * GonderClick() keeps the dialog busy around the resend request, then either switches to a
 * confirmation state or shows a connection message and leaves the controls as they were.
 */
#include "ui/shell/EPostaDogrula.h"

#include "data/DataModule.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/Msg.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

Tfrm_EPostaDogrula::Tfrm_EPostaDogrula(QWidget* owner)
    : ShellDialog(owner) {
    setObjectName(QStringLiteral("frm_EPostaDogrula"));
    setModal(true);
    // Only the width is fixed; the height comes from adjustSize() in showEvent(), so the wrapped
    // labels decide it.
    setFixedWidth(520);

    auto* layout = new QVBoxLayout(inputPanel());
    layout->setContentsMargins(30, 26, 30, 22);
    layout->setSpacing(12);
    TitleLabel = new QLabel(QStringLiteral("Doğrulanmamış E-posta"), inputPanel());
    TitleLabel->setObjectName(QStringLiteral("TitleLabel"));
    QFont titleFont = TitleLabel->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() + 4);
    TitleLabel->setFont(titleFont);
    TitleLabel->setAlignment(Qt::AlignCenter);
    EmailLabel = new QLabel(inputPanel());
    EmailLabel->setObjectName(QStringLiteral("EmailLabel"));
    EmailLabel->setAlignment(Qt::AlignCenter);
    QFont emailFont = EmailLabel->font();
    emailFont.setBold(true);
    EmailLabel->setFont(emailFont);
    ExplanationLabel = new QLabel(
        QStringLiteral("E-Posta adresiniz henüz doğrulanmamış görünüyor. Kayıtlı e-posta "
                       "adresinize VELOR tarafından bir doğrulama e-postası gönderildi. Lütfen "
                       "bu e-postadaki adımları takip ederek doğrulama işlemini tamamlayın."),
        inputPanel());
    NoteLabel = new QLabel(
        QStringLiteral("Not: Bu e-postalar bazen spam, gereksiz veya istenmeyen klasörüne "
                       "düşebilir. Lütfen kontrol edin ve aynı sorunu tekrar yaşamamak için "
                       "\"Spam Değil\" olarak işaretlemeyi unutmayın."),
        inputPanel());
    for (QLabel* label : {ExplanationLabel, NoteLabel}) {
        label->setWordWrap(true);
        // Plain text keeps the quotes and the rest of the message from being read as rich text.
        label->setTextFormat(Qt::PlainText);
    }
    ResendCheck = new QCheckBox(QStringLiteral("Doğrulama için e-posta gelmedi. Tekrar gönder"),
                                inputPanel());
    layout->addWidget(TitleLabel);
    layout->addWidget(EmailLabel);
    layout->addWidget(ExplanationLabel);
    layout->addWidget(NoteLabel);
    layout->addWidget(ResendCheck);

    auto* buttons = new QHBoxLayout;
    KapatButton = new velor::widgets::Button(QStringLiteral("Kapat"),
                                             QStringLiteral("Kapat ( Esc )"), inputPanel());
    GonderButton =
        new velor::widgets::Button(QStringLiteral("Tekrar E-Posta Gönder"), inputPanel());
    GonderButton->setAccent(true);
    buttons->addStretch(1);
    buttons->addWidget(KapatButton);
    buttons->addWidget(GonderButton);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    connect(KapatButton, &QPushButton::clicked, this, &Tfrm_EPostaDogrula::reject);
    connect(GonderButton, &QPushButton::clicked, this, &Tfrm_EPostaDogrula::GonderClick);
    // Ticking shows the send button in place of Kapat; clearing brings Kapat back.
    connect(ResendCheck, &QCheckBox::toggled, this, [this](bool on) {
        KapatButton->setVisible(!on);
        GonderButton->setVisible(on);
    });
}

void Tfrm_EPostaDogrula::showEvent(QShowEvent* event) {
    // Resets the state a successful GonderClick() left behind, so each showing starts with the
    // check box clear and only Kapat visible.
    TitleLabel->setText(QStringLiteral("Doğrulanmamış E-posta"));
    // Without DM the address line stays blank.
    EmailLabel->setText(DM ? DM->UserEmail : QString());
    ResendCheck->setVisible(true);
    ResendCheck->setChecked(false);
    KapatButton->setVisible(true);
    GonderButton->setVisible(false);
    // The size is settled before the base showEvent() centres the dialog, so the centring uses the
    // final height.
    adjustSize();
    ShellDialog::showEvent(event);
}

void Tfrm_EPostaDogrula::GonderClick() {
    // While the request runs, setBusy(true) hides the input panel, shows the loading picture and
    // blocks closing.
    setBusy(true);
    const bool ok = DM->resendVerification();
    setBusy(false);
    if (ok) {
        TitleLabel->setText(QStringLiteral("E-Posta Tekrar Gönderildi"));
        // After a successful send the check box and send button go, leaving Kapat alone and
        // focused as the one way out.
        ResendCheck->hide();
        GonderButton->hide();
        KapatButton->show();
        KapatButton->setFocus();
        return;
    }
    // On failure nothing is reset: the box stays ticked and the send button visible, so the user
    // can try again after the message.
    ShowMsg(QStringLiteral("Bağlantı kurulamadı. Lütfen internet bağlantınızı kontrol edin ve "
                           "tekrar deneyin."),
            QStringLiteral("Bağlantı Kurulamadı"), this, 1);
}
