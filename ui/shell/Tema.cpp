/*
 * Runs the theme dialog: three mode buttons with painted window previews and one swatch button per
 * accent colour, and each click applies its choice at once. apply() goes through the main window
 * when there is one; otherwise it applies the look directly and writes it to the settings file. It
 * then re-reads the choice to re-check the buttons. showEvent saves the choice in force at
 * opening, and Kapat puts it back unless Onayla was used in that showing; Ctrl+O acts as Onayla.
 * The pictures are repainted whenever LookNotifier reports a change of look.
 */
#include "ui/shell/Tema.h"

#include "core/SettingsFile.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/Look.h"
#include "ui/shell/Main.h"
#include "ui/shell/Theme.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Icon sizes in pixels; the tick coordinates in swatch() are laid out for the 34-by-34 swatch.
constexpr QSize PreviewSize(104, 64);
constexpr QSize SwatchSize(34, 34);

// A small window in the colours of a look, so the mode buttons show what they choose.
void paintWindow(QPainter& p, const QRect& r, bool dark, int colour) {
    const QPalette pal = velor::widgets::LookPalette(dark, colour);
    p.fillRect(r, pal.color(QPalette::Window));
    p.fillRect(QRect(r.left(), r.top(), r.width(), 12), pal.color(QPalette::Base));
    p.fillRect(QRect(r.left(), r.top() + 12, 18, r.height() - 12), pal.color(QPalette::Base));
    p.fillRect(QRect(r.left() + 4, r.top() + 17, 10, 8), pal.color(QPalette::Highlight));
    const QColor line = pal.color(QPalette::Mid);
    for (int i = 0; i < 3; ++i)
        p.fillRect(QRect(r.left() + 24, r.top() + 18 + i * 11, r.width() - 32, 6), line);
}

QPixmap modePreview(int mode, int colour) {
    QPixmap pm(PreviewSize);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    // The half-pixel inset keeps the 1-pixel border drawn at the end inside the pixmap.
    outline.addRoundedRect(QRectF(pm.rect()).adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
    p.setClipPath(outline);
    // The light window covers the whole preview first; the dark one is then clipped to the
    // triangle through the top-right, bottom-right and bottom-left corners, so the lower-right
    // half shows dark.
    if (mode == velor::shell::AutoTheme) {
        // Light by day, dark by night: split on the diagonal.
        paintWindow(p, pm.rect(), false, colour);
        QPainterPath night;
        night.moveTo(pm.width(), 0);
        night.lineTo(pm.width(), pm.height());
        night.lineTo(0, pm.height());
        night.closeSubpath();
        p.setClipPath(outline.intersected(night));
        paintWindow(p, pm.rect(), true, colour);
        p.setClipPath(outline);
    } else {
        paintWindow(p, pm.rect(), mode == velor::shell::DarkTheme, colour);
    }
    // Clipping is turned off so the border stroke is drawn whole rather than cut at the outline's
    // edge.
    p.setClipping(false);
    p.setPen(QPen(QColor(128, 128, 128, 140), 1));
    p.drawPath(outline);
    return pm;
}

QIcon swatch(const QColor& colour) {
    QIcon icon;
    // Each icon gets two pixmaps: the Off image is the plain disc and the On image adds a white
    // tick, so a checkable button shows the tick only while it is checked.
    for (const bool checked : {false, true}) {
        QPixmap pm(SwatchSize);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawEllipse(QRectF(pm.rect()).adjusted(2, 2, -2, -2));
        if (checked) {
            p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.setBrush(Qt::NoBrush);
            QPainterPath tick;
            tick.moveTo(10, 17.5);
            tick.lineTo(15, 22.5);
            tick.lineTo(24, 12);
            p.drawPath(tick);
        }
        p.end();
        icon.addPixmap(pm, QIcon::Normal, checked ? QIcon::On : QIcon::Off);
    }
    return icon;
}

QString settingsFileName() {
    // Uses the main window's settings folder when there is one, otherwise SettingsFolder().
    return velor::core::SettingsFileName(frm_Main ? frm_Main->SettingsFolder : SettingsFolder());
}

} // namespace

