/*
 * Shows a frameless quick-text picker over a line edit: a search edit above a list of stored texts
 * from DM->T_FormData, limited to the given DEP context codes. One picker lives at a time in
 * frm_FormData, as a child of the window of the edit it serves, and OpenQuickTexts replaces it
 * when that window changes. Open copies the target's text into the search edit and fills the list
 * either by contexts alone (List mode) or also by the typed text (Typing mode). Choose, giveBack
 * and loss of activation write a text back to the target, and both hiding paths set m_closing so
 * the deferred handler in changeEvent does not write a second time. Add and Delete post to the
 * service first and change the local table only after it answers.
 */
#include "ui/accounts/FormData.h"

#include "core/CommonUtils.h"
#include "data/DataModule.h"
#include "platform/widgets/ButtonEdit.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/Msg.h"
#include "platform/widgets/WindowUtils.h"
#include "ui/accounts/EntryWindowBase.h"
#include "ui/shell/Main.h"

#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

using namespace velor;
namespace F = velor::data::fld::FormData;

// The one picker; being a QPointer, it reads null once the window that owns it deletes it.
QPointer<Tfrm_FormData> frm_FormData;

namespace {
// Corner radius of the rounded outline drawn in paintEvent.
constexpr int Radius = 13;
// Height of each list row, also the unit of the picker height in refill.
constexpr int RowHeight = 33;
// Each list item carries its record's ID under this role, so that selection, Add and Delete can
// find the record.
constexpr int IdRole = Qt::UserRole;
} // namespace

// With no owner the picker falls under frm_Main.
void OpenQuickTexts(QWidget* owner, QLineEdit* target, QuickTextMode mode,
                    const QStringList& contexts) {
    // The picker belongs to the window it is opened from: over a modal window it must be that
    // window's child to show above it and take clicks, and it goes when the window goes.
    QWidget* window = owner ? owner->window() : static_cast<QWidget*>(frm_Main);
    // A picker made for another window is deleted rather than reparented, so that the new one
    // installs its event filter on the current window in its constructor.
    if (frm_FormData && frm_FormData->parentWidget() != window)
        delete frm_FormData.data();
    if (!frm_FormData)
        frm_FormData = new Tfrm_FormData(window); // owned by that window
    frm_FormData->Open(owner, target, mode, contexts);
}

bool QuickTextsShowing() {
    return frm_FormData && frm_FormData->isVisible();
}

void QuickTextsOnKeyRelease(QWidget* owner, QLineEdit* target, int key,
                            const QStringList& contexts) {
    // A nonzero Settings.OKodAciklama turns off opening while typing; the list button path calls
    // OpenQuickTexts directly and is not affected.
    if (frm_Main && frm_Main->Settings.OKodAciklama != 0)
        return;
    // A release that arrives while the picker is already up does not reopen or refill it.
    if (IsNonEditingKey(key) || target->text().trimmed().isEmpty() || QuickTextsShowing())
        return;
    OpenQuickTexts(owner, target, QuickTextMode::Typing, contexts);
}

Tfrm_FormData::Tfrm_FormData(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frm_FormData"));
    // The background is left clear so that the rounded corners painted in paintEvent show through.
    setAttribute(Qt::WA_TranslucentBackground);
    if (parent)
        parent->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    Edit1 = new widgets::ButtonEdit(this);
    Edit1->setRightButton(QStringLiteral("list"));
    layout->addWidget(Edit1);
    Grid = new QListWidget(this);
    Grid->setFrameShape(QFrame::NoFrame);
    Grid->setUniformItemSizes(true);
    layout->addWidget(Grid, 1);
    Button1 = new widgets::ImageButton(
        QStringLiteral("new"), QStringLiteral("Eklemek için tıklayın ( Ctrl+Enter )"), this);
    Button1->hide();
    // Parented to the list's viewport, so the item rectangles from visualItemRect place it
    // directly.
    Button2 = new widgets::ImageButton(QStringLiteral("delete"), QStringLiteral("Sil ( Ctrl+Del )"),
                                       Grid->viewport());
    Button2->hide();
    Edit1->installEventFilter(this);
    Grid->installEventFilter(this);
    connect(Edit1, &QLineEdit::textEdited, this, [this] { applyTypingFilter(); });
    connect(Edit1, &widgets::ButtonEdit::rightButtonClicked, this, [this] {
        // The list button shows the full list only when the search is blank; with text in it, the
        // click does nothing.
        if (cleanedSearch().isEmpty())
            applyListFilter();
    });
    connect(Button1, &QToolButton::clicked, this, &Tfrm_FormData::Add);
    connect(Button2, &QToolButton::clicked, this, &Tfrm_FormData::Delete);
    connect(Grid, &QListWidget::itemDoubleClicked, this, [this] {
        if (currentId() > 0)
            Choose();
    });
    connect(Grid, &QListWidget::currentRowChanged, this, [this] { placeDeleteButton(); });
}

