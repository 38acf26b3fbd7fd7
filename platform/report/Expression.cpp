/*
 * Compiles report expression text into a tree of shared, immutable Node objects with a
 * recursive-descent Parser, and evaluates that tree against an EvalContext, which supplies field
 * values, variables and aggregate totals. Precedence runs from loosest to tightest: or, and, not,
 * comparison, additive, multiplicative, unary, primary. Any parse fault throws ExpressionError
 * carrying a 1-based position. TextTemplate splits memo text at bracketed expressions and compiles
 * each one; an expression that fails to parse stays as literal text and its error is recorded.
 * walk visits every node, including aggregate arguments kept outside args, for usesVariable and
 * aggregates.
 */
#include "platform/report/Expression.h"

#include <QStringList>

namespace velor::report {

enum class Op {
    Literal,
    Field,
    Var,
    Aggregate,
    Neg,
    Not,
    Add,
    Sub,
    Mul,
    Div,
    Eq,
    Ne,
    Lt,
    Gt,
    Le,
    Ge,
    And,
    Or,
    Call
};

enum class Func {
    Iif,
    Trim,
    Upper,
    Lower,
    Length,
    Copy,
    FormatFloat,
    FormatDateTime,
    Str,
    DateToStr,
    TimeToStr
};

// One node type serves every Op, and each op reads only its own fields. Operands of operators and
// calls sit in args, but a SUM argument is kept in aggregate.argument instead, so code that walks
// the tree must visit both.
class Node {
public:
    Op op = Op::Literal;
    Value literal;
    FieldRef field;
    Variable var = Variable::Date;
    AggregateRef aggregate;
    Func func = Func::Iif;
    std::vector<std::shared_ptr<const Node>> args;
};

namespace {

using NodePtr = std::shared_ptr<const Node>;

// Literal nodes are built with make_shared<Node>() directly elsewhere, relying on op defaulting to
// Op::Literal.
NodePtr makeNode(Op op, std::vector<NodePtr> args = {}) {
    auto n = std::make_shared<Node>();
    n->op = op;
    n->args = std::move(args);
    return n;
}

bool isIdentStart(QChar c) {
    return c.isLetter() || c == u'_';
}

bool isIdentChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_';
}

// m_text is a reference, so the parsed string must outlive the Parser; Expression::parse keeps it
// alive for the single parseAll call.
class Parser {
public:
    explicit Parser(const QString& text)
        : m_text(text) {}

    // After the whole grammar has run, any leftover non-blank text is an error. For example, "a <
    // b < c" stops after "a < b" and then fails on the second '<'.
    NodePtr parseAll() {
        NodePtr n = parseOr();
        skipBlanks();
        if (m_pos < m_text.size())
            fail(QStringLiteral("unexpected '%1'").arg(m_text[m_pos]));
        return n;
    }

private:
    // The reported position is m_pos + 1, so a fault at the very first character reads "at 1".
    [[noreturn]] void fail(const QString& what) const {
        throw ExpressionError(QStringLiteral("%1 at %2 in \"%3\"")
                                  .arg(what)
                                  .arg(m_pos + 1)
                                  .arg(m_text)
                                  .toStdString());
    }

    void skipBlanks() {
        while (m_pos < m_text.size() && m_text[m_pos].isSpace())
            ++m_pos;
    }

    // Matching ignores case and first skips blanks, so accept and expect also consume any leading
    // whitespace.
    bool peek(QStringView s) {
        skipBlanks();
        return QStringView(m_text).mid(m_pos).startsWith(s, Qt::CaseInsensitive);
    }

    bool accept(QStringView s) {
        if (!peek(s))
            return false;
        m_pos += s.size();
        return true;
    }

    // A keyword operator ("and", "or", "not") only when not the start of a longer name.
    bool acceptWord(QStringView word) {
        if (!peek(word))
            return false;
        const qsizetype end = m_pos + word.size();
        // This check rejects "orders" as the keyword "or" and "nothing" as "not", because a name
        // character follows the matched letters.
        if (end < m_text.size() && isIdentChar(m_text[end]))
            return false;
        m_pos = end;
        return true;
    }

    void expect(QStringView s) {
        if (!accept(s))
            fail(QStringLiteral("expected '%1'").arg(s));
    }

    // Loops build left-associative trees: "a or b or c" becomes Or(Or(a, b), c).
    NodePtr parseOr() {
        NodePtr left = parseAnd();
        while (acceptWord(u"or"))
            left = makeNode(Op::Or, {left, parseAnd()});
        return left;
    }

