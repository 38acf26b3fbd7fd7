#pragma once

#include <QObject>

class QComboBox;

namespace velor::widgets {
class DateTimeEdit;
}

namespace velor::accounts {

// A reminder's due date and its days box kept in step: days typed give today + days (a
// negative number a date back in time, anything else an empty date); a valid date gives the
// days from today, which may be negative; neither follows while the other is being written.
class DueDateCoupling final : public QObject {
    Q_OBJECT
public:
    DueDateCoupling(QComboBox* days, velor::widgets::DateTimeEdit* due, QObject* parent);

    // Both empty, neither following the other.
    void clear();

private:
    void daysChanged();
    void dueChanged();

    QComboBox* m_days;
    velor::widgets::DateTimeEdit* m_due;
    bool m_writing = false;
};

} // namespace velor::accounts
