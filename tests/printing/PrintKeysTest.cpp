// The print window's keys and its preview menu: which key runs which command, the menu
// showing the very keys that run its items, and what the page-range box lets in.

#include "printing/PrintCommands.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QKeyEvent>
#include <QMenu>

#include <memory>

namespace velor::printing {
namespace {

// Commands that only note their name when run.
class Recorder {
public:
    // Fills every command member with a lambda that appends its name to ran. canMail and
    // canEditCompany report the two flags. The lambdas capture this, so the Recorder must outlive
    // the commands returned.
    PrintCommands commands() {
        PrintCommands c;
        // Pairs each command member pointer with the name it records, so a single loop can assign
        // them all.
        const std::pair<std::function<void()> PrintCommands::*, const char*> all[] = {
            {&PrintCommands::fit, "fit"},
            {&PrintCommands::zoomIn, "zoomIn"},
            {&PrintCommands::zoomOut, "zoomOut"},
            {&PrintCommands::firstPage, "firstPage"},
            {&PrintCommands::previousPage, "previousPage"},
            {&PrintCommands::nextPage, "nextPage"},
            {&PrintCommands::lastPage, "lastPage"},
            {&PrintCommands::print, "print"},
            {&PrintCommands::mail, "mail"},
            {&PrintCommands::save, "save"},
            {&PrintCommands::company, "company"},
            {&PrintCommands::close, "close"},
            {&PrintCommands::toggleNote, "toggleNote"},
            {&PrintCommands::toggleBank, "toggleBank"},
        };
        for (const auto& [member, name] : all)
            c.*member = [this, n = QString::fromLatin1(name)] {
                ran << n;
            };
        // The menu asks these two to decide whether its mail and company items are enabled.
        c.canMail = [this] {
            return mailOn;
        };
        c.canEditCompany = [this] {
            return companyOn;
        };
        return c;
    }

