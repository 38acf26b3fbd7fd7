/*
 * Implements the quick-search edit helper, the totals strip with its sign-coloured balance label,
 * and the free helpers the list screens call for count and amount texts, cell colours, state
 * marks, title sorting and currency choice. QuickSearch watches its edit with an event filter.
 * Focus-in clears the placeholder and focus-out puts it back, each with m_skip raised around the
 * change so that the owner's filter slot, reached through textChanged and filterRequested, can
 * take the flag and do nothing. TotalsStrip formats its amounts with AmountText and hands the
 * balance's sign to BalanceLabel, which applies its colour again whenever the palette or style
 * changes.
 */
#include "ui/lists/ListParts.h"

#include "platform/table/RecordTable.h"

#include "platform/widgets/AmountFormat.h"
#include "platform/widgets/Look.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyleOptionViewItem>

namespace velor::lists {

QuickSearch::QuickSearch(velor::widgets::SearchEdit* edit, QObject* parent)
    : QObject(parent)
    , m_edit(edit) {
    // The filter sees the edit's focus events before the edit does.
    m_edit->installEventFilter(this);
    connect(m_edit, &QLineEdit::textChanged, this, &QuickSearch::onTextChanged);
    connect(m_edit, &velor::widgets::SearchEdit::rightButtonClicked, this,
            [this] { m_edit->clear(); });
    m_edit->setClearVisible(false);
}

void QuickSearch::setPlaceholder(const QString& caption) {
    m_placeholder = caption;
    showPlaceholder();
}

void QuickSearch::setTextQuietly(const QString& text) {
    // The blocked textChanged never reaches onTextChanged, so this change neither updates the
    // clear button nor requests a filter; the blocker lifts at scope end.
    const QSignalBlocker block(m_edit);
    m_edit->setText(text);
}

void QuickSearch::showPlaceholder() {
    // While the user is in the edit it stays empty: what they type must not follow the
    // caption. The caption shows when they leave it empty.
    setTextQuietly(m_edit->hasFocus() ? QString() : m_placeholder);
    // Hidden here because the blocked signal skipped the usual clear-button update.
    m_edit->setClearVisible(false);
}

QString QuickSearch::searchText() const {
    const QString t = m_edit->text().trimmed();
    // Text typed exactly as the caption counts as no search; for example " abc " gives "abc".
    return t == m_placeholder ? QString() : t;
}

bool QuickSearch::takeSkip() {
    // Reading the flag lowers it, so each raise skips one filter only.
    const bool skip = m_skip;
    m_skip = false;
    return skip;
}

void QuickSearch::onTextChanged() {
    // Changes made while the edit is disabled neither touch the clear button nor filter; the panel
    // disables its quick controls while it resets them.
    if (!m_edit->isEnabled())
        return;
    const QString t = m_edit->text().trimmed();
    // The clear button shows only for real search text, not for blanks or the caption.
    m_edit->setClearVisible(!t.isEmpty() && t != m_placeholder);
    Q_EMIT filterRequested();
}

bool QuickSearch::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_edit && m_edit->isEnabled()) {
        if (event->type() == QEvent::FocusIn && m_edit->text() == m_placeholder) {
            // Raised before the change. The clear emits textChanged in this call, so the owner's
            // slot runs now and its takeSkip sees true.
            m_skip = true;
            m_edit->clear();
            m_skip = false; // the clear above asked for its filter and it was skipped
        } else if (event->type() == QEvent::FocusOut && m_edit->text().trimmed().isEmpty() &&
                   static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
            m_skip = true;
            m_edit->setText(m_placeholder);
            m_skip = false;
            m_edit->setClearVisible(false);
        }
    }
    // Events are only observed and always passed on.
    return QObject::eventFilter(watched, event);
}

TotalsStrip::TotalsStrip(const QString& plusCaption, const QString& minusCaption, QWidget* parent)
    : QFrame(parent) {
    setObjectName(QStringLiteral("TotalsStrip"));
    // Left to right: the optional caption and value, a stretch, then plus, minus and balance
    // pinned to the right edge.
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 4, 16, 4);
    row->setSpacing(0);
    auto caption = [this](const QString& text) {
        auto* l = new QLabel(text, this);
        l->setForegroundRole(QPalette::PlaceholderText);
        return l;
    };
    auto value = [this] {
        auto* l = new QLabel(this);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        return l;
    };
    m_leftCaption = caption(QString());
    LeftValue = value();
    PlusValue = value();
    MinusValue = value();
    BalanceValue = new BalanceLabel(this);
    // The balance gets the same bold font as the other values.
    BalanceValue->setFont(PlusValue->font());
    row->addWidget(m_leftCaption);
    row->addSpacing(5);
    row->addWidget(LeftValue);
    row->addStretch(1);
    row->addWidget(caption(plusCaption));
    row->addSpacing(5);
    row->addWidget(PlusValue);
    row->addSpacing(20);
    row->addWidget(caption(minusCaption));
    row->addSpacing(5);
    row->addWidget(MinusValue);
    row->addSpacing(20);
    row->addWidget(caption(QStringLiteral("Bakiye : ")));
    row->addSpacing(5);
    row->addWidget(BalanceValue);
}

