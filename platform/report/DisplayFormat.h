#pragma once

#include "platform/report/Value.h"

#include <QString>

#include <memory>

namespace velor::report {

// How a memo turns the values of its expressions into text. Number patterns follow the
// classic picture syntax ("#,##0.00", "##,###.###", "0.0;-0.0;") or the printf-like form
// ("%2.2n", "%.2f", "%d"); date-time patterns use dd, mm, yyyy, hh, nn (or mm after hh), ss.
// Texts are Turkish: "." groups thousands and "," separates decimals.
class DisplayFormat {
public:
    enum class Kind { Text, Number, DateTime };

    DisplayFormat() = default;
    DisplayFormat(Kind kind, const QString& pattern);
    // "dd.mm.yyyy" and "hh:mm:ss" style patterns are date-time, those with # 0 or % numeric.
    static DisplayFormat guess(const QString& pattern);

    Kind kind() const { return m_kind; }
    const QString& pattern() const { return m_pattern; }
    bool isEmpty() const { return m_kind == Kind::Text || m_pattern.isEmpty(); }
    // True when the pattern shows this many decimals at most and groups thousands, so a
    // spreadsheet can keep the number with an equivalent cell format.
    int decimals() const;

    // Applies to numbers (numeric kind) or dates and times (date-time kind); any other value
    // gets its plain text.
    QString apply(const Value& value) const;

    static QString kindName(Kind kind);
    static Kind kindFromName(const QString& name);

private:
    struct NumberPattern;
    struct DatePattern;
    Kind m_kind = Kind::Text;
    QString m_pattern;
    std::shared_ptr<const NumberPattern> m_number;
    std::shared_ptr<const DatePattern> m_date;
};

// Picture formatting with Turkish separators, exact for amounts.
QString FormatFloat(const QString& pattern, const Value& value);
// printf-like number formatting: %d, %f, %n (grouped), %g, %s with optional width.precision.
QString FormatNumberSpec(const QString& spec, const Value& value);
QString FormatDateTime(const QString& pattern, const Value& value);

} // namespace velor::report
