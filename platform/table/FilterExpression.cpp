/*
 * Compiles a filter text into a tree of CompiledFilter nodes, each of which answers
 * matches(RecordId). Parser reads one token ahead with advance(): "or" binds loosest, then "and",
 * then "not" and parentheses. Each comparison becomes a node suited to the field's storage:
 * number, date and time columns are compared as stored integers against a converted literal; texts
 * are compared as bytes against UTF-8 or folded keys; calculated fields and field-to-field tests
 * go through RecordTable::value and compareValues. Nodes keep references to the table's column
 * vectors and text stores, so a compiled filter stays tied to that table. Every node carries a
 * signature that "and" and "or" groups use to drop repeated operands.
 */
#include "platform/table/FilterExpression.h"

#include "core/CommonUtils.h"
#include "platform/table/RecordTable.h"
#include "platform/table/TableDetail.h"

#include <QDate>
#include <QTime>

#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace velor::table {

using namespace detail;

namespace {

// DateTime literals become day * MsPerDay + ms, and Date literals with a time of day become a
// fraction of a day through this constant.
constexpr std::int64_t MsPerDay = 86400000;

enum class CmpOp { Eq, Ne, Lt, Le, Gt, Ge };

// Used when the literal stands on the left: "5 < F" is rewritten as "F > 5". Eq and Ne are
// symmetric and come back unchanged.
CmpOp flipped(CmpOp op) {
    switch (op) {
    case CmpOp::Lt:
        return CmpOp::Gt;
    case CmpOp::Le:
        return CmpOp::Ge;
    case CmpOp::Gt:
        return CmpOp::Lt;
    case CmpOp::Ge:
        return CmpOp::Le;
    default:
        return op;
    }
}

// Turns a three-way result (negative, zero, positive) into the truth of op.
inline bool holds(CmpOp op, int c) {
    switch (op) {
    case CmpOp::Eq:
        return c == 0;
    case CmpOp::Ne:
        return c != 0;
    case CmpOp::Lt:
        return c < 0;
    case CmpOp::Le:
        return c <= 0;
    case CmpOp::Gt:
        return c > 0;
    case CmpOp::Ge:
        return c >= 0;
    }
    return false;
}

// "like" with "*" as the only wildcard, on UTF-8 bytes or folded keys: both are UTF-8, so
// a byte match never starts inside a character.
class LikePattern {
public:
    // "a*b*" splits into the segments "a", "b" and "". Here m_hasStar is true, the start is
    // anchored because the pattern does not begin with "*", and the end is not anchored because it
    // ends with "*".
    LikePattern(QStringView pattern, bool folded) {
        const auto parts = pattern.split(u'*');
        for (const QStringView part : parts)
            m_segments.push_back(folded ? keyOf(part) : utf8Of(part));
        m_hasStar = parts.size() > 1;
        m_anchorStart = !pattern.startsWith(u'*');
        m_anchorEnd = !pattern.endsWith(u'*');
    }

