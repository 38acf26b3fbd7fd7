#pragma once

#include "core/Amount.h"
#include "platform/widgets/ButtonEdit.h"

class QRegularExpressionValidator;

namespace velor::widgets {

// An amount edit. Unfocused it shows the display form ("1.234,50 TL"); focused, the plain
// editing form ("1234,5"), which accepts digits and one "," (a "." typed becomes ","), with at
// most `decimals` decimals. The value is exact and keeps all its places until the user edits
// the text. The side button asks for the calculator, which connects to calculatorRequested.
class CurrencyEdit final : public ButtonEdit {
    Q_OBJECT
public:
    explicit CurrencyEdit(QWidget* parent = nullptr);

    // Two by default.
    void setDecimals(int decimals);
    int decimals() const { return m_decimals; }
    // "#,##0.00" by default; see FormatAmount. setCurrency is the usual amount form.
    void setDisplayFormat(const QString& pattern);
    QString displayFormat() const { return m_displayFormat; }
    // "#,##0.00 " + code, or "#,##0.00" without a code.
    void setCurrency(const QString& code);
    // Characters the editing form takes (15 by default); the display form is never cut.
    void setMaxEditLength(int length);
    int maxEditLength() const { return m_maxEditLength; }
    // Typed values are never negative unless allowed; set values may always be.
    void setAllowNegative(bool allow);

    velor::Amount value() const { return m_value; }
    void setValue(velor::Amount value);
    // The text the unfocused edit shows.
    QString displayForm() const;
    // The text the focused edit starts with.
    QString editForm() const;

Q_SIGNALS:
    // After every change of the value, typed or set.
    void valueChanged(velor::Amount value);
    void calculatorRequested();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showForm();
    void takeTypedText(const QString& text);
    void updateValidator();

    int m_decimals = 2;
    int m_maxEditLength = 15;
    QString m_displayFormat = QStringLiteral("#,##0.00");
    bool m_allowNegative = false;
    bool m_editing = false;
    velor::Amount m_value;
    QRegularExpressionValidator* m_validator = nullptr; // child of this edit
};

} // namespace velor::widgets
