/*
 * Exercises the reminder entry window Tfrm_HTDetay: each test opens it from the reminders page, or
 * for editing the selected row, then fills its widgets and presses Button1 ("Onayla"). Afterwards
 * it checks the loaded reminder table, the page's count label and the database file at m_dbPath.
 * The fixture signs in to the demo before each test and keeps the reminders page and the first
 * account. chooseAccount writes that account into the entry window. ModalAnswerer queues answers
 * for the message boxes raised while saving, and its recorded titles show which check confirmed or
 * refused. Direct database reads show what the service stored, apart from the loaded table.
 */
#include "RemindersFixture.h"

#include "ui/reminders/HTDetay.h"

#include "platform/widgets/ButtonEdit.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/CurrencyEdit.h"
#include "platform/widgets/DateTimeEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

namespace velor::reminders::test {
namespace {

namespace K = velor::data::fld::CariKart;

class HTDetayTest : public RemindersTest {
protected:
    void SetUp() override {
        RemindersTest::SetUp();
        // A fatal failure while signing in ends SetUp here, so the test body never runs against a
        // half-opened company.
        ASSERT_NO_FATAL_FAILURE(signInToDemo());
        m_page = page();
        ASSERT_NE(m_page, nullptr);
        m_cid = account(0);
    }

    // The account as the picker leaves it in the entry window.
    void chooseAccount(Tfrm_HTDetay& w) {
        // Fills the account field: the account id goes in the "tag" property, the title as text
        // and the PBIRIM field as tool tip.
        const auto rec = DM->CariCardRecord(m_cid);
        w.Edit1->setProperty("tag", m_cid);
        w.Edit1->setText(DM->T_CariKart.text(rec, K::UNVAN));
        w.Edit1->setToolTip(DM->T_CariKart.text(rec, K::PBIRIM));
    }

    // The store's reminders of a series: (due date, amount in units, number) by number.
    QList<std::tuple<QDate, qint64, qint64>> storedSeries(int count) {
        // Opens its own connection, so the rows come from storage, not from the loaded table.
        velor::service::Database db(m_dbPath);
        velor::service::Statement st = db.prepare(
            "SELECT vade, tutar, taksit FROM reminder WHERE taksittop = ? ORDER BY taksit");
        // Matches on the series size taksittop, so rows of series of another size are left out.
        st.bind(1, count);
        QList<std::tuple<QDate, qint64, qint64>> rows;
        while (st.next())
            rows << std::tuple{FromUnixSeconds(st.integer(0)).date(), st.integer(1), st.integer(2)};
        return rows;
    }

