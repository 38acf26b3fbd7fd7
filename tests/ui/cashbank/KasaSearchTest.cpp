/*
 * Drives the cash page's detailed search dialogs and checks their results on the page. The tests
 * cover the 12-month range limit, when the movement search asks the service and when it only
 * filters loaded rows, the period list, and the card search's stored criteria. Results are read
 * from RangeStart, SearchCriteria, each panel's detailed flag and the tables' row counts. Clearing
 * LastRequestTime before a search tells a service request apart from a local filter.
 */
#include "CashBankFixture.h"

#include "ui/cashbank/KasaAra.h"

#include "core/Clock.h"
#include "platform/widgets/ButtonEdit.h"
#include "platform/widgets/DateTimeEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace velor::cashbank::test {
namespace {

class KasaSearchTest : public CashBankTest {};

// Guards the 12-month limit: 366 days are accepted and loaded, 367 refused with the message.
TEST_F(KasaSearchTest, AtMostTwelveMonths) {
    Tfrm_Kasa& f = page();
    ASSERT_NO_FATAL_FAILURE(openCard(QStringLiteral("ŞUBE KASASI")));
    ModalAnswerer answerer(ModalAnswerer::Scope::MessageBoxes);
    answerer.then(Tfrm_Msg::Tamam);
    bool refusedStayed = false;
    ASSERT_TRUE(
        DriveModal<Tfrm_KasaAra>([&] { run(QStringLiteral("PKHDetayliAra")); },
                                 [&](Tfrm_KasaAra* w) {
                                     w->DateTimeEdit1->setText(QStringLiteral("01.01.2024"));
                                     // From 01.01.2024 to 02.01.2025 is 367 days, because 2024 has
                                     // 366 days. This range is refused. Moving the end back to
                                     // 01.01.2025 gives 366 days, which is accepted.
                                     w->DateTimeEdit2->setText(QStringLiteral("02.01.2025"));
                                     w->Button1Click();
                                     refusedStayed = w->isVisible();
                                     w->DateTimeEdit2->setText(QStringLiteral("01.01.2025"));
                                     w->Button1Click();
                                 }));
    EXPECT_TRUE(refusedStayed);
    // There is a single message, so the second, shorter range passed without one.
    ASSERT_EQ(answerer.seen.size(), 1u);
    EXPECT_EQ(answerer.seen[0].text,
              QStringLiteral("En Fazla 12 Ay Aralığında Sorgulama Yapabilirsiniz."));
    EXPECT_TRUE(f.movementPanel()->isDetailed());
    EXPECT_EQ(f.RangeStart, QDate(2024, 1, 1));
    // The accepted range is kept on the page. The end date is stored in SearchCriteria slot 8 as
    // the text that was typed.
    EXPECT_EQ(f.SearchCriteria[8], QStringLiteral("01.01.2025"));
}

// Guards when the detailed movement search asks the service: a change of the description alone
// filters the loaded rows, a change of a date loads again; an empty search ends it and brings
// the recent movements back.
TEST_F(KasaSearchTest, OnlyDateChangesReload) {
    Tfrm_Kasa& f = page();
    ASSERT_NO_FATAL_FAILURE(openCard(QStringLiteral("ŞUBE KASASI")));
    const QDate today = velor::core::Today();
    const QString first = today.addMonths(-2).toString(QStringLiteral("dd.MM.yyyy"));
    const QString last = today.toString(QStringLiteral("dd.MM.yyyy"));
    // Each call opens the dialog, which still holds the last criteria, lets fill change them and
    // then presses the search button.
    auto search = [&](const std::function<void(Tfrm_KasaAra*)>& fill) {
        return DriveModal<Tfrm_KasaAra>([&] { run(QStringLiteral("PKHDetayliAra")); },
                                        [&](Tfrm_KasaAra* w) {
                                            fill(w);
                                            w->Button1Click();
                                        });
    };
    ASSERT_TRUE(search([&](Tfrm_KasaAra* w) {
        w->DateTimeEdit1->setText(first);
        w->DateTimeEdit2->setText(last);
        // Ticking CheckBox1 asks for a carry-over row. The row's presence is then checked with
        // hasCarryOverRow.
        w->CheckBox1->setChecked(true);
    }));
    const auto& t = m_dm->T_Kasa;
    const int loaded = t.rowCount();
    ASSERT_TRUE(hasCarryOverRow());

    // The flag is cleared so the test can show that a change of the description alone is handled
    // without a request.
    m_dm->LastRequestTime = QDateTime();
    ASSERT_TRUE(search([&](Tfrm_KasaAra* w) {
        EXPECT_EQ(w->DateTimeEdit1->text(), first);
        w->Edit3->setText(QStringLiteral("kira"));
    }));
    EXPECT_FALSE(m_dm->LastRequestTime.isValid());
    // A text filter over the loaded rows drops the carry-over row, and it leaves fewer rows than
    // the full load.
    EXPECT_FALSE(hasCarryOverRow());
    EXPECT_LT(t.rowCount(), loaded);
    for (const auto rec : rows())
        EXPECT_EQ(t.text(rec, M::ACIKLAMA), QStringLiteral("Kira ödemesi"));

    ASSERT_TRUE(search([&](Tfrm_KasaAra* w) {
        // Only the start date moves, yet this time a request goes out and RangeStart follows the
        // new date.
        w->DateTimeEdit1->setText(today.addMonths(-1).toString(QStringLiteral("dd.MM.yyyy")));
    }));
    EXPECT_TRUE(m_dm->LastRequestTime.isValid());
    EXPECT_EQ(f.RangeStart, today.addMonths(-1));

    // Unticked carry-over: none even without text criteria.
    ASSERT_TRUE(search([&](Tfrm_KasaAra* w) {
        w->Edit3->clear();
        w->CheckBox1->setChecked(false);
    }));
    EXPECT_FALSE(hasCarryOverRow());

    // Button2 empties the criteria, and the following search with nothing set ends the detailed
    // mode. The recent list of 100 movements plus the carry-over row comes back, making 101 rows.
    ASSERT_TRUE(search([&](Tfrm_KasaAra* w) { w->Button2Click(); }));
    EXPECT_FALSE(f.movementPanel()->isDetailed());
    EXPECT_FALSE(f.RangeStart.isValid());
    EXPECT_EQ(t.rowCount(), 101);
    EXPECT_TRUE(f.SearchCriteria[7].isEmpty());
}

// Guards the period list of the dialog: "Bu Ay" fills the month, a typed date sets it back.
TEST_F(KasaSearchTest, PeriodPresetAndTypedDate) {
    page();
    ASSERT_NO_FATAL_FAILURE(openCard(QStringLiteral("MERKEZ KASA")));
    ASSERT_TRUE(DriveModal<Tfrm_KasaAra>(
        [&] { run(QStringLiteral("PKHDetayliAra")); },
        [&](Tfrm_KasaAra* w) {
            const QDate today = velor::core::Today();
            // Index 5 fills the range from the first to the last day of the current month.
            w->ComboBox1->setCurrentIndex(5); // Bu Ay
            EXPECT_EQ(w->DateTimeEdit1->date(), QDate(today.year(), today.month(), 1));
            EXPECT_EQ(w->DateTimeEdit2->date(),
                      QDate(today.year(), today.month(), today.daysInMonth()));
            w->DateTimeEdit1->setFocus();
            // Typing into a date sets the period list back to entry 0.
            QTest::keyClick(w->DateTimeEdit1, Qt::Key_3);
            EXPECT_EQ(w->ComboBox1->currentIndex(), 0);
        }));
}

// Guards the card search dialog: the stored criteria shown again (the currency by its code),
// and an empty search ending the detailed mode.
TEST_F(KasaSearchTest, CardSearchKeepsItsCriteria) {
    Tfrm_Kasa& f = page();
    ASSERT_TRUE(DriveModal<Tfrm_KasaKartAra>([&] { run(QStringLiteral("PKKDetayliAra")); },
                                             [&](Tfrm_KasaKartAra* w) {
                                                 w->Edits[2]->setText(QStringLiteral("merkez"));
                                                 // The currency is typed in lower case. It is stored
                                                 // in slot 4 as "TL" and shown again as its full list
                                                 // entry.
                                                 w->ComboBox2->setEditText(QStringLiteral("tl"));
                                                 w->Button1Click();
                                             }));
    EXPECT_TRUE(f.cardPanel()->isDetailed());
    EXPECT_EQ(f.SearchCriteria[4], QStringLiteral("TL"));
    EXPECT_EQ(m_dm->T_KasaKart.rowCount(), 1);
    EXPECT_EQ(f.cardPanel()->DetailBanner->text(),
              QStringLiteral("Detaylı Arama Aktif - 1 Kayıt Bulundu"));
    ASSERT_TRUE(DriveModal<Tfrm_KasaKartAra>(
        [&] { run(QStringLiteral("PKKDetayliAra")); },
        [&](Tfrm_KasaKartAra* w) {
            EXPECT_EQ(w->Edits[2]->text(), QStringLiteral("merkez"));
            EXPECT_EQ(w->ComboBox2->currentText(), QStringLiteral("TL - Türk Lirası"));
            // Button2 empties the fields and Button1 then searches with nothing set. This ends the
            // detailed mode, and both cards are listed again.
            w->Button2Click();
            w->Button1Click();
        }));
    EXPECT_FALSE(f.cardPanel()->isDetailed());
    EXPECT_EQ(m_dm->T_KasaKart.rowCount(), 2);
}

} // namespace
} // namespace velor::cashbank::test
