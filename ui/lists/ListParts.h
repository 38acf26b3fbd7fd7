#pragma once

#include "core/Amount.h"
#include "platform/widgets/ButtonEdit.h"

#include <QFrame>
#include <QLabel>
#include <QObject>
#include <QString>

#include <cstdint>

class QPainter;
class QStyleOptionViewItem;
class QRect;
class QColor;
class QComboBox;

namespace velor::table {
class RecordTable;
}

// The mechanics the account, cash-box and bank list screens share: the quick-search edit with
// its placeholder, the totals strip under a movement list, the marks drawn over grid cells and
// the count texts. The screens give tables, fields and texts.

namespace velor::lists {

// A quick-search edit that shows its field's caption as its text while nothing is searched.
// Entering it empties it, leaving it empty puts the caption back; neither filters (the owner's
// filter call takes the skip flag instead). Every other change of the enabled edit updates the
// clear button and asks the owner to filter.
class QuickSearch final : public QObject {
    Q_OBJECT
public:
    QuickSearch(velor::widgets::SearchEdit* edit, QObject* parent);

    velor::widgets::SearchEdit* edit() const { return m_edit; }
    QString placeholder() const { return m_placeholder; }
    // The caption of the chosen field; the edit is cleared and shows it.
    void setPlaceholder(const QString& caption);
    // The edit shows the placeholder; no filtering while doing it.
    void showPlaceholder();
    // The trimmed text, unless it is the placeholder.
    QString searchText() const;
    // True once after an entry or exit of the edit that must not filter.
    bool takeSkip();
    void setSkip() { m_skip = true; }

Q_SIGNALS:
    void filterRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onTextChanged();
    void setTextQuietly(const QString& text);

    velor::widgets::SearchEdit* m_edit;
    QString m_placeholder;
    bool m_skip = false;
};

// A balance drawn in the debit colour when positive and the credit colour when negative, the
// look's own colour at zero. The colour follows a change of theme.
class BalanceLabel final : public QLabel {
    Q_OBJECT
public:
    explicit BalanceLabel(QWidget* parent);
    void setBalance(const QString& text, velor::Amount balance);

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyColour();

    int m_sign = 0;
    bool m_colouring = false;
};

// The totals under a movement list: debit, credit and balance in the list's currency, laid
// out from the right edge, with an optional caption and value on the left ("Kategori :").
class TotalsStrip final : public QFrame {
    Q_OBJECT
public:
    TotalsStrip(const QString& plusCaption, const QString& minusCaption, QWidget* parent);

    void setLeftText(const QString& caption, const QString& value);
    // balance = plus - minus, drawn in the debit colour when positive and the credit colour
    // when negative.
    void showTotals(const QString& currency, velor::Amount minus, velor::Amount plus);

    QLabel* LeftValue = nullptr;
    QLabel* PlusValue = nullptr;
    QLabel* MinusValue = nullptr;
    BalanceLabel* BalanceValue = nullptr;

private:
    QLabel* m_leftCaption = nullptr;
};

// A click on a card grid's title: ascending by `key`, or descending when the table is already
// sorted ascending by it; then the first row.
void SortByTitle(velor::table::RecordTable& table, const QString& key);

// Selects the first currency item of a box that begins with `code`, else shows the code itself
// as the box's text (an empty code selects nothing).
void SelectCurrency(QComboBox* box, const QString& code);

// "##,##0" counts joined by " / ".
QString CountsText(std::int64_t shown, std::int64_t loaded);
// "##,##0.00 " + currency.
QString AmountText(velor::Amount value, const QString& currency);

// A grid cell's text in the debit colour when the amount is positive, the credit colour when
// negative.
void ColourBySign(QStyleOptionViewItem& option, velor::Amount amount);

// The 3-pixel state bar of the list grids, `left` pixels into the cell, 8 to 24 below its top.
void DrawStateBar(QPainter& painter, const QRect& cell, const QColor& colour, int left = 7);
// The note and reminder pictures at the right end of a cell (reminder left of the note).
void DrawStateImages(QPainter& painter, const QRect& cell, bool note, bool reminder);

} // namespace velor::lists
