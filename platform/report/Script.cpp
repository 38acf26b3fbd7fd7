/*
 * Keeps a process-wide map from behaviour names to factories. add replaces any factory already
 * stored under that name. create builds a fresh script on each call and returns null for an
 * unknown name.
 */
#include "platform/report/Script.h"

#include <QHash>

namespace velor::report {

namespace {

QHash<QString, ScriptRegistry::Factory>& factories() {
    static QHash<QString, ScriptRegistry::Factory> map;
    return map;
}

} // namespace

void ScriptRegistry::add(const QString& name, Factory factory) {
    factories().insert(name, std::move(factory));
}

std::unique_ptr<ReportScript> ScriptRegistry::create(const QString& name) {
    const auto it = factories().constFind(name);
    return it == factories().constEnd() ? nullptr : (*it)();
}

bool ScriptRegistry::contains(const QString& name) {
    return factories().contains(name);
}

} // namespace velor::report
