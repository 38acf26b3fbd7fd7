/*
 * Runs the rating prompt as one modal dialog whose stacked widget holds three pages, and records
 * the answer through the data module. Each showing starts on the question page. The yes button
 * moves to the support page and the no button moves to the thank-you page. On the support page,
 * the later button only rejects, while the rate-now button accepts and then, on a short timer,
 * opens the store link and calls RecordRating. The close button on the thank-you page records at
 * once, between two setBusy calls. RecordRating compares the account's answered id with the
 * current campaign id in DM, and hides the title bar's rate button once the save succeeds.
 */
#include "ui/shell/Puan.h"

#include "data/DataModule.h"
#include "platform/os/Browser.h"
#include "platform/widgets/Buttons.h"
#include "ui/shell/Main.h"
#include "ui/shell/TitleBar.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

bool RecordRating() {
    // Nothing is done without a data module, or when the stored answer already matches the current
    // campaign id, so every call after a first success returns false.
    if (!DM || DM->UserRateId == DM->RateId)
        return false;
    // Starts from the current user data, so only the answer field differs in what gets saved.
    velor::core::UserData data = DM->currentUserData();
    data.UserRateId = DM->RateId;
    // Only an "OK" counts: anything else has not stored the answer, and the button stays so
    // that the user can answer again.
    if (!DM->saveUserData(data))
        return false;
    // The cached id changes only after the save succeeded; the check at the top then stops a
    // second save for the same campaign.
    DM->UserRateId = DM->RateId;
    // Without a main window the record still counts; only hiding the button is skipped.
    if (frm_Main)
        frm_Main->TitleBar->RateButton->hide();
    return true;
}

Tfrm_Puan::Tfrm_Puan(QWidget* owner)
    : ShellDialog(owner, QStringLiteral("Uygulamayı Değerlendir")) {
    setObjectName(QStringLiteral("frm_Puan"));
    setModal(true);
    setFixedWidth(520);

    // Every page and button belongs to the input panel that ShellDialog provides, and the stacked
    // widget fills that panel inside these margins.
    auto* layout = new QVBoxLayout(inputPanel());
    layout->setContentsMargins(24, 4, 24, 18);
    Panels = new QStackedWidget(inputPanel());
    layout->addWidget(Panels);

    // Each of the five buttons is made on the input panel first and is moved onto its page later
    // by the buttons lambda.
    auto button = [this](const QString& caption, const char* name) {
        auto* b = new velor::widgets::Button(caption, inputPanel());
        b->setObjectName(QString::fromLatin1(name));
        b->setMinimumWidth(110);
        return b;
    };

    // panel() appends each page to Panels in call order, so the question page is index 0;
    // showEvent still selects it by pointer.
    SoruPanel = panel(
        QStringLiteral("Deneyiminizden Memnun Kaldınız mı?"),
        {QStringLiteral("Velor Hesap Takip Sistemi’ni sizlere daha iyi bir kullanıcı deneyimi "
                        "sunabilmek amacıyla sürekli olarak geliştirmekteyiz."),
         QStringLiteral("Uygulamayı kullanırken edindiğiniz deneyim, sunduğumuz hizmetin "
                        "kalitesini artırmamız açısından büyük önem taşımaktadır. Memnun "
                        "kaldıysanız, görüşlerinizi bizimle paylaşmanızdan memnuniyet duyarız."),
         QStringLiteral("Geri bildiriminiz için şimdiden teşekkür ederiz.")});
    EvetButton = button(QStringLiteral("Evet"), "EvetButton");
    EvetButton->setAccent(true);
    HayirButton = button(QStringLiteral("Hayır"), "HayirButton");

    DestekPanel =
        panel(QStringLiteral("Bize Destek Olmak İster misiniz?"),
              {QStringLiteral("Velor Hesap Takip Sistemi’ni beğendiğiniz için teşekkür ederiz."),
               QStringLiteral("Uygulamamızdan aldığınız olumlu deneyim, çalışmalarımızı "
                              "sürdürmemiz ve hizmet kalitemizi daha da artırmamız için bizleri "
                              "motive etmektedir."),
               QStringLiteral("Dilerseniz Microsoft Store üzerinden yapacağınız değerlendirme ile "
                              "bize destek olabilirsiniz.")});
    DahaSonraButton = button(QStringLiteral("Daha Sonra"), "DahaSonraButton");
    SimdiPuanVerButton = button(QStringLiteral("Şimdi Puan Ver"), "SimdiPuanVerButton");
    SimdiPuanVerButton->setAccent(true);

    TesekkurPanel =
        panel(QStringLiteral("Geri bildiriminiz için teşekkür ederiz"),
              {QStringLiteral("Paylaştığınız geri bildirim bizim için büyük önem taşımaktadır. "
                              "Görüşlerinizi, uygulamanın geliştirilmesi ve kullanıcı deneyiminin "
                              "daha da iyileştirilmesi amacıyla dikkatle not aldık."),
               QStringLiteral("Değerli katkınız için teşekkür ederiz."),
               QStringLiteral("Velor Hesap Takip Sistemi'ni daha verimli, daha kullanışlı ve "
                              "ihtiyaçlarınıza daha uygun bir yapıya kavuşturmak için "
                              "çalışmalarımıza aralıksız olarak devam ediyoruz.")});
    KapatButton = button(QStringLiteral("Kapat"), "KapatButton");
    KapatButton->setAccent(true);

    // Each panel carries its own buttons.
    auto buttons = [](QWidget* panel, std::initializer_list<QPushButton*> list) {
        auto* row = new QHBoxLayout;
        row->addStretch(1);
        for (QPushButton* b : list) {
            b->setParent(panel);
            row->addWidget(b);
        }
        // The cast relies on panel() having given every page a QVBoxLayout. The row is added after
        // that layout's final stretch, so the buttons sit at the bottom of the page.
        static_cast<QVBoxLayout*>(panel->layout())->addLayout(row);
    };
    // Widgets are placed left to right after the row's stretch, so the accent button of each page
    // ends up rightmost.
    buttons(SoruPanel, {HayirButton, EvetButton});
    buttons(DestekPanel, {DahaSonraButton, SimdiPuanVerButton});
    buttons(TesekkurPanel, {KapatButton});

    connect(EvetButton, &QPushButton::clicked, this, &Tfrm_Puan::EvetClick);
    connect(HayirButton, &QPushButton::clicked, this, &Tfrm_Puan::HayirClick);
    connect(DahaSonraButton, &QPushButton::clicked, this, &Tfrm_Puan::DahaSonraClick);
    connect(SimdiPuanVerButton, &QPushButton::clicked, this, &Tfrm_Puan::SimdiPuanVerClick);
    connect(KapatButton, &QPushButton::clicked, this, &Tfrm_Puan::KapatClick);
}

