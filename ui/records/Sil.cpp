/*
 * Runs the delete confirmation for every DeleteKind through one Tfrm_Sil that window() makes on
 * first use and OpenDeleteConfirmation and DeleteCurrentRecord then reuse. Open snapshots the
 * current row of the kind's table into m_target with readTarget. It then decides whether the
 * password row and the tick show, and sizes the window to match. EvetClick checks the password and
 * any required tick, then posts a request built from m_target through DM. Only when the reply is
 * accepted does it apply the deletion to the local tables through the DeleteCascade helpers. The
 * DeleteEffects those helpers return drive followOnScreens, which brings the open account, cash
 * and bank pages and the reminder views in step.
 */
#include "ui/records/Sil.h"

#include "ui/lists/ListPage.h"
#include "ui/shell/Main.h"

#include "core/CommonUtils.h"
#include "data/DataModule.h"
#include "data/Tables.h"
#include "platform/os/CapsLock.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/Msg.h"
#include "platform/widgets/WindowUtils.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using velor::data::DeleteEffects;
using velor::lists::MovementPage;
using velor::table::NoRecord;
using velor::table::RecordId;
using velor::table::RecordTable;
namespace fld = velor::data::fld;

namespace {

// Shown both when PostRequest fails and when the reply is not accepted, so the user sees one
// message for either case.
const QString ConnectionFailedText = QStringLiteral(
    "Bağlantı kurulamadı. Lütfen internet bağlantınızı kontrol edin ve tekrar deneyin.");
const QString ConnectionFailedTitle = QStringLiteral("Bağlantı Kurulamadı");

// A QPointer becomes null when the dialog is destroyed, so window() then builds a new one instead
// of using a dangling pointer.
QPointer<Tfrm_Sil> frm_Sil;

// Card kinds always ask for the password in Open, whatever the SilSifreSor setting says.
bool isCard(DeleteKind kind) {
    return kind == DeleteKind::Firma || kind == DeleteKind::CariKart ||
           kind == DeleteKind::KasaKart || kind == DeleteKind::BankaKart;
}

// Movement kinds are deleted by the movement's own id, and they share one request and one reply
// check.
bool isMovement(DeleteKind kind) {
    return kind == DeleteKind::CariHareket || kind == DeleteKind::KasaHareket ||
           kind == DeleteKind::BankaHareket;
}

// Only these four kinds get a tick, and an empty caption makes Open hide it. For reminders, Open
// shows it only when the reminder belongs to a series.
QString tickCaption(DeleteKind kind) {
    switch (kind) {
    case DeleteKind::Firma:
        return QStringLiteral("Firma ve içerisindeki tüm hesapları sil");
    case DeleteKind::KasaKart:
        return QStringLiteral("Kasa ve içerisindeki tüm hareketleri sil");
    case DeleteKind::BankaKart:
        return QStringLiteral("Banka ve içerisindeki tüm hareketleri sil");
    case DeleteKind::Hatirlatma:
        return QStringLiteral("Bu hatırlatma ile ilişkili tüm taksitleri sil");
    default:
        return {};
    }
}

// The table whose current row a kind deletes.
RecordTable& tableOf(DeleteKind kind, bool accountReminders) {
    // Kategori breaks out to the return after the switch, so every path ends in a table.
    switch (kind) {
    case DeleteKind::Firma:
        return DM->T_Firma;
    case DeleteKind::CariKart:
        return DM->T_CariKart;
    case DeleteKind::CariHareket:
        return DM->T_Cari;
    case DeleteKind::KasaKart:
        return DM->T_KasaKart;
    case DeleteKind::KasaHareket:
        return DM->T_Kasa;
    case DeleteKind::BankaKart:
        return DM->T_BankaKart;
    case DeleteKind::BankaHareket:
        return DM->T_Banka;
    case DeleteKind::Hatirlatma:
        // This picks X_Hatirlatma when the account reminders window asked, so the current row read
        // is the one that window shows.
        return accountReminders ? DM->X_Hatirlatma : DM->T_Hatirlatma;
    case DeleteKind::Kategori:
        break;
    }
    return DM->T_Kategori;
}

// Display texts carry room for the grids' marks; the window shows them without it.
QString joined(const QStringList& parts) {
    // For example, {" 1.250,00 ", "Tahsilat", "Kira"} becomes "1.250,00 - Tahsilat - Kira".
    QStringList trimmed;
    for (const QString& part : parts)
        trimmed << part.trimmed();
    return trimmed.join(QStringLiteral(" - "));
}

// The list page of screen n (1 accounts, 2 cash boxes, 3 bank accounts), when it exists.
MovementPage* page(int n) {
    // The result is null without a main window, or when screen n is no MovementPage, so every
    // caller checks it.
    return frm_Main ? dynamic_cast<MovementPage*>(frm_Main->Screen(n)) : nullptr;
}

// The page's movements view again after its table lost rows, and its header when its card's
// totals changed.
void refreshPage(MovementPage* p, bool rowsLeft, bool totalsChanged) {
    if (!p)
        return;
    if (rowsLeft) {
        // Movements are reloaded and the chart hidden, because both were built from rows that are
        // now gone.
        p->RefreshMovements(0);
        p->HideChart();
    }
    // The header is refreshed only while the movements view is shown.
    if (totalsChanged && p->MovementsShown())
        p->RefreshAccountHeader();
}

// Every open screen shows what the deletion changed.
void followOnScreens(DeleteKind kind, const DeleteEffects& e, QWidget* owner) {
    MovementPage* accounts = page(1);
    MovementPage* cash = page(2);
    MovementPage* bank = page(3);
    // A page's card counts change only when a card of that page's own kind was deleted.
    if (kind == DeleteKind::CariKart && accounts)
        accounts->UpdateCardCounts();
    if (kind == DeleteKind::KasaKart && cash)
        cash->UpdateCardCounts();
    if (kind == DeleteKind::BankaKart && bank)
        bank->UpdateCardCounts();

    // The account whose movements are loaded counts as changed when the deletion touched it. That
    // decides both its header refresh and its reminder banner.
    const bool openAccountChanged = e.accounts.count(DM->LoadedCariID) > 0;
    refreshPage(accounts, e.accountMovements, openAccountChanged);
    refreshPage(cash, e.cashMovements, e.cashCards);
    refreshPage(bank, e.bankMovements, e.bankCards);
    if (e.reminders) {
        if (accounts && accounts->MovementsShown() && openAccountChanged)
            accounts->UpdateReminderBanner(DM->LoadedCariID);
        // Both the reminder screen and the owning window are tried, and each is told only if it
        // implements ReminderListView. A null entry, as when there is no main window, fails the
        // dynamic_cast and is skipped.
        for (QWidget* w : {frm_Main ? frm_Main->Screen(4) : nullptr, owner}) {
            if (auto* view = dynamic_cast<ReminderListView*>(w))
                view->RemindersDeleted();
        }
        // The main window's notification count is recounted whenever any reminder went.
        if (frm_Main)
            frm_Main->UpdateNotificationCount();
    }
}

Tfrm_Sil* window() {
    // The dialog is built once and kept across deletions. Each Open resets the texts, visibility
    // and size it changes.
    if (!frm_Sil)
        frm_Sil = new Tfrm_Sil(frm_Main); // owned by the main window
    return frm_Sil;
}

} // namespace