void Tfrm_FormData::Open(QWidget* owner, QLineEdit* target, QuickTextMode mode,
                         const QStringList& contexts) {
    m_owner = owner;
    m_target = target;
    m_contexts = contexts;
    m_closing = false;
    // Sits 10 px up and left of the target in screen coordinates: a target at (200,150) puts the
    // picker at (190,140).
    const QPoint topLeft = target->mapToGlobal(QPoint(0, 0)) - QPoint(10, 10);
    move(topLeft);
    // At least 284 px wide, wider when the target is.
    setFixedWidth(std::max(target->width(), 284));
    Button1->hide();
    Button2->hide();
    // The search length is capped at 250: a target limited to 25 gives 25, one limited to 1000
    // gives 250.
    Edit1->setMaxLength(std::min(target->maxLength(), 250));
    Edit1->setText(target->text());
    if (!target->text().isEmpty())
        Edit1->setCursorPosition(target->cursorPosition());
    if (mode == QuickTextMode::List)
        applyListFilter();
    else
        applyTypingFilter();
    show();
    raise();
    activateWindow();
    Edit1->setFocus();
}

int Tfrm_FormData::shownCount() const {
    return Grid->count();
}

// Single quotes become double quotes because the filters wrap values in single quotes: a'b
// searches as a"b.
QString Tfrm_FormData::cleanedSearch() const {
    return Edit1->text().trimmed().replace(QLatin1Char('\''), QLatin1Char('"'));
}

// The contexts {"DA","KTA"} give (DEP='DA' or DEP='KTA'); quotes are stripped from each code, and
// an empty list gives "()".
QString Tfrm_FormData::contextFilter() const {
    QStringList parts;
    for (const QString& code : m_contexts)
        parts << QStringLiteral("DEP='") + QString(code).remove(QLatin1Char('\'')) +
                     QStringLiteral("'");
    return QStringLiteral("(") + parts.join(QStringLiteral(" or ")) + QStringLiteral(")");
}

// Shows every text of the contexts, then selects the first row equal to the search ignoring case,
// compared plainly or in TurkishCase form 1; otherwise row 0 stays current from refill.
void Tfrm_FormData::applyListFilter() {
    table::RecordTable& t = DM->T_FormData;
    t.setFilter(contextFilter());
    t.setFiltered(true);
    refill();
    const QString search = Edit1->text().trimmed();
    if (!search.isEmpty()) {
        for (int i = 0; i < Grid->count(); ++i) {
            if (Grid->item(i)->text().compare(search, Qt::CaseInsensitive) == 0 ||
                TurkishCase(Grid->item(i)->text(), 1) == TurkishCase(search, 1)) {
                Grid->setCurrentRow(i);
                break;
            }
        }
    }
}

void Tfrm_FormData::applyTypingFilter() {
    const QString t = cleanedSearch();
    // A blank search collapses the picker to the 37 px search edit alone.
    if (t.isEmpty()) {
        Button1->hide();
        Grid->clear();
        Grid->hide();
        setFixedHeight(37);
        return;
    }
    // The texts are quoted for the filter; a quote in them is already a double quote.
    table::RecordTable& table = DM->T_FormData;
    // Matches DATA that contains the search in TurkishCase form 1, form 0, or as typed.
    table.setFilter(contextFilter() + QStringLiteral(" and (DATA like '*") + TurkishCase(t, 1) +
                    QStringLiteral("*' or DATA like '*") + TurkishCase(t, 0) +
                    QStringLiteral("*' or DATA like '*") + t + QStringLiteral("*')"));
    table.setFiltered(true);
    refill();
    // The add button appears only with exactly one context, since Add stores the text under the
    // first context.
    Button1->setVisible(m_contexts.size() == 1);
    if (Button1->isVisible())
        Button1->move(width() - 28 - Button1->width(), 5);
}

