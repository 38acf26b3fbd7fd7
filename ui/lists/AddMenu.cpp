/*
 * Shows a popup list of add commands, one flat button per item with caption, key and party
 * columns. Choosing a row closes the popup and emits chosen with that item's kind. The event
 * filter records which row a left press began on, and a click chooses only that row. Enter on a
 * focused row chooses it at once. The arrow keys cycle the focus, and Escape or a loss of
 * activation closes the popup.
 */
#include "ui/lists/AddMenu.h"

#include "platform/widgets/Buttons.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using velor::lists::AddMenuItem;

namespace {

QLabel* column(const QString& text, int width, Qt::Alignment align, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // The labels let mouse events through, so hovering and clicking reach the button under them.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setAlignment(align | Qt::AlignVCenter);
    // A width of 0 leaves the column free; the caption column is the one that stretches.
    if (width > 0)
        label->setFixedWidth(width);
    return label;
}

} // namespace

Tfrm_CMenu::Tfrm_CMenu(const QList<AddMenuItem>& items, QWidget* parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint)
    , m_items(items) {
    setObjectName(QStringLiteral("frm_CMenu"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(1, 1, 1, 1);
    Panel = new QWidget(this);
    Panel->setFocusPolicy(Qt::StrongFocus);
    outer->addWidget(Panel);
    auto* rows = new QVBoxLayout(Panel);
    rows->setContentsMargins(4, 4, 4, 4);
    rows->setSpacing(0);
    for (int i = 0; i < m_items.size(); ++i) {
        const AddMenuItem& item = m_items[i];
        auto* b = new QPushButton(Panel);
        b->setObjectName(QStringLiteral("Button%1").arg(i + 1));
        b->setFlat(true);
        b->setAutoDefault(false);
        b->setMinimumSize(260, 34);
        b->setCursor(Qt::PointingHandCursor);
        auto* cols = new QHBoxLayout(b);
        cols->setContentsMargins(12, 0, 12, 0);
        cols->addWidget(column(item.caption, 0, Qt::AlignLeft, b), 1);
        cols->addWidget(column(item.key, 40, Qt::AlignLeft, b));
        cols->addWidget(column(item.party, 70, Qt::AlignRight, b));
        // The accessible text is the caption, as a menu item's would be.
        b->setAccessibleName(item.caption);
        // The hint's title and text are joined with "##" into one string.
        velor::widgets::SetHint(b, item.hintTitle + QStringLiteral("##") + item.hintText);
        // The filter lets hovering move the focus and lets this menu see presses and Enter on each
        // row.
        b->installEventFilter(this);
        connect(b, &QPushButton::clicked, this, [this, i, b] {
            // Only a press that began on this row while the menu showed.
            if (m_pressed == b)
                choose(i);
        });
        rows->addWidget(b);
        Buttons << b;
    }
}

void Tfrm_CMenu::Open(QWidget* anchor, QChar mode) {
    // Cleared so that a press left over from an earlier showing cannot choose a row.
    m_pressed = nullptr;
    adjustSize();
    const QPoint topLeft = anchor->mapToGlobal(QPoint(0, 0));
    // adjustSize runs first so the height is current; the popup's bottom edge then sits 6 pixels
    // above the anchor's top.
    move(topLeft.x(), topLeft.y() - 6 - height());
    show();
    raise();
    activateWindow();
    // In mode 'K' the first row is focused. Otherwise the panel takes the focus, and the first
    // arrow key then lands on the first row.
    if (mode == u'K' && !Buttons.isEmpty())
        Buttons.first()->setFocus();
    else
        Panel->setFocus();
}

void Tfrm_CMenu::choose(int index) {
    // An index out of range gives a default item with an empty kind. The kind is read before the
    // popup closes, and chosen is emitted after it closes.
    const QString kind = m_items.value(index).kind;
    close();
    Q_EMIT chosen(kind);
}

bool Tfrm_CMenu::eventFilter(QObject* watched, QEvent* event) {
    auto* button = qobject_cast<QPushButton*>(watched);
    if (button && Buttons.contains(button)) {
        switch (event->type()) {
        case QEvent::Enter:
            button->setFocus();
            break;
        case QEvent::MouseButtonPress:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                m_pressed = button;
            break;
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // Enter chooses the row whatever m_pressed holds; returning true keeps the button
                // from also handling the key.
                choose(int(Buttons.indexOf(button)));
                return true;
            }
            break;
        }
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Tfrm_CMenu::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
        close();
        return;
    case Qt::Key_Down:
    case Qt::Key_Up: {
        const int at = int(Buttons.indexOf(qobject_cast<QPushButton*>(focusWidget())));
        const int step = event->key() == Qt::Key_Down ? 1 : -1;
        // With three rows, Up from row 0 gives (0 − 1 + 3) % 3 = 2, the last row, and Down from
        // row 2 gives row 0. With no row focused, or no rows at all, at is −1 and next is 0
        // without the modulo being reached.
        const int next = at < 0 ? 0 : (at + step + int(Buttons.size())) % int(Buttons.size());
        if (!Buttons.isEmpty())
            Buttons[next]->setFocus();
        return;
    }
    default:
        // Every other key goes to the normal widget handling.
        QWidget::keyPressEvent(event);
    }
}

void Tfrm_CMenu::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Losing activation closes the menu, after the event that took it away has finished.
    if (event->type() == QEvent::ActivationChange && isVisible() && !isActiveWindow())
        QTimer::singleShot(0, this, [this] { close(); });
}