    QStringList ran;
    bool mailOn = false;
    bool companyOn = false;
};

// What one key press ran; "-" when the key was not taken.
std::string press(Recorder& r, const PrintCommands& c, QKeyCombination key) {
    // Cleared before each press, so ran holds only what this key ran.
    r.ran.clear();
    const QKeyEvent event(QEvent::KeyPress, key.key(), key.keyboardModifiers());
    // If a command ran although the key was reported as not taken, the result fails every expected
    // value.
    if (!RunCommandKey(c, &event))
        return r.ran.isEmpty() ? "-" : "ran but not taken";
    return r.ran.join(u',').toStdString();
}

TEST(PrintKeys, EachKeyRunsItsOneCommand) {
    Recorder r;
    const PrintCommands c = r.commands();
    constexpr auto Ctrl = Qt::ControlModifier;
    // Ctrl+Y and Ctrl+P both print, and End from the keypad still means the last page. Any extra
    // or missing modifier (Shift, Alt, or Ctrl on Home) leaves the key untaken.
    const std::pair<QKeyCombination, const char*> cases[] = {
        {Qt::Key_Escape, "close"},
        {Qt::Key_Home, "firstPage"},
        {Qt::Key_PageUp, "previousPage"},
        {Qt::Key_PageDown, "nextPage"},
        {Qt::Key_End, "lastPage"},
        {Qt::KeypadModifier | Qt::Key_End, "lastPage"},
        {Ctrl | Qt::Key_S, "fit"},
        {Ctrl | Qt::Key_Z, "zoomIn"},
        {Ctrl | Qt::Key_A, "zoomOut"},
        {Ctrl | Qt::Key_Y, "print"},
        {Ctrl | Qt::Key_P, "print"},
        {Ctrl | Qt::Key_E, "mail"},
        {Ctrl | Qt::Key_K, "save"},
        {Ctrl | Qt::Key_N, "toggleNote"},
        {Ctrl | Qt::Key_B, "toggleBank"},
        {Ctrl | Qt::Key_F, "company"},
        // Keys the window leaves to the focused control.
        {Qt::Key_S, "-"},
        {Qt::Key_Return, "-"},
        {Qt::AltModifier | Qt::Key_S, "-"},
        {Ctrl | Qt::ShiftModifier | Qt::Key_S, "-"},
        {Ctrl | Qt::Key_Home, "-"},
        {Qt::ShiftModifier | Qt::Key_Escape, "-"},
    };
    for (const auto& [key, expected] : cases)
        EXPECT_EQ(press(r, c, key), expected) << QKeySequence(key).toString().toStdString();
}

// Every item of the preview menu runs the same command as the key it shows.
TEST(PrintKeys, PreviewMenuShowsTheKeysThatRunItsItems) {
    Recorder r;
    const PrintCommands c = r.commands();
    QAction* fit = nullptr;
    // The third argument receives the menu's fit item, which the test checks after the loop.
    std::unique_ptr<QMenu> menu(MakePreviewMenu(nullptr, c, &fit));
    QStringList captions;
    for (QAction* a : menu->actions()) {
        if (a->isSeparator())
            continue;
        // Each caption is recorded as "text=shortcut", so the final comparison checks both the
        // order of the items and the keys they show.
        captions << a->text() + u'=' + a->shortcut().toString(QKeySequence::PortableText);
        ASSERT_FALSE(a->shortcut().isEmpty()) << a->text().toStdString();
        r.ran.clear();
        // Triggering an item must run exactly one command; pressing the first key of its shortcut
        // must then run that same command.
        a->trigger();
        ASSERT_EQ(r.ran.size(), 1) << a->text().toStdString();
        const std::string byMenu = r.ran.constFirst().toStdString();
        EXPECT_EQ(press(r, c, a->shortcut()[0]), byMenu) << a->text().toStdString();
    }
    // The page-step, note and bank commands have keys but no menu item.
    const QStringList expected{
        QStringLiteral("Genişliğe Sığdır=Ctrl+S"), QStringLiteral("Yakınlaştır=Ctrl+Z"),
        QStringLiteral("Uzaklaştır=Ctrl+A"),       QStringLiteral("İlk Sayfa=Home"),
        QStringLiteral("Son Sayfa=End"),           QStringLiteral("Yazdır=Ctrl+Y"),
        QStringLiteral("E-Posta=Ctrl+E"),          QStringLiteral("Kaydet=Ctrl+K"),
        QStringLiteral("Firma Bilgileri=Ctrl+F"),  QStringLiteral("Kapat=Esc"),
    };
    // Joining both lists into one string makes a mismatch show as a single readable difference.
    EXPECT_EQ(captions.join(u'|').toStdString(), expected.join(u'|').toStdString());
    ASSERT_NE(fit, nullptr);
    EXPECT_EQ(fit->text(), QStringLiteral("Genişliğe Sığdır"));
}

TEST(PrintKeys, MenuOffersMailAndCompanyOnlyWhenTheyLeadSomewhere) {
    Recorder r;
    std::unique_ptr<QMenu> menu(MakePreviewMenu(nullptr, r.commands(), nullptr));
    auto enabled = [&menu](const QString& text) {
        for (QAction* a : menu->actions()) {
            if (a->text() == text)
                return a->isEnabled();
        }
        ADD_FAILURE() << "no item " << text.toStdString();
        return false;
    };
    // The two flags are set opposite to each other, so each item is tested both enabled and
    // disabled in a single pass.
    for (const bool on : {false, true}) {
        r.mailOn = on;
        r.companyOn = !on;
        // Emitting aboutToShow makes the menu read canMail and canEditCompany again; Yazdır stays
        // enabled whatever they return.
        Q_EMIT menu->aboutToShow();
        EXPECT_EQ(enabled(QStringLiteral("E-Posta")), on);
        EXPECT_EQ(enabled(QStringLiteral("Firma Bilgileri")), !on);
        EXPECT_TRUE(enabled(QStringLiteral("Yazdır")));
    }
}

// RefusedPagesKey returns true for keys the page-range box rejects.
TEST(PrintKeys, PageRangeBoxTakesDigitsCommasAndDashesOnly) {
    struct Case {
        Qt::Key key;
        QString text;
        Qt::KeyboardModifiers mods;
        bool refused;
    };
    // Control characters, keys without text (such as Left) and Ctrl shortcuts pass through.
    // Letters, semicolons and spaces are refused.
    const Case cases[] = {
        {Qt::Key_5, QStringLiteral("5"), Qt::NoModifier, false},
        {Qt::Key_Comma, QStringLiteral(","), Qt::NoModifier, false},
        {Qt::Key_Minus, QStringLiteral("-"), Qt::NoModifier, false},
        {Qt::Key_Backspace, QStringLiteral("\b"), Qt::NoModifier, false},
        {Qt::Key_Return, QStringLiteral("\r"), Qt::NoModifier, false},
        {Qt::Key_Tab, QStringLiteral("\t"), Qt::NoModifier, false},
        {Qt::Key_Left, QString(), Qt::NoModifier, false},
        {Qt::Key_A, QStringLiteral("a"), Qt::ControlModifier, false},
        {Qt::Key_X, QStringLiteral("x"), Qt::NoModifier, true},
        {Qt::Key_Semicolon, QStringLiteral(";"), Qt::NoModifier, true},
        {Qt::Key_Space, QStringLiteral(" "), Qt::NoModifier, true},
        // A digit of another script is no page number.
        {Qt::Key_unknown, QStringLiteral("٣"), Qt::NoModifier, true},
    };
    for (const Case& k : cases) {
        // The event carries its text, so the digit of another script is judged by that text even
        // though its key is Key_unknown.
        const QKeyEvent event(QEvent::KeyPress, k.key, k.mods, k.text);
        EXPECT_EQ(RefusedPagesKey(&event), k.refused) << k.text.toStdString();
    }
}

} // namespace
} // namespace velor::printing
