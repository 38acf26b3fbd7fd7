/*
 * Implements the account picker, a single borderless tool window that every caller shares through
 * pickerInstance. ShowAccountPicker creates or re-parents it and calls open. open places it over
 * the target edit, seeds its search edit and runs Filter, which narrows DM->X_CariKart and sizes
 * the window to the rows found. The window closes on keys in eventFilter, a double click or the
 * loss of activation. It ends through choose, clearTarget, giveTextBack and finish, which write
 * into the target edit and hand focus back to the owner's window. A read-only target receives the
 * chosen record; an editable one receives the typed text.
 */
#include "ui/accounts/CariKartSec.h"

#include "ui/accounts/CariFilter.h"
#include "ui/shell/Main.h"
#include "ui/shell/Theme.h"

#include "core/CommonUtils.h"
#include "data/DataModule.h"
#include "data/Tables.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Look.h"
#include "platform/widgets/WindowUtils.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using velor::Amount;
using velor::table::NoRecord;
using velor::table::RecordId;
using velor::widgets::GridCellFlag;
using velor::widgets::GridCellState;
using velor::widgets::GridColumn;
namespace X = velor::data::fld::XCariKart;

namespace {

// A QPointer, so it turns null once the picker is deleted with its parent window, and the next
// call builds a new one.
QPointer<Tfrm_CariKartSec>& pickerInstance() {
    static QPointer<Tfrm_CariKartSec> picker;
    return picker;
}

} // namespace

Tfrm_CariKartSec* AccountPicker() {
    return pickerInstance().data();
}

void ShowAccountPicker(QWidget* owner, QLineEdit* target, const QString& currency, int key) {
    QPointer<Tfrm_CariKartSec>& picker = pickerInstance();
    // Owned by the window that opens it, so it goes with that window, before the data module
    // whose table it shows and long before the application.
    QWidget* home = (owner ? owner : target)->window();
    if (!picker)
        picker = new Tfrm_CariKartSec(home);
    else if (picker->parentWidget() != home)
        picker->setParent(home, picker->windowFlags());
    picker->open(owner, target, currency, key);
}

Tfrm_CariKartSec::Tfrm_CariKartSec(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frm_CariKartSec"));
    // The picker takes activation when shown. changeEvent relies on this, since losing activation
    // hides the picker.
    setAttribute(Qt::WA_ShowWithoutActivating, false);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(10, 5, 10, 10);
    auto* top = new QHBoxLayout;
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Button1 = new QToolButton(this);
    Button1->setIcon(velor::widgets::Picture(QStringLiteral("close")));
    Button1->setAutoRaise(true);
    top->addWidget(Edit1, 1);
    top->addWidget(Button1);
    v->addLayout(top);
    DBGrid1 = new velor::widgets::DBGrid(this);
    DBGrid1->horizontalHeader()->hide();
    DBGrid1->setFixedRowHeight(33);
    v->addWidget(DBGrid1, 1);
    DBGrid1->setTable(&DM->X_CariKart);
    DM->X_CariKart.setDisplayFormat(X::BAKIYE, QStringLiteral("##,##0.00"));
    GridColumn unvan;
    unvan.field = QStringLiteral("UNVAN");
    unvan.title = QStringLiteral("Unvan");
    unvan.width = 300;
    GridColumn bakiye;
    bakiye.field = QStringLiteral("BAKIYE");
    bakiye.title = QStringLiteral("Bakiye");
    bakiye.width = 120;
    DBGrid1->setDesignedColumns({unvan, bakiye});
    // Negative balances get blue text, positive ones red, and zero keeps the default. The current
    // row is skipped, so it keeps its selection colours.
    DBGrid1->setCellFormat([](int row, const GridColumn& c, QStyleOptionViewItem& option) {
        const auto& t = DM->X_CariKart;
        if (c.field != u"BAKIYE" || row < 0 || row >= t.rowCount() || row == t.currentRow())
            return;
        const Amount b = t.amount(t.recordAt(row), X::BAKIYE);
        const auto& colours = velor::shell::ThemeColours();
        if (b < Amount())
            option.palette.setColor(QPalette::Text, colours.blueText);
        else if (b > Amount())
            option.palette.setColor(QPalette::Text, colours.redText);
    });
    // Draws a 3 by 16 pixel bar at the left of each title. Its colour is the RENK mark colour, or,
    // when that is not a valid colour, green for DURUM 1 and red otherwise.
    DBGrid1->setCellPainter(
        [](QPainter& p, const QRect& rect, int row, const GridColumn& c, GridCellState) {
            const auto& t = DM->X_CariKart;
            if (c.field != u"UNVAN" || row < 0 || row >= t.rowCount())
                return;
            const RecordId rec = t.recordAt(row);
            const auto& colours = velor::shell::ThemeColours();
            QColor colour = colours.mark(t.integer(rec, X::RENK));
            if (!colour.isValid())
                colour = t.integer(rec, X::DURUM) == 1 ? colours.markGreen : colours.markRed;
            p.fillRect(QRect(rect.left() + 5, rect.top() + 8, 3, 16), colour);
        });
    Edit1->installEventFilter(this);
    DBGrid1->installEventFilter(this);
    // The picker's own key events go through the same filter as the edit and the grid.
    installEventFilter(this);
    // Filters as the user types. open sets the text with signals blocked and runs Filter once
    // itself.
    connect(Edit1, &QLineEdit::textChanged, this, [this] {
        if (isVisible())
            Filter();
    });
    connect(Button1, &QToolButton::clicked, this, [this] { finish(false); });
    // Only a record with a positive ID is chosen, and focus then moves on past the target.
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] {
        const RecordId rec = DM->X_CariKart.currentRecord();
        if (rec != NoRecord && DM->X_CariKart.integer(rec, X::ID) > 0)
            choose(true);
    });
}

