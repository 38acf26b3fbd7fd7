/*
 * Shows one account's reminders modally from DM->X_Hatirlatma, filtered by card id, with commands
 * to add, change, delete, mark and settle. OpenAccountReminders checks the card, sorts by due
 * date, filters and runs the dialog. The CommandTable ties each command to a shortcut, a menu
 * entry and a button, and the row commands get reminderIsCurrent as their condition. Changes come
 * back through RemindersChanged, which refilters and returns to the bookmarked row. The size is
 * restored at construction and saved both in done and in the destructor.
 */
#include "ui/reminders/HTCari.h"
#include "ui/reminders/ReminderViews.h"

#include "ui/accounts/CollectionPayment.h"
#include "ui/lists/CommandTable.h"
#include "ui/reminders/HMenu.h"
#include "ui/reminders/HTDetay.h"
#include "ui/reminders/ReminderFilter.h"
#include "ui/shell/Layouts.h"
#include "ui/shell/Main.h"

#include "data/DataModule.h"
#include "data/Tables.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Msg.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>

namespace X = velor::data::fld::XHatirlatma;
namespace K = velor::data::fld::CariKart;
using velor::lists::MakeCommand;
using velor::reminders::WindowColumn;

namespace {
// Guarded pointer to the single window; AccountReminders makes it through MadeOnce.
QPointer<Tfrm_HTCari> accountWindow;

// Gives an empty folder when the main window does not exist, instead of reading through a null
// pointer.
QString settingsFolder() {
    return frm_Main ? frm_Main->SettingsFolder : QString();
}
} // namespace

Tfrm_HTCari* AccountReminders() {
    return velor::reminders::MadeOnce(accountWindow);
}

