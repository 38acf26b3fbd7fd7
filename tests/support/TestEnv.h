#pragma once

#include <QDateTime>
#include <QString>

namespace velor::test {

// The private settings folder of this test process ($XDG_CONFIG_HOME/Velor); created on start.
QString settingsFolder();

// The moment the program's clock (core/Clock.h) stands at in every test process: a weekday in
// the middle of a month and of the year, so that seeded data "today - 60 days" and the period's
// year agree with what the windows work out, at any hour the suite runs.
QDateTime fixedNow();

} // namespace velor::test
