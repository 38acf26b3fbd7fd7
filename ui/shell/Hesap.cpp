/*
 * Evaluates arithmetic typed into a pop-up calculator and writes the result into an amount field.
 * Keys and buttons both lead to EnterChar, EqualsClick, SilClick and the other actions. These edit
 * the display text and keep two flags: m_decimal, whether the number being typed has a comma, and
 * m_computed, whether the display holds a result. EqualsClick runs the text through
 * ExpressionParser via EvaluateExpression and formats it with CalculatorText. OnaylaClick parses
 * that text as an Amount for the target field, and ShowCalculator keeps a single calculator that
 * it reuses for every field.
 */
#include "ui/shell/Hesap.h"

#include "core/Amount.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/CurrencyEdit.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStringView>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Recursive descent over the calculator's grammar:
//   expression := term { ("+" | "-") term }
//   term       := factor { ("*" | "/") factor }
//   factor     := "(" expression ")" | number
//   number     := ["+" | "-"] digit {digit} ["," {digit}]
class ExpressionParser {
public:
    explicit ExpressionParser(QStringView text)
        : m_text(text) {}

    // Succeeds only when the whole text is consumed, apart from trailing spaces, and the value is
    // finite. For 2+3*4, term evaluates 3*4 before the addition, giving 14; 2+3x fails because x
    // is left over.
    bool run(double& value) {
        if (!expression(value))
            return false;
        while (m_pos < m_text.size() && m_text[m_pos] == u' ')
            ++m_pos;
        return m_pos == m_text.size() && std::isfinite(value);
    }

private:
    // Deep enough for anything typed, shallow enough for any stack.
    static constexpr int MaxDepth = 200;

    QChar peek() const { return m_pos < m_text.size() ? m_text[m_pos] : QChar(); }

    bool expression(double& value) {
        if (!term(value))
            return false;
        while (peek() == u'+' || peek() == u'-') {
            const QChar op = m_text[m_pos++];
            double right = 0;
            if (!term(right))
                return false;
            value = op == u'+' ? value + right : value - right;
        }
        return true;
    }

    bool term(double& value) {
        if (!factor(value))
            return false;
        while (peek() == u'*' || peek() == u'/') {
            const QChar op = m_text[m_pos++];
            double right = 0;
            if (!factor(right))
                return false;
            if (op == u'/') {
                // An exact zero divisor fails the whole expression instead of producing an
                // infinity.
                if (right == 0)
                    return false;
                value /= right;
            } else {
                value *= right;
            }
        }
        return true;
    }

    bool factor(double& value) {
        if (peek() != u'(')
            return number(value);
        // Each "(" adds a level, and the 201st open level fails, which bounds the recursion.
        if (++m_depth > MaxDepth)
            return false;
        ++m_pos;
        if (!expression(value) || peek() != u')')
            return false;
        ++m_pos;
        --m_depth;
        return true;
    }

    bool number(double& value) {
        QString literal;
        // The sign belongs to the number, so 5--3 reads as 5 minus -3, giving 8, and 2*-3 gives
        // -6. A sign with no digit after it fails.
        if (peek() == u'+' || peek() == u'-')
            literal += m_text[m_pos++];
        const qsizetype firstDigit = m_pos;
        // Only ASCII digits count, so digits from other scripts that isDigit accepts end the
        // number.
        while (peek().isDigit() && peek().unicode() < 128)
            literal += m_text[m_pos++];
        // At least one digit must come before the comma: ,5 fails, while 5, reads as 5.
        if (m_pos == firstDigit)
            return false;
        if (peek() == u',') {
            ++m_pos;
            literal += u'.';
            while (peek().isDigit() && peek().unicode() < 128)
                literal += m_text[m_pos++];
        }
        // The C locale's conversion is exact to the last place, unlike adding up tenths.
        bool ok = false;
        value = literal.toDouble(&ok);
        return ok;
    }

    QStringView m_text;
    qsizetype m_pos = 0;
    int m_depth = 0;
};

bool isOperator(QChar c) {
    return c == u'+' || c == u'-' || c == u'*' || c == u'/';
}

// Whether the number at the end of an expression text has a decimal separator.
bool lastNumberHasComma(const QString& text) {
    // Scans back from the end and stops at the first comma or operator: 3+1,5 gives true, and
    // 1,5+2 gives false.
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        if (text[i] == u',')
            return true;
        if (isOperator(text[i]))
            return false;
    }
    return false;
}

} // namespace

ExpressionResult EvaluateExpression(const QString& text) {
    double value = 0;
    if (!ExpressionParser(text).run(value))
        return {};
    return {true, value};
}