// Rebuilds the list from the filtered table rows, then sizes the picker to fit them.
void Tfrm_FormData::refill() {
    table::RecordTable& t = DM->T_FormData;
    Grid->clear();
    for (table::RecordId id : t.rows()) {
        auto* item = new QListWidgetItem(t.text(id, F::DATA), Grid);
        item->setData(IdRole, t.integer(id, F::ID));
        item->setSizeHint(QSize(0, RowHeight));
    }
    const int n = Grid->count();
    Grid->setVisible(n > 0);
    Grid->setVerticalScrollBarPolicy(n > 10 ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // 0 rows give 37 px; 3 rows give 33*3+59 = 158; 10 rows give 389, and more stay at 389 with
    // the scroll bar always on.
    setFixedHeight(n == 0 ? 37 : n <= 10 ? RowHeight * n + 59 : 389);
    if (n > 0)
        Grid->setCurrentRow(0);
}

int Tfrm_FormData::currentId() const {
    const QListWidgetItem* item = Grid->currentItem();
    // 0 when no row is current, which the callers treat as nothing to choose or delete.
    return item ? item->data(IdRole).toInt() : 0;
}

// Writes the chosen row's trimmed text with the cursor at its end; focus moves on only while the
// owner still exists.
void Tfrm_FormData::Choose() {
    if (!m_target || !Grid->currentItem())
        return;
    m_target->setText(Grid->currentItem()->text().trimmed());
    m_target->setCursorPosition(m_target->text().size());
    if (m_owner)
        FocusNextInput(m_target);
    closePicker();
}

// Writes back the search text itself; the cursor is clamped because trimming can shorten it: "abc
// " with the cursor at 5 gives "abc" with the cursor at 3.
void Tfrm_FormData::giveBack(bool moveOn) {
    if (m_target) {
        m_target->setText(Edit1->text().trimmed());
        m_target->setCursorPosition(
            std::min(Edit1->cursorPosition(), int(m_target->text().size())));
        if (moveOn)
            FocusNextInput(m_target);
    }
    closePicker();
}

void Tfrm_FormData::closePicker() {
    // Set before hiding so that the deferred check in changeEvent, set off by this deactivation,
    // writes nothing.
    m_closing = true;
    Button2->hide();
    hide();
    // Gives activation back to the owner so that keyboard focus returns there.
    if (m_owner)
        m_owner->activateWindow();
}

void Tfrm_FormData::Add() {
    Button2->hide();
    // When RefuseCarriedOver answers true, nothing is added and focus goes to the list.
    if (frm_Main && frm_Main->RefuseCarriedOver(m_owner)) {
        Grid->setFocus();
        return;
    }
    const QString t = cleanedSearch();
    Edit1->setText(t);
    // A blank search or no context adds nothing.
    if (t.isEmpty() || m_contexts.isEmpty()) {
        Edit1->setFocus();
        return;
    }
    const QString first = m_contexts.first();
    // A text already stored in the first context is selected instead of added again.
    table::RecordTable& table = DM->T_FormData;
    // Compared without letter case, as the list's own filter compares.
    const QString up = TurkishCase(t, 1);
    // The duplicate check walks allRecords, not just the filtered rows; a match is selected in the
    // list when it is shown there, and no request is sent.
    for (table::RecordId id : table.allRecords()) {
        if (table.text(id, F::DEP) == first && TurkishCase(table.text(id, F::DATA), 1) == up) {
            for (int i = 0; i < Grid->count(); ++i)
                if (Grid->item(i)->data(IdRole).toInt() == table.integer(id, F::ID))
                    Grid->setCurrentRow(i);
            Edit1->selectAll();
            Edit1->setFocus();
            return;
        }
    }
    // Disabled during the request so that a second press cannot post the same text twice.
    Button1->setEnabled(false);
    // Percent-encoded, so that "&", "=", "+" and "%" in the text reach the service unchanged.
    QString reply;
    const bool ok = DM->PostRequest(QStringLiteral("islem=velor.add_form_data&data=") +
                                        UrlEncode(t) + QStringLiteral("&dep=") + first,
                                    reply);
    // Only a reply that ReplyId reads as a record number above 0 counts; anything else is reported
    // as a connection failure.
    const int id = ok ? accounts::ReplyId(reply) : 0;
    if (id <= 0) {
        Button1->setEnabled(true);
        ShowMsg(accounts::ConnectionFailedText, accounts::ConnectionFailedTitle, m_owner, 1);
        Edit1->setCursorPosition(Edit1->text().size());
        Edit1->setFocus();
        return;
    }
    // The local record is appended only with the ID the service returned, then the list shows all
    // texts of the contexts with the new one selected.
    table.append();
    table.field(F::ID).setInteger(id);
    table.field(F::DATA).setString(t);
    table.field(F::DEP).setString(first);
    table.post();
    applyListFilter();
    for (int i = 0; i < Grid->count(); ++i)
        if (Grid->item(i)->data(IdRole).toInt() == id)
            Grid->setCurrentRow(i);
    Edit1->selectAll();
    Edit1->setFocus();
    Button1->setEnabled(true);
}

void Tfrm_FormData::Delete() {
    if (frm_Main && frm_Main->RefuseCarriedOver(m_owner)) {
        Grid->setFocus();
        return;
    }
    const int id = currentId();
    table::RecordTable& table = DM->T_FormData;
    const int row = table.findRow(QStringLiteral("ID"), {QVariant(id)});
    // Nothing happens when there is no current ID, the ID is not in the table, or the record's DEP
    // is "S".
    if (id <= 0 || row < 0 || table.text(table.recordAt(row), F::DEP) == QLatin1String("S"))
        return;
    // Disabled during the request so that the record is not posted for deletion twice.
    Button2->setEnabled(false);
    QString reply;
    const bool ok = DM->PostRequest(
        QStringLiteral("islem=velor.del_form_data&id=") + QString::number(id), reply);
    // Only a trimmed reply of "OK" removes the local record and its list item; any other answer
    // keeps both and reports a failure.
    if (ok && reply.trimmed() == QLatin1String("OK")) {
        // The record is positioned with the found row plus one before deleteRecord.
        table.setRecNo(row + 1);
        table.deleteRecord();
        delete Grid->takeItem(Grid->currentRow());
        Button2->hide();
    } else {
        ShowMsg(accounts::ConnectionFailedText, accounts::ConnectionFailedTitle, m_owner, 1);
        Grid->setFocus();
    }
    Button2->setEnabled(true);
}

void Tfrm_FormData::placeDeleteButton() {
    const QListWidgetItem* item = Grid->currentItem();
    // The delete button shows only while the list has focus on a row with an ID above 0.
    if (!Grid->hasFocus() || !item || currentId() <= 0) {
        Button2->hide();
        return;
    }
    const QRect r = Grid->visualItemRect(item);
    // Right-aligned inside the row and centred in it: a row whose right edge is 250, with a 24 px
    // button, puts it at x = 213.
    Button2->move(r.right() + 3 - Button2->width() - 16,
                  r.top() + (r.height() - Button2->height()) / 2);
    Button2->show();
}

bool Tfrm_FormData::eventFilter(QObject* watched, QEvent* event) {
    // The window that opened the picker closes: the picker goes too, writing nothing back.
    if (watched == parentWidget() && (event->type() == QEvent::Hide) && isVisible()) {
        m_closing = true;
        hide();
        return false;
    }
    if (event->type() == QEvent::FocusIn) {
        if (watched == Edit1)
            Button2->hide();
        else if (watched == Grid)
            placeDeleteButton();
    }
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool ctrl = key->modifiers() & Qt::ControlModifier;
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Escape writes back the search without moving on, Tab writes back and moves on, and
        // Ctrl+Del deletes the current row; these apply to any watched object.
        switch (key->key()) {
        case Qt::Key_Escape:
            giveBack(false);
            return true;
        case Qt::Key_Tab:
            giveBack(true);
            return true;
        case Qt::Key_Delete:
            if (ctrl) {
                if (currentId() > 0)
                    Delete();
                return true;
            }
            break;
        default:
            break;
        }
        if (watched == Edit1) {
            // Ctrl+Enter adds only while the add button is shown, that is with one context and a
            // search that is not blank; the key is consumed either way.
            if (enter && ctrl) {
                if (Button1->isVisible())
                    Add();
                return true;
            }
            // Enter takes the current row's text into the search, when there is one, and then
            // writes it back and moves on.
            if (enter) {
                if (currentId() > 0) {
                    Edit1->setText(Grid->currentItem()->text());
                    Edit1->setCursorPosition(Edit1->text().size());
                }
                giveBack(true);
                return true;
            }
            // Up and Down move the list's selection while focus stays in the search edit; at row
            // 0, Up stays at row 0.
            if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
                const int step = key->key() == Qt::Key_Up ? -1 : 1;
                const int row = std::clamp(Grid->currentRow() + step, 0, Grid->count() - 1);
                if (Grid->count() > 0)
                    Grid->setCurrentRow(row);
                return true;
            }
        } else if (watched == Grid && enter) {
            if (currentId() > 0)
                Choose();
            return true;
        }
    }
    if (event->type() == QEvent::KeyRelease && watched == Edit1) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Erasing the search to blank clears the target and closes the picker.
        if (key->key() == Qt::Key_Backspace && Edit1->text().trimmed().isEmpty()) {
            if (m_target)
                m_target->clear();
            closePicker();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Tfrm_FormData::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && isVisible()) {
        // Deferred, so that a click that moved the focus elsewhere lands first.
        QTimer::singleShot(0, this, [this] {
            if (isVisible() && !isActiveWindow() && !m_closing) {
                if (m_target && m_target->isEnabled() && m_target->isVisible()) {
                    m_target->setText(Edit1->text().trimmed());
                    m_target->setCursorPosition(
                        std::min(Edit1->cursorPosition(), int(m_target->text().size())));
                }
                closePicker();
            }
        });
    }
}