// Kategori and any value not listed fall through to "Kategori".
QString DeleteKindName(DeleteKind kind) {
    switch (kind) {
    case DeleteKind::Firma:
        return QStringLiteral("Firma");
    case DeleteKind::CariKart:
        return QStringLiteral("Cari Kart");
    case DeleteKind::CariHareket:
        return QStringLiteral("Cari Hareket");
    case DeleteKind::KasaKart:
        return QStringLiteral("Kasa Kart");
    case DeleteKind::KasaHareket:
        return QStringLiteral("Kasa Hareket");
    case DeleteKind::BankaKart:
        return QStringLiteral("Banka Kart");
    case DeleteKind::BankaHareket:
        return QStringLiteral("Banka Hareket");
    case DeleteKind::Hatirlatma:
        return QStringLiteral("Hatırlatma");
    case DeleteKind::Kategori:
        break;
    }
    return QStringLiteral("Kategori");
}

// There is no carried-over check here; callers that need it use DeleteCurrentRecord.
int OpenDeleteConfirmation(QWidget* owner, DeleteKind kind) {
    return window()->Open(owner, kind);
}

bool DeleteCurrentRecord(QWidget* owner, DeleteKind kind) {
    // The carried-over refusal comes first, so no window opens in such a company. Without a main
    // window the check is skipped.
    if (frm_Main && frm_Main->RefuseCarriedOver(owner))
        return false;
    return OpenDeleteConfirmation(owner, kind) == QDialog::Accepted;
}