bool Tfrm_CariKartSec::readOnlyTarget() const {
    return m_target && m_target->isReadOnly();
}

QString Tfrm_CariKartSec::KeyText(int key) {
    switch (key) {
    case 186:
        return QStringLiteral("Ş");
    case 191:
        return QStringLiteral("Ö");
    case 219:
        return QStringLiteral("Ğ");
    case 220:
        return QStringLiteral("Ç");
    case 221:
        return QStringLiteral("Ü");
    case 222:
        return QStringLiteral("İ");
    case 188:
        return QStringLiteral(",");
    case 190:
        return QStringLiteral(".");
    case 192:
        return QStringLiteral("\"");
    case 226:
        return QStringLiteral("<");
    default:
        // Any other value is taken as a character code, e.g. 65 gives "A".
        return QString(QChar(key));
    }
}

void Tfrm_CariKartSec::open(QWidget* owner, QLineEdit* target, const QString& currency, int key) {
    m_owner = owner;
    m_target = target;
    m_currency = currency;
    // Placed ten pixels left of the target, matching the layout's left margin, and made 20 pixels
    // wider for both side margins, so the search edit lines up over the target.
    const QPoint at = target->mapToGlobal(QPoint(0, 0)) - QPoint(10, 10);
    move(at);
    setFixedWidth(target->width() + 20);
    Edit1->setMaxLength(target->maxLength());
    {
        const QSignalBlocker block(Edit1);
        // A read-only target holds a chosen account, so the search starts empty, or with the
        // single character of the key that opened the picker. An editable target's text and caret
        // carry over.
        if (target->isReadOnly()) {
            Edit1->clear();
            if (key != 0) {
                Edit1->setText(KeyText(key).trimmed());
                Edit1->end(false);
            }
        } else {
            Edit1->setText(target->text());
            if (!target->text().isEmpty())
                Edit1->setCursorPosition(target->cursorPosition());
        }
    }
    Filter();
    show();
    raise();
    activateWindow();
    Edit1->setFocus();
}

void Tfrm_CariKartSec::Filter() {
    // Only records with a positive ID and DURUM 1 are listed, and only those of the given currency
    // when one is set.
    QString f = QStringLiteral("(ID>0) and (DURUM=1)");
    if (!m_currency.isEmpty())
        f += QStringLiteral(" and (PBIRIM='") + m_currency + QStringLiteral("')");
    const QString t = Edit1->text().trimmed();
    if (!t.isEmpty()) {
        // The search text is upper-cased the Turkish way. A nonzero FTSArama setting builds the
        // condition with TextCondition, otherwise LikeFilter builds it.
        const QString upper = TurkishCase(t, 1);
        const bool startsWith = frm_Main && frm_Main->Settings.FTSArama != 0;
        f += QStringLiteral(" and ") +
             (startsWith ? velor::accounts::TextCondition(QStringLiteral("UNVAN"), upper, true)
                         : LikeFilter(QStringLiteral("UNVAN"), upper));
    }
    auto& table = DM->X_CariKart;
    table.setFilterCaseInsensitive(true);
    table.setFilter(f);
    table.setFiltered(true);
    table.first();
    const int tag = m_target ? m_target->property("tag").toInt() : 0;
    // With no search text, the account already chosen in a read-only target (its tag) becomes the
    // current row, so the list opens on it.
    if (readOnlyTarget() && t.isEmpty() && tag != 0)
        table.locate(QStringLiteral("ID"), tag);
    const int rows = table.rowCount();
    // Rows are 33 pixels high. With no rows, only the search line shows (37). Up to ten rows grow
    // the window, e.g. 3 rows give 33*3+59 = 158. Beyond ten rows the height stops at 389 and the
    // list scrolls.
    setFixedHeight(rows == 0 ? 37 : rows <= 10 ? 33 * rows + 59 : 389);
}