    Tfrm_Hatirlatma* m_page = nullptr;
    int m_cid = 0;
};

// Guards the instalment series: twelve rows due on the month ends from 31 January with the
// local share 83.333, the whole total sent once and stored by the service in whole kuruş; the
// counts label grows by twelve in both numbers while the rows pass the filter.
TEST_F(HTDetayTest, TwelveInstalmentsFromTheThirtyFirst) {
    // Taken before the window opens so the growth by exactly twelve can be checked afterwards.
    const int before = DM->T_Hatirlatma.totalCount();
    ModalAnswerer boxes(ModalAnswerer::Scope::MessageBoxes);
    // Queues "Evet" for the one confirmation the series raises.
    boxes.then(Tfrm_Msg::Evet);
    ASSERT_TRUE(Drive<Tfrm_HTDetay>([this] { m_page->OpenNewReminder(QStringLiteral("C")); },
                                    [this](Tfrm_HTDetay& w) {
                                        EXPECT_EQ(w.caption(), "Alınan Çek Ekle");
                                        chooseAccount(w);
                                        // Starting on 31 January shows the month-end rule:
                                        // February 2027 has no 31st, so its row falls on the 28th,
                                        // and 30-day months fall on the 30th.
                                        w.DateTimeEdit3->setDate(QDate(2027, 1, 31));
                                        w.CurrencyEdit1->setValue(Amount::fromDouble(1000));
                                        // Shows the instalment fields. The amount label turns to
                                        // "Toplam" because the typed 1000 is then the whole
                                        // series.
                                        w.ToggleInstalments();
                                        EXPECT_EQ(w.LabelTutar->text(), "Toplam");
                                        w.ComboBox2->setEditText(QStringLiteral("12"));
                                        w.Button1->click();
                                    }));
    EXPECT_EQ(boxes.titles(), QStringList{"Hatırlatma Oluşturulacak !"});
    const auto stored = storedSeries(12);
    ASSERT_EQ(stored.size(), 12);
    qint64 sum = 0;
    for (const auto& [due, units, k] : stored) {
        sum += units;
        // Any remainder here would mean a fraction of a kuruş was stored.
        EXPECT_EQ(units % 100, 0) << k; // whole kuruş
    }
    // 1000 at 10000 units each is 10,000,000, so the stored parts add up to the total with nothing
    // lost to rounding.
    EXPECT_EQ(sum, 1000 * 10000);

    QList<QDate> dues;
    const auto& t = DM->T_Hatirlatma;
    // The loaded table holds 1000 / 12 = 83.333… kept as 83.333 on every row, not the stored
    // whole-kuruş parts.
    for (const auto rec : t.allRecords()) {
        if (t.integer(rec, H::TAKSITTOP) != 12)
            continue;
        dues << t.date(rec, H::VADE);
        EXPECT_EQ(t.amount(rec, H::TUTAR), Amount::fromDouble(83.333));
        EXPECT_EQ(t.text(rec, H::TUR), "C");
    }
    // The table's row order follows its sort, so the dates are sorted before comparing.
    std::sort(dues.begin(), dues.end());
    const QList<QDate> monthEnds{{2027, 1, 31}, {2027, 2, 28},  {2027, 3, 31},  {2027, 4, 30},
                                 {2027, 5, 31}, {2027, 6, 30},  {2027, 7, 31},  {2027, 8, 31},
                                 {2027, 9, 30}, {2027, 10, 31}, {2027, 11, 30}, {2027, 12, 31}};
    EXPECT_EQ(dues, monthEnds);
    EXPECT_EQ(DM->T_Hatirlatma.totalCount(), before + 12);
    // Shown and loaded both rise by twelve because the new type C rows pass the page's current
    // filter.
    EXPECT_EQ(m_page->panel()->CountLabel->text(),
              QString::number(before + 12) + QStringLiteral(" / ") + QString::number(before + 12));
}

// Guards a count of 1 with the instalment fields shown: one plain reminder (instalment
// parameter 0, so no series), and an amount of 0 accepted; rows the filter hides raise only the
// total.
TEST_F(HTDetayTest, CountOneSendsASingleReminderOfZero) {
    // Index 4 is the "Ödeme" filter, which hides the type A reminder added below; shown is kept to
    // prove that.
    m_page->panel()->Filters[0]->setCurrentIndex(4); // Ödeme
    const int shown = DM->T_Hatirlatma.rowCount();
    const int before = DM->T_Hatirlatma.totalCount();
    // No answer is queued: a single reminder must raise no message box.
    ModalAnswerer boxes(ModalAnswerer::Scope::MessageBoxes);
    ASSERT_TRUE(Drive<Tfrm_HTDetay>([this] { m_page->OpenNewReminder(QStringLiteral("A")); },
                                    [this](Tfrm_HTDetay& w) {
                                        chooseAccount(w);
                                        // Typing -3 into the day-offset box moves the due date to
                                        // three days before today.
                                        w.ComboBox1->setEditText(QStringLiteral("-3"));
                                        EXPECT_EQ(w.DateTimeEdit3->date(),
                                                  velor::core::Today().addDays(-3));
                                        // ComboBox2 is left as it is and CurrencyEdit1 is never
                                        // set, so the request is a count of 1 with an amount of 0.
                                        w.ToggleInstalments();
                                        w.Button1->click();
                                    }));
    EXPECT_TRUE(boxes.titles().isEmpty());
    velor::service::Database db(m_dbPath);
    velor::service::Statement st = db.prepare(
        "SELECT COUNT(*), MAX(tutar), MAX(taksit IS NULL) FROM reminder WHERE tur = 'A' AND "
        "vade = ?");
    // vade is matched as midnight of that day in Unix seconds.
    st.bind(1, ToUnixSeconds(QDateTime(velor::core::Today().addDays(-3), QTime(0, 0))));
    ASSERT_TRUE(st.next());
    EXPECT_EQ(st.integer(0), 1);
    EXPECT_EQ(st.integer(1), 0);
    // MAX(taksit IS NULL) is 1 only when the row has no instalment number, so it was not stored as
    // part of a series.
    EXPECT_EQ(st.integer(2), 1);
    EXPECT_EQ(DM->T_Hatirlatma.totalCount(), before + 1);
    // The hidden type A row leaves the shown count unchanged. Only the loaded count rises.
    EXPECT_EQ(m_page->panel()->CountLabel->text(),
              QString::number(shown) + QStringLiteral(" / ") + QString::number(before + 1));
}

// Guards the checks of "Onayla": no due date, no account; a due date typed shows its days.
TEST_F(HTDetayTest, RefusalsKeepTheWindowOpen) {
    ModalAnswerer boxes(ModalAnswerer::Scope::MessageBoxes);
    // One "Tamam" is queued for each refusal below, in the order they come.
    boxes.then(Tfrm_Msg::Tamam);
    boxes.then(Tfrm_Msg::Tamam);
    const int before = DM->T_Hatirlatma.totalCount();
    ASSERT_TRUE(Drive<Tfrm_HTDetay>([this] { m_page->OpenNewReminder(QStringLiteral("B")); },
                                    [](Tfrm_HTDetay& w) {
                                        // With neither due date nor account set, the first refusal
                                        // is "Vade Yok".
                                        w.Button1->click();
                                        EXPECT_TRUE(w.isVisible());
                                        w.DateTimeEdit3->setDate(velor::core::Today().addDays(-2));
                                        // Setting the date writes the day offset back into
                                        // ComboBox1, so two days ago reads "-2".
                                        EXPECT_EQ(w.ComboBox1->currentText(), "-2");
                                        // Only the account is missing now. The refusal "Cari Yok"
                                        // moves focus to the account field Edit1.
                                        w.Button1->click();
                                        EXPECT_TRUE(w.isVisible());
                                        EXPECT_EQ(w.focusWidget(), w.Edit1);
                                    }));
    EXPECT_EQ(boxes.titles(), (QStringList{"Vade Yok", "Cari Yok"}));
    // Neither refusal stored anything.
    EXPECT_EQ(DM->T_Hatirlatma.totalCount(), before);
}

// Guards the change: only the "Aktif / Pasif" box of a passive reminder saves; nothing changed
// closes without a request; one a movement was made from is refused at "Onayla".
TEST_F(HTDetayTest, ChangeDetectionAndSettledRefusal) {
    const qint64 passive = addReminder(m_cid, QStringLiteral("A"), 4, 50, 0);
    const qint64 settled = addReminder(m_cid, QStringLiteral("A"), 4, 60, 1, "x", true);
    // Reloading and filtering again puts both new rows into the page's table so they can be
    // located.
    ASSERT_NO_FATAL_FAILURE(reloadReminders());
    m_page->ApplyFilter();

    ASSERT_TRUE(locateReminder(passive));
    // An edit that changes nothing must leave the last request time as it was.
    const QDateTime last = DM->LastRequestTime;
    ASSERT_TRUE(Drive<Tfrm_HTDetay>([] { ReminderEntry()->OpenForEdit(frm_Main); },
                                    [](Tfrm_HTDetay& w) {
                                        EXPECT_FALSE(w.CheckBox1->isChecked());
                                        EXPECT_FALSE(w.LinkLabel1->isVisible());
                                        // Nothing was changed, so Button1 only closes the window.
                                        w.Button1->click();
                                        EXPECT_FALSE(w.isVisible());
                                    }));
    EXPECT_EQ(DM->LastRequestTime, last);
    ASSERT_TRUE(Drive<Tfrm_HTDetay>([] { ReminderEntry()->OpenForEdit(frm_Main); },
                                    [](Tfrm_HTDetay& w) {
                                        // The Aktif / Pasif box is the only change, and it is
                                        // enough to save.
                                        w.CheckBox1->setChecked(true);
                                        w.Button1->click();
                                    }));
    ASSERT_TRUE(locateReminder(passive));
    // After the save, both the loaded row and the store carry durum 1.
    EXPECT_EQ(DM->T_Hatirlatma.current().integer(H::DURUM), 1);
    {
        velor::service::Database db(m_dbPath);
        velor::service::Statement st = db.prepare("SELECT durum FROM reminder WHERE id = ?");
        st.bind(1, passive);
        ASSERT_TRUE(st.next());
        EXPECT_EQ(st.integer(0), 1);
    }

    ASSERT_TRUE(locateReminder(settled));
    ModalAnswerer boxes(ModalAnswerer::Scope::MessageBoxes);
    boxes.then(Tfrm_Msg::Tamam);
    ASSERT_TRUE(Drive<Tfrm_HTDetay>([] { ReminderEntry()->OpenForEdit(frm_Main); },
                                    [](Tfrm_HTDetay& w) {
                                        // The amount change would be saved on an open reminder,
                                        // but this one was settled by a movement, so "Onayla"
                                        // refuses and the window stays open.
                                        w.CurrencyEdit1->setValue(Amount::fromDouble(61));
                                        w.Button1->click();
                                        EXPECT_TRUE(w.isVisible());
                                    }));
    EXPECT_EQ(boxes.titles(), QStringList{"İşlem Yapılamaz !"});
    ASSERT_TRUE(locateReminder(settled));
    // The refusal left the amount at 60.
    EXPECT_EQ(DM->T_Hatirlatma.current().amount(H::TUTAR), Amount::fromDouble(60));
}

} // namespace
} // namespace velor::reminders::test
