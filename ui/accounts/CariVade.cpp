/*
 * Keeps a days box and a due-date edit in step through their text-change signals, each side
 * rewriting the other. m_writing blocks the echo that a rewrite would otherwise send back, and
 * clear() empties both under the same guard.
 */
#include "ui/accounts/CariVade.h"

#include "core/Clock.h"
#include "core/CommonUtils.h"
#include "platform/widgets/DateTimeEdit.h"

#include <QComboBox>

namespace velor::accounts {

DueDateCoupling::DueDateCoupling(QComboBox* days, velor::widgets::DateTimeEdit* due,
                                 QObject* parent)
    : QObject(parent)
    , m_days(days)
    , m_due(due) {
    connect(m_days, &QComboBox::editTextChanged, this, &DueDateCoupling::daysChanged);
    connect(m_due, &QLineEdit::textChanged, this, &DueDateCoupling::dueChanged);
}

void DueDateCoupling::clear() {
    m_writing = true;
    m_due->clearValue();
    m_days->setEditText(QString());
    m_writing = false;
}

void DueDateCoupling::daysChanged() {
    if (m_writing)
        return;
    m_writing = true;
    bool ok = false;
    // Only the first five characters of the trimmed text count. "30" gives today + 30 and "-7" a
    // week back, while "12abc" fails and empties the date.
    const int days = m_days->currentText().trimmed().left(5).toInt(&ok);
    if (ok)
        m_due->setDate(velor::core::Today().addDays(days));
    else
        m_due->clearValue();
    m_writing = false;
}

void DueDateCoupling::dueChanged() {
    if (m_writing)
        return;
    m_writing = true;
    m_days->setEditText(IsValidDateText(m_due->maskedText())
                            ? QString::number(velor::core::Today().daysTo(m_due->date()))
                            : QString());
    m_writing = false;
}

} // namespace velor::accounts