    // Without a star the whole text must equal the single segment. Otherwise an anchored head and
    // tail are checked first and the middle segments are searched in order, each leftmost after
    // the previous one. For "a*b*" on "axxbyy": "a" matches at the start, pos becomes 1, and "b"
    // is found at 3.
    bool matches(std::string_view s) const {
        const std::string& head = m_segments.front();
        if (!m_hasStar)
            return s == head;
        std::size_t pos = 0;
        std::size_t first = 0;
        std::size_t last = m_segments.size();
        if (m_anchorStart) {
            if (!s.starts_with(head))
                return false;
            pos = head.size();
            first = 1;
        }
        std::size_t limit = s.size();
        if (m_anchorEnd) {
            const std::string& tail = m_segments.back();
            // The length check stops head and tail from overlapping: "ab*ba" against "aba" fails,
            // although "aba" both starts with "ab" and ends with "ba".
            if (s.size() - pos < tail.size() || !s.ends_with(tail))
                return false;
            limit = s.size() - tail.size();
            --last;
        }
        for (std::size_t i = first; i < last; ++i) {
            const std::string& seg = m_segments[i];
            if (seg.empty())
                continue;
            // Field values are short: a first-byte scan beats memmem's table set-up.
            const std::size_t at = s.substr(0, limit).find(seg, pos);
            if (at == std::string_view::npos)
                return false;
            // Taking the leftmost place for each segment is enough, because "*" between segments
            // can absorb any gap.
            pos = at + seg.size();
        }
        return true;
    }

private:
    std::vector<std::string> m_segments;
    bool m_hasStar = false;
    bool m_anchorStart = true;
    bool m_anchorEnd = true;
};

// --- the tree

struct Node : CompiledFilter {
    // What the node tests, in a form equal for equal tests ("U or L" patterns fold to one).
    std::string sig;
};
using NodePtr = std::unique_ptr<Node>;

// Used for an empty filter (all records) and for comparisons between two literals, which are
// decided once at compile time.
struct ConstNode final : Node {
    explicit ConstNode(bool v)
        : value(v) {}
    bool matches(RecordId) const override { return value; }
    bool value;
};

struct AndNode final : Node {
    // Stops at the first part that fails; "or" below stops at the first part that matches.
    bool matches(RecordId id) const override {
        for (const auto& n : parts) {
            if (!n->matches(id))
                return false;
        }
        return true;
    }
    std::vector<NodePtr> parts;
};

struct OrNode final : Node {
    bool matches(RecordId id) const override {
        for (const auto& n : parts) {
            if (n->matches(id))
                return true;
        }
        return false;
    }
    std::vector<NodePtr> parts;
};

struct NotNode final : Node {
    explicit NotNode(NodePtr p)
        : part(std::move(p)) {}
    bool matches(RecordId id) const override { return !part->matches(id); }
    NodePtr part;
};

// A stored number, date or time against a literal; an empty value never matches.
template <class T, class L> struct NumberNode final : Node {
    NumberNode(const std::vector<T>& d, T e, CmpOp o, L l)
        : data(d)
        , empty(e)
        , op(o)
        , lit(l) {}
    // The stored value is converted to L before comparing, so an int32 column against a fractional
    // literal compares as doubles: 3 against 2.5 gives 3.0 > 2.5. The empty marker is checked
    // first, so an empty cell fails every operator, "<>" included.
    bool matches(RecordId id) const override {
        const T v = data[id];
        return v != empty && holds(op, threeWay(L(v), lit));
    }
    // A reference to the table's column vector, not a copy: each test reads the current cell.
    const std::vector<T>& data;
    T empty;
    CmpOp op;
    L lit;
};

struct FloatNode final : Node {
    FloatNode(const std::vector<double>& d, CmpOp o, double l)
        : data(d)
        , op(o)
        , lit(l) {}
    bool matches(RecordId id) const override {
        const double v = data[id];
        // NaN counts as empty here and never matches, whichever operator is used.
        return !std::isnan(v) && holds(op, threeWay(v, lit));
    }
    const std::vector<double>& data;
    CmpOp op;
    double lit;
};

// Texts compare as bytes: folded keys without regard to case, else UTF-8 (code point order).
struct TextNode final : Node {
    TextNode(const TextStore& s, CmpOp o, std::string l)
        : store(s)
        , op(o)
        , lit(std::move(l)) {}
    bool matches(RecordId id) const override {
        // There is no empty check: the stored view is compared byte for byte with the literal,
        // which is UTF-8 or a folded key depending on the store chosen by the parser.
        return holds(op, compareBytes(store.view(id), lit));
    }
    const TextStore& store;
    CmpOp op;
    std::string lit;
};

struct LikeNode final : Node {
    LikeNode(const TextStore& s, LikePattern p)
        : store(s)
        , pattern(std::move(p)) {}
    bool matches(RecordId id) const override { return pattern.matches(store.view(id)); }
    const TextStore& store;
    LikePattern pattern;
};

// Calculated fields and field-to-field comparisons: through the table's value reads.
std::optional<int> compareValues(const QVariant& a, const QVariant& b, bool caseInsensitive) {
    // Returns nullopt when a side is invalid or an invalid date or time is involved, and ValueNode
    // then does not match. Two integer types compare exactly as long long, but a double on either
    // side makes both doubles. A QDate paired with a QDateTime compares as date-times. Any other
    // mix, such as Bool or a number against text, compares as text: 10 against the string "9"
    // compares "10" with "9" and comes out less.
    if (!a.isValid() || !b.isValid())
        return std::nullopt;
    const auto ta = a.typeId();
    const auto tb = b.typeId();
    auto isNumber = [](int t) {
        return t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::Double ||
               t == QMetaType::UInt || t == QMetaType::ULongLong;
    };
    if (isNumber(ta) && isNumber(tb)) {
        if (ta != QMetaType::Double && tb != QMetaType::Double)
            return threeWay(a.toLongLong(), b.toLongLong());
        return threeWay(a.toDouble(), b.toDouble());
    }
    if (ta == QMetaType::QDate && tb == QMetaType::QDate) {
        if (a.toDate().isNull() || b.toDate().isNull())
            return std::nullopt;
        return threeWay(a.toDate(), b.toDate());
    }
    if (ta == QMetaType::QTime && tb == QMetaType::QTime) {
        if (a.toTime().isNull() || b.toTime().isNull())
            return std::nullopt;
        return threeWay(a.toTime(), b.toTime());
    }
    if ((ta == QMetaType::QDateTime || ta == QMetaType::QDate) &&
        (tb == QMetaType::QDateTime || tb == QMetaType::QDate)) {
        const QDateTime da = a.toDateTime();
        const QDateTime db = b.toDateTime();
        if (!da.isValid() || !db.isValid())
            return std::nullopt;
        return threeWay(da, db);
    }
    const QString sa = a.toString();
    const QString sb = b.toString();
    if (caseInsensitive)
        return compareBytes(keyOf(sa), keyOf(sb));
    return compareBytes(utf8Of(sa), utf8Of(sb));
}

struct ValueNode final : Node {
    ValueNode(const RecordTable& t, int l, int r, QVariant lt, CmpOp o, bool c)
        : table(t)
        , left(l)
        , right(r)
        , lit(std::move(lt))
        , op(o)
        , ci(c) {}
    bool matches(RecordId id) const override {
        // A right field of -1 means the test is against the stored literal, not a second field.
        const auto c =
            compareValues(table.value(id, left), right >= 0 ? table.value(id, right) : lit, ci);
        return c && holds(op, *c);
    }
    const RecordTable& table;
    int left;
    int right;
    QVariant lit;
    CmpOp op;
    bool ci;
};

struct ValueLikeNode final : Node {
    ValueLikeNode(const RecordTable& t, int f, LikePattern p, bool c)
        : table(t)
        , field(f)
        , pattern(std::move(p))
        , ci(c) {}
    // An invalid value is matched as an empty string, so "*" still matches it but "a*" does not.
    bool matches(RecordId id) const override {
        const QVariant v = table.value(id, field);
        const QString s = v.isValid() ? v.toString() : QString();
        return pattern.matches(ci ? keyOf(s) : utf8Of(s));
    }
    const RecordTable& table;
    int field;
    LikePattern pattern;
    bool ci;
};

// --- reading the text

struct DayTime {
    // The day is a Julian day number; ms is milliseconds since midnight and is only meaningful
    // when hasTime is set.
    std::int64_t day = 0; // Julian day
    std::int64_t ms = 0;
    bool hasTime = false;
};

// The part before the first blank must be a "dd.MM.yyyy" or "d.M.yyyy" date. Anything after the
// blank must parse as a time, or the whole literal is rejected.
std::optional<DayTime> parseDayTime(QStringView text) {
    const QStringView s = text.trimmed();
    const qsizetype blank = s.indexOf(u' ');
    const QStringView dayPart = blank < 0 ? s : s.left(blank);
    QDate d;
    for (const auto* format : {"dd.MM.yyyy", "d.M.yyyy"}) {
        d = QDate::fromString(dayPart.toString(), QLatin1String(format));
        if (d.isValid())
            break;
    }
    if (!d.isValid())
        return std::nullopt;
    DayTime out;
    out.day = d.toJulianDay();
    if (blank >= 0) {
        const auto t = parseTime(s.mid(blank + 1).trimmed().toString());
        if (!t)
            return std::nullopt;
        out.ms = t->msecsSinceStartOfDay();
        out.hasTime = true;
    }
    return out;
}

enum class Tok { End, LParen, RParen, Op, String, Number, Word };

struct Token {
    Tok kind = Tok::End;
    QString text;
    CmpOp op = CmpOp::Eq;
    qsizetype pos = 0;
};

struct Operand {
    enum Kind { Field, String, Number } kind = Field;
    int field = -1;
    QString text;
    qsizetype pos = 0;
};

class Parser {
public:
    Parser(const RecordTable& table, QStringView text, bool ci)
        : m_table(table)
        , m_text(text)
        , m_ci(ci) {
        // Loads the first token; every parse step examines m_tok and calls advance() to consume
        // it.
        advance();
    }

