#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QSize>

#include <optional>

// The company logo as every printout shows it: a white 200 × 70 JPEG with the picture drawn at
// its right edge, never larger than the service keeps.

namespace velor::company {

inline constexpr int LogoWidth = 200;
inline constexpr int LogoHeight = 70;
inline constexpr qsizetype MaxLogoBytes = 307200;

// Where a picture of `source` size is drawn inside the logo: scaled by the smaller of the two
// ratios (also when that enlarges it), sizes rounded half to even, at the right edge and
// centred vertically (rounded down). Empty for an empty source.
QRect LogoPlacement(const QSize& source);

// The 24-bit logo picture made from `source`; null for a null source.
QImage RenderLogo(const QImage& source);

// The JPEG bytes of a logo picture: quality 95, and lower (90 … 75) while it is too large;
// nothing when even 75 is too large.
std::optional<QByteArray> EncodeLogo(const QImage& logo);

// The logo as the request's "logo=" value: base64 with every "+" written "%2B"; empty bytes
// give an empty text (no logo).
QByteArray LogoWireText(const QByteArray& jpeg);

} // namespace velor::company
