// The balance chart of the movement views: Ctrl+I and the "İstatistik" button, the years and
// points, the line/bar switch, the view's filter, and a view without movements.
#include "ReportsFixture.h"

#include "ui/reports/Grafik.h"

#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "ui/lists/ListPanel.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChartView>
#include <QLabel>
#include <QLineSeries>
#include <QToolButton>

namespace velor::reports::test {
namespace {

class GrafikTest : public ReportsTest {
protected:
    static QStringList yearTexts(const Tfrm_Grafik* g) {
        QStringList out;
        for (const QToolButton* b : g->YearButtons)
            out << b->text();
        return out;
    }
    // The months (1-12) that have a point on the line.
    static QList<int> lineMonths(const Tfrm_Grafik* g) {
        QList<int> out;
        for (const QPointF& p : g->Series1->points())
            out << int(p.x()) + 1;
        return out;
    }
};

// Movements from March 2023 to February 2024 under a quick search: Ctrl+I shows 2023 and 2024,
// 2024 first with January and February only; 2023 from March; the search stays as it was; a
// click switches to bars and back; Ctrl+I again frees the chart.
TEST_F(GrafikTest, AccountChartOverEveryMovement) {
    const int cid = books().cari(QStringLiteral("GRAFİK CARİ"));
    books().movement({cid, 0, 0, QStringLiteral("B"), QStringLiteral("100"), QDate(2023, 3, 10),
                      QStringLiteral("MART")});
    books().movement({cid, 0, 0, QStringLiteral("A"), QStringLiteral("30"), QDate(2023, 6, 10),
                      QStringLiteral("HAZİRAN")});
    books().movement({cid, 0, 0, QStringLiteral("A"), QStringLiteral("200"), QDate(2024, 2, 10),
                      QStringLiteral("ŞUBAT")});
    ASSERT_TRUE(m_dm->LoadCariCards(QStringLiteral("ID DESC")));
    Tfrm_Cari& f = cariPage();
    f.OpenAccountMovements(cid);
    ASSERT_TRUE(f.movementsShown());
    f.CH_Edit1->setFocus();
    QTest::keyClicks(f.CH_Edit1, QStringLiteral("HAZ"));
    auto& t = m_dm->T_Cari;
    ASSERT_TRUE(velor::test::WaitUntil([&] { return t.rowCount() == 1; }, 3000)) << t.rowCount();
    const QString filter = t.filter();

    f.CH_DBGrid->setFocus();
    QTest::keyClick(f.CH_DBGrid, Qt::Key_I, Qt::ControlModifier);
    auto* g = f.CH_PanelGrafik->findChild<Tfrm_Grafik*>();
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(f.CH_PanelGrafik->isVisible());
    EXPECT_TRUE(f.CH_Button9->isChecked());
    EXPECT_EQ(f.CH_PanelGrafik->height(), f.CH_GrigPanel->height() / 3);
    EXPECT_EQ(yearTexts(g), (QStringList{"2023", "2024"}));
    EXPECT_EQ(g->shownYear(), 2024);
    EXPECT_TRUE(g->YearButtons[1]->isChecked());
    EXPECT_EQ(lineMonths(g), (QList<int>{1, 2}));
    EXPECT_DOUBLE_EQ(g->Series1->points()[1].y(), -130.0);
    EXPECT_EQ(g->BarSet->count(), 12);
    // The filter is back and shows the same row.
    EXPECT_EQ(t.filter(), filter);
    EXPECT_TRUE(t.isFiltered());
    EXPECT_EQ(t.rowCount(), 1);

    g->YearButtons[0]->click();
    EXPECT_EQ(g->shownYear(), 2023);
    EXPECT_EQ(lineMonths(g).first(), 3);
    EXPECT_EQ(lineMonths(g).size(), 10);
    // April and May carry March's balance; June takes the credit.
    EXPECT_DOUBLE_EQ(g->Series1->points()[2].y(), 100.0);
    EXPECT_DOUBLE_EQ(g->Series1->points()[3].y(), 70.0);

    const QPoint centre = g->Chart1->viewport()->rect().center();
    QTest::mouseClick(g->Chart1->viewport(), Qt::LeftButton, {}, centre);
    EXPECT_FALSE(g->lineShowing());
    EXPECT_TRUE(g->Series2->isVisible());
    QTest::mouseClick(g->Chart1->viewport(), Qt::LeftButton, {}, centre);
    EXPECT_TRUE(g->lineShowing());

    QTest::keyClick(f.CH_DBGrid, Qt::Key_I, Qt::ControlModifier);
    EXPECT_FALSE(f.CH_PanelGrafik->isVisible());
    EXPECT_FALSE(f.CH_Button9->isChecked());
    EXPECT_EQ(f.CH_PanelGrafik->findChild<Tfrm_Grafik*>(), nullptr);
}

// The cash box's chart ends at the box's balance, and a box without movements shows the empty
// state; the button toggles it.
TEST_F(GrafikTest, CashChartEndsAtTheBalanceAndEmptyBoxSaysSo) {
    Tfrm_Kasa& f = page();
    ASSERT_NO_FATAL_FAILURE(openCard(QStringLiteral("ŞUBE KASASI")));
    f.Statistics->click();
    auto* g = f.ChartPanel->findChild<Tfrm_Grafik*>();
    ASSERT_NE(g, nullptr);
    ASSERT_FALSE(g->balances().isEmpty());
    const auto& cards = m_dm->T_KasaKart;
    const auto card = m_dm->KasaCardRecord(m_dm->LoadedKasaID);
    EXPECT_EQ(g->balances().months.last().balance,
              cards.amount(card, velor::data::fld::KasaKart::BAKIYE));
    EXPECT_TRUE(f.Statistics->isChecked());
    f.Statistics->click();
    EXPECT_FALSE(f.ChartPanel->isVisible());
    EXPECT_FALSE(f.Statistics->isChecked());

    books().kasa(QStringLiteral("BOŞ KASA"));
    ASSERT_TRUE(m_dm->LoadKasaCards());
    f.LeaveMovements();
    ASSERT_NO_FATAL_FAILURE(openCard(QStringLiteral("BOŞ KASA")));
    QTest::keyClick(f.movementPanel()->Grid, Qt::Key_I, Qt::ControlModifier);
    auto* empty = f.ChartPanel->findChild<Tfrm_Grafik*>();
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->YearButtons.isEmpty());
    EXPECT_TRUE(empty->EmptyLabel->isVisible());
    EXPECT_FALSE(empty->Chart1->isVisible());
}

} // namespace
} // namespace velor::reports::test