    NodePtr parse() {
        // A blank filter matches every record.
        if (m_tok.kind == Tok::End)
            return std::make_unique<ConstNode>(true);
        NodePtr n = parseOr();
        // Text left after a complete expression, such as a stray ")", is an error instead of being
        // ignored.
        if (m_tok.kind != Tok::End)
            fail(QStringLiteral("unexpected \"%1\"").arg(m_tok.text), m_tok.pos);
        return n;
    }

private:
    [[noreturn]] void fail(const QString& what, qsizetype pos) const {
        // Positions are stored zero-based and reported one-based.
        throw FilterError(QStringLiteral("Filter \"%1\": %2 at character %3")
                              .arg(m_text.toString(), what)
                              .arg(pos + 1)
                              .toStdString());
    }

    bool isKeyword(const char* word) const {
        // Keywords are words compared without regard to case, so a field whose name is a keyword
        // cannot be used as an operand.
        return m_tok.kind == Tok::Word &&
               m_tok.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }

    void advance() {
        const qsizetype n = m_text.size();
        while (m_at < n && m_text[m_at].isSpace())
            ++m_at;
        m_tok = Token{};
        m_tok.pos = m_at;
        if (m_at >= n)
            return;
        const QChar c = m_text[m_at];
        auto next = [&](qsizetype k) {
            return m_at + k < n ? m_text[m_at + k] : QChar();
        };
        if (c == u'(' || c == u')') {
            m_tok.kind = c == u'(' ? Tok::LParen : Tok::RParen;
            m_tok.text = c;
            ++m_at;
        } else if (c == u'=' || c == u'<' || c == u'>' || (c == u'!' && next(1) == u'=')) {
            m_tok.kind = Tok::Op;
            const QChar d = next(1);
            if (c == u'<' && d == u'>') {
                m_tok.op = CmpOp::Ne;
            } else if (c == u'!') {
                m_tok.op = CmpOp::Ne;
            } else if (c == u'<' && d == u'=') {
                m_tok.op = CmpOp::Le;
            } else if (c == u'>' && d == u'=') {
                m_tok.op = CmpOp::Ge;
            } else {
                m_tok.op = c == u'=' ? CmpOp::Eq : (c == u'<' ? CmpOp::Lt : CmpOp::Gt);
            }
            const int len =
                (m_tok.op == CmpOp::Ne || m_tok.op == CmpOp::Le || m_tok.op == CmpOp::Ge) ? 2 : 1;
            m_tok.text = m_text.mid(m_at, len).toString();
            m_at += len;
        } else if (c == u'\'') {
            m_tok.kind = Tok::String;
            ++m_at;
            for (;;) {
                if (m_at >= n)
                    fail(QStringLiteral("text not closed by a quote"), m_tok.pos);
                if (m_text[m_at] == u'\'') {
                    // Two quotes inside a string stand for one quote: 'it''s' reads as it's.
                    if (next(1) == u'\'') {
                        m_tok.text += u'\'';
                        m_at += 2;
                        continue;
                    }
                    ++m_at;
                    break;
                }
                m_tok.text += m_text[m_at++];
            }
        } else if (c.isDigit() || ((c == u'-' || c == u'+') && next(1).isDigit())) {
            m_tok.kind = Tok::Number;
            const qsizetype start = m_at++;
            while (m_at < n && m_text[m_at].isDigit())
                ++m_at;
            // At most one decimal mark, "." or ",", and only when a digit follows it: "3,5" is one
            // token, while in "3." the number stops at "3" and the "." then fails as unexpected.
            if (m_at + 1 < n && (m_text[m_at] == u'.' || m_text[m_at] == u',') &&
                m_text[m_at + 1].isDigit()) {
                ++m_at;
                while (m_at < n && m_text[m_at].isDigit())
                    ++m_at;
            }
            m_tok.text = m_text.mid(start, m_at - start).toString();
        } else if (c.isLetter() || c == u'_') {
            m_tok.kind = Tok::Word;
            const qsizetype start = m_at;
            while (m_at < n && (m_text[m_at].isLetterOrNumber() || m_text[m_at] == u'_'))
                ++m_at;
            m_tok.text = m_text.mid(start, m_at - start).toString();
        } else {
            fail(QStringLiteral("unexpected \"%1\"").arg(c), m_at);
        }
    }