void Tfrm_FormData::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // Inset by half a pixel so that the one-pixel outline falls on whole pixels.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), Radius, Radius);
    p.fillPath(path, palette().base());
    p.setPen(palette().color(QPalette::Mid));
    p.drawPath(path);
}

void Tfrm_FormData::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Keeps the add button pinned 28 px from the right edge as the width changes.
    if (Button1->isVisible())
        Button1->move(width() - 28 - Button1->width(), 5);
}

namespace {

// Opens the quick texts of an edit in typing mode when a key is released in it.
class QuickTextKeys final : public QObject {
public:
    // A child of the edit, so it is deleted with it; the contexts are asked anew on each key
    // release.
    QuickTextKeys(QWidget* owner, QLineEdit* edit, std::function<QStringList()> contexts)
        : QObject(edit)
        , m_owner(owner)
        , m_edit(edit)
        , m_contexts(std::move(contexts)) {
        edit->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_edit && event->type() == QEvent::KeyRelease)
            QuickTextsOnKeyRelease(m_owner, m_edit, static_cast<QKeyEvent*>(event)->key(),
                                   m_contexts());
        // Returns false so that the edit still handles every key itself.
        return false;
    }

private:
    QPointer<QWidget> m_owner;
    QLineEdit* m_edit;
    std::function<QStringList()> m_contexts;
};

} // namespace