QString CalculatorText(double value) {
    if (value == 0 || !std::isfinite(value))
        return QStringLiteral("0"); // also no "-0"
    // The 'g' format with 15 digits drops trailing zeros, so 0.1+0.2 shows as 0,3 rather than with
    // its binary tail.
    QString text = QString::number(value, 'g', 15);
    text.replace(u'.', u',');
    return text;
}

Tfrm_Hesap::Tfrm_Hesap(QWidget* owner)
    : InputPopup(owner) {
    setObjectName(QStringLiteral("frm_Hesap"));
    setFixedSize(250, 240);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(8);

    Display = new QLineEdit(QStringLiteral("0"), this);
    Display->setObjectName(QStringLiteral("Display"));
    Display->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Display->setContextMenuPolicy(Qt::NoContextMenu);
    Display->setMinimumHeight(34);
    QFont big = Display->font();
    big.setPointSizeF(big.pointSizeF() * 1.4);
    Display->setFont(big);
    Display->installEventFilter(this); // every key goes through the calculator's rules
    layout->addWidget(Display);

    auto* grid = new QGridLayout;
    grid->setSpacing(5);
    // Digits 1 to 9 fill the top three rows of a four-column grid whose last column holds the
    // operators. Each button's index in DigitButtons is its digit's value.
    static const char* const digitRows[3] = {"789", "456", "123"};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            const QChar c = QLatin1Char(digitRows[row][col]);
            QPushButton* button = charButton(c, QStringLiteral("Button") + c);
            DigitButtons[std::size_t(c.digitValue())] = button;
            grid->addWidget(button, row, col);
        }
    DigitButtons[0] = charButton(u'0', QStringLiteral("Button0"));
    VirgulButton = charButton(u',', QStringLiteral("VirgulButton"));
    BoluButton = charButton(u'/', QStringLiteral("BoluButton"));
    CarpiButton = charButton(u'*', QStringLiteral("CarpiButton"));
    EksiButton = charButton(u'-', QStringLiteral("EksiButton"));
    ArtiButton = charButton(u'+', QStringLiteral("ArtiButton"));
    grid->addWidget(BoluButton, 0, 3);
    grid->addWidget(CarpiButton, 1, 3);
    grid->addWidget(EksiButton, 2, 3);
    grid->addWidget(DigitButtons[0], 3, 0);
    grid->addWidget(VirgulButton, 3, 1);
    SilButton = new QPushButton(QStringLiteral("Sil"), this);
    SilButton->setObjectName(QStringLiteral("SilButton"));
    grid->addWidget(SilButton, 3, 2);
    grid->addWidget(ArtiButton, 3, 3);
    EsittirButton = new QPushButton(QStringLiteral("="), this);
    EsittirButton->setObjectName(QStringLiteral("EsittirButton"));
    KapatButton =
        new velor::widgets::Button(QStringLiteral("Kapat"), QStringLiteral("Kapat ( Esc )"), this);
    KapatButton->setObjectName(QStringLiteral("KapatButton"));
    auto* onayla = new velor::widgets::Button(QStringLiteral("Onayla"),
                                              QStringLiteral("Onayla ( Enter )"), this);
    onayla->setAccent(true);
    OnaylaButton = onayla;
    OnaylaButton->setObjectName(QStringLiteral("OnaylaButton"));
    grid->addWidget(EsittirButton, 4, 0);
    grid->addWidget(KapatButton, 4, 1);
    grid->addWidget(OnaylaButton, 4, 2, 1, 2);
    layout->addLayout(grid, 1);

    // Buttons never take the focus, so the display keeps the caret and the keys.
    for (QPushButton* button : findChildren<QPushButton*>()) {
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoDefault(false);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }
    connect(SilButton, &QPushButton::clicked, this, &Tfrm_Hesap::SilClick);
    connect(EsittirButton, &QPushButton::clicked, this, &Tfrm_Hesap::EqualsClick);
    connect(OnaylaButton, &QPushButton::clicked, this, &Tfrm_Hesap::OnaylaClick);
    connect(KapatButton, &QPushButton::clicked, this, &QWidget::close);
}

QPushButton* Tfrm_Hesap::charButton(QChar c, const QString& name) {
    auto* button = new QPushButton(QString(c), this);
    button->setObjectName(name);
    connect(button, &QPushButton::clicked, this, [this, c] { EnterChar(c); });
    return button;
}

void Tfrm_Hesap::ShowFor(QWidget* owner, velor::widgets::CurrencyEdit* target) {
    setOwner(owner);
    m_target = target;
    m_decimal = false;
    m_computed = false;
    Display->setText(QStringLiteral("0"));
    showAt(velor::shell::PlaceBesideRightEdge(target, width()));
    Display->setFocus();
    Display->selectAll();
}

void Tfrm_Hesap::showDisplay(const QString& text) {
    Display->setText(text);
    Display->setCursorPosition(int(text.size()));
}

