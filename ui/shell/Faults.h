#pragma once

#include <QApplication>

#include <functional>

namespace velor::shell {

// Runs a loader or request for a window: true when it succeeded. A reply that cannot be read
// (a loader's conversion error) counts as a failed request, so the window shows its usual
// message and its table stays usable; the reason goes to the log.
bool RunGuarded(const char* what, const std::function<bool()>& call);

// Tells the user about a fault that escaped an event handler, after logging it. The message
// waits for the event loop, so a fault inside painting or layout never opens a window there,
// and a burst of faults shows one message.
void ReportFault(const QString& reason);

// The program's application object: anything that escapes an event handler is reported
// instead of ending the program with the user's unsaved input.
class Application final : public QApplication {
public:
    Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

// Leaves one log line naming the fault when the program ends through std::terminate.
void InstallTerminateLog();

} // namespace velor::shell
