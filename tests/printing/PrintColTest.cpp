/*
 * Tests how list printouts lay out and store their columns. SharedColumnWidth splits the page
 * width left over among the columns without their own width, and LayoutColumns turns a TKolonArray
 * into title and value memos in a built-in template's bands. Preparing the report then shows how
 * zero amounts and display texts print. ColumnsToXml and ColumnsFromXml write and read the stored
 * column list. Every LayoutColumns test starts from listEngine(), so the template and the
 * "CariKart" set are in place before columns are laid out.
 */
#include "SampleData.h"

#include "platform/report/Units.h"
#include "printing/BuiltinTemplates.h"
#include "printing/VLRPrintCol.h"

#include <gtest/gtest.h>

using namespace velor::report;
namespace t = velor::printing::test;

namespace {

// Builds a left-aligned column (Align 0, written as "left" in the stored form) whose title is the
// field in lower case, so "KOD" gets the title "kod".
TKolon column(int idx, bool status, const QString& field, double width, const QString& format = {},
              bool getText = false) {
    return TKolon{idx, status, field, field.toLower(), width, 0, format, getText};
}

// An A4 list template with an empty CariKart set, ready for LayoutColumns.
std::unique_ptr<ReportEngine> listEngine() {
    auto engine = std::make_unique<ReportEngine>();
    engine->setReport(*velor::printing::LoadBuiltinTemplate(QStringLiteral("CARIKART_A4")));
    // LayoutColumns is given the set name "CariKart", so an empty set under that name is
    // registered here; rows can be registered over it later.
    engine->registerDataSet(QStringLiteral("CariKart"), std::make_shared<MapDataSet>());
    return engine;
}

// Guards against the width arithmetic: five columns, two fixed (1.7 and 2.0 cm), three
// sharing 19.0 − 3.7 − 0.4 = 14.9 cm; a single column takes the whole 19 cm without a gap.
TEST(LayoutColumns, SharesTheFreeWidth) {
    // Five visible columns give four 0.1 cm gaps. Column 1 has Status false and is left out. B, D
    // and E have no positive width, so they share: (19.0 − 1.7 − 2.0 − 0.4) / 3 = 4.9667 cm.
    const TKolonArray five = {column(0, true, "A", 1.7), column(1, false, "HIDDEN", 3.0),
                              column(2, true, "B", 0),   column(3, true, "C", 2.0),
                              column(4, true, "D", 0),   column(5, true, "E", -1)};
    EXPECT_NEAR(SharedColumnWidth(five, 19.0), 4.9667, 0.0001);
    // With only one column there are no gaps, so the sharing column gets the full 19 cm.
    EXPECT_DOUBLE_EQ(SharedColumnWidth({column(0, true, "A", 0)}, 19.0), 19.0);
    // When no column shares, the shared width is 0 rather than the leftover 13.9 cm.
    EXPECT_DOUBLE_EQ(SharedColumnWidth({column(0, true, "A", 2), column(1, true, "B", 3)}, 19.0),
                     0.0);

    auto engine = listEngine();
    ASSERT_TRUE(LayoutColumns(*engine, QStringLiteral("CariKart"), five));
    const Report& r = engine->report();
    EXPECT_NEAR(r.findBand(QStringLiteral("PageHeader1"))->height(), 30.236, 0.001);
    // Memos are named by list position, so the hidden column leaves a gap in the numbers.
    EXPECT_EQ(r.findObject(QStringLiteral("col_H1")), nullptr);
    // The expected positions below are in pixels, with the shared width converted once.
    const double shared = cmToPx(4.9667);
    // Each left edge is the previous left edge plus that column's width and a 0.1 cm gap. D2
    // starts at 1.7 + 0.1 = 1.8 cm. D4 starts at 1.8 + shared + 0.1 + 2.0 + 0.1, written as 3.9 +
    // shared + 0.1.
    const std::pair<const char*, std::pair<double, double>> expected[] = {
        {"col_D0", {0.0, cmToPx(1.7)}},
        {"col_D2", {cmToPx(1.8), shared}},
        {"col_D3", {cmToPx(1.8) + shared + cmToPx(0.1), cmToPx(2.0)}},
        {"col_D4", {cmToPx(3.9) + shared + cmToPx(0.1), shared}},
        {"col_D5", {cmToPx(4.0) + 2 * shared + cmToPx(0.1), shared}}};
    for (const auto& [name, geometry] : expected) {
        const Memo* m = r.memo(QString::fromLatin1(name));
        ASSERT_NE(m, nullptr) << name;
        EXPECT_NEAR(m->geometry().left(), geometry.first, 0.05) << name;
        EXPECT_NEAR(m->geometry().width(), geometry.second, 0.05) << name;
    }
    // The last column ends at the right margin.
    const Memo* last = r.memo(QStringLiteral("col_H5"));
    // 4.1 cm plus three shared widths is 4.1 + 14.9 = 19.0 cm; the looser tolerance covers the
    // rounding of 4.9667.
    EXPECT_NEAR(last->geometry().right(), cmToPx(19.0), 0.1);
}

// Guards against the created memos missing the look and binding the templates rely on, and
// against old columns surviving a second layout.
TEST(LayoutColumns, CreatesTitleAndValueMemos) {
    auto engine = listEngine();
    Report& r = engine->report();
    // Clearing the band's data set first shows that LayoutColumns binds MasterData1 to the set it
    // is given.
    r.findBand(QStringLiteral("MasterData1"))->setDataSet(QString());
    ASSERT_TRUE(LayoutColumns(*engine, QStringLiteral("CariKart"),
                              {column(0, true, "KOD", 1.8), column(1, true, "XACIKLAMA", 0),
                               column(2, true, "BAKIYE", 2.8, "#,##0.00", true),
                               column(3, true, "STARIH", 1.8, "dd.mm.yyyy")}));
    EXPECT_EQ(r.findBand(QStringLiteral("MasterData1"))->dataSet(), QStringLiteral("CariKart"));
    const Memo* title = r.memo(QStringLiteral("col_H0"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("kod"));
    EXPECT_TRUE(title->style().font.bold);
    EXPECT_EQ(title->style().textColor, QColor(Qt::white));
    EXPECT_TRUE(title->style().frame.right && !title->style().frame.left);
    EXPECT_EQ(title->style().hAlign, HAlign::Center);
    EXPECT_FALSE(title->style().wordWrap);
    EXPECT_NEAR(title->geometry().top(), cmToPx(0.1), 0.001);
    // The value memo is a field expression made from the set name and the quoted field name.
    EXPECT_EQ(r.memo(QStringLiteral("col_D0"))->text(), QStringLiteral("[CariKart.\"KOD\"]"));
    // Only the sharing column (width 0) grows and wraps; the fixed-width KOD column stays on one
    // line.
    EXPECT_TRUE(r.memo(QStringLiteral("col_D1"))->autoGrow());
    EXPECT_TRUE(r.memo(QStringLiteral("col_D1"))->style().wordWrap);
    EXPECT_FALSE(r.memo(QStringLiteral("col_D0"))->style().wordWrap);
    // A column with GetText set prints the set's display text instead of the raw value.
    EXPECT_TRUE(r.memo(QStringLiteral("col_D2"))->useDisplayText());
    // The date pattern "dd.mm.yyyy" gives a DateTime format, unlike the number pattern of BAKIYE.
    EXPECT_EQ(r.memo(QStringLiteral("col_D3"))->format().kind(), DisplayFormat::Kind::DateTime);

    // A second layout with one column must remove the memos of the first layout, while other
    // template objects stay.
    ASSERT_TRUE(LayoutColumns(*engine, QStringLiteral("CariKart"), {column(0, true, "KOD", 0)}));
    EXPECT_EQ(r.findObject(QStringLiteral("col_D1")), nullptr);
    EXPECT_EQ(r.findObject(QStringLiteral("col_H3")), nullptr);
    EXPECT_NE(r.findObject(QStringLiteral("MemoColumnBar")), nullptr); // not a column memo

    // A template without the two bands gets no columns.
    ReportEngine roll;
    roll.setReport(*velor::printing::LoadBuiltinTemplate(QStringLiteral("DATADETAY_A5")));
    // LayoutColumns returns false here and adds no memos.
    EXPECT_FALSE(LayoutColumns(roll, QStringLiteral("DataDetay"), {column(0, true, "KOD", 0)}));
    EXPECT_EQ(roll.report().findObject(QStringLiteral("col_D0")), nullptr);
}

// Guards against zero amounts printing "0,00" and display-text columns printing bare values.
TEST(LayoutColumns, ZeroAmountsPrintEmptyAndDisplayTextsAsShown) {
    auto engine = listEngine();
    auto rows = std::make_shared<MapDataSet>();
    rows->addRow({{"KOD", "A"}, {"BORC", 0.0}, {"BAKIYE", 1234.5}, {"PBIRIM", "USD"}});
    rows->addRow({{"KOD", "B"}, {"BORC", 12.5}, {"BAKIYE", 0.0}, {"PBIRIM", "TL"}});
    // The display text of BAKIYE is the formatted amount followed by the row's currency code.
    rows->setDisplay(QStringLiteral("BAKIYE"), [](const MapDataSet& s, int row) -> QString {
        return FormatFloat(QStringLiteral("#,##0.00"), s.value(row, QStringLiteral("BAKIYE"))) +
               u' ' + s.value(row, QStringLiteral("PBIRIM")).toString();
    });
    engine->registerDataSet(QStringLiteral("CariKart"), rows);
    ASSERT_TRUE(LayoutColumns(*engine, QStringLiteral("CariKart"),
                              {column(0, true, "KOD", 2), column(1, true, "BORC", 3, "#,##0.00"),
                               column(2, true, "BAKIYE", 3, "#,##0.00", true)}));
    const auto report = engine->prepare();
    QStringList cells;
    // Only text items whose top lies between 57 and 68 mm are kept; the test takes these as the
    // cells of the two data rows.
    for (const PreparedItem& item : report->pages[0].items) {
        const auto* text = std::get_if<PreparedText>(&item);
        if (text && text->rect.top() > mmToPx(57) && text->rect.top() < mmToPx(68))
            cells << text->text;
    }
    // A zero BORC under "#,##0.00" prints empty. BAKIYE's zero still prints "0,00 TL" because its
    // display text is used. Amounts use a dot for thousands and a comma for decimals.
    EXPECT_EQ(cells, QStringList({"A", "", "1.234,50 USD", "B", "12,50", "0,00 TL"}));
}

// Guards against the stored form changing: element order, the decimal comma, the texts of
// Align and the flags, so layouts saved earlier keep loading.
TEST(ColumnsXml, RoundTripsInTheStoredForm) {
    // Align 0, 1 and 2 are stored as left, right and center. The second header holds '&', '<' and
    // '>' to test escaping.
    const TKolonArray columns = {
        TKolon{0, true, "KOD", "Kod", 1.7, 0, "", false},
        TKolon{3, false, "BAKIYE", "Bakiye & <Net>", 2.8, 1, "#,##0.00", true},
        TKolon{7, true, "STARIH", "Son İşlem", 0, 2, "dd.mm.yyyy", false}};
    const QString xml = ColumnsToXml(columns);
    EXPECT_TRUE(xml.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")));
    EXPECT_TRUE(xml.contains(QStringLiteral(
        "<Reports version=\"1.0\">\n  <Columns>\n    <Column idx=\"0\">\n      <Status>1</Status>\n"
        "      <Field>KOD</Field>\n      <Header>Kod</Header>\n      <Width>1,7</Width>\n"
        "      <Align>left</Align>\n      <Format></Format>\n      <GetText>0</GetText>\n")))
        << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<Align>right</Align>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<Align>center</Align>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<Header>Bakiye &amp; &lt;Net&gt;</Header>")));
    // Reading the written text back must give equal columns, including the Turkish characters and
    // the escaped header.
    EXPECT_EQ(ColumnsFromXml(xml), columns);
}

// Guards against a damaged or hand-edited stored layout breaking the printout.
TEST(ColumnsXml, ReadsTolerantly) {
    // Empty or blank-only input gives no columns rather than an error.
    EXPECT_TRUE(ColumnsFromXml(QString()).isEmpty());
    EXPECT_TRUE(ColumnsFromXml(QStringLiteral("   \n ")).isEmpty());
    // Each case here is read loosely. idx "x" reads as 0, and Status "true" is not "1", so it
    // reads as false. Width "abc" reads as 0, Align is matched regardless of case, and unknown
    // elements are skipped. The column cut off at the end is dropped, which leaves three.
    const QString odd = QStringLiteral(
        "<Reports><Columns>"
        "<Column idx=\"x\"><Status>true</Status><Field>A</Field><Width>abc</Width>"
        "<Align>RIGHT</Align><GetText>1</GetText><Extra>?</Extra></Column>"
        "<Column idx=\"4\"><Width>1.7</Width><Align>middle</Align></Column>"
        "<Column idx=\"5\"><Status>1</Status><Width>2,25</Width><Align>Center</Align></Column>"
        "<Column idx=\"6\"><Status>1</Status><Field>CUT");
    const TKolonArray c = ColumnsFromXml(odd);
    ASSERT_EQ(c.size(), 3);
    EXPECT_EQ(c[0].idx, 0);
    EXPECT_FALSE(c[0].Status);
    EXPECT_EQ(c[0].Field, QStringLiteral("A"));
    EXPECT_EQ(c[0].Width, 0.0);
    EXPECT_EQ(c[0].Align, 1);
    EXPECT_TRUE(c[0].GetText);
    EXPECT_EQ(c[1].idx, 4);
    // "1.7" reads as 0 and the unknown Align "middle" falls back to 0 (left).
    EXPECT_EQ(c[1].Width, 0.0); // a dot is not the decimal separator here
    EXPECT_EQ(c[1].Align, 0);
    EXPECT_TRUE(c[1].Header.isEmpty());
    EXPECT_DOUBLE_EQ(c[2].Width, 2.25);
    EXPECT_EQ(c[2].Align, 2);
}

} // namespace
