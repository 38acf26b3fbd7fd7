#include "support/TestEnv.h"

#include <QDir>

namespace velor::test {

QString settingsFolder() {
    return QDir(qEnvironmentVariable("XDG_CONFIG_HOME")).filePath(QStringLiteral("Velor"));
}

} // namespace velor::test