Tfrm_Tema::Tfrm_Tema(QWidget* owner)
    : ShellDialog(owner, QStringLiteral("Tema Ayarları")) {
    setObjectName(QStringLiteral("frm_Tema"));
    setModal(true);

    auto* layout = new QVBoxLayout(inputPanel());
    layout->setContentsMargins(22, 8, 22, 18);
    layout->setSpacing(14);

    auto* modes = new QHBoxLayout;
    modes->setSpacing(12);
    auto* modeGroup = new QButtonGroup(this);
    static const char* const modeTexts[ModeCount] = {"Otomatik", "Açık Tema", "Koyu Tema"};
    static const char* const modeNames[ModeCount] = {"OtomatikButton", "AcikButton", "KoyuButton"};
    for (int mode = 0; mode < ModeCount; ++mode) {
        auto* column = new QVBoxLayout;
        column->setSpacing(2);
        auto* button = new QToolButton(inputPanel());
        button->setObjectName(QString::fromLatin1(modeNames[mode]));
        button->setText(QString::fromUtf8(modeTexts[mode]));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setIconSize(PreviewSize);
        button->setCheckable(true);
        button->setMinimumWidth(PreviewSize.width() + 20);
        button->setCursor(Qt::PointingHandCursor);
        // The button group makes the mode buttons exclusive, and each click lambda passes its own
        // mode index to ModeClick.
        modeGroup->addButton(button, mode);
        connect(button, &QToolButton::clicked, this, [this, mode] { ModeClick(mode); });
        // ModeButtons and ColourButtons are filled in these loops; showChoice and paintPictures
        // index every entry up to ModeCount and ColourCount.
        ModeButtons[std::size_t(mode)] = button;
        column->addWidget(button, 0, Qt::AlignHCenter);
        if (mode == velor::shell::AutoTheme) {
            AutoNote = new QLabel(QStringLiteral("07:00 Açık - 19:00 Koyu"), inputPanel());
            AutoNote->setObjectName(QStringLiteral("AutoNote"));
            AutoNote->setForegroundRole(QPalette::PlaceholderText);
            column->addWidget(AutoNote, 0, Qt::AlignHCenter);
        } else {
            // The spacer matches AutoNote's height only once AutoNote exists, that is, for columns
            // after the automatic one, so that the buttons line up.
            column->addSpacing(AutoNote ? AutoNote->sizeHint().height() + 2 : 0);
        }
        column->addStretch(1);
        modes->addLayout(column);
    }
    layout->addLayout(modes);

    auto* colours = new QHBoxLayout;
    colours->setSpacing(10);
    colours->addStretch(1);
    auto* colourGroup = new QButtonGroup(this);
    for (int colour = 0; colour < ColourCount; ++colour) {
        auto* button = new QToolButton(inputPanel());
        button->setObjectName(QStringLiteral("ColourButton%1").arg(colour));
        button->setIconSize(SwatchSize);
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setCursor(Qt::PointingHandCursor);
        colourGroup->addButton(button, colour);
        connect(button, &QToolButton::clicked, this, [this, colour] { ColourClick(colour); });
        ColourButtons[std::size_t(colour)] = button;
        colours->addWidget(button);
    }
    colours->addStretch(1);
    layout->addLayout(colours);

    auto* buttons = new QHBoxLayout;
    KapatButton = new velor::widgets::Button(QStringLiteral("Kapat"),
                                             QStringLiteral("Kapat ( Esc )"), inputPanel());
    KapatButton->setObjectName(QStringLiteral("KapatButton"));
    OnaylaButton = new velor::widgets::Button(QStringLiteral("Onayla"),
                                              QStringLiteral("Onayla ( Ctrl+O )"), inputPanel());
    OnaylaButton->setObjectName(QStringLiteral("OnaylaButton"));
    OnaylaButton->setAccent(true);
    buttons->addStretch(1);
    buttons->addWidget(KapatButton);
    buttons->addWidget(OnaylaButton);
    layout->addLayout(buttons);
    connect(KapatButton, &QPushButton::clicked, this, &Tfrm_Tema::KapatClick);
    connect(OnaylaButton, &QPushButton::clicked, this, &Tfrm_Tema::OnaylaClick);

    // The swatches show the accent shades of the look in force.
    connect(velor::widgets::LookNotifier::instance(), &velor::widgets::LookNotifier::lookChanged,
            this, &Tfrm_Tema::paintPictures);
    // The first painting runs only after every button exists, because paintPictures sets an icon
    // on each of them.
    paintPictures();
}

