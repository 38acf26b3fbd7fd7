/*
 * Edits collections and payments of the open cash box or bank card against a current account; the
 * window is the MovementEntry one, with an account field and a choice page added. The third field,
 * Edit3, is read-only: it shows the account's title and keeps the account id in its "tag"
 * property, which accountId() and checkThirdField() read back. Typing, F8 or the field's button
 * opens the account picker, which is given the card's currency. A two-letter kind first shows the
 * choice page; Ileri restarts on the chosen letter and keeps the code already requested, and Geri,
 * Ctrl+G or Button4 come back to the choice. m_pair stays set only while a new movement is still
 * tied to a pair.
 */
#include "ui/cashbank/KasaDetay2.h"

#include "ui/accounts/CariKartSec.h"

#include "core/CommonUtils.h"
#include "data/Tables.h"
#include "platform/widgets/ButtonEdit.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/Msg.h"
#include "platform/widgets/WindowUtils.h"

#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

// Both windows share AccountEntry; only the Side differs.
Tfrm_KasaDetay2::Tfrm_KasaDetay2(QWidget* parent)
    : AccountEntry(velor::cashbank::CashSide(), parent) {}

Tfrm_BankaDetay2::Tfrm_BankaDetay2(QWidget* parent)
    : AccountEntry(velor::cashbank::BankSide(), parent) {}