    // Adds part to a list of "and" or "or" operands unless an equal test is there already:
    // the screens search "(F like U or F like L)", which folding makes the same test twice.
    static void addPart(std::vector<NodePtr>& parts, NodePtr part) {
        for (const auto& p : parts) {
            if (p->sig == part->sig)
                return;
        }
        parts.push_back(std::move(part));
    }

    // Collects a flat list of operands joined by the same keyword. If duplicates leave only one
    // part, that part is returned without a group. The signature is the mark, then each part's
    // signature followed by '\x1f', then ")", so "b or a" and "a or b" get different signatures.
    template <class Group>
    NodePtr group(NodePtr first, const char* keyword, NodePtr (Parser::*next)(), const char* mark) {
        if (!isKeyword(keyword))
            return first;
        auto node = std::make_unique<Group>();
        addPart(node->parts, std::move(first));
        while (isKeyword(keyword)) {
            advance();
            addPart(node->parts, (this->*next)());
        }
        if (node->parts.size() == 1)
            return std::move(node->parts.front());
        node->sig = mark;
        for (const auto& p : node->parts)
            node->sig += p->sig + '\x1f';
        node->sig += ')';
        return node;
    }

    // Because "or" groups "and" groups, "a and b or c" reads as (a and b) or c.
    NodePtr parseOr() { return group<OrNode>(parseAnd(), "or", &Parser::parseAnd, "|("); }