Tfrm_Sil::Tfrm_Sil(QWidget* parent)
    : ShellDialog(parent, QStringLiteral("Sil")) {
    setObjectName(QStringLiteral("frm_Sil"));
    // The layout is fixed once here; per-kind texts and visibility are set later by Open.
    auto* layout = new QVBoxLayout(inputPanel());
    layout->setContentsMargins(24, 8, 24, 16);
    layout->setSpacing(8);

    HeadingLabel = new QLabel(QStringLiteral("Emin misiniz ?"), inputPanel());
    QFont hf = HeadingLabel->font();
    hf.setPointSizeF(hf.pointSizeF() + 4);
    hf.setBold(true);
    HeadingLabel->setFont(hf);
    HeadingLabel->setAlignment(Qt::AlignCenter);
    Label1 = new QLabel(inputPanel());
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    QFont rf = Label1->font();
    rf.setBold(true);
    Label1->setFont(rf);
    Label2 = new QLabel(QStringLiteral("Seçili işlem ve bu işleme bağlı tüm kayıtlar geri "
                                       "dönüşümsüz olarak silinecektir. EMİN MİSİNİZ ?"),
                        inputPanel());
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setAlignment(Qt::AlignCenter);
    Label2->setWordWrap(true);
    layout->addWidget(HeadingLabel);
    layout->addWidget(Label1);
    layout->addWidget(Label2);
    layout->addStretch(1);

    auto* passwordRow = new QHBoxLayout;
    LabelSifre = new QLabel(QStringLiteral("Şifre"), inputPanel());
    Edit1 = new QLineEdit(inputPanel());
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setEchoMode(QLineEdit::Password);
    Edit1->setMaxLength(25);
    Edit1->setMinimumHeight(30);
    // The filter lets Ctrl+E and Enter typed in the password field reach eventFilter before
    // QLineEdit handles them.
    Edit1->installEventFilter(this);
    CapsLockLabel = MakeCapsLockLabel(inputPanel(), QColor(220, 30, 30));
    passwordRow->addWidget(LabelSifre);
    passwordRow->addWidget(Edit1, 1);
    layout->addLayout(passwordRow);
    layout->addWidget(CapsLockLabel);

    CheckBox1 = new QCheckBox(inputPanel());
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    layout->addWidget(CheckBox1);

    Button2 = new velor::widgets::Button(QStringLiteral("Hayır"), QStringLiteral("Hayır ( Esc )"),
                                         inputPanel());
    Button1 = new velor::widgets::Button(QStringLiteral("Evet"), QStringLiteral("Evet ( Ctrl+E )"),
                                         inputPanel());
    Button1->setAccent(true);
    // Hayır is passed before Evet, so the row shows it first.
    layout->addLayout(velor::widgets::MakeButtonRow({}, {Button2, Button1}));
    connect(Button1, &QPushButton::clicked, this, &Tfrm_Sil::EvetClick);
    // Hayır closes with Rejected, which is what Open's exec() then returns.
    connect(Button2, &QPushButton::clicked, this, &Tfrm_Sil::reject);
}

bool Tfrm_Sil::fromAccountReminders() const {
    // The account reminders window is recognised only by its object name. This one test decides
    // which table readTarget reads and which reminder field numbers it uses.
    return m_owner && m_owner->objectName() == QLatin1String("frm_HTCari");
}