    NodePtr parseAnd() {
        NodePtr left = parseNot();
        while (acceptWord(u"and"))
            left = makeNode(Op::And, {left, parseNot()});
        return left;
    }

    // not binds looser than comparison, so "not a = b" means not (a = b); "not not x" nests
    // through the recursion.
    NodePtr parseNot() {
        if (acceptWord(u"not"))
            return makeNode(Op::Not, {parseNot()});
        return parseComparison();
    }

    NodePtr parseComparison() {
        NodePtr left = parseAdditive();
        // Two-character operators come first so "<=" is not read as "<" followed by a stray "=".
        // At most one comparison is taken, so comparisons do not chain.
        static const std::pair<const char16_t*, Op> ops[] = {{u"<>", Op::Ne}, {u"<=", Op::Le},
                                                             {u">=", Op::Ge}, {u"=", Op::Eq},
                                                             {u"<", Op::Lt},  {u">", Op::Gt}};
        for (const auto& [text, op] : ops) {
            if (accept(QStringView(text)))
                return makeNode(op, {left, parseAdditive()});
        }
        return left;
    }

    NodePtr parseAdditive() {
        NodePtr left = parseMultiplicative();
        for (;;) {
            if (accept(u"+"))
                left = makeNode(Op::Add, {left, parseMultiplicative()});
            else if (accept(u"-"))
                left = makeNode(Op::Sub, {left, parseMultiplicative()});
            else
                return left;
        }
    }

    NodePtr parseMultiplicative() {
        NodePtr left = parseUnary();
        for (;;) {
            if (accept(u"*"))
                left = makeNode(Op::Mul, {left, parseUnary()});
            else if (accept(u"/"))
                left = makeNode(Op::Div, {left, parseUnary()});
            else
                return left;
        }
    }

    // Unary minus binds tighter than * and /, so "-2*3" is (-2)*3. A unary plus builds no node.
    NodePtr parseUnary() {
        if (accept(u"-"))
            return makeNode(Op::Neg, {parseUnary()});
        if (accept(u"+"))
            return parseUnary();
        return parsePrimary();
    }

    QString readIdentifier() {
        skipBlanks();
        const qsizetype start = m_pos;
        if (m_pos >= m_text.size() || !isIdentStart(m_text[m_pos]))
            fail(QStringLiteral("expected a name"));
        while (m_pos < m_text.size() && isIdentChar(m_text[m_pos]))
            ++m_pos;
        // A single trailing '#' is part of the name, so "PAGE#" is read as one identifier.
        if (m_pos < m_text.size() && m_text[m_pos] == u'#')
            ++m_pos;
        return m_text.mid(start, m_pos - start);
    }

    // Example: 'it''s' yields it's. When the input ends before the closing quote, this throws
    // instead of returning.
    QString readQuoted(QChar quote) {
        // The opening quote is at m_pos; a doubled quote stands for itself.
        ++m_pos;
        QString out;
        while (m_pos < m_text.size()) {
            const QChar c = m_text[m_pos++];
            if (c == quote) {
                if (m_pos < m_text.size() && m_text[m_pos] == quote) {
                    out += quote;
                    ++m_pos;
                    continue;
                }
                return out;
            }
            out += c;
        }
        fail(QStringLiteral("unterminated text"));
    }

    // After "Set." : "FIELD" or FIELD.
    NodePtr fieldAfterDot(const QString& dataSet) {
        skipBlanks();
        auto n = std::make_shared<Node>();
        n->op = Op::Field;
        n->field.dataSet = dataSet;
        if (m_pos < m_text.size() && m_text[m_pos] == u'"')
            n->field.field = readQuoted(u'"');
        else
            n->field.field = readIdentifier();
        return n;
    }

