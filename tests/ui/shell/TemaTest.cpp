// Themes: the look a mode gives by the time of day, both looks with all four accents on every
// widget, the skin variants, and "Tema Ayarları".

#include "ui/shell/Tema.h"

#include "platform/widgets/Buttons.h"
#include "platform/widgets/Look.h"
#include "tests/ui/shell/DialogFixture.h"
#include "ui/shell/Theme.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

namespace {

const QString Section = QStringLiteral("THEME");

class TemaTest : public velor::test::MainWindowTest {
protected:
    void setTime(const QTime& time) {
        m_main->setClock([time] { return QDateTime(QDate(2024, 5, 6), time); });
    }
};

struct BoundaryCase {
    int mode;
    QTime time;
    bool dark;
};

// Guards against the automatic look switching on the wrong side of 07:00:00 and 19:00:00,
// and against the fixed modes following the clock.
TEST_F(TemaTest, AutomaticModeIsLightOnlyStrictlyBetweenSevenAndNineteen) {
    const BoundaryCase cases[] = {
        {0, QTime(0, 0, 0), true},  {0, QTime(6, 59, 59), true},  {0, QTime(7, 0, 0), true},
        {0, QTime(7, 0, 1), false}, {0, QTime(12, 0, 0), false},  {0, QTime(18, 59, 59), false},
        {0, QTime(19, 0, 0), true}, {0, QTime(23, 59, 59), true}, {1, QTime(3, 0, 0), false},
        {1, QTime(7, 0, 0), false}, {2, QTime(12, 0, 0), true},   {2, QTime(7, 0, 1), true},
    };
    for (const BoundaryCase& c : cases) {
        setTime(c.time);
        m_main->ApplyTheme(c.mode, 0, false);
        const std::string at = c.time.toString().toStdString() + " mode " + std::to_string(c.mode);
        EXPECT_EQ(m_main->DarkLook, c.dark) << at;
        EXPECT_EQ(velor::widgets::DarkLook(), c.dark) << at;
        EXPECT_EQ(QApplication::palette().color(QPalette::Window),
                  velor::widgets::LookPalette(c.dark, 0).color(QPalette::Window))
            << at;
    }
}

// Guards against a look or accent that does not reach the application, widgets made before
// the change, or the nine colours the screens paint with.
TEST_F(TemaTest, BothLooksWithEveryAccentReachEveryWidget) {
    QLineEdit before;
    for (const bool dark : {false, true}) {
        for (int colour = 0; colour < 4; ++colour) {
            m_main->ApplyTheme(dark ? 2 : 1, colour, false);
            const QPalette expected = velor::widgets::LookPalette(dark, colour);
            QLineEdit after;
            for (const QWidget* w :
                 {static_cast<const QWidget*>(&before), static_cast<const QWidget*>(&after),
                  static_cast<const QWidget*>(m_main.get())}) {
                EXPECT_EQ(w->palette().color(QPalette::Highlight),
                          expected.color(QPalette::Highlight))
                    << dark << colour;
                EXPECT_EQ(w->palette().color(QPalette::Base), expected.color(QPalette::Base))
                    << dark << colour;
            }
            EXPECT_EQ(velor::widgets::LookAccent(), colour);
            const velor::widgets::ThemePalette nine = velor::widgets::ThemePalette::forLook(dark);
            for (int entry = 1; entry <= 9; ++entry)
                EXPECT_EQ(velor::shell::ThemeColours().entry(entry), nine.entry(entry))
                    << dark << colour << entry;
        }
    }
    // Spot checks against the published values of both looks.
    m_main->ApplyTheme(1, 0, false);
    EXPECT_EQ(velor::shell::ThemeColours().entry(2), QColor(220, 30, 30));
    m_main->ApplyTheme(2, 0, false);
    EXPECT_EQ(velor::shell::ThemeColours().entry(5), QColor(85, 80, 25));
}

// Guards against the theme window opening with other buttons pressed than the choice in force.
TEST_F(TemaTest, WindowShowsTheChoiceInForce) {
    m_main->ApplyTheme(2, 1, false);
    auto* window = new Tfrm_Tema(m_main.get());
    window->show();
    EXPECT_EQ(window->caption(), u"Tema Ayarları");
    EXPECT_FALSE(window->ModeButtons[0]->isChecked());
    EXPECT_TRUE(window->ModeButtons[2]->isChecked());
    EXPECT_TRUE(window->ColourButtons[1]->isChecked());
    EXPECT_FALSE(window->ColourButtons[0]->isChecked());
}

// Guards against the frame staying in its normal variant while maximized, or the controls
// missing the dark offset of four.
TEST_F(TemaTest, DarkWithColourTwoMaximizedGivesFrameThreeAndControlsSix) {
    m_main->ApplyTheme(1, 0, false);
    m_main->showMaximized();
    auto* window = new Tfrm_Tema(m_main.get());
    window->show();
    window->ModeButtons[2]->click();
    window->ColourButtons[2]->click();
    velor::shell::SkinVariants variants = velor::shell::CurrentSkinVariants(m_main.get());
    EXPECT_EQ(variants.frame, 3);
    EXPECT_EQ(variants.control, 6);
    window->OnaylaButton->click();

    m_main->showNormal();
    variants = velor::shell::CurrentSkinVariants(m_main.get());
    EXPECT_EQ(variants.frame, 2);
    EXPECT_EQ(variants.control, 6);
    m_main->ApplyTheme(1, 3, false);
    variants = velor::shell::CurrentSkinVariants(m_main.get());
    EXPECT_EQ(variants.frame, 0);
    EXPECT_EQ(variants.control, 3);
}

// Guards against "Kapat" keeping a colour tried in the window, in the program or in
// Setting.ini, and against Esc and "Onayla" undoing a choice.
TEST_F(TemaTest, KapatRestoresAndSavesTheRememberedChoice) {
    m_main->ApplyTheme(1, 0, true);
    auto* window = new Tfrm_Tema(m_main.get());
    window->show();
    window->ColourButtons[3]->click();
    EXPECT_EQ(m_main->ThemeColor, 3);
    EXPECT_EQ(velor::widgets::LookAccent(), 3);
    EXPECT_EQ(ini().ReadInteger(Section, QStringLiteral("Color"), -1), 3);
    window->ModeButtons[2]->click();
    EXPECT_TRUE(m_main->DarkLook);
    EXPECT_EQ(ini().ReadInteger(Section, QStringLiteral("Mod"), -1), 2);

    window->KapatButton->click();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(m_main->ThemeMode, 1);
    EXPECT_EQ(m_main->ThemeColor, 0);
    EXPECT_FALSE(velor::widgets::DarkLook());
    EXPECT_EQ(velor::widgets::LookAccent(), 0);
    EXPECT_EQ(ini().ReadInteger(Section, QStringLiteral("Mod"), -1), 1);
    EXPECT_EQ(ini().ReadInteger(Section, QStringLiteral("Color"), -1), 0);

    window->show();
    window->ColourButtons[2]->click();
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(m_main->ThemeColor, 2);
    EXPECT_EQ(ini().ReadInteger(Section, QStringLiteral("Color"), -1), 2);

    window->show();
    window->ColourButtons[1]->click();
    QTest::keyClick(window, Qt::Key_O, Qt::ControlModifier);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(m_main->ThemeColor, 1);
    EXPECT_EQ(ini().ReadInteger(Section, QStringLiteral("Color"), -1), 1);
}

} // namespace