    NodePtr parseAnd() { return group<AndNode>(parseUnary(), "and", &Parser::parseUnary, "&("); }

    NodePtr parseUnary() {
        // "not" applies to the unary that follows it and can repeat; "not not x" builds two
        // NotNodes.
        if (isKeyword("not")) {
            advance();
            return negated(parseUnary());
        }
        if (m_tok.kind == Tok::LParen) {
            advance();
            NodePtr inner = parseOr();
            if (m_tok.kind != Tok::RParen)
                fail(QStringLiteral("\")\" expected"), m_tok.pos);
            advance();
            return inner;
        }
        return parseComparison();
    }

    Operand parseOperand() {
        Operand o;
        o.pos = m_tok.pos;
        o.text = m_tok.text;
        switch (m_tok.kind) {
        case Tok::String:
            o.kind = Operand::String;
            break;
        case Tok::Number:
            o.kind = Operand::Number;
            break;
        case Tok::Word:
            // These keywords are refused here so that a missing operand, as in "F = and", gets a
            // clear message.
            if (isKeyword("and") || isKeyword("or") || isKeyword("not") || isKeyword("like"))
                fail(QStringLiteral("a field or value expected"), m_tok.pos);
            o.kind = Operand::Field;
            o.field = m_table.fieldIndex(m_tok.text);
            if (o.field < 0)
                fail(QStringLiteral("unknown field \"%1\"").arg(m_tok.text), m_tok.pos);
            break;
        default:
            fail(m_tok.kind == Tok::End ? QStringLiteral("the expression ends too early")
                                        : QStringLiteral("a field or value expected"),
                 m_tok.pos);
        }
        advance();
        return o;
    }

