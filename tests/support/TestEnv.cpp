/*
 * Locates the test process's settings folder under its config home, and gives the moment the clock
 * is pinned to.
 */
#include "support/TestEnv.h"

#include <QDir>

namespace velor::test {

QString settingsFolder() {
    return QDir(qEnvironmentVariable("XDG_CONFIG_HOME")).filePath(QStringLiteral("Velor"));
}

QDateTime fixedNow() {
    return QDateTime(QDate(2026, 5, 13), QTime(10, 30));
}

} // namespace velor::test
