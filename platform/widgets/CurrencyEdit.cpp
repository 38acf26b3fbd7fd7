/*
 * Keeps an exact amount and shows it in two texts: the display form, built by FormatAmount from
 * the pattern while the edit is unfocused, and the plain editing form, built by AmountEditText
 * while it is focused. Focus events set m_editing and call showForm, which swaps the text. Typing
 * reaches takeTypedText through textEdited, which parses the text into m_value and emits
 * valueChanged. The validator limits what typing can produce, and updateValidator rebuilds its
 * expression whenever the decimals or the sign rule change.
 */
#include "platform/widgets/CurrencyEdit.h"

#include "core/CommonUtils.h"
#include "platform/widgets/AmountFormat.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QRegularExpressionValidator>

#include <algorithm>

namespace velor::widgets {

CurrencyEdit::CurrencyEdit(QWidget* parent)
    : ButtonEdit(parent) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setRightButton(QStringLiteral("calculator"), QStringLiteral("Hesap Makinesi"));
    connect(this, &ButtonEdit::rightButtonClicked, this, &CurrencyEdit::calculatorRequested);
    connect(this, &QLineEdit::textEdited, this, &CurrencyEdit::takeTypedText);
    updateValidator();
    showForm();
}

void CurrencyEdit::setDecimals(int decimals) {
    // Decimals are held between 0 and 4, so 7 becomes 4 and -1 becomes 0. The validator and the
    // shown text follow at once.
    m_decimals = std::clamp(decimals, 0, 4);
    updateValidator();
    showForm();
}

void CurrencyEdit::setDisplayFormat(const QString& pattern) {
    m_displayFormat = pattern;
    showForm();
}

void CurrencyEdit::setCurrency(const QString& code) {
    setDisplayFormat(code.isEmpty() ? QStringLiteral("#,##0.00")
                                    : QStringLiteral("#,##0.00 ") + code);
}

void CurrencyEdit::setMaxEditLength(int length) {
    m_maxEditLength = std::max(1, length);
    showForm();
}

void CurrencyEdit::setAllowNegative(bool allow) {
    m_allowNegative = allow;
    // Only the validator changes here. A negative value that is already set stays, along with its
    // text.
    updateValidator();
}

void CurrencyEdit::setValue(velor::Amount value) {
    // valueChanged fires only on a real change, but the form is refreshed either way.
    const bool changed = value != m_value;
    m_value = value;
    showForm();
    if (changed)
        Q_EMIT valueChanged(m_value);
}

QString CurrencyEdit::displayForm() const {
    return FormatAmount(m_displayFormat, m_value);
}

QString CurrencyEdit::editForm() const {
    return AmountEditText(m_value, m_decimals);
}

void CurrencyEdit::focusInEvent(QFocusEvent* event) {
    // m_editing is set before showForm, so the editing form is the text that showForm writes.
    m_editing = true;
    showForm();
    ButtonEdit::focusInEvent(event);
    // Typing replaces the amount, as in the other entry fields.
    if (event->reason() != Qt::PopupFocusReason)
        selectAll();
}

void CurrencyEdit::focusOutEvent(QFocusEvent* event) {
    // The base handler always runs. Only a focus loss that is not to a popup switches back to the
    // display form.
    ButtonEdit::focusOutEvent(event);
    // A popup (menu, calculator) taking the focus keeps the editing form.
    if (event->reason() == Qt::PopupFocusReason)
        return;
    m_editing = false;
    showForm();
}

void CurrencyEdit::keyPressEvent(QKeyEvent* event) {
    // The keypad's decimal key gives "."; amounts are written with ",".
    if (event->text() == u".") {
        // The new event keeps the type and modifiers, so the validator sees ","; "1.5" typed on
        // the keypad arrives as "1,5".
        QKeyEvent comma(event->type(), Qt::Key_Comma, event->modifiers(), QStringLiteral(","));
        ButtonEdit::keyPressEvent(&comma);
        return;
    }
    ButtonEdit::keyPressEvent(event);
}

void CurrencyEdit::showForm() {
    const QString text = m_editing ? editForm() : displayForm();
    // setText cuts at the maximum length, which only typing should meet.
    setMaxLength(m_editing ? std::max<int>(m_maxEditLength, static_cast<int>(text.size())) : 32767);
    // Writing only differing text leaves the cursor and the selection alone when the form has not
    // changed.
    if (text != QLineEdit::text())
        setText(text);
}

void CurrencyEdit::takeTypedText(const QString& text) {
    velor::Amount typed;
    const QString t = text.trimmed();
    // Partial input ("", "-", "12,") counts as what it will become.
    if (!t.isEmpty() && t != u"-") {
        try {
            typed = ParseAmount(t.endsWith(u',') ? t.chopped(1) : t);
        } catch (const ConversionError&) {
            return; // the validator lets nothing else through
        }
    }
    if (typed != m_value) {
        m_value = typed;
        Q_EMIT valueChanged(m_value);
    }
}

void CurrencyEdit::updateValidator() {
    const QString sign = m_allowNegative ? QStringLiteral("-?") : QString();
    const QString decimals =
        m_decimals > 0 ? QStringLiteral("(,\\d{0,%1})?").arg(m_decimals) : QString();
    // With 2 decimals and negatives allowed this gives ^-?\d*(,\d{0,2})?$, which accepts "-",
    // "12," and "-12,34" and rejects "12,345" and "1.2". With 0 decimals it gives ^\d*$.
    const QRegularExpression re(QStringLiteral("^%1\\d*%2$").arg(sign, decimals));
    // The validator is created once and only its expression changes on later calls.
    if (!m_validator) {
        m_validator = new QRegularExpressionValidator(this); // parented to this edit
        setValidator(m_validator);
    }
    m_validator->setRegularExpression(re);
}

} // namespace velor::widgets