void TotalsStrip::setLeftText(const QString& caption, const QString& value) {
    m_leftCaption->setText(caption);
    LeftValue->setText(value);
}

void TotalsStrip::showTotals(const QString& currency, velor::Amount minus, velor::Amount plus) {
    // With plus 150 and minus 200 the balance is -50, shown in the credit (blue) colour.
    const velor::Amount balance = plus - minus;
    BalanceValue->setBalance(AmountText(balance, currency), balance);
    MinusValue->setText(AmountText(minus, currency));
    PlusValue->setText(AmountText(plus, currency));
}

BalanceLabel::BalanceLabel(QWidget* parent)
    : QLabel(parent) {}

void BalanceLabel::setBalance(const QString& text, velor::Amount balance) {
    setText(text);
    // Only the sign (-1, 0 or 1) is kept, so applyColour can reapply the colour after a theme
    // change.
    m_sign = balance < velor::Amount() ? -1 : (balance > velor::Amount() ? 1 : 0);
    applyColour();
}

void BalanceLabel::applyColour() {
    // A new look replaces the palette of every widget; the colour is put back each time.
    m_colouring = true;
    const auto& colours = velor::widgets::CurrentThemePalette();
    // Starting from the application palette drops any earlier colour, so a zero balance shows the
    // look's own text colour.
    QPalette p = QApplication::palette(this);
    if (m_sign < 0)
        p.setColor(QPalette::WindowText, colours.blueText);
    else if (m_sign > 0)
        p.setColor(QPalette::WindowText, colours.redText);
    setPalette(p);
    m_colouring = false;
}

void BalanceLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (m_colouring)
        return;
    switch (event->type()) {
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
    case QEvent::ApplicationPaletteChange:
        applyColour();
        break;
    default:
        break;
    }
}

QString CountsText(std::int64_t shown, std::int64_t loaded) {
    return velor::widgets::FormatCount(QStringLiteral("##,##0"), shown) + QStringLiteral(" / ") +
           velor::widgets::FormatCount(QStringLiteral("##,##0"), loaded);
}

QString AmountText(velor::Amount value, const QString& currency) {
    return velor::widgets::FormatAmount(QStringLiteral("##,##0.00 ") + currency, value);
}

void ColourBySign(QStyleOptionViewItem& option, velor::Amount amount) {
    const auto& colours = velor::widgets::CurrentThemePalette();
    // A zero amount leaves the cell's palette as it is.
    if (amount < velor::Amount())
        option.palette.setColor(QPalette::Text, colours.blueText);
    else if (amount > velor::Amount())
        option.palette.setColor(QPalette::Text, colours.redText);
}

void DrawStateBar(QPainter& painter, const QRect& cell, const QColor& colour, int left) {
    // An invalid colour draws no bar; otherwise the bar is 3 by 16 pixels.
    if (colour.isValid())
        painter.fillRect(QRect(cell.left() + left, cell.top() + 8, 3, 16), colour);
}

void DrawStateImages(QPainter& painter, const QRect& cell, bool note, bool reminder) {
    if (note)
        velor::widgets::Picture(QStringLiteral("note-state"))
            .paint(&painter, QRect(cell.right() + 1 - 22, cell.top() + 8, 16, 16));
    if (reminder)
        velor::widgets::Picture(QStringLiteral("reminder-state"))
            .paint(&painter, QRect(cell.right() + 1 - (note ? 45 : 22), cell.top() + 8, 16, 16));
}

void SortByTitle(velor::table::RecordTable& t, const QString& key) {
    // Only the first comma-separated sort key is read, split into words; "Unvan DESC, Kod" gives
    // "Unvan" and "DESC".
    const QStringList first =
        t.indexFieldNames().section(u',', 0, 0).simplified().split(u' ', Qt::SkipEmptyParts);
    // Ascending means the first word matches the key, ignoring case, with no direction or "ASC"
    // after it. A different key or DESC gives ascending next.
    const bool ascendingNow =
        !first.isEmpty() && first[0].compare(key, Qt::CaseInsensitive) == 0 &&
        (first.size() < 2 || first[1].compare(u"ASC", Qt::CaseInsensitive) == 0);
    t.setIndexFieldNames(key + (ascendingNow ? QStringLiteral(" DESC") : QStringLiteral(" ASC")));
    t.first();
}

void SelectCurrency(QComboBox* box, const QString& code) {
    for (int i = 0; i < box->count(); ++i) {
        // A prefix match on the item text; an empty code never matches, so it falls through to the
        // no-selection branch.
        if (!code.isEmpty() && !box->itemText(i).isEmpty() && box->itemText(i).startsWith(code)) {
            box->setCurrentIndex(i);
            return;
        }
    }
    // With no match the box selects nothing and its edit text shows the code.
    box->setCurrentIndex(-1);
    box->setEditText(code);
}

} // namespace velor::lists
