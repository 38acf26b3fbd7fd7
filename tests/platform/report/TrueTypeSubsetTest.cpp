#include "platform/report/TrueTypeSubset.h"
#include "platform/report/TextLayout.h"

#include <QPainterPath>
#include <QRawFont>

#include <gtest/gtest.h>

using namespace velor::report;

namespace {

// Guards against a subset that PDF readers cannot load, that loses the outlines of used
// glyphs (including the parts of composite ones such as "Ş" or "İ"), or that keeps every
// outline and makes each export megabytes large.
TEST(TrueTypeSubset, KeepsOnlyTheUsedOutlinesUnderTheirIds) {
    const QRawFont font = QRawFont::fromFont(ResolveFont(FontSpec{}));
    ASSERT_TRUE(font.isValid());
    const QByteArray whole = font.fontTable("glyf");
    ASSERT_FALSE(whole.isEmpty()) << "the test needs a TrueType-outlined font";
    const QList<quint32> used = font.glyphIndexesForString(QStringLiteral("ŞİĞ1"));
    const QList<quint32> unused = font.glyphIndexesForString(QStringLiteral("Zx"));
    const QByteArray subset = SubsetTrueType(font, {used.begin(), used.end()});
    ASSERT_FALSE(subset.isEmpty());
    EXPECT_LT(subset.size(), whole.size() / 5);
    // Glyph ids above the last used one are gone, so the font ends there.
    EXPECT_TRUE(QRawFont(subset, 20)
                    .pathForGlyph(*std::max_element(used.begin(), used.end()) + 1)
                    .isEmpty());

    const QRawFont loaded(subset, 20);
    ASSERT_TRUE(loaded.isValid());
    for (const quint32 g : used)
        EXPECT_FALSE(loaded.pathForGlyph(g).isEmpty()) << g;
    for (const quint32 g : unused)
        EXPECT_TRUE(loaded.pathForGlyph(g).isEmpty()) << g;
    // Same outline as in the whole font.
    QRawFont original(font);
    original.setPixelSize(20);
    EXPECT_EQ(loaded.pathForGlyph(used[0]).boundingRect(),
              original.pathForGlyph(used[0]).boundingRect());

    const TrueTypeMetrics m = ReadTrueTypeMetrics(font);
    EXPECT_TRUE(m.valid);
    EXPECT_GT(m.ascent, 0);
    EXPECT_LT(m.descent, 0);
    EXPECT_FALSE(m.postScriptName.contains(' '));
}

} // namespace
