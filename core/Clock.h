#pragma once

#include <QDate>
#include <QDateTime>

namespace velor::core {

// The calendar the program works on: today's date, the current period, dates stamped on new
// records. Tests pin it so that data seeded "relative to today" and the dates a window works out
// later fall on the same day, whatever the hour the suite runs at. Elapsed times (request
// timeouts, idle sign-out, sessions) keep the real clock.
QDateTime Now();
QDate Today();

// Pins Now() to `moment` for the whole process; an invalid moment lets the real clock run again.
void PinNow(const QDateTime& moment);

} // namespace velor::core
