#include "RemindersFixture.h"

#include "ui/reminders/HMenu.h"
#include "ui/reminders/HTAra.h"
#include "ui/reminders/HTDetay.h"
#include "ui/reminders/ReminderGrid.h"
#include "ui/reports/Total.h"
#include "ui/shell/Theme.h"

#include "platform/widgets/ButtonEdit.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DateTimeEdit.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

namespace velor::reminders::test {
namespace {

// Guards "Tüm Tahsilatlar": the group names G but not I, so type I rows stay out although they
// count as collections everywhere else; and the counts label shows shown / loaded.
TEST_F(RemindersTest, AllCollectionsLeaveTypeIOut) {
    ASSERT_NO_FATAL_FAILURE(signInToDemo());
    const int cid = account(0);
    addReminder(cid, QStringLiteral("G"), 5, 10);
    addReminder(cid, QStringLiteral("I"), 5, 20);
    addReminder(cid, QStringLiteral("H"), 5, 30);
    ASSERT_NO_FATAL_FAILURE(reloadReminders());
    Tfrm_Hatirlatma* p = page();
    ASSERT_NE(p, nullptr);
    const int loaded = DM->T_Hatirlatma.totalCount();
    EXPECT_EQ(p->panel()->CountLabel->text(),
              QString::number(loaded) + QStringLiteral(" / ") + QString::number(loaded));
    p->panel()->Filters[0]->setCurrentIndex(7);
    EXPECT_EQ(shownTypes(), (QStringList{"A", "A", "G"}));
    EXPECT_EQ(p->panel()->CountLabel->text(), QStringLiteral("3 / ") + QString::number(loaded));
    p->panel()->Filters[0]->setCurrentIndex(8);
    EXPECT_EQ(shownTypes(), (QStringList{"D", "H"}));
}

// Guards the state colours: a passive reminder grey in every cell whatever its type and state;
// due today not overdue, due yesterday overdue until settled; payments' amounts red.
TEST_F(RemindersTest, StateColours) {
    ASSERT_NO_FATAL_FAILURE(signInToDemo());
    const int cid = account(0);
    const qint64 today = addReminder(cid, QStringLiteral("A"), 0, 10);
    const qint64 yesterday = addReminder(cid, QStringLiteral("B"), -1, 10);
    const qint64 settled = addReminder(cid, QStringLiteral("A"), -1, 10, 1, "x", true);
    const qint64 passive = addReminder(cid, QStringLiteral("B"), -1, 10, 0, "x", true);
    ASSERT_NO_FATAL_FAILURE(reloadReminders());
    const auto& c = velor::shell::ThemeColours();
    const QColor grey(128, 128, 128);
    const auto& t = DM->T_Hatirlatma;
    auto colour = [&](qint64 id, const char* field) {
        EXPECT_TRUE(locateReminder(id));
        return ReminderTextColour(t, t.currentRecord(), QString::fromLatin1(field), ListFields(),
                                  grey);
    };
    EXPECT_FALSE(colour(today, "XDURUM").isValid());
    EXPECT_EQ(t.current().integer(H::XGUN), 0);
    EXPECT_EQ(colour(yesterday, "XDURUM"), c.redText);
    EXPECT_EQ(colour(yesterday, "TUTAR"), c.redText);
    EXPECT_EQ(colour(settled, "XDURUM"), c.completed);
    for (const char* field : {"VADE", "XTUR", "UNVAN", "XTAKSIT", "XDURUM", "TUTAR"})
        EXPECT_EQ(colour(passive, field), grey) << field;
}

// Guards the title sort: "Durum" and "Gün" sort by due date, a second click descending, another
// column ascending again.
TEST_F(RemindersTest, TitleClickSortsByDueDate) {
    ASSERT_NO_FATAL_FAILURE(signInToDemo());
    Tfrm_Hatirlatma* p = page();
    ASSERT_NE(p, nullptr);
    auto* grid = p->panel()->Grid;
    Q_EMIT grid->titleClicked(grid->columnOfField("XDURUM"), QStringLiteral("XDURUM"));
    EXPECT_EQ(DM->T_Hatirlatma.indexFieldNames(), "VADE DESC"); // loaded "VADE ASC"
    Q_EMIT grid->titleClicked(grid->columnOfField("XGUN"), QStringLiteral("XGUN"));
    EXPECT_EQ(DM->T_Hatirlatma.indexFieldNames(), "VADE ASC");
    Q_EMIT grid->titleClicked(grid->columnOfField("XTUR"), QStringLiteral("XTUR"));
    EXPECT_EQ(DM->T_Hatirlatma.indexFieldNames(), "TUR ASC");
    const auto& t = DM->T_Hatirlatma;
    for (int row = 1; row < t.rowCount(); ++row)
        EXPECT_LE(t.text(t.recordAt(row - 1), H::TUR), t.text(t.recordAt(row), H::TUR));
}

// Guards the detailed search's date rules: a first due date alone asks for the last one, a
// title alone leaves the other slots empty, an empty search ends an active detailed search.
TEST_F(RemindersTest, DetailedSearchDateRules) {
    ASSERT_NO_FATAL_FAILURE(signInToDemo());
    Tfrm_Hatirlatma* p = page();
    ASSERT_NE(p, nullptr);
    ModalAnswerer boxes(ModalAnswerer::Scope::MessageBoxes);
    boxes.then(Tfrm_Msg::Tamam);
    ASSERT_TRUE(Drive<Tfrm_HTAra>([p] { p->OpenDetailedSearch(); },
                                  [](Tfrm_HTAra& w) {
                                      w.DateTimeEdit1->setDate(QDate(2026, 5, 1));
                                      w.Button1->click();
                                      EXPECT_TRUE(w.isVisible());
                                      EXPECT_EQ(w.focusWidget(), w.DateTimeEdit2);
                                  }));
    EXPECT_EQ(boxes.titles(), QStringList{"Son Vade Eksik veya Hatalı"});
    EXPECT_FALSE(p->panel()->isDetailed());

    const QString title =
        DM->T_CariKart.text(DM->CariCardRecord(account(0)), velor::data::fld::CariKart::UNVAN);
    ASSERT_TRUE(Drive<Tfrm_HTAra>([p] { p->OpenDetailedSearch(); },
                                  [&](Tfrm_HTAra& w) {
                                      w.Button2Click();
                                      w.Edit1->setText(title.left(4));
                                      w.Button1->click();
                                  }));
    ASSERT_TRUE(p->panel()->isDetailed());
    for (int slot = SlotPeriod; slot <= SlotCurrency; ++slot)
        EXPECT_TRUE(p->SearchCriteria[std::size_t(slot)].isEmpty()) << slot;
    EXPECT_GT(DM->T_Hatirlatma.rowCount(), 0);
    EXPECT_TRUE(p->panel()->DetailBanner->text().endsWith(QStringLiteral(" Kayıt Bulundu")));

    ASSERT_TRUE(Drive<Tfrm_HTAra>([p] { p->OpenDetailedSearch(); },
                                  [](Tfrm_HTAra& w) {
                                      w.Button2Click();
                                      w.Button1->click();
                                  }));
    EXPECT_FALSE(p->panel()->isDetailed());
    EXPECT_TRUE(p->panel()->Edit->isVisible());
    EXPECT_EQ(DM->T_Hatirlatma.rowCount(), DM->T_Hatirlatma.totalCount());
}

// Guards the period preset filling both dates, and a typed date (not the preset's own writes)
// setting the period back to the empty item.
TEST_F(RemindersTest, PeriodPresetAndTypedDate) {
    ASSERT_NO_FATAL_FAILURE(signInToDemo());
    Tfrm_Hatirlatma* p = page();
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(Drive<Tfrm_HTAra>([p] { p->OpenDetailedSearch(); },
                                  [](Tfrm_HTAra& w) {
                                      w.ComboBox1->setCurrentIndex(5); // Bu Ay
                                      EXPECT_EQ(w.ComboBox1->currentIndex(), 5);
                                      EXPECT_EQ(w.DateTimeEdit1->date(), QDate(2026, 5, 1));
                                      EXPECT_EQ(w.DateTimeEdit2->date(), QDate(2026, 5, 31));
                                      // The preset's own writes keep it; typing ends it.
                                      w.DateTimeEdit2->setFocus();
                                      w.DateTimeEdit2->setCursorPosition(0);
                                      QTest::keyClicks(w.DateTimeEdit2, QStringLiteral("20"));
                                      EXPECT_EQ(w.DateTimeEdit2->date(), QDate(2026, 5, 20));
                                      EXPECT_EQ(w.ComboBox1->currentIndex(), 0);
                                      w.Button1->click();
                                  }));
    EXPECT_EQ(p->SearchCriteria[SlotFirstDue], "01.05.2026");
    EXPECT_EQ(p->SearchCriteria[SlotLastDue], "20.05.2026");
    EXPECT_TRUE(p->SearchCriteria[SlotPeriod].isEmpty());
    p->SearchCriteria[SlotLastDue].clear();
    ASSERT_TRUE(Drive<Tfrm_HTAra>([p] { p->OpenDetailedSearch(); },
                                  [](Tfrm_HTAra& w) {
                                      EXPECT_TRUE(w.DateTimeEdit2->isBlank());
                                      EXPECT_EQ(w.DateTimeEdit1->date(), QDate(2026, 5, 1));
                                  }));
}

// Guards "Hareketlerini Aç": an account hidden by the account page's quick search is shown by
// clearing it; a passive one hidden by the setting gives "Pasif Cari Hesap".
TEST_F(RemindersTest, OpenMovementsOfAHiddenAccount) {
    ASSERT_NO_FATAL_FAILURE(signInToDemo());
    const int cid = account(1);
    const qint64 id = addReminder(cid, QStringLiteral("A"), 3, 10);
    ASSERT_NO_FATAL_FAILURE(reloadReminders());
    Tfrm_Cari* cari = hideEveryCard();
    ASSERT_NE(cari, nullptr);
    Tfrm_Hatirlatma* p = page();
    ASSERT_TRUE(locateReminder(id));
    p->commands()->run(QStringLiteral("PHTHareketlerineGit"));
    EXPECT_TRUE(cari->isVisible());
    EXPECT_TRUE(cari->movementsShown());
    EXPECT_EQ(DM->LoadedCariID, cid);
    EXPECT_GT(DM->T_CariKart.rowCount(), 1);

    velor::shell::GeneralSettings s = cari->settings();
    s.PasifHesap = 1;
    cari->ApplySettings(s);
    cari->LeaveMovements();
    {
        velor::service::Database db(m_dbPath);
        db.prepare("UPDATE cari_card SET durum = 0 WHERE id = ?").bind(1, cid).run();
    }
    ASSERT_TRUE(DM->LoadCariCards(QStringLiteral("ID DESC")));
    cari->FilterCards();
    p = page();
    ASSERT_TRUE(locateReminder(id));
    ModalAnswerer boxes(ModalAnswerer::Scope::MessageBoxes);
    boxes.then(Tfrm_Msg::Tamam);
    p->commands()->run(QStringLiteral("PHTHareketlerineGit"));
    EXPECT_EQ(boxes.titles(), QStringList{"Pasif Cari Hesap"});
    EXPECT_TRUE(p->isVisible());
}

// Guards the add menu: a press on one row released on another creates nothing; a click on a
// row opens the entry window for its type.
TEST_F(RemindersTest, AddMenuPressAndRelease) {
    ASSERT_NO_FATAL_FAILURE(signInToDemo());
    Tfrm_Hatirlatma* p = page();
    ASSERT_NE(p, nullptr);
    p->HT_Button4->click();
    auto* menu = p->findChild<Tfrm_HMenu*>();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->isVisible());
    ASSERT_EQ(menu->Buttons.size(), 6);
    EXPECT_EQ(menu->Buttons[3]->accessibleName(), "Ödeme");
    QTest::mousePress(menu->Buttons[3], Qt::LeftButton);
    QTest::mouseRelease(menu->Buttons[0], Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    QString caption;
    ASSERT_TRUE(Drive<Tfrm_HTDetay>(
        [menu] {
            QTest::mousePress(menu->Buttons[0], Qt::LeftButton);
            QTest::mouseRelease(menu->Buttons[0], Qt::LeftButton);
        },
        [&caption](Tfrm_HTDetay& w) { caption = w.caption(); }));
    EXPECT_EQ(caption, "Tahsilat Ekle");
}

// Guards the list menu: commands that need a row are unavailable on an empty list.
TEST_F(RemindersTest, EmptyListLeavesRowCommandsOff) {
    ASSERT_NO_FATAL_FAILURE(signInToDemo());
    Tfrm_Hatirlatma* p = page();
    ASSERT_NE(p, nullptr);
    p->panel()->Edit->setFocus();
    p->panel()->Edit->setText(QStringLiteral("bulunmayan unvan"));
    ASSERT_EQ(DM->T_Hatirlatma.rowCount(), 0);
    EXPECT_EQ(p->panel()->CountLabel->text(),
              QStringLiteral("0 / ") + QString::number(DM->T_Hatirlatma.totalCount()));
    for (const char* id :
         {"PHTHareketlerineGit", "PHTDegistir", "PHTSil", "PHTListeyiYazdir", "PHTisaretle"})
        EXPECT_FALSE(p->commands()->isAvailable(QString::fromLatin1(id))) << id;
    EXPECT_TRUE(p->commands()->isAvailable(QStringLiteral("PHTEkle")));
    EXPECT_TRUE(p->commands()->isAvailable(QStringLiteral("PHTYenile")));
}

// Guards "Listeyi Topla": only the rows the quick search lets through are summed, a collection's
// passive, completed and pending parts in their rows and the payments in theirs.
TEST_F(RemindersTest, TotalsOfTheShownRows) {
    ASSERT_NO_FATAL_FAILURE(signInToDemo());
    const int cid = account(0);
    const QString word = QStringLiteral("TOPLAMSINAMASI");
    addReminder(cid, QStringLiteral("G"), 5, 10, 1, word);
    addReminder(cid, QStringLiteral("G"), 5, 15, 0, word);
    addReminder(cid, QStringLiteral("G"), -1, 20, 1, word, true);
    addReminder(cid, QStringLiteral("H"), 5, 30, 1, word);
    addReminder(cid, QStringLiteral("H"), 5, 999, 1, QStringLiteral("BAŞKA"));
    ASSERT_NO_FATAL_FAILURE(reloadReminders());
    Tfrm_Hatirlatma* p = page();
    ASSERT_NE(p, nullptr);
    p->SelectQuickSearchMode(2);
    p->panel()->Edit->setFocus();
    p->panel()->Edit->setText(word);
    ASSERT_EQ(DM->T_Hatirlatma.rowCount(), 4);

    QStringList shown;
    ASSERT_TRUE(Drive<Tfrm_Total>(
        [p] { ASSERT_TRUE(p->commands()->run(QStringLiteral("PHTListeyiTopla"))); },
        [&](Tfrm_Total& w) {
            const auto& t = w.T_Toplam;
            for (const auto rec : t.rows()) {
                if (!t.amount(rec, 2).isZero())
                    shown << t.text(rec, 1).trimmed() + QStringLiteral("=") +
                                 t.amount(rec, 2).toDisplay();
            }
        }));
    EXPECT_EQ(shown, (QStringList{"Toplam Tahsilat=45,00", "Pasif Tahsilat=15,00",
                                  "Tamamlanan Tahsilat=20,00", "Bekleyen Tahsilat=10,00",
                                  "Toplam Ödeme=30,00", "Bekleyen Ödeme=30,00"}));
}

} // namespace
} // namespace velor::reminders::test
