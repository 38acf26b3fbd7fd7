/*
 * Runs a read-only reminder list over the shared DM->X_Hatirlatma table in one of two modes. In
 * "bildirim" mode it shows pending reminders due within the notification horizon; in any other
 * mode it shows every reminder of the current account card. OpenPendingList swaps which text
 * column shows, sets the filter and runs the dialog modally. HareketleriniAc records the current
 * row's account, closes the dialog and starts a single-shot timer, so openMovements runs only
 * after exec() has returned. The mode stored at opening decides both the filter and which
 * movements window openMovements reaches.
 */
#include "ui/reminders/HTListe.h"

#include "ui/accounts/Cari.h"
#include "ui/reminders/ReminderViews.h"
#include "ui/shell/CompanyTexts.h"
#include "ui/shell/Main.h"

#include "core/Clock.h"
#include "data/DataModule.h"
#include "data/Tables.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"

#include <QHBoxLayout>
#include <QPointer>

namespace X = velor::data::fld::XHatirlatma;
namespace K = velor::data::fld::CariKart;
using velor::reminders::WindowColumn;

namespace {
// Held as a QPointer, so it turns null if the window is destroyed; PendingList hands it to
// MadeOnce to get the window that is made on first use and then reused.
QPointer<Tfrm_HTListe> listWindow;
} // namespace

Tfrm_HTListe* PendingList() {
    return velor::reminders::MadeOnce(listWindow);
}

Tfrm_HTListe::Tfrm_HTListe(QWidget* parent)
    : ReminderWindow(parent, QStringLiteral("Bekleyenler")) {
    setObjectName(QStringLiteral("frm_HTListe"));
    HT_DBGrid->setAlternatingRowColors(false);
    HT_DBGrid->setDesignedColumns({
        WindowColumn("VADE", "Vade", 90),
        WindowColumn("XTUR", "Tür", 100),
        WindowColumn("ACIKLAMA", "Açıklama", 260),
        WindowColumn("UNVAN", "Unvan", 260),
        WindowColumn("XTAKSIT", "Taksit", 60, true),
        WindowColumn("XDURUM", "Durum", 140, true),
        WindowColumn("TUTAR", "Tutar", 120),
    });
    Button1 = new velor::widgets::Button(QStringLiteral("Hareketlerini Aç"),
                                         QStringLiteral("Hesap Hareketleri"), inputPanel());
    Button1->setAccent(true);
    Button2 = velor::widgets::MakeCloseButton(this, inputPanel());
    buttonRow()->addWidget(Button1);
    buttonRow()->addWidget(Button2);
    connect(Button1, &QPushButton::clicked, this, &Tfrm_HTListe::HareketleriniAc);
    // The 100 ms single-shot delay lets the modal exec() in OpenPendingList return after accept()
    // before any movements window is opened.
    Timer1.setInterval(100);
    Timer1.setSingleShot(true);
    connect(&Timer1, &QTimer::timeout, this, &Tfrm_HTListe::openMovements);
    resize(784 + 24, 481 + 40);
}

int Tfrm_HTListe::OpenPendingList(const QString& mode) {
    m_mode = mode;
    setCentreOver(frm_Main);
    velor::table::RecordTable& t = DM->X_Hatirlatma;
    // Any other mode, such as "carikart", is taken as the account-card list.
    const bool pending = mode == u"bildirim";
    const int description = HT_DBGrid->columnOfField(QStringLiteral("ACIKLAMA"));
    const int title = HT_DBGrid->columnOfField(QStringLiteral("UNVAN"));
    HT_DBGrid->setColumnVisible(description, !pending);
    HT_DBGrid->setColumnVisible(title, pending);
    // Only the column left visible is set to 260 wide: UNVAN when pending, ACIKLAMA otherwise.
    HT_DBGrid->setGridColumnWidth(pending ? title : description, 260);
    if (pending) {
        setCaption(QStringLiteral("Bekleyen Hatırlatmalar"));
        // With no main window, the value 1 is passed to NotificationDays in place of the
        // "Hatirlatma" setting.
        const int days =
            velor::shell::NotificationDays(frm_Main ? frm_Main->Settings.Hatirlatma : 1);
        t.setFilter(velor::shell::DueRemindersFilter(velor::core::Today().addDays(days)));
    } else {
        const velor::table::RecordTable& cards = DM->T_CariKart;
        const velor::table::RecordId card = cards.currentRecord();
        setCaption(cards.text(card, K::UNVAN));
        t.setIndexFieldNames(QStringLiteral("VADE ASC"));
        // For card ID 57 this gives "(ID > 0) and (CID=57)"; ID > 0 keeps out rows without a
        // positive id.
        t.setFilter(QStringLiteral("(ID > 0) and (CID=") +
                    QString::number(cards.integer(card, K::ID)) + u')');
    }
    t.setFiltered(true);
    t.first();
    setStretchedField(pending ? QStringLiteral("UNVAN") : QStringLiteral("ACIKLAMA"));
    showCount();
    HT_DBGrid->setFocus();
    return exec();
}

void Tfrm_HTListe::HareketleriniAc() {
    const velor::table::RecordTable& t = DM->X_Hatirlatma;
    const velor::table::RecordId rec = t.currentRecord();
    // With no current row m_cid becomes 0, and for 0 or a negative account the list stays open and
    // nothing is started.
    m_cid = rec == velor::table::NoRecord ? 0 : t.integer(rec, X::CID);
    if (m_cid <= 0)
        return;
    accept();
    Timer1.start();
}

void Tfrm_HTListe::openMovements() {
    Timer1.stop();
    // Pending mode opens the account through OpenReminderAccount, passing the hint about showing
    // passive accounts. Otherwise screen 1 of the main window is asked to reopen its current
    // movements, but only if it is a Tfrm_Cari.
    if (m_mode == u"bildirim") {
        velor::reminders::OpenReminderAccount(
            m_cid, QStringLiteral("Öncelikle ( Araçlar > Genel Ayarlar > Pasif Hesapları Göster ) "
                                  "seçmeniz gerekmektedir."));
        return;
    }
    if (auto* cari = frm_Main ? dynamic_cast<Tfrm_Cari*>(frm_Main->Screen(1)) : nullptr)
        cari->OpenCurrentMovements();
}