Tfrm_HTCari::Tfrm_HTCari(QWidget* parent)
    : ReminderWindow(parent, QStringLiteral("Hatırlatmalar")) {
    setObjectName(QStringLiteral("frm_HTCari"));
    // Each column gives field name, caption and width. The extra true argument is passed only for
    // the instalment and state columns.
    HT_DBGrid->setDesignedColumns({
        WindowColumn("VADE", "Vade", 90),
        WindowColumn("XTUR", "Tür", 100),
        WindowColumn("ACIKLAMA", "Açıklama", 240),
        WindowColumn("XTAKSIT", "Taksit", 70, true),
        WindowColumn("XDURUM", "Durum", 140, true),
        WindowColumn("TUTAR", "Tutar", 120),
    });
    Button1 = new velor::widgets::Button(QStringLiteral("Ekle"), QStringLiteral("Ekle ( Ctrl+E )"),
                                         inputPanel());
    Button2 = new velor::widgets::Button(QStringLiteral("Değiştir"),
                                         QStringLiteral("Değiştir ( Ctrl+D )"), inputPanel());
    Button3 = new velor::widgets::Button(QStringLiteral("Sil"), QStringLiteral("Sil ( Ctrl+S )"),
                                         inputPanel());
    Button4 =
        new velor::widgets::Button(QStringLiteral("Tahsilat / Ödeme"),
                                   QStringLiteral("Tahsilat / Ödeme ( Ctrl+O )"), inputPanel());
    Button4->setAccent(true);
    // autoDefault is turned off on all four buttons, so none of them becomes the dialog's default
    // button when it takes focus.
    for (velor::widgets::Button* b : {Button1, Button2, Button3, Button4}) {
        b->setAutoDefault(false);
        buttonRow()->addWidget(b);
    }

    using QKS = QKeySequence;
    // Shared condition of the row commands: a current reminder with a positive ID.
    auto row = [this] {
        return reminderIsCurrent();
    };
    m_commands = new velor::lists::CommandTable(this);
    m_commands->add({
        MakeCommand(QStringLiteral("PHTTahsilat"), QStringLiteral("Tahsilat / Ödeme"),
                    {QKS(Qt::CTRL | Qt::Key_O)}, row, [this] { CollectOrPay(); }),
        MakeCommand(QStringLiteral("PHTEkle"), QStringLiteral("Ekle"), {QKS(Qt::CTRL | Qt::Key_E)},
                    {}, [this] { ShowAddMenu(u'K'); }),
        MakeCommand(QStringLiteral("PHTDegistir"), QStringLiteral("Değiştir"),
                    {QKS(Qt::CTRL | Qt::Key_D)}, row, [this] { ChangeReminder(); }),
        MakeCommand(QStringLiteral("PHTSil"), QStringLiteral("Sil"), {QKS(Qt::CTRL | Qt::Key_S)},
                    row, [this] { DeleteReminder(); }),
        velor::lists::MakeMarkCommand(QStringLiteral("PHTIsaretle"), row,
                                      [this](int colour) {
                                          // Focus returns to the grid first, and the current row
                                          // is checked again before the colour is written.
                                          HT_DBGrid->setFocus();
                                          if (reminderIsCurrent())
                                              DM->SetReminderColour(colour, true);
                                      }),
    });
    HT_PopupMenu1 = new QMenu(HT_DBGrid);
    HT_PopupMenu1->setObjectName(QStringLiteral("HT_PopupMenu1"));
    m_commands->fillMenu(HT_PopupMenu1, {QStringLiteral("PHTTahsilat"), QStringLiteral("-"),
                                         QStringLiteral("PHTEkle"), QStringLiteral("PHTDegistir"),
                                         QStringLiteral("PHTSil"), QStringLiteral("-"),
                                         QStringLiteral("PHTIsaretle")});
    HT_DBGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(HT_DBGrid, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // The position arrives in viewport coordinates, so it is mapped from the viewport to
        // global coordinates.
        HT_PopupMenu1->popup(HT_DBGrid->viewport()->mapToGlobal(at));
    });
    connect(Button1, &QPushButton::clicked, this, [this] { ShowAddMenu(u'M'); });
    m_commands->bind(Button2, QStringLiteral("PHTDegistir"));
    m_commands->bind(Button3, QStringLiteral("PHTSil"));
    m_commands->bind(Button4, QStringLiteral("PHTTahsilat"));
    // Sets the commands' states once now. RemindersChanged calls refresh again after each change.
    m_commands->refresh();
    connect(HT_DBGrid, &QAbstractItemView::doubleClicked, this, [this] { ChangeReminder(); });
    // A default size, which RestoreFormSize may then replace with the saved one.
    resize(784 + 24, 511 + 40);
    velor::shell::RestoreFormSize(this, settingsFolder());
    setStretchedField(QStringLiteral("ACIKLAMA"));
}

Tfrm_HTCari::~Tfrm_HTCari() {
    velor::shell::SaveFormSize(this, 0, settingsFolder());
}

bool Tfrm_HTCari::reminderIsCurrent() const {
    const velor::table::RecordTable& t = DM->X_Hatirlatma;
    const velor::table::RecordId rec = t.currentRecord();
    // NoRecord is tested before ID is read. A row with an ID of 0 or less counts as no reminder.
    return rec != velor::table::NoRecord && t.integer(rec, X::ID) > 0;
}

int Tfrm_HTCari::OpenAccountReminders(QWidget* owner, int cardId) {
    m_owner = owner;
    velor::table::RecordTable& cards = DM->X_CariKart;
    // Any filter on X_CariKart is turned off before CariCardRecord looks the card up.
    cards.setFiltered(false);
    if (DM->CariCardRecord(cardId) == velor::table::NoRecord) {
        ShowMsg(QStringLiteral("Cari Hesap Bulunamadı"), QStringLiteral("Cari Hesap Yok"), owner,
                1);
        // Returns QDialog's Rejected without showing the window. m_owner has already been set, but
        // m_cardId keeps its earlier value.
        return Rejected;
    }
    m_cardId = cardId;
    // Sorted by due date, ascending, before filtering, so first() lands on the account's earliest
    // due reminder.
    DM->X_Hatirlatma.setIndexFieldNames(QStringLiteral("VADE ASC"));
    refilter();
    DM->X_Hatirlatma.first();
    setCentreOver(owner ? owner->window() : nullptr);
    HT_DBGrid->setFocus();
    return exec();
}