void Tfrm_CariKartSec::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    QPainterPath path;
    path.addRoundedRect(rect(), 13, 13);
    // The rounded 13-pixel corners come from a mask, which must be rebuilt on every resize.
    setMask(QRegion(path.toFillPolygon().toPolygon()));
    const int scroll = DBGrid1->verticalScrollBar()->sizeHint().width();
    if (DBGrid1->columnCount() == 2) {
        // The title column takes the width left beside the balance column and the scroll bar, with
        // 50 as the minimum. For example, a 400-pixel grid with a 17-pixel bar gives 257.
        DBGrid1->setGridColumnWidth(0, std::max(50, DBGrid1->width() - scroll - 126));
    }
}

void Tfrm_CariKartSec::choose(bool moveOwnerFocus) {
    const auto& t = DM->X_CariKart;
    const RecordId rec = t.currentRecord();
    if (m_target && rec != NoRecord) {
        // The ID goes into the tag property, the title into the text and the currency into the
        // tooltip.
        m_target->setProperty("tag", t.integer(rec, X::ID));
        m_target->setText(t.text(rec, X::UNVAN));
        m_target->setToolTip(t.text(rec, X::PBIRIM));
    }
    finish(moveOwnerFocus);
}

void Tfrm_CariKartSec::clearTarget() {
    if (!m_target)
        return;
    // A read-only target loses the whole choice, ID included; an editable one loses only its text.
    if (m_target->isReadOnly()) {
        m_target->setProperty("tag", 0);
        m_target->clear();
        m_target->setToolTip(QString());
    } else {
        m_target->clear();
    }
}

void Tfrm_CariKartSec::giveTextBack() {
    if (!m_target || m_target->isReadOnly())
        return;
    const int caret = Edit1->cursorPosition();
    m_target->setText(Edit1->text().trimmed());
    // The caret is clamped to the trimmed text: caret 6 in "  abcd" gives the text "abcd" with
    // caret 4.
    m_target->setCursorPosition(std::min(caret, int(m_target->text().size())));
}

void Tfrm_CariKartSec::finish(bool moveOwnerFocus) {
    hide();
    // Without a living owner, the picker only hides and focus is left alone.
    if (m_owner) {
        m_owner->activateWindow();
        if (moveOwnerFocus && m_target) {
            m_target->setFocus();
            // With moveOwnerFocus set, focus goes on past the target to the next input.
            FocusNextInput(m_target);
        } else if (m_target) {
            m_target->setFocus();
        }
    }
}

void Tfrm_CariKartSec::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && isVisible()) {
        // Closing from inside the activation change would fight the window system.
        QTimer::singleShot(0, this, [this] {
            // Checked again when the timer fires, because the picker may have been hidden or
            // reactivated in the meantime.
            if (!isVisible() || isActiveWindow())
                return;
            // Leaving the picker by clicking elsewhere keeps the typed text in an editable,
            // enabled target.
            if (m_target && !m_target->isReadOnly() && m_target->isEnabled())
                giveTextBack();
            hide();
        });
    }
}

bool Tfrm_CariKartSec::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        auto& t = DM->X_CariKart;
        if (key->key() == Qt::Key_Escape) {
            // Escape on a read-only target removes the chosen account; on an editable one it keeps
            // the typed text.
            if (readOnlyTarget())
                clearTarget();
            else
                giveTextBack();
            finish(false);
            return true;
        }
        // Tab hands back the text, which does nothing for a read-only target, and moves on past
        // the target.
        if (key->key() == Qt::Key_Tab) {
            giveTextBack();
            finish(true);
            return true;
        }
        if (watched == Edit1) {
            switch (key->key()) {
            case Qt::Key_Down:
            case Qt::Key_Up:
                // For a read-only target, the arrows move the current record while typing goes on
                // in the edit. Otherwise they move focus into the list.
                if (readOnlyTarget())
                    key->key() == Qt::Key_Down ? t.next() : t.prior();
                else
                    DBGrid1->setFocus();
                return true;
            case Qt::Key_Return:
            case Qt::Key_Enter:
                // Enter picks the current record only for a read-only target. An editable target
                // takes the typed text instead.
                if (readOnlyTarget()) {
                    if (t.currentRecord() != NoRecord)
                        choose(true);
                } else {
                    giveTextBack();
                    finish(true);
                }
                return true;
            default:
                return false;
            }
        }
        if (watched == DBGrid1) {
            // Up from the first row returns focus to the search edit.
            if (key->key() == Qt::Key_Up && t.currentRow() <= 0) {
                Edit1->setFocus();
                return true;
            }
            // Ctrl+Delete is swallowed before the grid sees it.
            if (key->key() == Qt::Key_Delete && (key->modifiers() & Qt::ControlModifier))
                return true;
            // Enter in the list chooses the record but leaves focus on the target.
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                if (t.currentRecord() != NoRecord)
                    choose(false);
                return true;
            }
        }
    } else if (event->type() == QEvent::KeyRelease && watched == Edit1) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Checked on release, after the deleted character is gone. A Backspace that empties the
        // search clears the target and closes the picker.
        if (key->key() == Qt::Key_Backspace && Edit1->text().trimmed().isEmpty()) {
            clearTarget();
            finish(false);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
