#include "ui/shell/Main.h"
#include "app/EmbeddedService.h"
#include "core/CommonUtils.h"
#include "core/VLRHttp.h"
#include "data/DataModule.h"
#include "ui/accounts/Cari.h"
#include "ui/accounts/VAktar.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    velor::core::CurlRuntime::ensureInitialised();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velor Hesap Takip"));
    QApplication::setApplicationVersion(ProgramVersion());

    // Without a configured service address the program serves itself; it stops after the
    // window and the data module are gone, so no request outlives it.
    velor::app::EmbeddedService service;
    service.startUnlessConfigured();

    RegisterCariScreen();
    Tfrm_Main mainWindow;
    if (mainWindow.startupFailed())
        return 1;
    RegisterVAktarWindow(&mainWindow);
    TDM dataModule;
    mainWindow.show();
    return QApplication::exec();
}
