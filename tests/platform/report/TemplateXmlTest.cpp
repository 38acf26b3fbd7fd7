/*
 * Tests the XML template format in four ways: writing a report and reading it back, lengths with
 * units, refusal of broken input with a readable error, and the report model's name index for
 * created, deleted and cloned objects. When ReadTemplate refuses input, it returns an empty result
 * and fills the error text. WriteTemplate is checked to give the same bytes for a template it has
 * loaded.
 */
#include "Fixtures.h"

#include "platform/report/TemplateXml.h"
#include "platform/report/Units.h"

#include <gtest/gtest.h>

using namespace velor::report;

namespace {

// Guards against the writer and reader disagreeing: a saved template must load back the same.
TEST(TemplateXml, WriteReadWriteIsStable) {
    Report original = test::makeListReport();
    original.setScript(QStringLiteral("list"));
    Memo* m = original.memo(QStringLiteral("RowTutar"));
    m->style().fill = QColor(90, 90, 90);
    m->style().frame.right = true;
    m->style().frame.color = Qt::white;
    m->style().cornerRadius = mmToPx(1.5);
    m->bindField(QStringLiteral("Rows"), QStringLiteral("TUTAR"), true);
    // Writing the loaded copy must give the same bytes as this first write, so any attribute the
    // reader drops or changes shows up as a difference.
    const QByteArray first = WriteTemplate(original);
    QString error;
    const auto loaded = ReadTemplate(first, &error);
    ASSERT_TRUE(loaded) << error.toStdString();
    EXPECT_EQ(WriteTemplate(*loaded), first);
    const Memo* back = loaded->memo(QStringLiteral("RowTutar"));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->style(), m->style());
    EXPECT_TRUE(back->useDisplayText());
    EXPECT_EQ(back->format().pattern(), QStringLiteral("#,##0.00"));
    EXPECT_NEAR(back->geometry().left(), m->geometry().left(), 0.01);
    EXPECT_EQ(loaded->script(), QStringLiteral("list"));
    EXPECT_TRUE(loaded->findBand(QStringLiteral("ReportSummary1"))->printAtBottom());
}

// Guards against unit suffixes being ignored (a "0.8cm" band 0.8 mm high).
TEST(TemplateXml, LengthsAcceptUnits) {
    // Bare numbers on the memo are millimetres and px lengths are kept as they are. 0.8cm is 8 mm,
    // which at 96 px per inch is 8 / 25.4 * 96 = 30.236 px.
    const QByteArray xml = R"(<Report name="U"><Page width="80" height="297" left="0" top="7"
        right="0" bottom="0"><Band type="MasterData" name="B" height="0.8cm">
        <Memo name="A" left="5" top="30.236px" width="1in" height="12pt" frameWidth="2">x</Memo>
        </Band></Page></Report>)";
    QString error;
    const auto r = ReadTemplate(xml, &error);
    // "1in" is not a unit we read: the whole template is refused with the line.
    EXPECT_FALSE(r);
    EXPECT_TRUE(error.contains(QStringLiteral("line"))) << error.toStdString();

    QByteArray fixed = xml;
    fixed.replace("1in", "25.4mm");
    // With the width given as 25.4 mm, one inch, it reads as 96 px, and 12pt reads as 12 / 72 * 96
    // = 16 px.
    const auto ok = ReadTemplate(fixed, &error);
    ASSERT_TRUE(ok) << error.toStdString();
    EXPECT_NEAR(ok->findBand("B")->height(), 30.236, 0.01);
    const Memo* a = ok->memo("A");
    EXPECT_NEAR(a->geometry().left(), mmToPx(5), 0.001);
    EXPECT_NEAR(a->geometry().top(), 30.236, 0.001);
    EXPECT_NEAR(a->geometry().width(), 96.0, 0.001);
    EXPECT_NEAR(a->geometry().height(), 16.0, 0.001);
    EXPECT_DOUBLE_EQ(a->style().frame.width, 2.0); // line widths default to pixels
    // Page margins are not converted to pixels: the top margin of 7 reads back as 7.
    EXPECT_DOUBLE_EQ(ok->pages().front()->topMargin(), 7.0);
}

// Guards against broken templates loading half-way instead of failing clearly.
TEST(TemplateXml, RefusesWhatIsNotATemplate) {
    // Each input is paired with a piece of text that its error must contain. The last input is not
    // even well-formed XML, and its error names the line.
    const std::pair<const char*, const char*> cases[] = {
        {"<Other/>", "not a report"},
        {"<Report name='x'></Report>", "no page"},
        {"<Report><Page><Band type='Nope' name='b'/></Page></Report>", "unknown band type"},
        {"<Report><Page><Band type='Child' name='b'><Memo name='b'/></Band></Page></Report>",
         "used twice"},
        {"<Report><Page><Band type='Child' name='b'><Memo name='m' fill='#zz'/></Band></Page>"
         "</Report>",
         "bad colour"},
        {"<Report><Page>", "line"},
    };
    for (const auto& [xml, expected] : cases) {
        QString error;
        EXPECT_FALSE(ReadTemplate(QByteArray(xml), &error)) << xml;
        EXPECT_TRUE(error.contains(QString::fromUtf8(expected)))
            << xml << " -> " << error.toStdString();
    }
}

// Guards against the name index going stale when objects are created and deleted at run time.
TEST(TemplateModel, ObjectsAreAddressableByName) {
    Report r = test::makeListReport();
    Band* data = r.findBand(QStringLiteral("MasterData1"));
    ASSERT_NE(data, nullptr);
    EXPECT_NE(r.createMemo(*data, QStringLiteral("col_D0")), nullptr);
    EXPECT_NE(r.createMemo(*data, QStringLiteral("col_D1")), nullptr);
    // A name already in use refuses the new memo with a null result, including when a band holds
    // that name.
    EXPECT_EQ(r.createMemo(*data, QStringLiteral("col_D1")), nullptr); // names are unique
    EXPECT_EQ(r.createMemo(*data, QStringLiteral("PageHeader1")), nullptr);
    // Both memos made above go, and their names become free again for createMemo.
    EXPECT_EQ(r.deleteObjects(*data, QStringLiteral("col_")), 2);
    EXPECT_EQ(r.findObject(QStringLiteral("col_D0")), nullptr);
    EXPECT_NE(r.createMemo(*data, QStringLiteral("col_D0")), nullptr);
    EXPECT_TRUE(r.deleteObject(QStringLiteral("RowKod")));
    EXPECT_FALSE(r.deleteObject(QStringLiteral("RowKod")));
    // A clone is independent and keeps its own index.
    Report copy = r.clone();
    // The copy's memos point to the copy's own bands, and a change in the copy leaves the
    // original's text as it was.
    copy.memo(QStringLiteral("MemoTitle"))->setText(QStringLiteral("changed"));
    EXPECT_EQ(r.memo(QStringLiteral("MemoTitle"))->text(), QStringLiteral("LİSTE BAŞLIĞI"));
    EXPECT_EQ(copy.memo(QStringLiteral("col_D0"))->band(), copy.findBand("MasterData1"));
}

} // namespace
