#pragma once

namespace velor::report {

// Report coordinates are pixels of 1/96 inch: 1 cm = 37.795 px, the unit report designers use.
inline constexpr double PxPerInch = 96.0;
inline constexpr double PxPerMm = PxPerInch / 25.4;
inline constexpr double PxPerCm = PxPerMm * 10.0;

constexpr double mmToPx(double mm) {
    return mm * PxPerMm;
}
constexpr double pxToMm(double px) {
    return px / PxPerMm;
}
constexpr double cmToPx(double cm) {
    return cm * PxPerCm;
}

} // namespace velor::report
