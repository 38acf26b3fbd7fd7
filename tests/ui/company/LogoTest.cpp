#include "ui/company/Logo.h"
#include "core/CommonUtils.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

namespace velor::company::test {
namespace {

QImage filled(int width, int height, QColor colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// The columns (x) or rows (y) of the logo that hold the picture and not the white ground.
struct Span {
    int first;
    int last;
};
Span pictureRows(const QImage& logo, int x) {
    Span s{-1, -1};
    for (int y = 0; y < logo.height(); ++y) {
        if (logo.pixelColor(x, y) != QColor(Qt::white)) {
            if (s.first < 0)
                s.first = y;
            s.last = y;
        }
    }
    return s;
}
Span pictureColumns(const QImage& logo, int y) {
    Span s{-1, -1};
    for (int x = 0; x < logo.width(); ++x) {
        if (logo.pixelColor(x, y) != QColor(Qt::white)) {
            if (s.first < 0)
                s.first = x;
            s.last = x;
        }
    }
    return s;
}

// Guards against the wrong ratio, a missing enlargement, rounding other than half to even, or
// the picture put anywhere but the right edge and the vertical middle.
TEST(Logo, PlacementScalesByTheSmallerRatio) {
    struct Case {
        QSize source;
        QRect drawn;
    };
    const Case cases[] = {
        {{400, 70}, {0, 17, 200, 35}},   // halved: 200 × 35, 17 from the top
        {{100, 100}, {130, 0, 70, 70}},  // enlarged to 70 × 70 at the right edge
        {{200, 70}, {0, 0, 200, 70}},    // the ideal size stays
        {{397, 140}, {2, 0, 198, 70}},   // 198.5 rounds to the even 198
        {{399, 140}, {0, 0, 200, 70}},   // 199.5 rounds to the even 200
        {{1000, 100}, {0, 25, 200, 20}}, // wide: (70 − 20) / 2
        {{20, 7}, {0, 0, 200, 70}},      // small and of the logo's shape: ten times
        {{10, 1000}, {199, 0, 1, 70}},   // 0.7 pixels wide still draws one column
    };
    for (const Case& c : cases)
        EXPECT_EQ(LogoPlacement(c.source), c.drawn) << c.source.width() << "x" << c.source.height();
    EXPECT_TRUE(LogoPlacement({}).isNull());
}

// Guards against a logo of another size or depth, and against the picture drawn outside its
// place (or the ground not white), checked pixel by pixel.
TEST(Logo, RenderedPictureCoversExactlyItsPlace) {
    const QImage wide = RenderLogo(filled(400, 70, Qt::red));
    ASSERT_EQ(wide.size(), QSize(LogoWidth, LogoHeight));
    EXPECT_EQ(wide.format(), QImage::Format_RGB888);
    for (const int x : {0, 100, 199}) {
        const Span rows = pictureRows(wide, x);
        EXPECT_EQ(rows.first, 17) << x;
        EXPECT_EQ(rows.last, 51) << x;
    }
    EXPECT_EQ(wide.pixelColor(100, 30), QColor(Qt::red));

    const QImage square = RenderLogo(filled(100, 100, Qt::blue));
    for (const int y : {0, 35, 69}) {
        const Span columns = pictureColumns(square, y);
        EXPECT_EQ(columns.first, 130) << y;
        EXPECT_EQ(columns.last, 199) << y;
    }
    EXPECT_EQ(square.pixelColor(160, 35), QColor(Qt::blue));
    EXPECT_EQ(square.pixelColor(129, 35), QColor(Qt::white));

    // A transparent picture shows the white ground, not black.
    QImage clear(50, 50, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    EXPECT_EQ(RenderLogo(clear).pixelColor(180, 35), QColor(Qt::white));
    EXPECT_TRUE(RenderLogo(QImage()).isNull());
}

// Guards against a logo the printouts cannot read: a JPEG of exactly 200 × 70 within the size
// bound, keeping its colours.
TEST(Logo, EncodedAsJpegOfTheLogoSize) {
    const std::optional<QByteArray> jpeg = EncodeLogo(RenderLogo(filled(400, 70, Qt::red)));
    ASSERT_TRUE(jpeg.has_value());
    EXPECT_LE(jpeg->size(), MaxLogoBytes);
    EXPECT_TRUE(jpeg->startsWith("\xFF\xD8"));
    const QImage back = QImage::fromData(*jpeg, "JPEG");
    ASSERT_EQ(back.size(), QSize(200, 70));
    const QColor inside = back.pixelColor(100, 34);
    EXPECT_GT(inside.red(), 230);
    EXPECT_LT(inside.green(), 25);
    const QColor ground = back.pixelColor(100, 5);
    EXPECT_GT(ground.green(), 230);
}

// Guards against a "+" of the base64 text reaching the service as a blank, and against an
// empty logo sending anything but an empty value.
TEST(Logo, WireTextEscapesPlusAndIsEmptyWithoutALogo) {
    const QByteArray bytes("\xFB\xEF\xBE\xFB\xEF\xBE", 6); // "++++++++" in base64
    const QByteArray text = LogoWireText(bytes);
    EXPECT_FALSE(text.contains('+'));
    EXPECT_TRUE(text.contains("%2B"));
    QByteArray decoded = text;
    decoded.replace("%2B", "+");
    EXPECT_EQ(Base64Decode(decoded), bytes);
    EXPECT_TRUE(LogoWireText({}).isEmpty());
}

} // namespace
} // namespace velor::company::test
