#pragma once

#include "platform/widgets/ButtonEdit.h"

#include <QDate>
#include <QTime>

namespace velor::widgets {

// A masked date ("dd.mm.yyyy") or time ("hh:nn:ss") edit: only digits go in, the separators
// stay in place, and unfilled places show blanks. Its side button asks for the date or time
// picker, which connects to pickerRequested.
class DateTimeEdit final : public ButtonEdit {
    Q_OBJECT
public:
    enum class Kind { Date, Time };

    explicit DateTimeEdit(Kind kind, QWidget* parent = nullptr);

    Kind kind() const { return m_kind; }
    // The text with blanks in unfilled places: "12.03.2024", "  .  .    ".
    QString maskedText() const { return displayText(); }
    // No digit typed yet.
    bool isBlank() const;
    // A complete, real date or time.
    bool isValidValue() const;

    // Invalid when the text is not a complete, real date or time.
    QDate date() const;
    QTime time() const;
    // An invalid value blanks the edit.
    void setDate(const QDate& date);
    void setTime(const QTime& time);
    void clearValue();

Q_SIGNALS:
    void pickerRequested();

private:
    Kind m_kind;
};

} // namespace velor::widgets
