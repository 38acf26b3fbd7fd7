/*
 * Builds the sign-in screen once: a fixed 300-pixel store column on the left and a fixed 420-pixel
 * card centred in the rest of the width. The card's vertical layout holds, in order, the heading
 * row, the address and password fields, the company list, a busy area with the gauge and the
 * loading picture, and the version label. arrange() moves between the four states by setting each
 * area's visibility, never by rebuilding widgets. The constructor ends in the Input state. Callers
 * then use arrange() as sign-in moves on, and recentre() when the geometry changes.
 */
#include "ui/shell/SignInPanel.h"

#include "platform/widgets/Buttons.h"
#include "platform/widgets/LoadingPicture.h"
#include "platform/widgets/Look.h"
#include "platform/widgets/WindowUtils.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QVBoxLayout>

namespace velor::shell {

namespace {

// All field captions share one object name, so a single style sheet rule can style them all.
QLabel* fieldLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("FieldLabel"));
    return label;
}

} // namespace

SignInPanel::SignInPanel(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("SignInPanel"));
    setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Both builders must run before the layout lines below, since they create StoreColumn and
    // Card.
    buildStoreColumn();
    buildCard();
    layout->addWidget(StoreColumn);
    auto* middle = new QGridLayout;
    middle->setContentsMargins(24, 24, 24, 24);
    middle->addWidget(Card, 0, 0, Qt::AlignCenter);
    // Stretch 1 gives all the width beyond the store column to the grid cell, where AlignCenter
    // keeps the fixed-width card centred both ways.
    layout->addLayout(middle, 1);
    // Called last because it touches widgets from both builders.
    arrange(Input);
}

void SignInPanel::buildStoreColumn() {
    StoreColumn = new QWidget(this);
    StoreColumn->setObjectName(QStringLiteral("StoreColumn"));
    StoreColumn->setAttribute(Qt::WA_StyledBackground);
    StoreColumn->setFixedWidth(300);
    auto* column = new QVBoxLayout(StoreColumn);
    column->setContentsMargins(36, 48, 36, 40);
    column->setSpacing(14);

    auto* logo = new QLabel(StoreColumn);
    logo->setPixmap(velor::widgets::ProgramIcon().pixmap(64, 64));
    auto* title = new QLabel(QStringLiteral("Velor Hesap Takip"), StoreColumn);
    title->setObjectName(QStringLiteral("StoreTitle"));
    auto* text = new QLabel(QStringLiteral("Cari hesaplarınız, kasa ve bankalarınız, "
                                           "hatırlatmalarınız ve raporlarınız her an "
                                           "yanınızda."),
                            StoreColumn);
    text->setObjectName(QStringLiteral("StoreText"));
    text->setWordWrap(true);
    column->addWidget(logo);
    column->addSpacing(8);
    column->addWidget(title);
    column->addWidget(text);
    column->addStretch(1);

    auto* mobile = new QLabel(QStringLiteral("Mobil uygulamalarımız"), StoreColumn);
    mobile->setObjectName(QStringLiteral("StoreText"));
    column->addWidget(mobile);
    AppStoreButton = new velor::widgets::Button(QStringLiteral("  App Store  ·  iOS"),
                                                QStringLiteral("App Store"), StoreColumn);
    AppStoreButton->setObjectName(QStringLiteral("AppStoreButton"));
    PlayStoreButton = new velor::widgets::Button(QStringLiteral("  Google Play  ·  Android"),
                                                 QStringLiteral("Google Play"), StoreColumn);
    PlayStoreButton->setObjectName(QStringLiteral("PlayStoreButton"));
    // The store buttons take no focus, and neither do ThemeButton and ForgotLink below, so Tab
    // moves only between the card's fields and main buttons.
    for (auto* b : {AppStoreButton, PlayStoreButton}) {
        b->setFocusPolicy(Qt::NoFocus);
        column->addWidget(b);
    }
}

