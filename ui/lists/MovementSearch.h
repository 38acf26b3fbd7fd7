#pragma once

#include "ui/lists/SearchDialog.h"

#include <QStringList>

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace velor::widgets {
class ButtonEdit;
class DateTimeEdit;
} // namespace velor::widgets

namespace velor::lists {

// A fixed list's choice as a search slot stores it: its index, empty for the first (empty) item;
// and back.
QString ComboIndexText(const QComboBox* box);
void SetComboIndex(QComboBox* box, const QString& text);

// The period list of a search window: an item 1… fills both dates with the range of the preset
// `presetKey` names for it, the empty item empties them (and, while the window is active,
// focuses the first); a date typed into either sets the list back to its empty item.
void CouplePeriodAndDates(QWidget* window, QComboBox* period, velor::widgets::DateTimeEdit* first,
                          velor::widgets::DateTimeEdit* last,
                          std::function<QString(int)> presetKey);

// The texts a movement search stores: period preset, first and last date ("dd.mm.yyyy"),
// carry-over choice, kind index, code, special code and description; empty when not set.
struct MovementCriteria {
    QString period, firstDate, lastDate, carryOver, kind, code, specialCode, description;
};

// The frame of the detailed movement searches (account, cash-box and bank movements): the
// period list filling the two dates, the dates, the carry-over choice, the kind list and the
// three texts. The screens give the kind list and decide what is required.
class MovementSearchDialog : public SearchDialog {
    Q_OBJECT
public:
    MovementSearchDialog(QWidget* owner, const QStringList& kinds);

    QComboBox* ComboBox1 = nullptr; // Tarih
    velor::widgets::DateTimeEdit* DateTimeEdit1 = nullptr;
    velor::widgets::DateTimeEdit* DateTimeEdit2 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QComboBox* ComboBox2 = nullptr; // İşlem Türü
    QLineEdit* Edit1 = nullptr;
    velor::widgets::ButtonEdit* Edit2 = nullptr; // quick texts
    velor::widgets::ButtonEdit* Edit3 = nullptr; // quick texts

    // The controls' criteria (texts trimmed in place first).
    MovementCriteria criteria();
    void showCriteria(const MovementCriteria& c);
    // Period list to its empty item without its action, dates and texts empty, kind list at
    // its first item, carry-over ticked.
    void clearCriteria();
    // Whether dates, texts or kind name anything.
    bool anyCriterion() const;
    // The date checks; `required` both dates must be given, `maxDays` (0: none) the longest
    // range, in whole days. False (message shown, the edit focused) at the first that fails.
    bool checkDates(bool required, int maxDays);

protected:
    // Words after the date's name in the messages about a missing or malformed date
    // (" bilgisi": "İlk Tarih bilgisi eksik veya hatalı.").
    void setDateNoun(const QString& noun) { m_dateNoun = noun; }
    QString dateText(const velor::widgets::DateTimeEdit* edit) const;

private:
    QString m_dateNoun;
};

} // namespace velor::lists