    static NodePtr negated(NodePtr n) {
        auto node = std::make_unique<NotNode>(std::move(n));
        node->sig = "!" + node->part->sig;
        return node;
    }

    // The literal as the test sees it, for signatures.
    std::string literalSig(int field, const Operand& lit) const {
        const FieldDef& def = m_table.fieldDef(field);
        const bool text = def.type == FieldType::Text || def.type == FieldType::Memo;
        return (text && m_ci) ? keyOf(lit.text) : utf8Of(lit.text);
    }

    NodePtr parseComparison() {
        const Operand left = parseOperand();
        bool negate = false;
        if (isKeyword("not")) {
            negate = true;
            advance();
            if (!isKeyword("like"))
                fail(QStringLiteral("\"like\" expected"), m_tok.pos);
        }
        if (isKeyword("like")) {
            advance();
            const Operand right = parseOperand();
            // The pattern side may be a quoted string or a number token, whose text is then used
            // as the pattern; a field there is refused.
            if (left.kind != Operand::Field || right.kind == Operand::Field)
                fail(QStringLiteral("\"like\" needs a field and a quoted pattern"), left.pos);
            NodePtr n = likeNode(left.field, right.text);
            n->sig = "L" + std::to_string(left.field) + ':' + literalSig(left.field, right);
            return negate ? negated(std::move(n)) : std::move(n);
        }
        if (m_tok.kind != Tok::Op)
            fail(QStringLiteral("a comparison expected"), m_tok.pos);
        const CmpOp op = m_tok.op;
        advance();
        const Operand right = parseOperand();
        NodePtr n;
        std::string sig;
        // Two fields are compared per record through the table's values; the signature keeps the
        // operator and both field indexes.
        if (left.kind == Operand::Field && right.kind == Operand::Field) {
            n = std::make_unique<ValueNode>(m_table, left.field, right.field, QVariant(), op, m_ci);
            sig = "F" + std::to_string(left.field) + ':' + std::to_string(int(op)) + ':' +
                  std::to_string(right.field);
        } else if (left.kind == Operand::Field || right.kind == Operand::Field) {
            const bool fieldLeft = left.kind == Operand::Field;
            const Operand& f = fieldLeft ? left : right;
            const Operand& lit = fieldLeft ? right : left;
            const CmpOp o = fieldLeft ? op : flipped(op);
            n = compareNode(f.field, o, lit);
            sig = "C" + std::to_string(f.field) + ':' + std::to_string(int(o)) + ':' +
                  std::to_string(int(lit.kind)) + ':' + literalSig(f.field, lit);
        } else {
            // Two literals are compared once here, and the result becomes a constant node.
            const auto c = compareValues(literalValue(left), literalValue(right), m_ci);
            n = std::make_unique<ConstNode>(c && holds(op, *c));
            sig = c && holds(op, *c) ? "K1" : "K0";
        }
        n->sig = std::move(sig);
        return n;
    }

