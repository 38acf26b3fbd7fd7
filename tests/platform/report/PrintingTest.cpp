#include "Fixtures.h"

#include "platform/report/Printing.h"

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

} // namespace
