#pragma once

#include <QString>

namespace velor::test {

// The private settings folder of this test process ($XDG_CONFIG_HOME/Velor); created on start.
QString settingsFolder();

} // namespace velor::test