    // A comma decimal is read like a dot, so the literal 3,5 becomes the double 3.5.
    static QVariant literalValue(const Operand& o) {
        if (o.kind == Operand::Number)
            return QString(o.text).replace(u',', u'.').toDouble();
        return o.text;
    }

    NodePtr likeNode(int field, const QString& pattern) {
        const FieldDef& def = m_table.fieldDef(field);
        // Stored text fields match against the column's bytes or, when case-insensitive, against
        // the folded key store. Calculated or non-text fields match against the value's toString.
        if (!def.calculated && (def.type == FieldType::Text || def.type == FieldType::Memo)) {
            const TextStore& store = m_ci ? m_table.keys(field) : m_table.column(field)->text;
            return std::make_unique<LikeNode>(store, LikePattern(pattern, m_ci));
        }
        return std::make_unique<ValueLikeNode>(m_table, field, LikePattern(pattern, m_ci), m_ci);
    }

    // Accepts a quoted or bare number with "," or "." as decimal mark. The exact value goes to
    // *fraction and the rounded value is returned, so callers can tell a whole literal from a
    // fractional one.
    std::int64_t integerLiteral(const Operand& o, int field, double* fraction) const {
        bool ok = false;
        const double v = QString(o.text).trimmed().replace(u',', u'.').toDouble(&ok);
        if (!ok || !std::isfinite(v))
            fail(QStringLiteral("\"%1\" is not a number for %2")
                     .arg(o.text, m_table.fieldDef(field).name),
                 o.pos);
        *fraction = v;
        return std::int64_t(std::llround(v));
    }

    DayTime dayTimeLiteral(const Operand& o, int field) const {
        const auto dt = o.kind == Operand::String ? parseDayTime(o.text) : std::nullopt;
        if (!dt)
            fail(QStringLiteral("\"%1\" is not a date (dd.mm.yyyy) for %2")
                     .arg(o.text, m_table.fieldDef(field).name),
                 o.pos);
        return *dt;
    }

