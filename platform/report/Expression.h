#pragma once

#include "platform/report/DisplayFormat.h"
#include "platform/report/Value.h"

#include <QString>

#include <memory>
#include <stdexcept>
#include <vector>

namespace velor::report {

class ExpressionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Node;
class EvalContext;

// A reference to one field of a named data set, `<Set."FIELD">` or `Set."FIELD"`. The
// evaluating context caches where the field lives, so repeated rows cost no name look-ups.
struct FieldRef {
    QString dataSet;
    QString field;
    mutable int boundSet = -1;
    mutable int boundField = -1;
    mutable unsigned boundGeneration = 0;
};

// `SUM(expr, BandName)` and `COUNT(BandName)`: totals that grow as the named band prints rows.
struct AggregateRef {
    enum class Kind { Sum, Count };
    Kind kind = Kind::Sum;
    QString band;
    std::shared_ptr<const Node> argument; // null for COUNT
};

enum class Variable { Date, Time, Now, Page, TotalPages, Line };

// What an expression can ask of the report while it is being prepared.
class EvalContext {
public:
    virtual ~EvalContext() = default;
    virtual Value fieldValue(const FieldRef& ref) = 0;
    virtual Value variable(Variable v) = 0;
    virtual Value aggregate(const AggregateRef& ref) = 0;
};

// The value one row adds to a SUM.
Value EvaluateAggregateArgument(const AggregateRef& ref, EvalContext& context);

// A compiled expression: parsed once, evaluated for every row.
class Expression {
public:
    Expression() = default;
    // Throws ExpressionError with the position of the first fault.
    static Expression parse(const QString& text);

    bool isValid() const { return bool(m_root); }
    Value evaluate(EvalContext& context) const;
    // The single field this expression is, when it is nothing more (for display texts).
    const FieldRef* asField() const;
    bool usesVariable(Variable v) const;
    std::vector<const AggregateRef*> aggregates() const;

private:
    std::shared_ptr<const Node> m_root;
};

// A memo's text: literal pieces and [expressions], each expression value shown through the
// memo's display format. An expression that does not parse prints as it was written.
class TextTemplate {
public:
    TextTemplate() = default;
    explicit TextTemplate(const QString& text);

    const QString& source() const { return m_source; }
    bool isConstant() const { return m_constant; }
    // The errors met while compiling, one line each; empty when all parsed.
    const QStringList& errors() const { return m_errors; }
    bool usesVariable(Variable v) const;
    std::vector<const AggregateRef*> aggregates() const;
    // When the whole text is one expression: that expression (for numeric cells).
    const Expression* soleExpression() const;

    QString evaluate(EvalContext& context, const DisplayFormat& format) const;

private:
    struct Part {
        QString literal;
        Expression expression; // invalid for literal parts
    };
    QString m_source;
    std::vector<Part> m_parts;
    QStringList m_errors;
    bool m_constant = true;
};

} // namespace velor::report