void SignInPanel::buildCard() {
    Card = new QWidget(this);
    Card->setObjectName(QStringLiteral("SignInCard"));
    Card->setAttribute(Qt::WA_StyledBackground);
    Card->setFixedWidth(420);
    auto* card = new QVBoxLayout(Card);
    card->setContentsMargins(36, 30, 36, 22);
    card->setSpacing(8);

    auto* top = new QHBoxLayout;
    HeadingLabel = new QLabel(Card);
    HeadingLabel->setObjectName(QStringLiteral("SignInHeading"));
    ThemeButton = new velor::widgets::ImageButton(QStringLiteral("theme"),
                                                  QStringLiteral("Tema Seçimi"), Card);
    ThemeButton->setObjectName(QStringLiteral("SignInThemeButton"));
    ThemeButton->setFocusPolicy(Qt::NoFocus);
    top->addWidget(HeadingLabel, 1);
    top->addWidget(ThemeButton);
    card->addLayout(top);
    card->addSpacing(14);

    // State 1: address and password.
    InputFields = new QWidget(Card);
    auto* input = new QVBoxLayout(InputFields);
    input->setContentsMargins(0, 0, 0, 0);
    input->setSpacing(6);
    EmailCombo = new QComboBox(InputFields);
    EmailCombo->setObjectName(QStringLiteral("EmailCombo"));
    EmailCombo->setEditable(true);
    // The combo can be typed into, but NoInsert keeps typed addresses out of its item list.
    EmailCombo->setInsertPolicy(QComboBox::NoInsert);
    EmailCombo->lineEdit()->setPlaceholderText(QStringLiteral("ornek@firma.com"));
    PasswordEdit = new QLineEdit(InputFields);
    PasswordEdit->setObjectName(QStringLiteral("PasswordEdit"));
    PasswordEdit->setEchoMode(QLineEdit::Password);
    input->addWidget(fieldLabel(QStringLiteral("E-Posta"), InputFields));
    input->addWidget(EmailCombo);
    input->addSpacing(8);
    input->addWidget(fieldLabel(QStringLiteral("Şifre"), InputFields));
    input->addWidget(PasswordEdit);
    auto* hints = new QHBoxLayout;
    CapsLockLabel = MakeCapsLockLabel(InputFields, QColor());
    ForgotLink = new velor::widgets::FlatButton(QStringLiteral("Şifremi Unuttum ?"), InputFields);
    ForgotLink->setObjectName(QStringLiteral("ForgotLink"));
    ForgotLink->setHint(QStringLiteral("Yeniden şifre oluşturmak için#buraya tıklayın."));
    ForgotLink->setFocusPolicy(Qt::NoFocus);
    hints->addWidget(CapsLockLabel);
    hints->addStretch(1);
    hints->addWidget(ForgotLink);
    input->addLayout(hints);
    input->addSpacing(14);
    auto* inputButtons = new QHBoxLayout;
    inputButtons->setSpacing(10);
    KapatButton = new velor::widgets::Button(QStringLiteral("Kapat"),
                                             QStringLiteral("Kapat ( Ctrl+K )"), InputFields);
    KapatButton->setObjectName(QStringLiteral("KapatButton"));
    OnaylaButton = new velor::widgets::Button(QStringLiteral("Onayla"),
                                              QStringLiteral("Onayla ( Enter )"), InputFields);
    OnaylaButton->setObjectName(QStringLiteral("OnaylaButton"));
    OnaylaButton->setAccent(true);
    // Stretch factors 1 and 2 give Onayla about two thirds of the row and Kapat one third; the
    // company row below uses the same split.
    inputButtons->addWidget(KapatButton, 1);
    inputButtons->addWidget(OnaylaButton, 2);
    input->addLayout(inputButtons);
    card->addWidget(InputFields);

    // State 2: the company list.
    CompanyFields = new QWidget(Card);
    auto* companies = new QVBoxLayout(CompanyFields);
    companies->setContentsMargins(0, 0, 0, 0);
    companies->setSpacing(10);
    CompanyList = new QListWidget(CompanyFields);
    CompanyList->setObjectName(QStringLiteral("CompanyList"));
    CompanyList->setMinimumHeight(220);
    companies->addWidget(CompanyList);
    auto* companyButtons = new QHBoxLayout;
    companyButtons->setSpacing(10);
    GeriButton = new velor::widgets::Button(QStringLiteral("Geri"),
                                            QStringLiteral("Geri ( Backspace )"), CompanyFields);
    GeriButton->setObjectName(QStringLiteral("GeriButton"));
    SecButton = new velor::widgets::Button(QStringLiteral("Seç"), QStringLiteral("Seç ( Enter )"),
                                           CompanyFields);
    SecButton->setObjectName(QStringLiteral("SecButton"));
    SecButton->setAccent(true);
    companyButtons->addWidget(GeriButton, 1);
    companyButtons->addWidget(SecButton, 2);
    companies->addLayout(companyButtons);
    card->addWidget(CompanyFields);

    // States 3 and 4: the loading picture, and the gauge while an update downloads.
    BusyArea = new QWidget(Card);
    // The fixed 200-pixel height leaves room for the loading picture above the gauge, which the
    // stretch pushes to the bottom.
    BusyArea->setFixedHeight(200);
    auto* busy = new QVBoxLayout(BusyArea);
    busy->setContentsMargins(20, 0, 20, 20);
    busy->addStretch(1);
    Gauge = new QProgressBar(BusyArea);
    Gauge->setObjectName(QStringLiteral("UpdateGauge"));
    Gauge->setRange(0, 100);
    Gauge->setTextVisible(false);
    busy->addWidget(Gauge);
    // The loading picture is not added to the busy layout; arrange() and recentre() place it
    // through showCentered instead.
    Loading = new velor::widgets::LoadingPicture(BusyArea, 56);
    card->addWidget(BusyArea);

    card->addSpacing(10);
    VersionLabel = new QLabel(Card);
    VersionLabel->setObjectName(QStringLiteral("VersionLabel"));
    VersionLabel->setAlignment(Qt::AlignCenter);
    card->addWidget(VersionLabel);
}

