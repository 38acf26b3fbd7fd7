#include "app/EmbeddedService.h"
#include "core/CommonUtils.h"
#include "core/VLRHttp.h"
#include "data/DataModule.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char* argv[]) {
    velor::core::CurlRuntime::ensureInitialised();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velor Hesap Takip"));
    QApplication::setApplicationVersion(ProgramVersion());

    // Without a configured service address the program serves itself; it stops after the
    // window and the data module are gone, so no request outlives it.
    velor::app::EmbeddedService service;
    service.startUnlessConfigured();

    QLabel label(QStringLiteral("Velor Hesap Takip ") + ProgramVersion());
    label.setWindowTitle(QStringLiteral("Velor Hesap Takip"));
    label.resize(480, 200);
    label.show();
    TDM dataModule;
    return QApplication::exec();
}