    NodePtr parsePrimary() {
        skipBlanks();
        if (m_pos >= m_text.size())
            fail(QStringLiteral("unexpected end"));
        const QChar c = m_text[m_pos];
        if (c == u'(') {
            ++m_pos;
            NodePtr inner = parseOr();
            expect(u")");
            return inner;
        }
        // Single and double quotes both give text literals here. A bare "Set."FIELD"" outside
        // angle brackets is reached through parseName instead.
        if (c == u'\'') {
            auto n = std::make_shared<Node>();
            n->literal = Value(readQuoted(u'\''));
            return n;
        }
        if (c == u'"') {
            auto n = std::make_shared<Node>();
            n->literal = Value(readQuoted(u'"'));
            return n;
        }
        if (c == u'<') {
            // <Set."FIELD"> inside an expression
            ++m_pos;
            const QString set = readIdentifier();
            expect(u".");
            NodePtr n = fieldAfterDot(set);
            expect(u">");
            return n;
        }
        // A number may start with a dot only when a digit follows, so ".5" is a number and a lone
        // '.' falls through to the error.
        if (c.isDigit() || (c == u'.' && m_pos + 1 < m_text.size() && m_text[m_pos + 1].isDigit()))
            return parseNumber();
        if (isIdentStart(c))
            return parseName();
        fail(QStringLiteral("unexpected '%1'").arg(c));
    }

    NodePtr parseNumber() {
        const qsizetype start = m_pos;
        bool dot = false;
        // The dot condition lets at most one dot into the literal, so "1.2.3" stops after "1.2"
        // and parseAll fails on the rest.
        while (m_pos < m_text.size() &&
               (m_text[m_pos].isDigit() || (m_text[m_pos] == u'.' && !dot))) {
            if (m_text[m_pos] == u'.') {
                // "1..2" or "a.b" never reach here; a dot must be followed by a digit
                if (m_pos + 1 >= m_text.size() || !m_text[m_pos + 1].isDigit())
                    break;
                dot = true;
            }
            ++m_pos;
        }
        const QString digits = m_text.mid(start, m_pos - start);
        auto n = std::make_shared<Node>();
        if (dot) {
            // Decimal literals are exact amounts where they fit.
            const qsizetype p = digits.indexOf(u'.');
            // Up to four decimals and at most 14 integer digits become an exact Amount. For
            // "12.5": p = 2, frac = "5000", units = 12 * Amount::Scale + 5000. A longer fraction
            // such as "0.12345" becomes a double.
            if (digits.size() - p - 1 <= 4 && p <= 14) {
                const QString frac = digits.mid(p + 1).leftJustified(4, u'0');
                const std::int64_t units =
                    digits.left(p).toLongLong() * Amount::Scale + frac.toLongLong();
                n->literal = Value(Amount::fromUnits(units));
            } else {
                n->literal = Value(digits.toDouble());
            }
        } else {
            bool ok = false;
            const qlonglong v = digits.toLongLong(&ok);
            // An integer too large for qlonglong fails toLongLong and falls back to a double.
            n->literal = ok ? Value(std::int64_t(v)) : Value(digits.toDouble());
        }
        return n;
    }

    NodePtr parseName() {
        const QString name = readIdentifier();
        const QString upper = name.toUpper();
        skipBlanks();
        // A name followed by '.' is a data set, as in Set.FIELD or Set."FIELD". Names ending in
        // '#' never start a field reference. The comma operator skips the dot before reading the
        // field.
        if (m_pos < m_text.size() && m_text[m_pos] == u'.' && !name.endsWith(u'#'))
            return (++m_pos, fieldAfterDot(name));
        if (m_pos < m_text.size() && m_text[m_pos] == u'(') {
            ++m_pos;
            return parseCall(upper);
        }
        // Keywords, functions and variables are matched on the upper-cased name, so "true", "Page"
        // and "iif" are all accepted.
        if (upper == u"TRUE" || upper == u"FALSE") {
            auto n = std::make_shared<Node>();
            n->literal = Value(upper == u"TRUE");
            return n;
        }
        static const std::pair<const char16_t*, Variable> vars[] = {
            {u"DATE", Variable::Date},
            {u"TIME", Variable::Time},
            {u"NOW", Variable::Now},
            {u"PAGE", Variable::Page},
            {u"PAGE#", Variable::Page},
            {u"TOTALPAGES", Variable::TotalPages},
            {u"TOTALPAGES#", Variable::TotalPages},
            {u"LINE", Variable::Line},
            {u"LINE#", Variable::Line}};
        for (const auto& [text, v] : vars) {
            if (upper == QStringView(text)) {
                auto n = std::make_shared<Node>();
                n->op = Op::Var;
                n->var = v;
                return n;
            }
        }
        fail(QStringLiteral("unknown name '%1'").arg(name));
    }

    // An empty list "()" is allowed here; parseCall's argument-count check then rejects it for
    // every function in the table.
    std::vector<NodePtr> parseArguments() {
        std::vector<NodePtr> args;
        if (accept(u")"))
            return args;
        for (;;) {
            args.push_back(parseOr());
            if (accept(u")"))
                return args;
            expect(u",");
        }
    }

