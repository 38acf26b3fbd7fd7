#include "platform/report/Expression.h"
#include "platform/report/DataSet.h"

#include <gtest/gtest.h>

using namespace velor::report;
using velor::Amount;

namespace {

// A context over one row of values keyed "Set.FIELD".
class RowContext final : public EvalContext {
public:
    QHash<QString, Value> fields;
    int page = 3;
    Value fieldValue(const FieldRef& ref) override {
        return fields.value(ref.dataSet + u'.' + ref.field);
    }
    Value variable(Variable v) override {
        return v == Variable::Page ? Value(std::int64_t(page)) : Value();
    }
    Value aggregate(const AggregateRef&) override { return {}; }
};

QString eval(const QString& expression, RowContext& ctx) {
    return Expression::parse(expression).evaluate(ctx).toString();
}

// Guards against operator precedence, field syntax and zero tests going wrong in the
// expressions the templates and the run-time columns use.
TEST(Expression, EvaluatesTheTemplateForms) {
    RowContext ctx;
    ctx.fields.insert("CariKart.BAKIYE", Value(Amount::fromUnits(0)));
    ctx.fields.insert("CariKart.UNVAN", Value(QStringLiteral("  ACME  ")));
    ctx.fields.insert("Toplam.TOPLAM1", Value(12.5));
    const std::pair<const char*, const char*> cases[] = {
        {"CariKart.\"UNVAN\"", "  ACME  "},
        {"<CariKart.\"UNVAN\">", "  ACME  "},
        {"IIF(<CariKart.\"BAKIYE\"> <> 0, <CariKart.\"BAKIYE\">, '')", ""},
        {"IIF(<Toplam.\"TOPLAM1\"> <> 0, <Toplam.\"TOPLAM1\">, '')", "12.5"},
        {"Trim(<CariKart.\"UNVAN\">) + ' Ltd.'", "ACME Ltd."},
        {"1 + 2 * 3", "7"},
        {"(1 + 2) * 3", "9"},
        {"0.1 + 0.2 = 0.3", "True"},
        {"not (1 > 2) and ('a' < 'b' or 1 = 0)", "True"},
        {"IIF(<Missing.\"X\"> = 0, 'bos', 'dolu')", "bos"},
        {"Page# + 1", "4"},
        {"Copy('Velor', 2, 3)", "elo"},
        {"FormatFloat('#,##0.00', 1234.5)", "1.234,50"},
        {"'It''s'", "It's"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(eval(QString::fromUtf8(text), ctx), QString::fromUtf8(expected)) << text;
}

// Guards against a typo in a template taking the whole report down.
TEST(Expression, FaultsAreReportedWithTheirPlace) {
    for (const char* bad : {"IIF(1, 2)", "1 +", "<Set.\"F\"", "Unknown(1)", "'open"}) {
        EXPECT_THROW(Expression::parse(QString::fromUtf8(bad)), ExpressionError) << bad;
    }
    // In a memo text a broken expression prints as written and is listed.
    TextTemplate t(QStringLiteral("A [1 +] B [2*2]"));
    RowContext ctx;
    EXPECT_EQ(t.evaluate(ctx, {}), "A [1 +] B 4");
    EXPECT_EQ(t.errors().size(), 1);
}

// Guards against brackets inside quoted texts ending an expression early.
TEST(Expression, TextTemplatesSplitAtTheRightBrackets) {
    RowContext ctx;
    ctx.fields.insert("Firma.UNVAN", Value(QStringLiteral("ACME")));
    EXPECT_EQ(TextTemplate("[IIF(1 = 1, ']', 'x')] - [Firma.\"UNVAN\"]").evaluate(ctx, {}),
              "] - ACME");
    EXPECT_EQ(TextTemplate("Sayfa   [Page#]").evaluate(ctx, {}), "Sayfa   3");
    EXPECT_TRUE(TextTemplate("no expressions").isConstant());
    EXPECT_TRUE(TextTemplate("[Page#] / [TotalPages#]").usesVariable(Variable::TotalPages));
    // The display format applies to each expression's value, not to the literal text.
    ctx.fields.insert("T.A", Value(1234.5));
    ctx.fields.insert("T.P", Value(QStringLiteral("TL")));
    EXPECT_EQ(TextTemplate("[T.\"A\"] [T.\"P\"]")
                  .evaluate(ctx, DisplayFormat(DisplayFormat::Kind::Number, "#,##0.00")),
              "1.234,50 TL");
}

} // namespace