// The state is stored first so that recentre() can repeat the same offset later. The heading index
// is clamped, so a state outside 1..4, such as 0 or 7, shows the first or the last heading, while
// every area tested against an exact state is hidden.
void SignInPanel::arrange(int state) {
    m_state = state;
    static const char* headings[] = {"Kullanıcı Giriş", "Firma Seçiniz", "Giriş Yapılıyor...",
                                     "Güncelleme Yapılıyor..."};
    HeadingLabel->setText(QString::fromUtf8(headings[qBound(1, state, 4) - 1]));
    InputFields->setVisible(state == Input);
    VersionLabel->setVisible(state == Input);
    CompanyFields->setVisible(state == CompanyChoice);
    // States 3 and 4 share the busy area; only Updating also shows the gauge.
    BusyArea->setVisible(state == SigningIn || state == Updating);
    Gauge->setVisible(state == Updating);
    // The offset is -20 in Updating and 0 in SigningIn; recentre() makes the same choice from
    // m_state.
    if (state == SigningIn || state == Updating)
        Loading->showCentered(state == Updating ? -20 : 0);
    else
        Loading->hide();
    // The store column is enabled only in the two states where the user acts, so its buttons
    // cannot be pressed while signing in or updating.
    StoreColumn->setEnabled(state == Input || state == CompanyChoice);
}

// Moves the loading picture only while it is visible, using the offset arrange() chose, then makes
// the layout recompute at once rather than on a later event pass.
void SignInPanel::recentre() {
    if (Loading->isVisible())
        Loading->showCentered(m_state == Updating ? -20 : 0);
    if (layout())
        layout()->activate();
}

} // namespace velor::shell