    NodePtr parseCall(const QString& upper) {
        // The band in SUM(expr, Band) and COUNT(Band) is a bare identifier read directly, not an
        // expression. COUNT therefore takes exactly one name, and SUM takes an expression, a comma
        // and a name.
        if (upper == u"SUM" || upper == u"COUNT") {
            auto n = std::make_shared<Node>();
            n->op = Op::Aggregate;
            if (upper == u"SUM") {
                n->aggregate.kind = AggregateRef::Kind::Sum;
                n->aggregate.argument = parseOr();
                expect(u",");
            } else {
                n->aggregate.kind = AggregateRef::Kind::Count;
            }
            n->aggregate.band = readIdentifier();
            expect(u")");
            return n;
        }
        // Each entry gives the name, the function, and the minimum and maximum argument counts.
        // STR, INTTOSTR and FLOATTOSTR all map to Func::Str.
        static const std::tuple<const char16_t*, Func, int, int> funcs[] = {
            {u"IIF", Func::Iif, 3, 3},
            {u"TRIM", Func::Trim, 1, 1},
            {u"UPPERCASE", Func::Upper, 1, 1},
            {u"LOWERCASE", Func::Lower, 1, 1},
            {u"LENGTH", Func::Length, 1, 1},
            {u"COPY", Func::Copy, 3, 3},
            {u"FORMATFLOAT", Func::FormatFloat, 2, 2},
            {u"FORMATDATETIME", Func::FormatDateTime, 2, 2},
            {u"STR", Func::Str, 1, 1},
            {u"INTTOSTR", Func::Str, 1, 1},
            {u"FLOATTOSTR", Func::Str, 1, 1},
            {u"DATETOSTR", Func::DateToStr, 1, 1},
            {u"TIMETOSTR", Func::TimeToStr, 1, 1}};
        for (const auto& [text, func, minArgs, maxArgs] : funcs) {
            if (upper != QStringView(text))
                continue;
            auto n = std::make_shared<Node>();
            n->op = Op::Call;
            n->func = func;
            n->args = parseArguments();
            if (int(n->args.size()) < minArgs || int(n->args.size()) > maxArgs)
                fail(QStringLiteral("wrong number of arguments for %1").arg(upper));
            return n;
        }
        fail(QStringLiteral("unknown function '%1'").arg(upper));
    }

