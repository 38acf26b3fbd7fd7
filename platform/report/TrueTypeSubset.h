#pragma once

#include <QByteArray>
#include <QRawFont>

#include <set>

namespace velor::report {

// A TrueType font cut down for embedding in a PDF: only the outlines of the glyphs a document
// uses (and the parts of composite glyphs) are kept; every glyph keeps its number, so the PDF
// can address glyphs by their ids in the original font. Empty when the font has no TrueType
// outlines (CFF-based OpenType), which this subsetter does not handle.
QByteArray SubsetTrueType(const QRawFont& font, const std::set<quint32>& glyphs);

// Font-wide values a PDF font descriptor needs, in font design units.
struct TrueTypeMetrics {
    int unitsPerEm = 1000;
    int xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    int ascent = 0, descent = 0, capHeight = 0;
    int italicAngle = 0;
    QByteArray postScriptName;
    bool valid = false;
};

TrueTypeMetrics ReadTrueTypeMetrics(const QRawFont& font);

} // namespace velor::report