namespace velor::cashbank {

using velor::table::NoRecord;
using velor::table::RecordId;
namespace M = velor::data::fld::KasaBanka;
namespace X = velor::data::fld::XCariKart;

namespace {

// Texts of the choice page of a pair: caption, then the two choices.
struct PairTexts {
    const char* caption;
    const char* first;
    const char* second;
};

// The first choice is always the pair's first letter, because Ileri takes position 0 when Choice1
// is checked.
PairTexts pairTexts(bool income) {
    return income ? PairTexts{"Tahsilat Türünü Seçiniz", "Kredi Kartı ile Tahsilat",
                              "Gelen Havale / EFT"}
                  : PairTexts{"Ödeme Türünü Seçiniz", "Kredi Kartı ile Ödeme",
                              "Gönderilen Havale / EFT"};
}

} // namespace

AccountEntry::AccountEntry(const Side& side, QWidget* parent)
    : MovementEntry(side, parent, QStringLiteral("Unvan")) {
    setObjectName(QStringLiteral("frm_") + side.word + QStringLiteral("Detay2"));
    Edit3->setReadOnly(true);
    Edit3->setRightButton(QStringLiteral("list"));
    // Tag 0 means no account is chosen yet, and checkThirdField refuses to save while it stays 0.
    Edit3->setProperty("tag", 0);
    Edit3->installEventFilter(this);
    connect(Edit3, &widgets::ButtonEdit::rightButtonClicked, this, [this] { openPicker(0); });
    // The choice page is a second page of the same stack as the entry page; choosing() compares
    // the current page with it.
    m_choice = buildChoicePage();
    pages()->addWidget(m_choice);
}

QWidget* AccountEntry::buildChoicePage() {
    auto* page = new QWidget(pages());
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(40, 30, 40, 0);
    Choice1 = new QRadioButton(page);
    Choice2 = new QRadioButton(page);
    // Each choice also gets the event filter, so a mouse press picks it and goes on at once.
    for (QRadioButton* choice : {Choice1, Choice2}) {
        QFont f = choice->font();
        f.setPointSizeF(f.pointSizeF() + 3);
        choice->setFont(f);
        choice->setMinimumHeight(56);
        choice->installEventFilter(this);
        v->addWidget(choice);
    }
    v->addStretch(1);
    NextButton =
        new widgets::Button(QStringLiteral("İleri"), QStringLiteral("İleri ( Ctrl+L )"), page);
    NextButton->setAccent(true);
    CloseButton = widgets::MakeCloseButton(this, page);
    v->addLayout(widgets::MakeButtonRow({}, {CloseButton, NextButton}));
    connect(NextButton, &QPushButton::clicked, this, &AccountEntry::Ileri);
    // On the entry page of a new movement of a pair, the close button goes back instead.
    disconnect(Button4, &QPushButton::clicked, nullptr, nullptr);
    connect(Button4, &QPushButton::clicked, this, [this] {
        // The same test guards Ctrl+G in windowKey; everywhere else Button4 closes the window.
        if (isNew() && !isCopy() && !m_pair.isEmpty())
            Geri();
        else
            reject();
    });
    return page;
}

bool AccountEntry::choosing() const {
    return pages()->currentWidget() == m_choice;
}

// Empty when no card is open; the picker gets this currency.
QString AccountEntry::currency() const {
    const RecordId card = side().openCard();
    return card == NoRecord ? QString() : side().cardTable().text(card, side().card.pbirim);
}

void AccountEntry::startNew(const QString& kind) {
    // Any kind that is not two letters is a plain kind: the pair is forgotten and Button4 reads
    // "Kapat" again.
    if (kind.size() != 2) {
        m_pair.clear();
        setBackButton(false);
        MovementEntry::startNew(kind);
        return;
    }
    // The code is asked at once, while the user chooses.
    m_pair = kind;
    // For "UV" this starts kind "U" at once, so the base's start runs now, while the choice page
    // is up.
    MovementEntry::startNew(kind.left(1));
    showChoice();
}

void AccountEntry::showChoice() {
    const PairTexts texts = pairTexts(incomeKind());
    setCaption(QString::fromUtf8(texts.caption));
    Choice1->setText(QString::fromUtf8(texts.first));
    Choice2->setText(QString::fromUtf8(texts.second));
    // Choice1 is checked each time the page shows, so Enter alone goes on with the pair's first
    // kind.
    Choice1->setChecked(true);
    pages()->setCurrentWidget(m_choice);
    Choice1->setFocus();
}

void AccountEntry::setBackButton(bool back) {
    Button4->setText(back ? QStringLiteral("Geri") : QStringLiteral("Kapat"));
    Button4->setHint(back ? QStringLiteral("Geri ( Ctrl+G )") : QStringLiteral("Kapat ( Esc )"));
}

void AccountEntry::Ileri() {
    if (!choosing())
        return;
    // For m_pair "PR" with Choice2 checked, kind is "R".
    const QString kind = m_pair.mid(Choice1->isChecked() ? 0 : 1, 1);
    // Kept in locals and written back after the restart, so the pair and the code survive it.
    const QString pair = m_pair;
    // A new start of the kind, keeping the code that has arrived (or is on its way).
    const QString code = Edit1->text();
    // An enabled Edit1 means the code has arrived; otherwise the restart's own request is left to
    // run.
    const bool arrived = Edit1->isEnabled();
    MovementEntry::startNew(kind);
    if (arrived) {
        stopCodeSuggestion();
        Edit1->setText(code);
        Edit1->setEnabled(true);
    }
    m_pair = pair;
    // On the entry page of a pair, Button4 now reads "Geri".
    setBackButton(true);
    Edit3->setFocus();
}

void AccountEntry::Geri() {
    // Does nothing outside a pair or when the choice page is already shown.
    if (m_pair.isEmpty() || choosing())
        return;
    setBackButton(false);
    showChoice();
}

void AccountEntry::fillThirdField(RecordId movement) {
    int cid = 0;
    QString title;
    // For a change or a copy, the account id comes from the movement's CID. The title is found by
    // a linear scan of the unfiltered account table; with no match the title stays empty but the
    // id is still kept.
    if (movement != NoRecord) {
        cid = side().movementTable().integer(movement, M::CID);
        auto& accounts = DM->X_CariKart;
        accounts.setFiltered(false);
        for (const RecordId rec : accounts.allRecords()) {
            if (accounts.integer(rec, X::ID) == cid) {
                title = accounts.text(rec, X::UNVAN);
                break;
            }
        }
    }
    Edit3->setText(title);
    Edit3->setProperty("tag", cid);
    // The account of a saved movement cannot change.
    Edit3->setEnabled(isNew());
    // Opening a saved row drops any pair left over from earlier.
    if (movement != NoRecord) {
        m_pair.clear();
        setBackButton(false);
    }
}

int AccountEntry::accountId() const {
    return Edit3->property("tag").toInt();
}

bool AccountEntry::checkThirdField() {
    // Any id at or below 0 counts as no account.
    if (accountId() > 0)
        return true;
    ShowMsg(QStringLiteral("Lütfen Önce Cari Unvanı Seçiniz."), QStringLiteral("Cari Yok"), this,
            1);
    Edit3->setFocus();
    return false;
}

QWidget* AccountEntry::firstInput() const {
    return Edit3;
}

void AccountEntry::openPicker(int key) {
    // Does nothing when the field is disabled or a picker is already visible, so repeated key
    // releases do not open a second picker.
    if (!Edit3->isEnabled() || (AccountPicker() && AccountPicker()->isVisible()))
        return;
    ShowAccountPicker(this, Edit3, currency(), key);
}

void AccountEntry::showEvent(QShowEvent* event) {
    MovementEntry::showEvent(event);
    if (choosing())
        Choice1->setFocus();
    else if (isNew())
        Edit3->setFocus();
}

bool AccountEntry::eventFilter(QObject* watched, QEvent* event) {
    // Returning true keeps the radio button from handling the press itself; Ileri has already
    // moved on.
    if ((watched == Choice1 || watched == Choice2) && event->type() == QEvent::MouseButtonPress) {
        static_cast<QRadioButton*>(watched)->setChecked(true);
        Ileri();
        return true;
    }
    if (watched == Edit3 && event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Any editing key except Enter opens the picker on its release. Codes up to 0xFF are
        // passed on; larger codes are passed as 0.
        if (!IsNonEditingKey(key) && key != Qt::Key_Return && key != Qt::Key_Enter)
            openPicker(key <= 0xFF ? key : 0);
    }
    return MovementEntry::eventFilter(watched, event);
}

bool AccountEntry::windowKey(QKeyEvent* event) {
    const bool press = event->type() == QEvent::KeyPress;
    if (choosing()) {
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        // Enter goes on when released, so that its release does not move the entry page's
        // focus on from the account.
        if (!press) {
            // On the choice page a key release matters only for Enter.
            if (enter)
                Ileri();
            return enter;
        }
        switch (event->key()) {
        case Qt::Key_Down:
        case Qt::Key_Up:
        // With two choices each of these keys flips the checked one and moves the focus to it, so
        // Up and Down act the same.
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            (Choice1->isChecked() ? Choice2 : Choice1)->setChecked(true);
            (Choice1->isChecked() ? Choice1 : Choice2)->setFocus();
            return true;
        case Qt::Key_Return:
        // The press is swallowed so that Enter acts only on its release.
        case Qt::Key_Enter:
            return true;
        case Qt::Key_L:
            if (event->modifiers() == Qt::ControlModifier) {
                Ileri();
                return true;
            }
            break;
        default:
            break;
        }
        return false;
    }
    if (press && event->modifiers() == Qt::ControlModifier && event->key() == Qt::Key_G &&
        isNew() && !isCopy() && !m_pair.isEmpty()) {
        Geri();
        return true;
    }
    // F8 works only while Edit3 is visible, that is, on the entry page.
    if (press && event->key() == Qt::Key_F8 && Edit3->isVisible()) {
        openPicker(0);
        return true;
    }
    return MovementEntry::windowKey(event);
}

} // namespace velor::cashbank