    const QString& m_text;
    qsizetype m_pos = 0;
};

// Null and Bool count as exact, so adding them to an Amount keeps the result an Amount rather than
// forcing a double.
bool isExactNumber(const Value& v) {
    return v.type() == Value::Type::Int || v.type() == Value::Type::Amount ||
           v.type() == Value::Type::Null || v.type() == Value::Type::Bool;
}

// If either side of + is Text, the two values are concatenated as strings. Int with Int (or Null)
// stays Int; 2 + 1.5 gives an Amount for + and -, while * with any non-Int side gives a double.
// Division always yields a double, so 7 / 2 is 3.5, and a zero divisor yields a null Value.
Value arithmetic(Op op, const Value& a, const Value& b) {
    if (op == Op::Add && (a.type() == Value::Type::Text || b.type() == Value::Type::Text))
        return Value(a.toString() + b.toString());
    const bool ints = (a.type() == Value::Type::Int || a.isNull()) &&
                      (b.type() == Value::Type::Int || b.isNull());
    switch (op) {
    case Op::Add:
        if (ints)
            return Value(a.toInt() + b.toInt());
        if (isExactNumber(a) && isExactNumber(b))
            return Value(a.toAmount() + b.toAmount());
        return Value(a.toDouble() + b.toDouble());
    case Op::Sub:
        if (ints)
            return Value(a.toInt() - b.toInt());
        if (isExactNumber(a) && isExactNumber(b))
            return Value(a.toAmount() - b.toAmount());
        return Value(a.toDouble() - b.toDouble());
    case Op::Mul:
        if (ints)
            return Value(a.toInt() * b.toInt());
        return Value(a.toDouble() * b.toDouble());
    case Op::Div: {
        const double d = b.toDouble();
        return d == 0.0 ? Value() : Value(a.toDouble() / d);
    }
    default:
        return {};
    }
}

Value eval(const Node& n, EvalContext& ctx);

// The arg lambda evaluates an argument only when it is asked for, so Iif evaluates just the chosen
// branch.
Value call(const Node& n, EvalContext& ctx) {
    const auto arg = [&](int i) {
        return eval(*n.args[i], ctx);
    };
    switch (n.func) {
    case Func::Iif:
        return arg(0).toBool() ? arg(1) : arg(2);
    case Func::Trim:
        return Value(arg(0).toString().trimmed());
    case Func::Upper:
        return Value(arg(0).toString().toUpper());
    case Func::Lower:
        return Value(arg(0).toString().toLower());
    case Func::Length:
        return Value(std::int64_t(arg(0).toString().size()));
    case Func::Copy: {
        const QString s = arg(0).toString();
        // Copy uses a 1-based start clamped to at least 1 and a count clamped to at least 0.
        // Copy('abcdef', 2, 3) gives mid(1, 3) = "bcd".
        const qsizetype from = std::max<qsizetype>(1, arg(1).toInt());
        const qsizetype count = std::max<qsizetype>(0, arg(2).toInt());
        return Value(s.mid(from - 1, count));
    }
    case Func::FormatFloat:
        return Value(velor::report::FormatFloat(arg(0).toString(), arg(1)));
    case Func::FormatDateTime:
        return Value(velor::report::FormatDateTime(arg(0).toString(), arg(1)));
    case Func::Str:
        return Value(arg(0).toString());
    case Func::DateToStr:
        return Value(velor::report::FormatDateTime(QStringLiteral("dd.mm.yyyy"), arg(0)));
    case Func::TimeToStr:
        return Value(velor::report::FormatDateTime(QStringLiteral("hh:nn:ss"), arg(0)));
    }
    return {};
}

Value eval(const Node& n, EvalContext& ctx) {
    switch (n.op) {
    case Op::Literal:
        return n.literal;
    case Op::Field:
        return ctx.fieldValue(n.field);
    case Op::Var:
        return ctx.variable(n.var);
    case Op::Aggregate:
        return ctx.aggregate(n.aggregate);
    case Op::Neg: {
        // Negation keeps Int and Amount types; any other value, Text included, is negated as a
        // double.
        const Value v = eval(*n.args[0], ctx);
        if (v.type() == Value::Type::Int)
            return Value(-v.toInt());
        if (v.type() == Value::Type::Amount)
            return Value(-v.toAmount());
        return Value(-v.toDouble());
    }
    case Op::Not:
        return Value(!eval(*n.args[0], ctx).toBool());
    case Op::And:
        // C++ && and || short-circuit, so the right operand is not evaluated when the left one
        // already decides the result.
        return Value(eval(*n.args[0], ctx).toBool() && eval(*n.args[1], ctx).toBool());
    case Op::Or:
        return Value(eval(*n.args[0], ctx).toBool() || eval(*n.args[1], ctx).toBool());
    case Op::Add:
    case Op::Sub:
    case Op::Mul:
    case Op::Div:
        return arithmetic(n.op, eval(*n.args[0], ctx), eval(*n.args[1], ctx));
    case Op::Eq:
    case Op::Ne:
    case Op::Lt:
    case Op::Gt:
    case Op::Le:
    case Op::Ge: {
        // All six comparisons use only the sign of Value::compare.
        const int c = eval(*n.args[0], ctx).compare(eval(*n.args[1], ctx));
        switch (n.op) {
        case Op::Eq:
            return Value(c == 0);
        case Op::Ne:
            return Value(c != 0);
        case Op::Lt:
            return Value(c < 0);
        case Op::Gt:
            return Value(c > 0);
        case Op::Le:
            return Value(c <= 0);
        default:
            return Value(c >= 0);
        }
    }
    case Op::Call:
        return call(n, ctx);
    }
    return {};
}

// Nodes are visited parent first, then args in order, then any SUM argument.
template <typename Fn> void walk(const Node& n, const Fn& fn) {
    fn(n);
    for (const auto& a : n.args)
        walk(*a, fn);
    if (n.op == Op::Aggregate && n.aggregate.argument)
        walk(*n.aggregate.argument, fn);
}

} // namespace

// For COUNT the argument is null, so each row contributes a null Value.
Value EvaluateAggregateArgument(const AggregateRef& ref, EvalContext& context) {
    return ref.argument ? eval(*ref.argument, context) : Value();
}

// A default-constructed Expression has no root: isValid is false and evaluate returns a null
// Value.
Expression Expression::parse(const QString& text) {
    Expression e;
    e.m_root = Parser(text).parseAll();
    return e;
}