// Gives the edit a list button that opens the picker in List mode and a key watcher for Typing
// mode; a null owner leads OpenQuickTexts to use frm_Main.
void AttachQuickTexts(QWidget* owner, velor::widgets::ButtonEdit* edit,
                      std::function<QStringList()> contexts) {
    edit->setRightButton(QStringLiteral("list"));
    QPointer<QWidget> guardedOwner(owner);
    QObject::connect(edit, &velor::widgets::ButtonEdit::rightButtonClicked, edit,
                     [guardedOwner, edit, contexts] {
                         if (!QuickTextsShowing())
                             OpenQuickTexts(guardedOwner, edit, QuickTextMode::List, contexts());
                     });
    new QuickTextKeys(owner, edit, std::move(contexts)); // owned by the edit
}

// The special code and description edits each get their own fixed list of context codes.
void AttachMovementSearchQuickTexts(QWidget* owner, velor::widgets::ButtonEdit* specialCode,
                                    velor::widgets::ButtonEdit* description) {
    AttachQuickTexts(owner, specialCode, [] {
        return QStringList{"DK", "KTK", "BUK", "BVK", "CAK", "KOK", "BPK", "BRK"};
    });
    AttachQuickTexts(owner, description, [] {
        return QStringList{"DA", "KTA", "BUA", "BVA", "CAA", "KOA", "BPA", "BRA"};
    });
}
