#include "Fixtures.h"

#include "platform/report/Printing.h"

#include <QPageLayout>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace velor::report;

namespace {

// Guards against the page range box printing the wrong pages for what users type.
TEST(PageRange, ReadsTheWaysUsersWriteRanges) {
    const std::pair<const char*, std::vector<int>> cases[] = {
        {"", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        {"1-5,8,11-13", {1, 2, 3, 4, 5, 8, 11, 12, 13}},
        {" 3 ", {3}},
        {"13-11", {11, 12, 13}},
        {"14-", {14, 15}},
        {"-2", {1, 2}},
        {"2,2,1-3", {2, 1, 3}},
        {"0,16,99-120", {}},
        {"1-x,4", {4}},
        {",,5,", {5}},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(ParsePageRange(QString::fromUtf8(text), 15), expected) << text;
}

// Guards against copies and ranges being ignored when the printer cannot make copies itself.
TEST(Printing, PrintsTheRangeAsManyTimesAsAsked) {
    QTemporaryDir dir;
    auto engine = test::makeListEngine(150);
    const auto report = engine->prepare();
    ASSERT_GE(report->pageCount(), 3);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString file = dir.filePath(QStringLiteral("print.pdf"));
    printer.setOutputFileName(file);
    QString error;
    ASSERT_TRUE(PrintReport(*report, printer, QStringLiteral("1,3"), 2, &error))
        << error.toStdString();
    const auto info = test::runTool(QStringLiteral("pdfinfo"), {file});
    ASSERT_TRUE(info);
    EXPECT_TRUE(QString::fromUtf8(*info).contains(QRegularExpression("Pages:\\s+4")));
    const QString text =
        QString::fromUtf8(*test::runTool(QStringLiteral("pdftotext"), {file, QStringLiteral("-")}));
    EXPECT_EQ(text.count(QStringLiteral("Sayfa 3 / ")), 2);
    EXPECT_EQ(text.count(QStringLiteral("Sayfa 2 / ")), 0);
    // A range outside the report prints nothing and says so.
    EXPECT_FALSE(PrintReport(*report, printer, QStringLiteral("90"), 1, &error));
    EXPECT_FALSE(error.isEmpty());
}

// Guards against the A5 receipt reaching the printer as a custom upright page the driver may
// not feed, instead of A5 turned on its side.
TEST(Printing, PagesGoToThePrinterAsTheirStandardPaperTurned) {
    struct Case {
        double widthMm, heightMm;
        QPageSize::PageSizeId id;
        QPageLayout::Orientation orientation;
    };
    const Case cases[] = {
        {210, 148, QPageSize::A5, QPageLayout::Landscape},
        {210, 297, QPageSize::A4, QPageLayout::Portrait},
        {297, 210, QPageSize::A4, QPageLayout::Landscape},
        {80, 297, QPageSize::Custom, QPageLayout::Portrait},
    };
    for (const Case& c : cases) {
        PreparedPage page;
        page.widthMm = c.widthMm;
        page.heightMm = c.heightMm;
        const QPageLayout layout = PageLayoutOf(page);
        SCOPED_TRACE(testing::Message() << c.widthMm << " x " << c.heightMm);
        EXPECT_EQ(layout.pageSize().id(), c.id);
        EXPECT_EQ(layout.orientation(), c.orientation);
        const QSizeF full = layout.fullRect(QPageLayout::Millimeter).size();
        EXPECT_NEAR(full.width(), c.widthMm, 0.5);
        EXPECT_NEAR(full.height(), c.heightMm, 0.5);
    }
}

} // namespace