Value Expression::evaluate(EvalContext& context) const {
    return m_root ? eval(*m_root, context) : Value();
}

// This returns a field only when the root itself is a Field; an expression such as "Set.F + 1"
// returns nullptr.
const FieldRef* Expression::asField() const {
    return m_root && m_root->op == Op::Field ? &m_root->field : nullptr;
}

bool Expression::usesVariable(Variable v) const {
    bool found = false;
    if (m_root)
        walk(*m_root, [&](const Node& n) { found = found || (n.op == Op::Var && n.var == v); });
    return found;
}

std::vector<const AggregateRef*> Expression::aggregates() const {
    std::vector<const AggregateRef*> out;
    if (m_root) {
        walk(*m_root, [&](const Node& n) {
            if (n.op == Op::Aggregate)
                out.push_back(&n.aggregate);
        });
    }
    return out;
}

namespace {

// The end of a bracketed expression starting after '[': the matching ']' outside quotes.
qsizetype closingBracket(const QString& text, qsizetype from) {
    // Nested brackets are counted, and anything inside quotes is skipped. A doubled quote simply
    // closes and reopens quoting, which leaves the state unchanged.
    int depth = 0;
    QChar quote;
    for (qsizetype i = from; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"')
            quote = c;
        else if (c == u'[')
            ++depth;
        else if (c == u']') {
            if (depth == 0)
                return i;
            --depth;
        }
    }
    return -1;
}

} // namespace

// Example: "Total: [SUM(x, Band)] EUR" yields the parts "Total: ", the expression, and " EUR".
// Adjacent literal characters collect in literal and are flushed only before an expression part or
// at the end.
TextTemplate::TextTemplate(const QString& text)
    : m_source(text) {
    QString literal;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c != u'[') {
            literal += c;
            ++i;
            continue;
        }
        const qsizetype end = closingBracket(text, i + 1);
        if (end < 0) {
            // An unmatched '[' ends the scan, and the rest of the text, bracket included, stays
            // literal.
            literal += text.mid(i);
            break;
        }
        const QString inner = text.mid(i + 1, end - i - 1);
        try {
            Part part;
            part.expression = Expression::parse(inner);
            if (!literal.isEmpty()) {
                m_parts.push_back({literal, {}});
                literal.clear();
            }
            m_parts.push_back(std::move(part));
            // m_constant turns false only when at least one bracket parses, so a text whose
            // brackets all fail still counts as constant.
            m_constant = false;
        } catch (const ExpressionError& e) {
            m_errors << QString::fromStdString(e.what());
            // A failed expression is copied back with its brackets into the running literal, so it
            // merges with the text around it.
            literal += text.mid(i, end - i + 1);
        }
        i = end + 1;
    }
    // An empty source still gets one empty literal part, so m_parts is never empty and evaluate
    // returns "" for it.
    if (!literal.isEmpty() || m_parts.empty())
        m_parts.push_back({literal, {}});
}

bool TextTemplate::usesVariable(Variable v) const {
    for (const Part& p : m_parts) {
        if (p.expression.isValid() && p.expression.usesVariable(v))
            return true;
    }
    return false;
}

std::vector<const AggregateRef*> TextTemplate::aggregates() const {
    std::vector<const AggregateRef*> out;
    for (const Part& p : m_parts) {
        if (p.expression.isValid()) {
            auto a = p.expression.aggregates();
            out.insert(out.end(), a.begin(), a.end());
        }
    }
    return out;
}

// This succeeds only when the text is exactly one bracketed expression with nothing around it:
// "[x]" qualifies, " [x]" does not.
const Expression* TextTemplate::soleExpression() const {
    if (m_parts.size() == 1 && m_parts.front().expression.isValid())
        return &m_parts.front().expression;
    return nullptr;
}

QString TextTemplate::evaluate(EvalContext& context, const DisplayFormat& format) const {
    if (m_parts.size() == 1) {
        const Part& p = m_parts.front();
        // With a single part, its result is returned directly with no concatenation. Each
        // expression value, in either path, is passed through format.apply.
        return p.expression.isValid() ? format.apply(p.expression.evaluate(context)) : p.literal;
    }
    QString out;
    for (const Part& p : m_parts)
        out += p.expression.isValid() ? format.apply(p.expression.evaluate(context)) : p.literal;
    return out;
}

} // namespace velor::report