// With a main window, its fields hold the choice; without one, the choice is read back from the
// settings file on each call.
int Tfrm_Tema::currentMode() const {
    if (frm_Main)
        return frm_Main->ThemeMode;
    return velor::shell::ReadThemeChoice(velor::core::IniFile(settingsFileName())).mode;
}

int Tfrm_Tema::currentColour() const {
    if (frm_Main)
        return frm_Main->ThemeColor;
    return velor::shell::ReadThemeChoice(velor::core::IniFile(settingsFileName())).colour;
}

// Without a main window the look is applied and stored here, and showChoice then reads it back
// from that file, so the checked buttons show what was saved.
void Tfrm_Tema::apply(int mode, int colour) {
    if (frm_Main) {
        frm_Main->ApplyTheme(mode, colour, true);
    } else {
        velor::shell::ApplyTheme(mode, colour);
        velor::core::IniFile ini(settingsFileName());
        velor::shell::SaveThemeChoice(ini, {mode, colour});
    }
    showChoice();
}

void Tfrm_Tema::showChoice() {
    const int mode = currentMode();
    const int colour = currentColour();
    for (int i = 0; i < ModeCount; ++i)
        ModeButtons[std::size_t(i)]->setChecked(i == mode);
    for (int i = 0; i < ColourCount; ++i)
        ColourButtons[std::size_t(i)]->setChecked(i == colour);
    paintPictures();
}

void Tfrm_Tema::paintPictures() {
    const bool dark = velor::widgets::DarkLook();
    // Previews use the current colour in each mode's own palette, while swatches use each colour's
    // Highlight in the look now in force, so they change with light or dark.
    const int colour = ColourButtons[0] ? currentColour() : 0;
    for (int mode = 0; mode < ModeCount; ++mode)
        ModeButtons[std::size_t(mode)]->setIcon(QIcon(modePreview(mode, colour)));
    for (int i = 0; i < ColourCount; ++i)
        ColourButtons[std::size_t(i)]->setIcon(
            swatch(velor::widgets::LookPalette(dark, i).color(QPalette::Highlight)));
}

void Tfrm_Tema::showEvent(QShowEvent* event) {
    if (frm_Main)
        setCentreOver(frm_Main);
    ShellDialog::showEvent(event);
    // The choice in force at opening is saved for KapatClick, and the confirmed flag is cleared
    // for this showing.
    m_savedMode = currentMode();
    m_savedColour = currentColour();
    m_confirmed = false;
    showChoice();
    KapatButton->setFocus();
}

void Tfrm_Tema::ModeClick(int mode) {
    // Keeps the current colour; the new mode is applied at once, before any Onayla.
    apply(mode, currentColour());
}

void Tfrm_Tema::ColourClick(int colour) {
    apply(currentMode(), colour);
}

void Tfrm_Tema::OnaylaClick() {
    m_confirmed = true;
    // The flag is set before accept(), so the choice already applied stays.
    accept();
}

void Tfrm_Tema::KapatClick() {
    // Putting the opening choice back goes through apply(), which also stores it in the settings
    // file when there is no main window.
    if (!m_confirmed)
        apply(m_savedMode, m_savedColour);
    reject();
}

void Tfrm_Tema::keyPressEvent(QKeyEvent* event) {
    // Only Ctrl on its own counts; Ctrl+Shift+O and other combinations go on to ShellDialog.
    if (event->key() == Qt::Key_O && event->modifiers() == Qt::ControlModifier) {
        OnaylaClick();
        return;
    }
    ShellDialog::keyPressEvent(event);
}
