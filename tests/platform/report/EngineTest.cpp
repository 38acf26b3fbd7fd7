#include "Fixtures.h"

#include "platform/report/Script.h"
#include "platform/report/Units.h"

#include <gtest/gtest.h>

using namespace velor::report;
using velor::Amount;

namespace {

const PreparedText* findText(const PreparedReport& r, int page, const QString& start) {
    for (const PreparedItem& item : r.pages[page].items) {
        if (const auto* t = std::get_if<PreparedText>(&item); t && t->text.startsWith(start))
            return t;
    }
    return nullptr;
}

int countTexts(const PreparedReport& r, const QString& start) {
    int n = 0;
    for (int p = 0; p < r.pageCount(); ++p) {
        for (const PreparedItem& item : r.pages[p].items) {
            if (const auto* t = std::get_if<PreparedText>(&item); t && t->text.startsWith(start))
                ++n;
        }
    }
    return n;
}

// Guards against rows running into the page footer, headers not repeating, the title
// repeating, and page numbers printed before the page count was known.
TEST(Engine, BreaksPagesAboveTheFooterWithFinalPageNumbers) {
    auto engine = test::makeListEngine(150);
    const auto report = engine->prepare();
    ASSERT_GE(report->pageCount(), 3);
    const int pages = report->pageCount();
    const double footerTop = mmToPx(297 - 10) - mmToPx(6);
    EXPECT_EQ(countTexts(*report, QStringLiteral("LİSTE BAŞLIĞI")), 1);
    EXPECT_EQ(countTexts(*report, QStringLiteral("K0")), 150);
    for (int p = 0; p < pages; ++p) {
        EXPECT_NE(findText(*report, p, QStringLiteral("Kod")), nullptr) << "header on page " << p;
        const PreparedText* number = findText(*report, p, QStringLiteral("Sayfa"));
        ASSERT_NE(number, nullptr);
        EXPECT_EQ(number->text, QStringLiteral("Sayfa %1 / %2").arg(p + 1).arg(pages));
        EXPECT_NEAR(number->rect.top(), footerTop, 0.01);
        for (const PreparedItem& item : report->pages[p].items) {
            const auto* t = std::get_if<PreparedText>(&item);
            if (t && t->text.startsWith(u'K') && t->text.size() == 5) {
                EXPECT_LE(t->rect.bottom(), footerTop + 0.01) << t->text.toStdString();
            }
        }
    }
    // The summary sits on the last page right above the page footer.
    const PreparedText* bottom = findText(*report, pages - 1, QStringLiteral("ALT BİLGİ"));
    ASSERT_NE(bottom, nullptr);
    EXPECT_NEAR(bottom->rect.bottom(), footerTop, 0.01);
    EXPECT_EQ(countTexts(*report, QStringLiteral("ALT BİLGİ")), 1);
}

// Guards against sums drifting (floating point) and against the footer's sum missing rows.
TEST(Engine, SumsAreExactOverAllRows) {
    auto engine = test::makeListEngine(1000);
    const auto report = engine->prepare();
    // 1.2345 * (1 + ... + 1000) = 618 -> 1.2345 * 500500 = 617867.25
    EXPECT_EQ(countTexts(*report, QStringLiteral("Toplam 617.867,25")), 1)
        << report->plainText().right(300).toStdString();
}

// Guards against a summary that no longer fits being drawn over the data or off the page.
TEST(Engine, SummaryWithoutRoomMovesToANewPage) {
    auto engine = test::makeListEngine(3);
    engine->report().findBand(QStringLiteral("ReportSummary1"))->setHeight(mmToPx(240));
    const auto report = engine->prepare();
    ASSERT_EQ(report->pageCount(), 2);
    EXPECT_EQ(findText(*report, 0, QStringLiteral("ALT BİLGİ")), nullptr);
    const PreparedText* bottom = findText(*report, 1, QStringLiteral("ALT BİLGİ"));
    ASSERT_NE(bottom, nullptr);
    EXPECT_EQ(findText(*report, 1, QStringLiteral("Sayfa"))->text, QStringLiteral("Sayfa 2 / 2"));
}

// Guards against long texts overlapping the next row, and objects under a growing memo
// staying where they were.
TEST(Engine, StretchingBandsGrowWithTheirTextAndShiftWhatIsBelow) {
    auto engine = test::makeListEngine(2);
    Report& r = engine->report();
    Band* data = r.findBand(QStringLiteral("MasterData1"));
    Memo* below = r.createMemo(*data, QStringLiteral("Below"));
    below->setGeometry(QRectF(mmToPx(31), mmToPx(5), mmToPx(40), mmToPx(4)));
    below->setText(QStringLiteral("ALTINDA"));
    data->setHeight(mmToPx(9));
    auto rows = test::makeRows(2);
    rows->setValue(0, QStringLiteral("UNVAN"),
                   Value(QStringLiteral("Çok uzun bir unvan ki bir satıra sığmaz, ikinci ve "
                                        "üçüncü satıra da taşar; Ltd. Şti. Ticaret Sanayi")));
    engine->registerDataSet(QStringLiteral("Rows"), rows);
    r.memo(QStringLiteral("RowUnvan"))->setGeometry(QRectF(mmToPx(31), 0, mmToPx(40), mmToPx(5)));
    const auto report = engine->prepare();
    const PreparedText* first = findText(*report, 0, QStringLiteral("Çok uzun"));
    ASSERT_NE(first, nullptr);
    EXPECT_GE(first->text.count(u'\n'), 2);
    EXPECT_GT(first->rect.height(), mmToPx(5));
    const PreparedText* shifted = findText(*report, 0, QStringLiteral("ALTINDA"));
    ASSERT_NE(shifted, nullptr);
    EXPECT_NEAR(shifted->rect.top(), first->rect.bottom(), 0.01);
    const PreparedText* nextRow = findText(*report, 0, QStringLiteral("K0002"));
    ASSERT_NE(nextRow, nullptr);
    EXPECT_NEAR(nextRow->rect.top(), shifted->rect.bottom(), 0.01);
}

// A behaviour for the hook tests: renames the title, hides odd rows, counts pages.
class TestScript final : public ReportScript {
public:
    void onStart(ScriptContext& ctx) override {
        ctx.report().memo(QStringLiteral("MemoTitle"))->setText(QStringLiteral("HOOKED"));
    }
    void beforeBand(ScriptContext& ctx, Band& band) override {
        if (band.name() == u"MasterData1")
            band.setVisible(ctx.row() % 2 == 0);
        if (band.name() == u"ChildA")
            ctx.report().memo(QStringLiteral("MemoChild"))->setText(ctx.text("Rows", "KOD"));
    }
};

// Guards against hooks changing the caller's template, hidden rows being summed, and child
// bands being dropped with a hidden parent.
TEST(Engine, HooksWorkOnACopyAndChildBandsFollowTheirParent) {
    ScriptRegistry::add(QStringLiteral("engine-test"),
                        [] { return std::make_unique<TestScript>(); });
    auto engine = test::makeListEngine(4);
    Report& r = engine->report();
    r.setScript(QStringLiteral("engine-test"));
    Band* child = r.addBand(*r.pages().front(), BandType::Child, QStringLiteral("ChildA"));
    child->setHeight(mmToPx(4));
    Memo* m = r.createMemo(*child, QStringLiteral("MemoChild"));
    m->setGeometry(QRectF(mmToPx(150), 0, mmToPx(30), mmToPx(4)));
    r.findBand(QStringLiteral("MasterData1"))->setChild(QStringLiteral("ChildA"));

    const auto report = engine->prepare();
    EXPECT_EQ(countTexts(*report, QStringLiteral("HOOKED")), 1);
    EXPECT_EQ(r.memo(QStringLiteral("MemoTitle"))->text(), QStringLiteral("LİSTE BAŞLIĞI"));
    // Rows 1 and 3 print, rows 2 and 4 are hidden; the child prints after every row.
    EXPECT_EQ(countTexts(*report, QStringLiteral("Müşteri")), 2);
    EXPECT_EQ(countTexts(*report, QStringLiteral("K0")), 2 + 4);
    // Only printed rows are summed: 1.2345 + 3.7035.
    EXPECT_EQ(countTexts(*report, QStringLiteral("Toplam 4,94")), 1);
    // Preparing twice gives the same pages.
    EXPECT_EQ(engine->prepare()->plainText(), report->plainText());
}

// Guards against a missing data set or field crashing the preparation instead of printing
// empty and saying why.
TEST(Engine, UnknownNamesPrintEmptyWithWarnings) {
    auto engine = test::makeListEngine(2);
    Report& r = engine->report();
    r.memo(QStringLiteral("MemoTitle"))
        ->setText(QStringLiteral("[Firma.\"UNVAN\"]|[Rows.\"YOK\"]"));
    r.memo(QStringLiteral("MemoBottom"))->setText(QStringLiteral("[1 +]"));
    Band* extra =
        r.addBand(*r.pages().front(), BandType::MasterData, QStringLiteral("MasterData9"));
    extra->setDataSet(QStringLiteral("Nowhere"));
    const auto report = engine->prepare();
    EXPECT_EQ(findText(*report, 0, QStringLiteral("|"))->text, QStringLiteral("|"));
    const QString warnings = report->warnings.join(u'\n');
    EXPECT_TRUE(warnings.contains(QStringLiteral("Firma"))) << warnings.toStdString();
    EXPECT_TRUE(warnings.contains(QStringLiteral("YOK")));
    EXPECT_TRUE(warnings.contains(QStringLiteral("Nowhere")));
    EXPECT_TRUE(warnings.contains(QStringLiteral("MemoBottom")));
}

// Guards against bound memos ignoring the display-text flag, and spreadsheets losing numbers.
TEST(Engine, BoundMemosPrintValuesOrDisplayTextsAndKeepNumbers) {
    auto engine = test::makeListEngine(1);
    auto rows = test::makeRows(1);
    rows->setDisplay(QStringLiteral("TUTAR"), [](const MapDataSet& s, int row) -> QString {
        return s.value(row, QStringLiteral("TUTAR")).toString() + QStringLiteral(" TL  ");
    });
    engine->registerDataSet(QStringLiteral("Rows"), rows);
    Report& r = engine->report();
    Memo* value = r.memo(QStringLiteral("RowTutar"));
    value->bindField(QStringLiteral("Rows"), QStringLiteral("TUTAR"), false);
    Memo* text = r.memo(QStringLiteral("RowKod"));
    text->bindField(QStringLiteral("Rows"), QStringLiteral("TUTAR"), true);
    const auto report = engine->prepare();
    const PreparedText* asValue = findText(*report, 0, QStringLiteral("1,23"));
    ASSERT_NE(asValue, nullptr);
    EXPECT_EQ(asValue->text, QStringLiteral("1,23"));
    EXPECT_TRUE(asValue->numeric);
    EXPECT_EQ(asValue->decimals, 2);
    EXPECT_DOUBLE_EQ(asValue->number, 1.2345);
    const PreparedText* asText = findText(*report, 0, QStringLiteral("1.2345"));
    ASSERT_NE(asText, nullptr);
    EXPECT_EQ(asText->text, QStringLiteral("1.2345 TL")); // trimmed
    EXPECT_FALSE(asText->numeric);
    EXPECT_FALSE(findText(*report, 0, QStringLiteral("Sayfa"))->numeric);
}

// Guards against [Date] and [Time] ignoring the clock and a group header printing without rows.
TEST(Engine, ClockAndEmptyGroups) {
    auto engine = test::makeListEngine(0);
    engine->report().memo(QStringLiteral("MemoTitle"))->setText(QStringLiteral("[Date] [Time]"));
    engine->report()
        .memo(QStringLiteral("MemoTitle"))
        ->setFormat(DisplayFormat(DisplayFormat::Kind::DateTime, QStringLiteral("dd.mm.yyyy")));
    const auto report = engine->prepare();
    ASSERT_EQ(report->pageCount(), 1);
    EXPECT_NE(findText(*report, 0, QStringLiteral("05.03.2024")), nullptr);
    EXPECT_EQ(findText(*report, 0, QStringLiteral("Toplam")), nullptr);
}

} // namespace