Tfrm_Sil::Target Tfrm_Sil::readTarget() const {
    const RecordTable& t = tableOf(m_kind, fromAccountReminders());
    const RecordId rec = t.currentRecord();
    Target target;
    // With no current row the id stays 0, and Open takes that as a refusal without showing the
    // window.
    if (rec == NoRecord)
        return target;
    switch (m_kind) {
    case DeleteKind::Firma: {
        namespace F = fld::Firma;
        target.id = t.integer(rec, F::ID);
        target.description = joined({t.displayText(rec, F::DONEM), t.displayText(rec, F::DOVIZ),
                                     t.displayText(rec, F::UNVAN)});
        break;
    }
    case DeleteKind::CariKart:
        target.id = t.integer(rec, fld::CariKart::ID);
        target.description = t.text(rec, fld::CariKart::UNVAN);
        break;
    case DeleteKind::CariHareket: {
        namespace C = fld::Cari;
        // The movement keeps its ids as read here. Its own id is copied into target.id after the
        // switch.
        target.movement = {t.integer(rec, C::ID), t.integer(rec, C::CID), t.integer(rec, C::KID),
                           t.integer(rec, C::BID)};
        target.description =
            joined({t.displayText(rec, C::XTUTAR), TransactionTypeText(t.text(rec, C::TUR)),
                    t.text(rec, C::ACIKLAMA)});
        break;
    }
    case DeleteKind::KasaHareket:
    case DeleteKind::BankaHareket: {
        namespace M = fld::KasaBanka;
        target.movement = {t.integer(rec, M::ID), t.integer(rec, M::CID), t.integer(rec, M::KID),
                           t.integer(rec, M::BID)};
        target.description =
            joined({t.displayText(rec, M::XTUTAR), TransactionTypeText(t.text(rec, M::TUR)),
                    t.displayText(rec, M::XACIKLAMA)});
        break;
    }
    case DeleteKind::KasaKart:
        target.id = t.integer(rec, fld::KasaKart::ID);
        target.description = t.text(rec, fld::KasaKart::KASAADI);
        break;
    case DeleteKind::BankaKart: {
        namespace B = fld::BankaKart;
        target.id = t.integer(rec, B::ID);
        const QString account = t.text(rec, B::HESAPADI);
        // A bank card with an empty account name shows only the bank name. Otherwise it shows, for
        // example, "Ziraat - Vadesiz".
        target.description = account.isEmpty() ? t.text(rec, B::BANKAADI)
                                               : joined({t.text(rec, B::BANKAADI), account});
        break;
    }
    case DeleteKind::Hatirlatma: {
        // The account reminders window lists X_Hatirlatma, with the description in place of
        // the account's title.
        namespace H = fld::Hatirlatma;
        namespace X = fld::XHatirlatma;
        const bool copy = fromAccountReminders();
        // The lambda returns the X_Hatirlatma field number when the account reminders window
        // asked, and the T_Hatirlatma one otherwise.
        const auto at = [copy](int full, int inCopy) {
            return copy ? inCopy : full;
        };
        target.id = t.integer(rec, at(H::ID, X::ID));
        // A positive TAKSIT marks a reminder that is part of an installment series, and only then
        // is the series tick offered.
        target.inSeries = t.integer(rec, at(H::TAKSIT, X::TAKSIT)) > 0;
        target.seriesHead = t.integer(rec, at(H::TAKSITID, X::TAKSITID));
        target.description = joined(
            {t.date(rec, at(H::VADE, X::VADE)).toString(QStringLiteral("dd.MM.yyyy")),
             t.displayText(rec, at(H::XTUR, X::XTUR)), t.displayText(rec, at(H::TUTAR, X::TUTAR)),
             t.text(rec, at(H::UNVAN, X::ACIKLAMA))});
        break;
    }
    case DeleteKind::Kategori:
        target.id = t.integer(rec, fld::Kategori::ID);
        target.description = QStringLiteral("Kategori  :  ") + t.text(rec, fld::Kategori::KATEGORI);
        break;
    }
    // Movements fill target.id here, so Open's id check and request() work for them as for the
    // other kinds.
    if (isMovement(m_kind))
        target.id = target.movement.id;
    return target;
}

int Tfrm_Sil::Open(QWidget* owner, DeleteKind kind) {
    m_owner = owner;
    m_kind = kind;
    m_target = readTarget();
    // A row without a positive id is never offered for deletion, and the window is not shown.
    if (m_target.id <= 0)
        return QDialog::Rejected;
    // Without a main window the setting reads 0, which means the password is asked.
    const int setting = frm_Main ? frm_Main->Settings.SilSifreSor : 0;
    // Only a setting of 1 turns the password off, and never for cards.
    m_askPassword = isCard(kind) || setting != 1;
    const QString tick = tickCaption(kind);
    // For reminders the tick shows only inside a series. The other kinds with a caption always
    // show it.
    m_tickShown = !tick.isEmpty() && (kind != DeleteKind::Hatirlatma || m_target.inSeries);

    setCaption(DeleteKindName(kind) + QStringLiteral(" Sil"));
    Label1->setText(m_target.description);
    LabelSifre->setVisible(m_askPassword);
    Edit1->setVisible(m_askPassword);
    CapsLockLabel->setVisible(m_askPassword && velor::os::CapsLockOn());
    CheckBox1->setText(tick);
    // The tick starts unchecked on every opening, so a choice from an earlier deletion never
    // carries over.
    CheckBox1->setChecked(false);
    CheckBox1->setVisible(m_tickShown);
    // Both buttons and the busy state are reset, because the reused dialog may have been left busy
    // or disabled.
    Button1->setEnabled(true);
    Button2->setEnabled(true);
    setBusy(false);
    // The height grows by 70 for the password row and by 20 for the tick. For example, a cash card
    // gives 360 + 20 = 380, while a movement with the password off gives 290.
    setFixedSize(484, (m_askPassword ? 360 : 290) + (m_tickShown ? 20 : 0));
    setCentreOver(owner ? owner->window() : nullptr);
    // Accepted comes back only through accept() in EvetClick, after a successful deletion.
    return exec();
}