// Builds one page: a bold, word-wrapped heading at 1.35 times the label's point size (9 pt becomes
// 12.15 pt), one wrapped label per text, then a stretch that pushes later rows down.
QWidget* Tfrm_Puan::panel(const QString& title, const QStringList& texts) {
    auto* page = new QWidget(Panels);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 6, 0, 0);
    layout->setSpacing(10);
    auto* heading = new QLabel(title, page);
    heading->setObjectName(QStringLiteral("PanelTitle"));
    QFont big = heading->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.35);
    heading->setFont(big);
    heading->setWordWrap(true);
    layout->addWidget(heading);
    for (const QString& text : texts) {
        auto* label = new QLabel(text, page);
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    layout->addStretch(1);
    Panels->addWidget(page);
    return page;
}

// Every showing starts again on the question page with focus on the yes button, whatever page the
// previous showing ended on.
void Tfrm_Puan::showEvent(QShowEvent* event) {
    if (frm_Main)
        setCentreOver(frm_Main);
    ShellDialog::showEvent(event);
    Panels->setCurrentWidget(SoruPanel);
    EvetButton->setFocus();
}

void Tfrm_Puan::EvetClick() {
    // Yes only turns the page; nothing is recorded until a button on the support page is used.
    Panels->setCurrentWidget(DestekPanel);
    SimdiPuanVerButton->setFocus();
}

void Tfrm_Puan::HayirClick() {
    Panels->setCurrentWidget(TesekkurPanel);
    KapatButton->setFocus();
}

void Tfrm_Puan::DahaSonraClick() {
    // Later closes without recording, so RecordRating can still store an answer on a later prompt.
    reject();
}

void Tfrm_Puan::SimdiPuanVerClick() {
    accept();
    // After the window has gone, so that the browser comes up over the main window.
    const QString url = DM ? DM->RateUrl : QString();
    // With qApp as the context, the timer does not depend on this dialog staying alive after
    // accept(). The rating is recorded after the browser call, and RecordRating's result is not
    // used.
    QTimer::singleShot(2, qApp, [url] {
        velor::os::OpenInBrowser(url);
        RecordRating();
    });
}

void Tfrm_Puan::KapatClick() {
    // setBusy wraps the synchronous save. The dialog accepts whether or not RecordRating recorded
    // anything.
    setBusy(true);
    RecordRating();
    setBusy(false);
    accept();
}
