#pragma once

#include "platform/widgets/CurrencyEdit.h"
#include "ui/shell/InputPopup.h"

#include <QString>

#include <array>

class QLineEdit;
class QPushButton;

struct ExpressionResult {
    bool success = false;
    double value = 0; // 0 when the expression could not be evaluated
};

// Evaluates an arithmetic expression with "+", "-", "*", "/", parentheses and signed numbers
// that use "," as their decimal separator. No blanks inside; trailing blanks are allowed.
// Division by zero and anything malformed give (false, 0).
ExpressionResult EvaluateExpression(const QString& text);

// The expression display's text of a value: "," before the decimals, 15 significant digits,
// no trailing zeros.
QString CalculatorText(double value);

// The calculator that writes its result into an amount field.
class Tfrm_Hesap final : public velor::shell::InputPopup {
    Q_OBJECT
public:
    explicit Tfrm_Hesap(QWidget* owner);

    // Resets the display and shows the calculator beside the target field.
    void ShowFor(QWidget* owner, velor::widgets::CurrencyEdit* target);

    // One character from a button or the keyboard: a digit, an operator or ",".
    void EnterChar(QChar c);
    void EqualsClick();
    void SilClick();
    void OnaylaClick();
    void DeleteKey();
    void EscapeKey();

    velor::widgets::CurrencyEdit* target() const { return m_target; }
    bool decimalFlag() const { return m_decimal; }
    bool computedFlag() const { return m_computed; }

    QLineEdit* Display = nullptr;
    std::array<QPushButton*, 10> DigitButtons{};
    QPushButton* VirgulButton = nullptr;
    QPushButton* ArtiButton = nullptr;
    QPushButton* EksiButton = nullptr;
    QPushButton* CarpiButton = nullptr;
    QPushButton* BoluButton = nullptr;
    QPushButton* EsittirButton = nullptr;
    QPushButton* SilButton = nullptr;
    QPushButton* OnaylaButton = nullptr;
    QPushButton* KapatButton = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool handleKey(QKeyEvent* event);
    void showDisplay(const QString& text);
    QPushButton* charButton(QChar c, const QString& name);

    QPointer<velor::widgets::CurrencyEdit> m_target;
    bool m_decimal = false;  // the number being typed already has a ","
    bool m_computed = false; // the display shows the result of "="
};

// Places and shows the one calculator beside the target amount field.
Tfrm_Hesap* ShowCalculator(QWidget* owner, velor::widgets::CurrencyEdit* target);