void Tfrm_Hesap::EnterChar(QChar c) {
    const QString before = Display->text();
    // A fully selected display, as after = or on opening, is replaced by the next digit or
    // operator instead of being extended.
    const bool wholeSelected = Display->hasSelectedText() && Display->selectedText() == before;
    QString t = before;
    // A comma never clears the text, so typing , on 0 gives 0,.
    if (c != u',' && (t == u"0" || wholeSelected))
        t.clear();
    t += c;
    if (c == u',') {
        // A second comma in the same number is ignored.
        if (m_decimal)
            return;
        m_decimal = true;
    }
    // After an operator a new number starts, so the comma flag resets. Typing * after 12+ gives
    // 12+*; chop(2) leaves 12, and the new operator makes 12*.
    if (!before.isEmpty() && isOperator(before.back())) {
        m_decimal = false;
        if (isOperator(c)) {
            t.chop(2); // the new operator replaces the previous one
            t += c;
        }
    }
    // The text cannot start with an operator and falls back to 0. This also happens when an
    // operator replaces a fully selected display.
    if (!t.isEmpty() && isOperator(t.front()))
        t = QStringLiteral("0");
    showDisplay(t);
    m_computed = false;
}

void Tfrm_Hesap::EqualsClick() {
    const QString text = CalculatorText(EvaluateExpression(Display->text()).value);
    Display->setText(text);
    m_decimal = text.contains(u',');
    // Selecting the result lets the next key replace it, and m_computed lets Enter confirm it.
    Display->selectAll();
    m_computed = true;
}

void Tfrm_Hesap::SilClick() {
    // Only the first 18 characters are kept before the last one is removed. For 12+3 this leaves
    // 12+, and an empty result shows 0.
    QString t = Display->text().left(18);
    t.chop(1);
    // The flag follows the number now at the end: for 12,5+ it is false.
    m_decimal = lastNumberHasComma(t);
    showDisplay(t.isEmpty() ? QStringLiteral("0") : t);
}

void Tfrm_Hesap::OnaylaClick() {
    // A display that has not been computed is evaluated first, so Onayla works on the result and
    // not on the typed expression.
    if (!m_computed)
        EqualsClick();
    // The fields take amounts, never signs: a negative result goes in as its positive twin.
    velor::Amount value =
        velor::Amount::parse(Display->text().toStdString()).value_or(velor::Amount());
    if (value < velor::Amount())
        value = -value;
    if (m_target)
        m_target->setValue(value);
    // The field gets the focus back only after the pop-up closes, with its text selected for the
    // next entry.
    close();
    if (m_target) {
        m_target->setFocus();
        m_target->selectAll();
    }
}

void Tfrm_Hesap::DeleteKey() {
    Display->setText(QStringLiteral("0"));
    Display->selectAll();
    m_decimal = false;
}

void Tfrm_Hesap::EscapeKey() {
    if (Display->text() == u"0") {
        close();
        return;
    }
    showDisplay(QStringLiteral("0"));
    m_decimal = false;
}

bool Tfrm_Hesap::handleKey(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Backspace:
        SilClick();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The first Enter evaluates, and a second Enter confirms the result into the field.
        if (m_computed)
            OnaylaClick();
        else
            EqualsClick();
        return true;
    case Qt::Key_Delete:
        DeleteKey();
        return true;
    case Qt::Key_Escape:
        EscapeKey();
        return true;
    default:
        break;
    }
    const QString text = event->text();
    if (text.size() == 1) {
        const QChar c = text.front();
        // Typed characters go through EnterChar, so the same rules apply as for the buttons; =
        // matches the equals button.
        if ((c >= u'0' && c <= u'9') || isOperator(c) || c == u',')
            EnterChar(c);
        else if (c == u'=')
            EqualsClick();
    }
    return true; // every other character is ignored
}

void Tfrm_Hesap::keyPressEvent(QKeyEvent* event) {
    handleKey(event);
}

bool Tfrm_Hesap::eventFilter(QObject* watched, QEvent* event) {
    // Otherwise the line edit would insert typed text itself and skip the comma and operator
    // rules.
    if (watched == Display && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Tab and the caret keys keep their usual meaning inside the display.
        switch (key->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return false;
        default:
            return handleKey(key);
        }
    }
    return InputPopup::eventFilter(watched, event);
}

Tfrm_Hesap* ShowCalculator(QWidget* owner, velor::widgets::CurrencyEdit* target) {
    // One calculator serves the whole program. The QPointer becomes null if the window that owns
    // it is destroyed, and a new calculator is then made.
    static QPointer<Tfrm_Hesap> calculator;
    // Without a field there is nowhere to write the result, so nothing is shown.
    if (!target)
        return nullptr;
    if (!calculator)
        calculator = new Tfrm_Hesap(owner); // owned by the owner's window
    calculator->ShowFor(owner, target);
    return calculator;
}
