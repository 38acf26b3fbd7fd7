/*
 * Builds the frameless dialog frame: a one-pixel margin outlined by paintEvent, a fixed-height
 * header with a shortened caption and a close button, and the input panel that subclasses fill.
 * The header's event filter drags the window. showEvent centres it over the setCentreOver window
 * or the owner's window, then shrinks it to the screen. setBusy swaps the input panel for the
 * loading picture, and while busy both reject and closeEvent refuse, so Esc, the close buttons and
 * the window manager cannot close it.
 */
#include "platform/widgets/ShellDialog.h"

#include "platform/widgets/Buttons.h"
#include "platform/widgets/LoadingPicture.h"
#include "platform/widgets/WindowUtils.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

namespace velor::widgets {

ShellDialog::ShellDialog(QWidget* owner, const QString& caption)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint) {
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);

    m_header = new QWidget(this);
    m_header->setObjectName(QStringLiteral("DialogHeader"));
    // The header keeps its height when the input panel gives way to the loading picture.
    m_header->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* headerLayout = new QHBoxLayout(m_header);
    headerLayout->setContentsMargins(18, 8, 8, 4);
    m_captionLabel = new QLabel(m_header);
    QFont bold = m_captionLabel->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() + 1.5);
    m_captionLabel->setFont(bold);
    // A long caption is shortened to the header; it never widens the window.
    m_captionLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_captionLabel->setMinimumWidth(0);
    m_closeButton =
        new ImageButton(QStringLiteral("win-close"), QStringLiteral("Kapat ( Esc )"), m_header);
    m_closeButton->setIconSize(QSize(14, 14));
    m_closeButton->setFocusPolicy(Qt::NoFocus);
    // Goes through the overridden reject, so a click is refused while busy even apart from setBusy
    // disabling the button.
    connect(m_closeButton, &QToolButton::clicked, this, &ShellDialog::reject);
    headerLayout->addWidget(m_captionLabel, 1);
    headerLayout->addWidget(m_closeButton);
    // The dialog filters the header's mouse events to drag the window from it.
    m_header->installEventFilter(this);
    layout->addWidget(m_header);

    m_inputPanel = new QWidget(this);
    m_inputPanel->setObjectName(QStringLiteral("InputPanel"));
    layout->addWidget(m_inputPanel, 1);
    // Takes the room of a hidden input panel, so that the header stays on top.
    layout->addStretch(0);

    m_loading = new LoadingPicture(this);
    // Runs last because setCaption touches m_header and m_captionLabel.
    setCaption(caption);
}

void ShellDialog::setCaption(const QString& caption) {
    m_caption = caption;
    // An empty caption still gives the window a title while hiding the header.
    setWindowTitle(caption.isEmpty() ? QStringLiteral("Velor Hesap Takip") : caption);
    m_header->setVisible(!caption.isEmpty());
    fitCaption();
}

QString ShellDialog::caption() const {
    return m_caption;
}

void ShellDialog::fitCaption() {
    const int room = m_captionLabel->width();
    // Before layout the label's width is 0, so the full caption is set and shortened later by
    // resizeEvent or showEvent.
    m_captionLabel->setText(room > 0 ? FitText(m_caption, m_captionLabel, room) : m_caption);
}

void ShellDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    fitCaption();
}

void ShellDialog::keepOnScreen() {
    const QScreen* s = screen();
    if (!s)
        return;
    const QRect area = s->availableGeometry();
    const QRect frame = frameGeometry();
    if (frame.width() <= area.width() && frame.height() <= area.height())
        return;
    // Each side shrinks only as far as the available area: a 1200x900 window on a 1920x800 area
    // becomes 1200x800 and moves to the area's top, keeping its left.
    resize(std::min(width(), area.width()), std::min(height(), area.height()));
    move(frame.width() > area.width() ? area.left() : frame.left(),
         frame.height() > area.height() ? area.top() : frame.top());
}

void ShellDialog::setBusy(bool busy) {
    m_busy = busy;
    m_inputPanel->setVisible(!busy);
    m_closeButton->setEnabled(!busy);
    if (busy)
        m_loading->showCentered();
    else
        m_loading->hide();
}

void ShellDialog::markForDestruction() {
    setAttribute(Qt::WA_DeleteOnClose);
}

void ShellDialog::reject() {
    if (!m_busy)
        QDialog::reject();
}

void ShellDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // An explicit target wins; being a QPointer, a destroyed one falls back to the owner's
    // top-level window.
    if (m_centreOver)
        CenterOver(this, m_centreOver);
    else if (QWidget* owner = parentWidget())
        CenterOver(this, owner->window());
    // Centring can push part of a large window off the screen, so fitting comes after it.
    keepOnScreen();
    fitCaption();
}

void ShellDialog::closeEvent(QCloseEvent* event) {
    if (m_busy)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

void ShellDialog::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    QPainter p(this);
    p.setPen(palette().color(QPalette::Mid));
    // The adjusted rectangle keeps the pen's right and bottom lines inside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

bool ShellDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_header) {
        // The header moves the window: through the window manager where it offers that,
        // else by following the mouse.
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton) {
                // When the platform starts a system move it handles the rest of the drag, so no
                // offset is stored.
                if (windowHandle() && windowHandle()->startSystemMove())
                    return true;
                m_dragging = true;
                // Stores where the press sits inside the frame, so each move keeps that grip point
                // under the cursor.
                m_dragOffset = mouse->globalPosition().toPoint() - frameGeometry().topLeft();
                return true;
            }
            break;
        }
        case QEvent::MouseMove:
            if (m_dragging) {
                move(static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - m_dragOffset);
                return true;
            }
            break;
        case QEvent::MouseButtonRelease:
            // Release ends a manual drag but is passed on, not consumed.
            m_dragging = false;
            break;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

Button* MakeCloseButton(ShellDialog* dialog, QWidget* parent) {
    auto* button = new Button(QStringLiteral("Kapat"), QStringLiteral("Kapat ( Esc )"), parent);
    button->setObjectName(QStringLiteral("CloseButton"));
    // Wired to reject, so it is refused while busy, like Esc.
    QObject::connect(button, &QPushButton::clicked, dialog, &ShellDialog::reject);
    return button;
}

QHBoxLayout* MakeButtonRow(std::initializer_list<QWidget*> left,
                           std::initializer_list<QWidget*> right) {
    auto* row = new QHBoxLayout;
    // Clearing autoDefault keeps any row button from becoming the dialog's default for Enter.
    auto add = [row](QWidget* w) {
        if (auto* push = qobject_cast<QPushButton*>(w))
            push->setAutoDefault(false);
        row->addWidget(w);
    };
    for (QWidget* w : left)
        add(w);
    // The stretch pushes the right-hand buttons to the row's far end.
    row->addStretch(1);
    for (QWidget* w : right)
        add(w);
    return row;
}

} // namespace velor::widgets
