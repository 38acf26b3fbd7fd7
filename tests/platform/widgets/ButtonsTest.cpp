#include "platform/widgets/Buttons.h"
#include "platform/widgets/Look.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPixmap>

using namespace velor::widgets;

struct HintCase {
    const char* caption;
    QKeySequence key;
    const char* expected;
};

// Guards the hint convention every window relies on, including the key names users read.
TEST(HintText, NamesTheKeyAfterTheCaption) {
    const HintCase cases[] = {
        {"Onayla", QKeySequence(Qt::CTRL | Qt::Key_O), "Onayla ( Ctrl+O )"},
        {"Kapat", QKeySequence(Qt::Key_Escape), "Kapat ( Esc )"},
        {"Hesap Hareketleri", QKeySequence(Qt::Key_Return), "Hesap Hareketleri ( Enter )"},
        {"Seç", QKeySequence(Qt::Key_Enter), "Seç ( Enter )"},
        {"Detaylı Ara", QKeySequence(Qt::CTRL | Qt::Key_F3), "Detaylı Ara ( Ctrl+F3 )"},
        {"Geri", QKeySequence(Qt::Key_Backspace), "Geri ( Backspace )"},
        {"Yardım", QKeySequence(Qt::Key_F1), "Yardım ( F1 )"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HintText(QString::fromUtf8(c.caption), c.key), QString::fromUtf8(c.expected))
            << c.expected;
}

// Guards the "#" line break of hints such as the password-reset link's.
TEST(SetHint, TurnsHashIntoLineBreak) {
    Button b(QStringLiteral("Şifremi Unuttum ?"));
    b.setHint(QStringLiteral("Yeniden şifre oluşturmak için#buraya tıklayın."));
    EXPECT_EQ(b.toolTip(), QStringLiteral("Yeniden şifre oluşturmak için\nburaya tıklayın."));
}

namespace {

QColor centrePixel(QWidget& w) {
    const QImage img = w.grab().toImage();
    return img.pixelColor(img.width() / 2, 3);
}

} // namespace

// Guards the accent style: the main action must take the look's highlight colour from the one
// style sheet, and follow an accent change.
TEST(Button, AccentTakesTheHighlightColour) {
    ApplyLook(false, 0);
    Button b(QStringLiteral("Onayla"));
    b.resize(120, 32);
    b.setAccent(true);
    EXPECT_TRUE(b.isAccent());
    EXPECT_EQ(centrePixel(b), LookPalette(false, 0).color(QPalette::Highlight));
    ApplyLook(false, 2);
    EXPECT_EQ(centrePixel(b), LookPalette(false, 2).color(QPalette::Highlight));
    b.setAccent(false);
    EXPECT_NE(centrePixel(b), LookPalette(false, 2).color(QPalette::Highlight));
    ApplyLook(false, 0);
}

// Guards pictures following the look: a button keeps its icon object across a look change,
// yet must draw the dark variant afterwards.
TEST(ImageButton, PictureFollowsTheLook) {
    ApplyLook(false, 0);
    ImageButton b(QStringLiteral("print"), QStringLiteral("Yazdır ( Ctrl+Y )"));
    ASSERT_FALSE(b.icon().isNull());
    const QImage light = b.icon().pixmap(24, 24).toImage();
    ApplyLook(true, 0);
    const QImage dark = b.icon().pixmap(24, 24).toImage();
    ApplyLook(false, 0);
    EXPECT_NE(light, dark);
    EXPECT_EQ(b.toolTip(), QStringLiteral("Yazdır ( Ctrl+Y )"));
}

// Guards against a picture name without a file: every name the screens use must resolve in
// both looks.
TEST(Picture, EveryNamedPictureExistsInBothLooks) {
    const char* names[] = {"cari",       "kasa",     "banka",  "hatirlatma",    "rapor",
                           "kapat",      "yardim",   "new",    "edit",          "delete",
                           "print",      "refresh",  "search", "search-detail", "notes",
                           "bell",       "back",     "menu",   "note-state",    "reminder-state",
                           "loading",    "dropdown", "clear",  "calendar",      "clock",
                           "calculator", "company",  "tools",  "theme",         "logo-wide"};
    for (const char* n : names) {
        for (const bool dark : {false, true}) {
            QImage img(24, 24, QImage::Format_ARGB32);
            img.fill(Qt::transparent);
            QPainter p(&img);
            ApplyLook(dark, 0);
            Picture(QString::fromLatin1(n)).paint(&p, img.rect());
            p.end();
            bool drawn = false;
            for (int y = 0; y < img.height() && !drawn; ++y)
                for (int x = 0; x < img.width() && !drawn; ++x)
                    drawn = qAlpha(img.pixel(x, y)) > 0;
            EXPECT_TRUE(drawn) << n << (dark ? " dark" : " light");
        }
    }
    ApplyLook(false, 0);
    EXPECT_FALSE(ProgramIcon().pixmap(32, 32).isNull());
}

// Guards the nine-colour palette: screens paint marks and balances with these exact values.
TEST(ThemePalette, NineEntriesPerLook) {
    const ThemePalette light = ThemePalette::forLook(false);
    const ThemePalette dark = ThemePalette::forLook(true);
    EXPECT_EQ(light.entry(1), QColor(246, 246, 246));
    EXPECT_EQ(dark.entry(1), QColor(32, 32, 32));
    EXPECT_EQ(light.entry(2), QColor(220, 30, 30));
    EXPECT_EQ(dark.entry(3), QColor(0, 128, 255));
    EXPECT_EQ(dark.entry(5), QColor(85, 80, 25));
    EXPECT_EQ(light.mark(1), QColor(227, 36, 43));
    EXPECT_EQ(dark.mark(4), QColor(191, 90, 242));
    EXPECT_FALSE(light.mark(0).isValid());
    EXPECT_FALSE(light.entry(10).isValid());
    ApplyLook(true, 1);
    EXPECT_TRUE(DarkLook());
    EXPECT_EQ(CurrentThemePalette().entry(4), QColor(0, 180, 0));
    ApplyLook(false, 0);
    EXPECT_EQ(CurrentThemePalette().entry(4), QColor(0, 149, 0));
}
