// Saved print layouts against the real service, and columns taken from a grid.

#include "SampleData.h"

#include "data/DataModule.h"
#include "data/Tables.h"
#include "platform/widgets/DBGrid.h"
#include "printing/ReportLayouts.h"
#include "printing/VLRPrintCol.h"
#include "service/Server.h"
#include "support/DemoService.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace velor::printing;
using velor::table::NoRecord;
namespace fld = velor::data::fld::Rapor;

namespace {

// Signed in to the demo account with its company open and its saved layouts loaded.
class ReportLayoutsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_NO_FATAL_FAILURE(
            velor::test::StartDemoService(m_dir.filePath(QStringLiteral("service.db")), m_server));
        ASSERT_EQ(m_dm.SignIn(QStringLiteral("demo@velor.test"), QStringLiteral("demo1234")),
                  velor::core::SignInResult::SignedIn);
        ASSERT_TRUE(m_dm.LoadCompanies());
        ASSERT_TRUE(m_dm.LoadNotes()); // names the company the session works on
        ASSERT_TRUE(m_dm.LoadReportTemplates());
    }
    void TearDown() override {
        qunsetenv("VELOR_SERVICE_URL");
        m_server.reset();
    }

    QTemporaryDir m_dir;
    std::unique_ptr<velor::service::Server> m_server;
    TDM m_dm;
};

// Guards against a saved layout that does not reach the service, lands in a second row
// instead of updating the first, or overwrites the part it was not asked to save.
TEST_F(ReportLayoutsTest, SavesColumnsAndTemplateIntoOneRowPerKindAndSize) {
    const QString columns = ColumnsToXml(test::GridColumns(QStringLiteral("CariKart")));
    ASSERT_EQ(FindReportLayout(m_dm, QStringLiteral("CariKart"), QStringLiteral("A4")), NoRecord);
    ASSERT_TRUE(SaveReportLayout(m_dm, QStringLiteral("CariKart"), QStringLiteral("A4"), columns,
                                 LayoutPart::Columns));
    const auto id = FindReportLayout(m_dm, QStringLiteral("CariKart"), QStringLiteral("A4"));
    ASSERT_NE(id, NoRecord);
    const int rowId = m_dm.T_Rapor.integer(id, fld::ID);
    EXPECT_GT(rowId, 0);

    const QString design = QStringLiteral("<Report name=\"Özel\"/>");
    ASSERT_TRUE(SaveReportLayout(m_dm, QStringLiteral("CariKart"), QStringLiteral("A4"), design,
                                 LayoutPart::Template));
    EXPECT_EQ(m_dm.T_Rapor.rowCount(), 1);
    // Another size is another row.
    ASSERT_TRUE(SaveReportLayout(m_dm, QStringLiteral("CariHesap"), QStringLiteral("80mm"),
                                 QString(), LayoutPart::Columns));
    EXPECT_EQ(m_dm.T_Rapor.rowCount(), 2);

    // What the service keeps is what a new session loads.
    ASSERT_TRUE(m_dm.LoadReportTemplates());
    EXPECT_EQ(m_dm.T_Rapor.rowCount(), 2);
    EXPECT_EQ(SavedColumns(m_dm, QStringLiteral("CariKart"), QStringLiteral("A4")), columns);
    EXPECT_EQ(SavedTemplate(m_dm, QStringLiteral("CariKart"), QStringLiteral("A4")), design);
    EXPECT_EQ(
        m_dm.T_Rapor.integer(
            FindReportLayout(m_dm, QStringLiteral("CariKart"), QStringLiteral("A4")), fld::ID),
        rowId);
    EXPECT_EQ(ColumnsFromXml(SavedColumns(m_dm, QStringLiteral("CariKart"), QStringLiteral("A4"))),
              test::GridColumns(QStringLiteral("CariKart")));
}

// Guards against a failed save being taken as saved (the window would drop its unsaved flag).
TEST_F(ReportLayoutsTest, AFailedSaveChangesNothing) {
    m_dm.setRequestIdleLimit(std::chrono::milliseconds(3000));
    m_server->stop();
    EXPECT_FALSE(SaveReportLayout(m_dm, QStringLiteral("CariKart"), QStringLiteral("A4"),
                                  QStringLiteral("<Reports/>"), LayoutPart::Columns));
    EXPECT_EQ(m_dm.T_Rapor.rowCount(), 0);
}

// Guards against grid columns reaching the printout with the wrong width unit, order,
// alignment or flags.
TEST(ColumnsFromGrid, TakesTheGridsPrintSettings) {
    TDM dm;
    velor::widgets::DBGrid grid;
    grid.setTable(&dm.T_CariKart);
    velor::widgets::GridColumns columns;
    columns << velor::widgets::GridColumn{
        QStringLiteral("KOD"), QStringLiteral("Kod"), 100, true, {}, Qt::AlignLeft, 180, {}, false};
    columns << velor::widgets::GridColumn{QStringLiteral("OKOD"),
                                          QStringLiteral("Özel Kod"),
                                          80,
                                          false,
                                          {},
                                          Qt::AlignLeft,
                                          180,
                                          {},
                                          false};
    columns << velor::widgets::GridColumn{QStringLiteral("STARIH"),
                                          QStringLiteral("Son İşlem"),
                                          100,
                                          true,
                                          Qt::AlignHCenter,
                                          Qt::AlignHCenter,
                                          180,
                                          QStringLiteral("dd.mm.yyyy"),
                                          false};
    columns << velor::widgets::GridColumn{QStringLiteral("BAKIYE"),
                                          QStringLiteral("Bakiye"),
                                          150,
                                          true,
                                          {},
                                          Qt::AlignHCenter,
                                          280,
                                          QStringLiteral("#,##0.00"),
                                          true};
    grid.setDesignedColumns(columns);
    const TKolonArray c = ColumnsFromGrid(grid);
    ASSERT_EQ(c.size(), 4);
    EXPECT_EQ(c[0], (TKolon{0, true, "KOD", "Kod", 1.8, 0, "", false}));
    EXPECT_EQ(c[1], (TKolon{1, false, "OKOD", "Özel Kod", 1.8, 0, "", false}));
    EXPECT_EQ(c[2], (TKolon{2, true, "STARIH", "Son İşlem", 1.8, 2, "dd.mm.yyyy", false}));
    // No alignment of its own: an amount field is printed on the right.
    EXPECT_EQ(c[3], (TKolon{3, true, "BAKIYE", "Bakiye", 2.8, 1, "#,##0.00", true}));
}

} // namespace
