#pragma once

#include "platform/report/Template.h"

#include <QFont>
#include <QFontMetricsF>
#include <QString>

#include <vector>

namespace velor::report {

// The font that draws a template font here: the family when installed, else a metric-alike
// (templates name "Arial", which a Linux desktop rarely has). Sized in points for 96 dpi,
// without hinting, so that measuring and drawing agree on every device.
QFont ResolveFont(const FontSpec& spec);

// Measures and breaks text in report pixels (96 dpi).
class TextMeasure {
public:
    explicit TextMeasure(const QFont& font);

    double lineHeight() const { return m_lineHeight; }
    double ascent() const { return m_ascent; }
    double width(const QString& text) const;
    // Breaks each paragraph at blanks (inside over-long words if it must) so that no line is
    // wider than the width. Lines are joined by '\n'.
    QString wrap(const QString& text, double maxWidth) const;
    // The widest line of a text whose lines are joined by '\n'.
    double widestLine(const QString& text) const;

private:
    double advance(QChar c) const;

    QFontMetricsF m_metrics;
    double m_lineHeight = 0.0;
    double m_ascent = 0.0;
    // Advances of the characters met so far (no shaping, so a text's width is their sum);
    // negative until measured.
    mutable std::vector<float> m_advances;
};

// The font to set on a painter of the given resolution so that a 96-dpi report font keeps
// its size once the painter scales report pixels to device pixels.
QFont FontForDevice(const QFont& reportFont, double deviceDpi);

} // namespace velor::report
