#include "CashBankFixture.h"

#include "ui/lists/ListParts.h"

#include "core/Clock.h"
#include "platform/widgets/AmountFormat.h"
#include "platform/widgets/ButtonEdit.h"

#include <QComboBox>
#include <QLabel>

namespace velor::cashbank::test {
namespace {

namespace K = velor::data::fld::KasaKart;

class KasaTest : public CashBankTest {
protected:
    velor::Amount cardAmount(int field) {
        const auto& cards = m_dm->T_KasaKart;
        return cards.amount(m_dm->KasaCardRecord(m_dm->LoadedKasaID), field);
    }
};

// Guards the recent list of a cash box whose every movement is loaded: no carry-over row, the
// count is the rows', the balance runs up to the card's.
TEST_F(KasaTest, NoCarryOverRowWhenEverythingIsLoaded) {
    Tfrm_Kasa& f = page();
    ASSERT_NO_FATAL_FAILURE(openCard(QStringLiteral("MERKEZ KASA")));
    const auto& t = m_dm->T_Kasa;
    EXPECT_EQ(t.rowCount(), 3);
    EXPECT_FALSE(hasCarryOverRow());
    EXPECT_EQ(f.movementPanel()->CountLabel->text(), QStringLiteral("3 Kayıt"));
    EXPECT_EQ(t.amount(rows().back(), M::XBAKIYE), cardAmount(K::BAKIYE));
    EXPECT_EQ(t.amount(rows().front(), M::XBAKIYE), velor::Amount::fromDouble(5000));
}

// Guards the carry-over row of a cash box with older movements: first, at 00:00:00, with the
// opening income and expense (the card's totals less what is loaded), its balance their
// difference, not counted; typing or a kind removes it, clearing brings it back.
TEST_F(KasaTest, CarryOverRowOfOlderMovements) {
    Tfrm_Kasa& f = page();
    ASSERT_NO_FATAL_FAILURE(openCard(QStringLiteral("ŞUBE KASASI")));
    const auto& t = m_dm->T_Kasa;
    ASSERT_EQ(t.rowCount(), 101);
    const auto z = rows().front();
    ASSERT_EQ(t.text(z, M::TUR), u"Z");
    EXPECT_EQ(t.integer(z, M::ID), velor::lists::CarryOverId);
    EXPECT_EQ(t.time(z, M::SAAT), QTime(0, 0));
    EXPECT_EQ(t.date(z, M::TARIH), t.date(rows()[1], M::TARIH));
    EXPECT_EQ(t.text(z, M::ACIKLAMA), QStringLiteral("Son 100 Kayıt - Önceki DEVİR"));
    velor::Amount loadedIncome, loadedExpense;
    for (const auto rec : rows()) {
        if (rec == z)
            continue;
        loadedIncome += t.amount(rec, M::GELIR);
        loadedExpense += t.amount(rec, M::GIDER);
    }
    const velor::Amount openingIncome = cardAmount(K::GELIR) - loadedIncome;
    const velor::Amount openingExpense = cardAmount(K::GIDER) - loadedExpense;
    EXPECT_GT(openingIncome, velor::Amount());
    EXPECT_EQ(t.amount(z, M::GELIR), openingIncome);
    EXPECT_EQ(t.amount(z, M::GIDER), openingExpense);
    EXPECT_EQ(t.amount(z, M::XBAKIYE), openingIncome - openingExpense);
    EXPECT_EQ(t.amount(rows().back(), M::XBAKIYE), cardAmount(K::BAKIYE));
    EXPECT_EQ(f.movementPanel()->CountLabel->text(), QStringLiteral("100 Kayıt"));
    EXPECT_EQ(f.TotalStrip->PlusValue->text(),
              velor::lists::AmountText(cardAmount(K::GELIR), QStringLiteral("TL")));

    auto* edit = f.movementPanel()->Edit;
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("kira"));
    EXPECT_FALSE(hasCarryOverRow());
    EXPECT_GT(t.rowCount(), 0);
    for (const auto rec : rows())
        EXPECT_TRUE(t.text(rec, M::ACIKLAMA).contains(QStringLiteral("Kira"))) << rec;
    edit->clear();
    EXPECT_TRUE(hasCarryOverRow());
    EXPECT_EQ(t.rowCount(), 101);

