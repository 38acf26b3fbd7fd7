/*
 * Builds the frameless dialog every shell window shares: a header row with the caption and a close
 * button, above an input panel that subclasses fill through inputPanel(). setBusy() swaps that
 * panel for a loading picture, and while busy both reject() and closeEvent() refuse to close. The
 * header is event-filtered so dragging it moves the window. On each show the dialog centres
 * itself, and paintEvent() draws a one-pixel border into the margin the layout leaves free.
 */
#include "ui/shell/Dialog.h"

#include "platform/widgets/Buttons.h"
#include "platform/widgets/LoadingPicture.h"
#include "platform/widgets/WindowUtils.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QWindow>

namespace velor::shell {

ShellDialog::ShellDialog(QWidget* owner, const QString& caption)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint) {
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    auto* layout = new QVBoxLayout(this);
    // The one-pixel margins keep the children off the border that paintEvent() draws around the
    // edge.
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);

    m_header = new QWidget(this);
    m_header->setObjectName(QStringLiteral("DialogHeader"));
    auto* headerLayout = new QHBoxLayout(m_header);
    headerLayout->setContentsMargins(18, 8, 8, 4);
    m_captionLabel = new QLabel(m_header);
    QFont bold = m_captionLabel->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() + 1.5);
    m_captionLabel->setFont(bold);
    m_closeButton = new velor::widgets::ImageButton(QStringLiteral("win-close"),
                                                    QStringLiteral("Kapat ( Esc )"), m_header);
    m_closeButton->setIconSize(QSize(14, 14));
    m_closeButton->setFocusPolicy(Qt::NoFocus);
    connect(m_closeButton, &QToolButton::clicked, this, &ShellDialog::reject);
    headerLayout->addWidget(m_captionLabel, 1);
    headerLayout->addWidget(m_closeButton);
    m_header->installEventFilter(this);
    layout->addWidget(m_header);

    m_inputPanel = new QWidget(this);
    m_inputPanel->setObjectName(QStringLiteral("InputPanel"));
    layout->addWidget(m_inputPanel, 1);

    m_loading = new velor::widgets::LoadingPicture(this);
    // This runs last because setCaption() needs the header and label made above.
    setCaption(caption);
}

void ShellDialog::setCaption(const QString& caption) {
    m_captionLabel->setText(caption);
    setWindowTitle(caption.isEmpty() ? QStringLiteral("Velor Hesap Takip") : caption);
    // An empty caption hides the whole header, close button and drag area included, and the window
    // title falls back to the program name.
    m_header->setVisible(!caption.isEmpty());
}

QString ShellDialog::caption() const {
    return m_captionLabel->text();
}

void ShellDialog::setBusy(bool busy) {
    m_busy = busy;
    // While busy, the input panel is hidden and the close button disabled; reject() and
    // closeEvent() check m_busy, so Esc and window-manager closes are refused as well.
    m_inputPanel->setVisible(!busy);
    m_closeButton->setEnabled(!busy);
    if (busy)
        m_loading->showCentered();
    else
        m_loading->hide();
}

void ShellDialog::markForDestruction() {
    // Once set, Qt deletes the dialog after it closes.
    setAttribute(Qt::WA_DeleteOnClose);
}

void ShellDialog::reject() {
    if (!m_busy)
        QDialog::reject();
}

void ShellDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // An explicit m_centreOver wins; otherwise the dialog centres on the owner's top-level window,
    // not on the owner widget itself. With neither, it stays where it was placed.
    if (m_centreOver)
        CenterOver(this, m_centreOver);
    else if (QWidget* owner = parentWidget())
        CenterOver(this, owner->window());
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
    // The rectangle is shrunk by one because a one-pixel pen on rect() would put the right and
    // bottom edges outside the widget: a 400×300 dialog gets a frame from (0,0) to (399,299).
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
                // When the window system takes over the move, no drag of our own is started.
                if (windowHandle() && windowHandle()->startSystemMove())
                    return true;
                m_dragging = true;
                // The offset keeps the grabbed point under the cursor: with the cursor at
                // (500,300) and the frame at (400,250) it is (100,50), so a cursor at (520,310)
                // moves the frame to (420,260).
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
            // The release ends the drag but is not consumed, so it still reaches the base filter.
            m_dragging = false;
            break;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace velor::shell
