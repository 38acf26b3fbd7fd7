#include "platform/widgets/WindowUtils.h"

#include <QApplication>
#include <QEventLoop>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>

QString FitText(const QString& text, const QFont& font, int maxWidth) {
    const QFontMetrics fm(font);
    if (fm.horizontalAdvance(text) <= maxWidth)
        return text;
    const QString dots = QStringLiteral("...");
    // The widths of a prefix grow with its length, so the longest fitting one is found by
    // halving.
    qsizetype lo = 0;
    qsizetype hi = text.size();
    while (lo < hi) {
        const qsizetype mid = (lo + hi + 1) / 2;
        if (fm.horizontalAdvance(text.left(mid) + dots) <= maxWidth)
            lo = mid;
        else
            hi = mid - 1;
    }
    return text.left(lo) + dots;
}

QString FitText(const QString& text, const QWidget* label, int maxWidth) {
    return FitText(text, label->font(), maxWidth);
}

QPoint CenterOverPosition(QSize size, const QRect& owner) {
    return {owner.left() + (owner.width() - size.width()) / 2,
            owner.top() + (owner.height() - size.height()) / 2};
}

void CenterOver(QWidget* window, const QWidget* owner) {
    if (!window || !owner)
        return;
    const QRect ownerRect = owner->isWindow()
                                ? owner->frameGeometry()
                                : QRect(owner->mapToGlobal(QPoint(0, 0)), owner->size());
    if (window->isWindow()) {
        QSize size = window->frameGeometry().size();
        // A window not shown yet has no frame; it will get one like its owner's.
        if (!window->testAttribute(Qt::WA_WState_Created) &&
            !(window->windowFlags() & Qt::FramelessWindowHint) && owner->isWindow())
            size += owner->frameGeometry().size() - owner->geometry().size();
        // move() places the frame of a top-level window.
        window->move(CenterOverPosition(size, ownerRect));
    } else {
        const QPoint global = CenterOverPosition(window->size(), ownerRect);
        window->move(window->parentWidget()->mapFromGlobal(global));
    }
}

bool IsNonEditingKey(int key) {
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_Escape:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
    case Qt::Key_Insert:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
        return true;
    default:
        return key >= Qt::Key_F1 && key <= Qt::Key_F12;
    }
}

bool StartTypingInto(QChar& character, QLineEdit* edit) {
    // DEL (127) is the Delete key's text, not something to search for.
    if (!edit || character.unicode() <= 31 || character.unicode() == 127)
        return false;
    if (!edit->hasFocus())
        edit->setFocus(Qt::OtherFocusReason);
    edit->setText(QString(character));
    edit->setCursorPosition(static_cast<int>(edit->text().size()));
    character = QChar();
    return true;
}

bool StartTypingInto(QKeyEvent* event, QLineEdit* edit) {
    // Shortcuts (Ctrl or Alt combinations) never start a search.
    if (!event || event->text().size() != 1 ||
        (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    QChar c = event->text().at(0);
    if (!StartTypingInto(c, edit))
        return false;
    event->accept();
    return true;
}

namespace {

bool isEnter(const QKeyEvent* key) {
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

// Watches every Enter press and release the application delivers. While a wait is running
// the release that ends it is swallowed.
class EnterKeyTracker final : public QObject {
public:
    static EnterKeyTracker& instance() {
        static EnterKeyTracker* tracker = [] {
            auto* t = new EnterKeyTracker(qApp); // lives as long as the application
            qApp->installEventFilter(t);
            return t;
        }();
        return *tracker;
    }

    bool down() const { return m_down; }
    void swallowRelease() { m_swallow = m_down; }

    void waitForRelease() {
        if (!m_down || m_loop)
            return;
        QEventLoop loop;
        m_loop = &loop;
        loop.exec(QEventLoop::ExcludeSocketNotifiers);
        m_loop = nullptr;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Key events reach the filter once for each widget they propagate through; only the
        // first delivery (to the focus window's widget) counts.
        switch (event->type()) {
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (isEnter(key) && watched->isWidgetType())
                m_down = true;
            break;
        }
        case QEvent::KeyRelease: {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (isEnter(key) && !key->isAutoRepeat() && watched->isWidgetType() && m_down) {
                m_down = false;
                if (m_swallow) {
                    m_swallow = false;
                    return true;
                }
                if (m_loop) {
                    m_loop->quit();
                    return true; // the release belongs to the button that waited
                }
            }
            break;
        }
        case QEvent::ApplicationDeactivate:
            // The release will go to another program; stop waiting for it.
            m_down = false;
            m_swallow = false;
            if (m_loop)
                m_loop->quit();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    using QObject::QObject;

    bool m_down = false;
    bool m_swallow = false;
    QPointer<QEventLoop> m_loop;
};

} // namespace

void TrackEnterKey() {
    EnterKeyTracker::instance();
}

void SwallowEnterRelease() {
    EnterKeyTracker::instance().swallowRelease();
}

bool IsEnterDown() {
    return EnterKeyTracker::instance().down();
}

void WaitEnterRelease() {
    EnterKeyTracker::instance().waitForRelease();
}

void FocusNextInput(QWidget* from) {
    if (!from)
        return;
    const QWidget* window = from->window();
    for (QWidget* w = from->nextInFocusChain(); w && w != from; w = w->nextInFocusChain()) {
        if (w->window() == window && (w->focusPolicy() & Qt::TabFocus) && w->isVisible() &&
            w->isEnabled() && !w->focusProxy()) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

QLabel* MakeCapsLockLabel(QWidget* parent, const QColor& colour) {
    auto* label = new QLabel(QStringLiteral("Caps Lock AÇIK"), parent);
    label->setObjectName(QStringLiteral("CapsLockLabel"));
    if (colour.isValid()) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, colour);
        label->setPalette(palette);
    }
    QSizePolicy keep = label->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    label->setSizePolicy(keep);
    label->hide();
    return label;
}