    NodePtr compareNode(int field, CmpOp op, const Operand& lit) {
        const FieldDef& def = m_table.fieldDef(field);
        if (def.calculated)
            return std::make_unique<ValueNode>(m_table, field, -1, calcLiteral(def, lit, field), op,
                                               m_ci);
        const detail::Column& col = *m_table.column(field);
        switch (def.type) {
        case FieldType::Integer: {
            double v = 0;
            const std::int64_t i = integerLiteral(lit, field, &v);
            // A whole literal compares as int64; a fractional one compares as double, so "F > 2,5"
            // matches an Integer field holding 3.
            if (double(i) == v)
                return std::make_unique<NumberNode<std::int32_t, std::int64_t>>(
                    col.i32, empty::Int32, op, i);
            return std::make_unique<NumberNode<std::int32_t, double>>(col.i32, empty::Int32, op, v);
        }
        case FieldType::Float: {
            double v = 0;
            // Float fields use the exact value and ignore the rounded one.
            integerLiteral(lit, field, &v);
            return std::make_unique<FloatNode>(col.f64, op, v);
        }
        case FieldType::Amount: {
            velor::Amount a;
            try {
                // Amount literals are parsed to exact units and compared with the stored units, so
                // no double rounding takes part.
                a = ParseAmount(lit.text);
            } catch (const ConversionError&) {
                fail(QStringLiteral("\"%1\" is not an amount for %2").arg(lit.text, def.name),
                     lit.pos);
            }
            return std::make_unique<NumberNode<std::int64_t, std::int64_t>>(col.i64, empty::Int64,
                                                                            op, a.units());
        }
        case FieldType::Date: {
            const DayTime dt = dayTimeLiteral(lit, field);
            // The stored day is compared with the literal's day plus the time as a fraction of a
            // day: a time of 12:00 gives 43200000 / 86400000 = 0.5, so the same stored day is less
            // than the literal and the next day is greater.
            if (!dt.hasTime || dt.ms == 0)
                return std::make_unique<NumberNode<std::int32_t, std::int64_t>>(
                    col.i32, empty::Int32, op, dt.day);
            // A day stands for its midnight against a literal with a time of day.
            return std::make_unique<NumberNode<std::int32_t, double>>(
                col.i32, empty::Int32, op, double(dt.day) + double(dt.ms) / MsPerDay);
        }
        case FieldType::Time: {
            const auto t = lit.kind == Operand::String ? parseTime(lit.text) : std::nullopt;
            if (!t)
                fail(QStringLiteral("\"%1\" is not a time (hh:nn:ss) for %2")
                         .arg(lit.text, def.name),
                     lit.pos);
            return std::make_unique<NumberNode<std::int32_t, std::int64_t>>(
                col.i32, empty::Int32, op, t->msecsSinceStartOfDay());
        }
        case FieldType::DateTime: {
            const DayTime dt = dayTimeLiteral(lit, field);
            // Day and time are combined as day * MsPerDay + ms and compared with the stored 64-bit
            // value.
            return std::make_unique<NumberNode<std::int64_t, std::int64_t>>(
                col.i64, empty::Int64, op, dt.day * MsPerDay + dt.ms);
        }
        case FieldType::Text:
        case FieldType::Memo:
            // Case-insensitive tests compare the field's folded keys with the folded literal.
            if (m_ci)
                return std::make_unique<TextNode>(m_table.keys(field), op, keyOf(lit.text));
            return std::make_unique<TextNode>(col.text, op, utf8Of(lit.text));
        case FieldType::Blob:
            break;
        }
        // Blob fields reach here; fail never returns, so no node is needed after it.
        fail(QStringLiteral("%1 cannot be compared").arg(def.name), lit.pos);
    }

    // The literal in the form the calculated field's values take, so they compare directly.
    QVariant calcLiteral(const FieldDef& def, const Operand& lit, int field) const {
        switch (def.type) {
        case FieldType::Integer:
        case FieldType::Float:
        case FieldType::Amount: {
            double v = 0;
            integerLiteral(lit, field, &v);
            return v;
        }
        case FieldType::Date: {
            const DayTime dt = dayTimeLiteral(lit, field);
            if (dt.hasTime)
                return QDateTime(QDate::fromJulianDay(dt.day),
                                 QTime::fromMSecsSinceStartOfDay(int(dt.ms)));
            return QDate::fromJulianDay(dt.day);
        }
        case FieldType::DateTime: {
            const DayTime dt = dayTimeLiteral(lit, field);
            return QDateTime(QDate::fromJulianDay(dt.day),
                             QTime::fromMSecsSinceStartOfDay(int(dt.ms)));
        }
        case FieldType::Time: {
            // Unlike the stored Time case, the literal's kind is not checked here, so a bare
            // number token is also passed to parseTime.
            const auto t = parseTime(lit.text);
            if (!t)
                fail(QStringLiteral("\"%1\" is not a time (hh:nn:ss) for %2")
                         .arg(lit.text, def.name),
                     lit.pos);
            return *t;
        }
        default:
            return lit.text;
        }
    }

    const RecordTable& m_table;
    QStringView m_text;
    bool m_ci;
    qsizetype m_at = 0;
    Token m_tok;
};

} // namespace

// The parser is temporary. The returned tree keeps references to the table and its stores but not
// to the filter text, since literals and patterns are copied into the nodes.
std::unique_ptr<CompiledFilter> compileFilter(const RecordTable& table, QStringView text,
                                              bool caseInsensitive) {
    return Parser(table, text, caseInsensitive).parse();
}

} // namespace velor::table