void Tfrm_HTCari::refilter() {
    velor::table::RecordTable& t = DM->X_Hatirlatma;
    // Example: card 42 gives "(ID > 0) and (CID=42)". The ID test keeps out rows without a
    // positive ID, the same rule reminderIsCurrent uses.
    t.setFilter(QStringLiteral("(ID > 0) and (CID=") + QString::number(m_cardId) + u')');
    t.setFiltered(true);
    showCount();
}

void Tfrm_HTCari::RemindersChanged() {
    // The bookmark is taken before refiltering and restored after it, so the cursor stays on the
    // same reminder when it still passes the filter.
    const velor::table::Bookmark mark = DM->X_Hatirlatma.bookmark();
    refilter();
    DM->X_Hatirlatma.gotoBookmark(mark);
    m_commands->refresh();
}

void Tfrm_HTCari::ShowAddMenu(QChar mode) {
    HT_DBGrid->setFocus();
    auto* menu = new Tfrm_HMenu(this); // deletes itself when it closes
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Button1 is the anchor in both modes. The callback sends the chosen type to
    // AddAccountReminder for this account.
    menu->ShowAddMenu(Button1, mode, [this](const QString& type) { AddAccountReminder(type); });
}

void Tfrm_HTCari::AddAccountReminder(const QString& type) {
    HT_DBGrid->setFocus();
    // The account is fixed to m_cardId. The entry window then fills the title from the card and
    // disables the account field.
    ReminderEntry()->OpenForAdd(this, type, m_cardId);
}

void Tfrm_HTCari::ChangeReminder() {
    HT_DBGrid->setFocus();
    // true makes the entry window read the current row from X_Hatirlatma, the table this window
    // lists.
    if (reminderIsCurrent())
        ReminderEntry()->OpenForEdit(this, true);
}

void Tfrm_HTCari::DeleteReminder() {
    HT_DBGrid->setFocus();
    if (reminderIsCurrent())
        DeleteCurrentRecord(this, DeleteKind::Hatirlatma);
}

void Tfrm_HTCari::CollectOrPay() {
    HT_DBGrid->setFocus();
    if (!reminderIsCurrent())
        return;
    const velor::table::RowView r = DM->X_Hatirlatma.current();
    // CanSettle gets the row's state and TODID and may refuse. Otherwise the settlement kinds are
    // derived from the type code by SettlingKinds.
    if (!velor::reminders::CanSettle(r.integer(X::DURUM), r.integer(X::TODID), this))
        return;
    OpenCollectionPayment(this, velor::reminders::SettlingKinds(r.text(X::TUR)),
                          CollectionSource::HTCari);
    // Runs after OpenCollectionPayment returns, refreshing the list and the commands' states.
    RemindersChanged();
}

bool Tfrm_HTCari::eventFilter(QObject* watched, QEvent* event) {
    // Key presses in the grid go to the command table first, so its shortcuts work while the grid
    // has focus. Unhandled keys go on to the base filter.
    if (watched == HT_DBGrid && event->type() == QEvent::KeyPress &&
        m_commands->handleKey(static_cast<QKeyEvent*>(event)))
        return true;
    return ReminderWindow::eventFilter(watched, event);
}

void Tfrm_HTCari::done(int result) {
    // The size is saved on every close as well as in the destructor, because the window is kept
    // and reused between openings.
    velor::shell::SaveFormSize(this, 0, settingsFolder());
    ReminderWindow::done(result);
}
