// The totals window opened from the lists: what it shows, its height, the copy command, and the
// list left as it was.
#include "ReportsFixture.h"

#include "ui/reports/Total.h"

#include "core/Clock.h"
#include "platform/widgets/AmountFormat.h"
#include "platform/widgets/DBGrid.h"
#include "ui/lists/ListPanel.h"

#include <QClipboard>
#include <QScrollBar>

namespace velor::reports::test {
namespace {

class TotalWindowTest : public ReportsTest {
protected:
    // The labels of the window's rows.
    static QStringList labels(const Tfrm_Total* w) {
        QStringList out;
        for (const auto rec : w->T_Toplam.rows())
            out << w->T_Toplam.text(rec, 1);
        return out;
    }

    int cashBox(const QString& name, const QString& currency) {
        QString reply;
        EXPECT_TRUE(m_dm->PostRequest(
            QStringLiteral("islem=velor.add_set_kasakart&data=") +
                EncodeDataParam({"id=0", "durum=1", "pbirim=" + currency, "kod=" + name.left(8),
                                 "okod=", "kasaadi=" + name}) +
                QStringLiteral("&status=E"),
            reply));
        return reply.trimmed().toInt();
    }
};

// Cash boxes in three currencies: a block per currency in code order, the 535-pixel window;
// the window is empty again after closing.
TEST_F(TotalWindowTest, CashCardsInThreeCurrencies) {
    for (const auto& [name, currency] :
         {std::pair{"DOLAR KASASI", "USD"}, std::pair{"AVRO KASASI", "EUR"}}) {
        const int id = cashBox(QString::fromUtf8(name), QString::fromLatin1(currency));
        ASSERT_GT(id, 0);
        books().movement({0, id, 0, QStringLiteral("C"), QStringLiteral("10"), velor::core::Today(),
                          QStringLiteral("GELİR")});
    }
    ASSERT_TRUE(m_dm->LoadKasaCards());
    Tfrm_Kasa& f = page();
    QStringList shown;
    int height = 0;
    ASSERT_TRUE(DriveModal<Tfrm_Total>([&] { run(QStringLiteral("PKKListeyiTopla")); },
                                       [&](Tfrm_Total* w) {
                                           shown = labels(w);
                                           height = w->height();
                                       }));
    const QStringList headers = shown.filter(QStringLiteral(" Hesapları"));
    EXPECT_EQ(headers, (QStringList{"EUR Hesapları", "TL Hesapları", "USD Hesapları"}));
    EXPECT_EQ(height, 535);
    EXPECT_EQ(TotalsWindow()->T_Toplam.rowCount(), 0);
    EXPECT_EQ(f.focusWidget(), f.cardPanel()->Grid);
}

// After the window closes the account list shows the same current row on the same screen line.
TEST_F(TotalWindowTest, ListKeepsItsRowAndScreenLine) {
    for (int i = 0; i < 40; ++i)
        books().cari(QStringLiteral("LİSTE CARİ %1").arg(i, 2, 10, QChar(u'0')));
    ASSERT_TRUE(m_dm->LoadCariCards(QStringLiteral("ID DESC")));
    Tfrm_Cari& f = cariPage();
    auto& t = m_dm->T_CariKart;
    ASSERT_GT(t.rowCount(), 30);
    t.setRecNo(30);
    QApplication::processEvents();
    const int scroll = f.CK_DBGrid->verticalScrollBar()->value();
    const int line = f.CK_DBGrid->visualRect(f.CK_DBGrid->currentIndex()).top();
    ASSERT_GT(scroll, 0) << "the list must be scrolled for this test";
    ASSERT_TRUE(
        DriveModal<Tfrm_Total>([&] { f.cardCommands()->run(QStringLiteral("PCKListeyiTopla")); },
                               [&](Tfrm_Total* w) { EXPECT_EQ(w->kind(), TotalKind::CariKart); }));
    QApplication::processEvents();
    EXPECT_EQ(t.recNo(), 30);
    EXPECT_EQ(f.CK_DBGrid->verticalScrollBar()->value(), scroll);
    EXPECT_EQ(f.CK_DBGrid->visualRect(f.CK_DBGrid->currentIndex()).top(), line);
}

// The report's totals; "Kopyala" puts the current row's amount on the clipboard as a plain
// number with a decimal comma.
TEST_F(TotalWindowTest, ReportTotalsAndCopy) {
    const QDate today = velor::core::Today();
    const int cid = books().cari(QStringLiteral("TOPLAM CARİ"));
    books().movement({cid, 0, 0, QStringLiteral("B"), QStringLiteral("1234.5"), today,
                      QStringLiteral("TOPLANAN BORÇ")});
    Tfrm_Rapor& page = raporPage();
    velor::Amount debit;
    for (const auto rec : m_dm->T_RaporCari.rows())
        if (m_dm->T_RaporCari.text(rec, velor::data::fld::RaporCari::TUR) == u"B" ||
            m_dm->T_RaporCari.text(rec, velor::data::fld::RaporCari::TUR) == u"X")
            debit += m_dm->T_RaporCari.amount(rec, velor::data::fld::RaporCari::BORC);
    QString copied;
    QStringList shown;
    ASSERT_TRUE(DriveModal<Tfrm_Total>(
        [&] { page.RP_Button5->click(); },
        [&](Tfrm_Total* w) {
            shown = labels(w);
            ASSERT_TRUE(
                w->T_Toplam.locate(QStringLiteral("ACIKLAMA"), QStringLiteral("   Toplam Borç")));
            QTest::keyClick(w->DBGrid1, Qt::Key_C, Qt::ControlModifier);
            copied = QApplication::clipboard()->text();
        }));
    EXPECT_EQ(shown.value(0), QStringLiteral("TL Hesapları"));
    EXPECT_EQ(copied, velor::widgets::AmountEditText(debit, 4));
    EXPECT_FALSE(copied.contains(u'.'));
}

} // namespace
} // namespace velor::reports::test