void Tfrm_Sil::showEvent(QShowEvent* event) {
    ShellDialog::showEvent(event);
    if (m_askPassword) {
        // The password is cleared on every showing, so text typed for an earlier deletion is not
        // reused.
        Edit1->clear();
        updateCapsLock();
        Edit1->setFocus();
    } else {
        // Without a password, focus starts on Hayır rather than on Evet.
        Button2->setFocus();
    }
}

void Tfrm_Sil::updateCapsLock() {
    CapsLockLabel->setVisible(m_askPassword && velor::os::CapsLockOn());
}

void Tfrm_Sil::keyPressEvent(QKeyEvent* event) {
    // Caps Lock is rechecked on every key. While busy, all other keys are swallowed, including
    // Esc, so the window stays open during a request.
    updateCapsLock();
    if (isBusy())
        return;
    if (event->key() == Qt::Key_E && event->modifiers() == Qt::ControlModifier) {
        EvetClick();
        return;
    }
    ShellDialog::keyPressEvent(event);
}

bool Tfrm_Sil::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Edit1 && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        updateCapsLock();
        // The edit would take Ctrl+E as "end of line"; the window's keys come first.
        if (key->key() == Qt::Key_E && key->modifiers() == Qt::ControlModifier) {
            if (!isBusy())
                EvetClick();
            // The key is consumed even while busy, so the edit never receives Ctrl+E.
            return true;
        }
        // Enter in the password field only moves focus to Evet. Confirming still needs Evet itself
        // or Ctrl+E.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            Button1->setFocus();
            return true;
        }
    }
    return ShellDialog::eventFilter(watched, event);
}

void Tfrm_Sil::fail(const QString& text, const QString& title, QWidget* focus) {
    // Busy is cleared before the message, so the window takes input again once the message closes.
    setBusy(false);
    ShowMsg(text, title, this, 1);
    if (focus)
        focus->setFocus();
}

bool Tfrm_Sil::passwordAccepted() {
    if (!m_askPassword)
        return true;
    // Surrounding spaces are trimmed before hashing, so " abc " is checked as "abc".
    const QString typed = Edit1->text().trimmed();
    if (typed.isEmpty()) {
        fail(QStringLiteral("Lütfen Şifre alanını boş bırakmayınız."), QStringLiteral("Şifre Yok"),
             Edit1);
        return false;
    }
    // The hash of the typed text is compared with the stored one. Without DM every password is
    // refused.
    if (!DM || PasswordHash(typed) != DM->PasswordHashOnFile) {
        fail(QStringLiteral("Girilen şifre yanlış. Lütfen kontrol edip tekrar deneyin."),
             QStringLiteral("Şifre Yanlış !"), Edit1);
        return false;
    }
    return true;
}

bool Tfrm_Sil::tickRequired() const {
    // Company, cash and bank cards must be ticked before they are deleted. For a reminder the tick
    // is only a choice.
    return m_kind == DeleteKind::Firma || m_kind == DeleteKind::KasaKart ||
           m_kind == DeleteKind::BankaKart;
}

// The tick counts only where it shows.
bool Tfrm_Sil::seriesChosen() const {
    // A checked but hidden tick is ignored, so a reminder outside a series is never deleted as a
    // series.
    return m_tickShown && CheckBox1->isChecked();
}

// The reminder's number, or its series head when the whole series goes.
int Tfrm_Sil::reminderNumber() const {
    const int head = m_target.seriesHead;
    // For example, reminder 57 in a series headed by 50 gives 50 when ticked and 57 when not. A
    // head of 0, or a head equal to the id, also gives 57.
    return seriesChosen() && head > 0 && head != m_target.id ? head : m_target.id;
}

