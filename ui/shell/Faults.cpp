/*
 * Keeps exceptions from ending the program. RunGuarded() turns a throwing loader into a logged
 * false. Application::notify() catches whatever escapes event dispatch and passes it to
 * ReportFault(), which logs it and queues at most one user message at a time.
 * InstallTerminateLog() logs the fault before abort.
 */
#include "ui/shell/Faults.h"

#include "platform/widgets/Msg.h"

#include <QDebug>
#include <QTimer>

#include <cstdlib>
#include <exception>

namespace velor::shell {

namespace {

QString describe(const std::exception_ptr& fault) {
    try {
        // Rethrowing is the only way to read a stored exception; the fault must not be null, which
        // both callers here ensure.
        std::rethrow_exception(fault);
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("an exception of unknown type");
    }
}

// A fault message waits to be shown or shows now; further faults are only logged meanwhile.
bool g_reportOpen = false;

} // namespace

bool RunGuarded(const char* what, const std::function<bool()>& call) {
    try {
        return call();
    } catch (...) {
        qWarning().noquote() << "Velor:" << what << "failed:" << describe(std::current_exception());
    }
    return false;
}

void ReportFault(const QString& reason) {
    qCritical().noquote() << "Velor: a fault escaped an event handler:" << reason;
    // Without an application object the fault is only logged.
    if (g_reportOpen || !QCoreApplication::instance())
        return;
    g_reportOpen = true;
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
        ShowMsg(QStringLiteral("Beklenmeyen bir hata nedeniyle son işlem tamamlanamadı. Program "
                               "çalışmaya devam ediyor; lütfen son işleminizi kontrol edin."),
                QStringLiteral("Beklenmeyen Hata"), nullptr, 1);
        // The flag clears only after the message is closed, so faults raised while it shows are
        // logged alone.
        g_reportOpen = false;
    });
}

Application::Application(int& argc, char** argv)
    : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ReportFault(describe(std::current_exception()));
    }
    // The event whose handler threw counts as not handled.
    return false;
}

void InstallTerminateLog() {
    std::set_terminate([] {
        const std::exception_ptr fault = std::current_exception();
        qCritical().noquote() << "Velor: ended by an unhandled fault:"
                              << (fault ? describe(fault) : QStringLiteral("no exception"));
        std::abort();
    });
}

} // namespace velor::shell