    QComboBox* kinds = f.movementPanel()->Filters[0];
    kinds->setCurrentIndex(3); // "Genel Gider"
    EXPECT_FALSE(hasCarryOverRow());
    for (const auto rec : rows())
        EXPECT_EQ(t.text(rec, M::TUR), u"D");
    kinds->setCurrentIndex(0);
    EXPECT_TRUE(hasCarryOverRow());
    EXPECT_EQ(f.movementPanel()->CountLabel->text(), QStringLiteral("100 Kayıt"));
}

// Guards a period reload: the range from the service, the carry-over row dated at its first
// day with the service's totals before it, balances ending at the card's.
TEST_F(KasaTest, PeriodReloadStartsFromTheTotalsBefore) {
    Tfrm_Kasa& f = page();
    ASSERT_NO_FATAL_FAILURE(openCard(QStringLiteral("ŞUBE KASASI")));
    f.movementPanel()->Filters[1]->setCurrentIndex(11); // "Son 3 Ay"
    const auto range = DateRangePreset(QStringLiteral("son_3_ay"));
    EXPECT_EQ(f.RangeStart, range.first.date());
    const auto& t = m_dm->T_Kasa;
    const auto z = rows().front();
    ASSERT_EQ(t.text(z, M::TUR), u"Z");
    EXPECT_EQ(t.date(z, M::TARIH), range.first.date());
    EXPECT_EQ(t.text(z, M::ACIKLAMA), range.first.date().toString(QStringLiteral("dd.MM.yyyy")) +
                                          QStringLiteral(" - Önceki DEVİR"));
    for (const auto rec : rows())
        EXPECT_GE(t.date(rec, M::TARIH), range.first.date());
    EXPECT_EQ(t.amount(rows().back(), M::XBAKIYE), cardAmount(K::BAKIYE));
    EXPECT_EQ(f.movementPanel()->CountLabel->text(),
              velor::widgets::FormatCount(QStringLiteral("##,##0"), t.rowCount() - 1) +
                  QStringLiteral(" Kayıt"));
}

// Guards the title sort (ascending, then descending, another title ascending) and the keys
// F9-F12, which open entries only from the movements.
TEST_F(KasaTest, SortingAndNewMovementKeys) {
    Tfrm_Kasa& f = page();
    auto& cards = m_dm->T_KasaKart;
    f.SortCards(QStringLiteral("KASAADI"));
    EXPECT_EQ(cards.indexFieldNames(), QStringLiteral("KASAADI ASC"));
    EXPECT_EQ(cards.text(cards.currentRecord(), K::KASAADI), QStringLiteral("MERKEZ KASA"));
    f.SortCards(QStringLiteral("KASAADI"));
    EXPECT_EQ(cards.indexFieldNames(), QStringLiteral("KASAADI DESC"));
    EXPECT_EQ(cards.text(cards.currentRecord(), K::KASAADI), QStringLiteral("ŞUBE KASASI"));
    f.SortCards(QStringLiteral("BAKIYE"));
    EXPECT_EQ(cards.indexFieldNames(), QStringLiteral("BAKIYE ASC"));

    EXPECT_FALSE(f.HandleScreenCommand(velor::shell::ScreenCommand::NewMovementF9));
    ASSERT_NO_FATAL_FAILURE(openCard(QStringLiteral("MERKEZ KASA")));
    QString caption;
    EXPECT_TRUE(DriveModal<Tfrm_KasaDetay>(
        [&] { f.HandleScreenCommand(velor::shell::ScreenCommand::NewMovementF9); },
        [&](Tfrm_KasaDetay* w) { caption = w->caption(); }));
    EXPECT_EQ(caption, QStringLiteral("Genel Gelir Ekle"));
}

// Guards the card list's quick search and boxes, the detailed search's caption and going back.
TEST_F(KasaTest, CardFiltersAndBack) {
    Tfrm_Kasa& f = page();
    auto& cards = m_dm->T_KasaKart;
    EXPECT_EQ(f.cardPanel()->CountLabel->text(), QStringLiteral("2 / 2"));
    auto* edit = f.cardPanel()->Edit;
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("kasas"));
    EXPECT_EQ(cards.rowCount(), 1);
    EXPECT_EQ(f.cardPanel()->CountLabel->text(), QStringLiteral("1 / 2"));
    QTest::keyClick(edit, Qt::Key_Return);
    ASSERT_TRUE(f.movementsShown());
    EXPECT_EQ(f.HeaderName->property("fullText").toString(), QStringLiteral("ŞUBE KASASI"));
    EXPECT_EQ(f.HeaderCode->text(), QStringLiteral("K0001"));
    ASSERT_TRUE(run(QStringLiteral("PKHGeri")));
    EXPECT_FALSE(f.movementsShown());
    EXPECT_TRUE(edit->hasFocus());
    edit->clear();
    f.cardPanel()->Filters[1]->setCurrentIndex(2); // "Sadece Alacaklı"
    EXPECT_EQ(cards.rowCount(), 0);
    f.cardPanel()->Filters[1]->setCurrentIndex(1); // "Sadece Borçlu"
    EXPECT_EQ(cards.rowCount(), 2);

    f.SearchCriteria[2] = QStringLiteral("yok böyle");
    f.cardPanel()->setDetailed(true);
    f.FilterCards();
    EXPECT_EQ(f.cardPanel()->DetailBanner->text(),
              QStringLiteral("Detaylı Arama Aktif -  Kayıt Bulunamadı"));
    f.EndCardSearch();
    EXPECT_TRUE(f.SearchCriteria[2].isEmpty());
    EXPECT_EQ(cards.rowCount(), 2);
}

} // namespace
} // namespace velor::cashbank::test
