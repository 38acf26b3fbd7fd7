/*
 * Wraps a masked line edit for either dates or times. The kind given at construction fixes the
 * mask and the side button, and decides which of date() and time() can return a value. Values are
 * read from the display text, checked with IsValidDateText or IsValidTimeText, and parsed with the
 * fixed formats below. They are written back in the same formats, which match the masks.
 */
#include "platform/widgets/DateTimeEdit.h"

#include "core/CommonUtils.h"

namespace velor::widgets {

namespace {

// The formats fill the masks exactly: 5 March 2024 is written "05.03.2024" into "00.00.0000".
const QString DateFormat = QStringLiteral("dd.MM.yyyy");
const QString TimeFormat = QStringLiteral("HH:mm:ss");

} // namespace

DateTimeEdit::DateTimeEdit(Kind kind, QWidget* parent)
    : ButtonEdit(parent)
    , m_kind(kind) {
    // "0" lets a place stay blank while the user types; the blank shows as a space.
    setInputMask(kind == Kind::Date ? QStringLiteral("00.00.0000; ")
                                    : QStringLiteral("00:00:00; "));
    if (kind == Kind::Date)
        setRightButton(QStringLiteral("calendar"), QStringLiteral("Tarih Seç"));
    else
        setRightButton(QStringLiteral("clock"), QStringLiteral("Saat Seç"));
    connect(this, &ButtonEdit::rightButtonClicked, this, &DateTimeEdit::pickerRequested);
}

bool DateTimeEdit::isBlank() const {
    // Unfilled places show as spaces, so "  .  .    " counts as blank and " 1.  .    " does not.
    for (const QChar c : displayText())
        if (c.isDigit())
            return false;
    return true;
}

bool DateTimeEdit::isValidValue() const {
    return m_kind == Kind::Date ? IsValidDateText(displayText()) : IsValidTimeText(displayText());
}

QDate DateTimeEdit::date() const {
    // The other kind always gives an invalid value.
    if (m_kind != Kind::Date || !isValidValue())
        return {};
    return QDate::fromString(displayText(), DateFormat);
}

QTime DateTimeEdit::time() const {
    if (m_kind != Kind::Time || !isValidValue())
        return {};
    return QTime::fromString(displayText(), TimeFormat);
}

void DateTimeEdit::setDate(const QDate& date) {
    // A wrong kind or an invalid value blanks the edit instead of keeping the old text.
    if (m_kind == Kind::Date && date.isValid())
        setText(date.toString(DateFormat));
    else
        clearValue();
}

void DateTimeEdit::setTime(const QTime& time) {
    if (m_kind == Kind::Time && time.isValid())
        setText(time.toString(TimeFormat));
    else
        clearValue();
}

void DateTimeEdit::clearValue() {
    // Empty text under the mask shows only the separators, with blanks.
    setText(QString());
}

} // namespace velor::widgets