QString Tfrm_Sil::request() const {
    const QString id = QString::number(m_target.id);
    switch (m_kind) {
    case DeleteKind::Firma:
        return QStringLiteral("islem=firma.del_firma&fid=") + id;
    case DeleteKind::CariKart:
        return QStringLiteral("islem=velor.del_carikart&id=") + id;
    case DeleteKind::KasaKart:
        return QStringLiteral("islem=velor.del_kasakart&id=") + id;
    case DeleteKind::BankaKart:
        return QStringLiteral("islem=velor.del_bankakart&id=") + id;
    case DeleteKind::CariHareket:
    case DeleteKind::KasaHareket:
    case DeleteKind::BankaHareket:
        // All three movement kinds send the movement's id, which readTarget copied into target.id.
        return QStringLiteral("islem=velor.del_data&did=") + id;
    case DeleteKind::Hatirlatma:
        // For example, a ticked reminder in the series headed by 50 sends "id=50&taksit=1".
        return QStringLiteral("islem=velor.del_hatirlatma&id=") +
               QString::number(reminderNumber()) + QStringLiteral("&taksit=") +
               (seriesChosen() ? QStringLiteral("1") : QStringLiteral("0"));
    case DeleteKind::Kategori:
        break;
    }
    return QStringLiteral("islem=velor.del_kategori&id=") + id;
}

bool Tfrm_Sil::replyAccepted(const QString& reply) const {
    // Cards and movements use the DeleteCascade reply checks. Company, reminder and category
    // accept only a reply that reads "OK" after trimming.
    if (m_kind == DeleteKind::CariKart)
        return velor::data::CariCardReplyAccepted(reply);
    if (isMovement(m_kind))
        return velor::data::MovementReplyAccepted(reply);
    if (m_kind == DeleteKind::KasaKart || m_kind == DeleteKind::BankaKart)
        return velor::data::CashCardReplyAccepted(reply);
    return reply.trimmed() == QLatin1String("OK");
}

void Tfrm_Sil::applyLocally(const QString& reply) {
    using namespace velor::data;
    DeleteEffects effects;
    switch (m_kind) {
    case DeleteKind::Firma:
        // Company and category deletions return here without DeleteEffects, so followOnScreens is
        // not called for them.
        ApplyCompanyDeleted(*DM, m_target.id);
        return;
    case DeleteKind::Kategori:
        ApplyCategoryDeleted(*DM, m_target.id);
        return;
    case DeleteKind::CariKart:
        effects = ApplyCariCardDeleted(*DM, m_target.id, reply);
        break;
    case DeleteKind::KasaKart:
    case DeleteKind::BankaKart:
        effects = ApplyCashCardDeleted(*DM, m_target.id, m_kind == DeleteKind::BankaKart, reply);
        break;
    case DeleteKind::CariHareket:
    case DeleteKind::KasaHareket:
    case DeleteKind::BankaHareket:
        effects = ApplyMovementDeleted(*DM, m_target.movement, reply);
        break;
    case DeleteKind::Hatirlatma:
        // This uses the same number and series choice the request sent, so the local tables lose
        // what the service deleted.
        effects = ApplyReminderDeleted(*DM, reminderNumber(), seriesChosen());
        break;
    }
    // m_owner is passed so an owning reminder window can be told as well as the reminder screen.
    followOnScreens(m_kind, effects, m_owner);
}

void Tfrm_Sil::EvetClick() {
    // The password is checked before the tick, so a wrong password is reported first.
    if (isBusy() || !passwordAccepted())
        return;
    if (tickRequired() && !CheckBox1->isChecked()) {
        fail(QStringLiteral("\"") + CheckBox1->text() +
                 QStringLiteral("\" seçeneğini onaylamanız gerekmektedir."),
             QStringLiteral("İşlemi Onayla"), CheckBox1);
        return;
    }
    // Busy is set before the request, so keys and a second click are ignored while it runs.
    setBusy(true);
    QString reply;
    if (!DM->PostRequest(request(), reply) || !replyAccepted(reply)) {
        fail(ConnectionFailedText, ConnectionFailedTitle,
             m_askPassword ? static_cast<QWidget*>(Edit1) : Button1);
        return;
    }
    // Local tables change only after the service accepted the deletion. A failed request leaves
    // them as they were.
    applyLocally(reply);
    // Busy is cleared before accept(), so the reused dialog opens next time without it.
    setBusy(false);
    accept();
}
