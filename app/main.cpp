#include "ui/shell/Main.h"
#include "app/EmbeddedService.h"
#include "core/CommonUtils.h"
#include "core/VLRHttp.h"
#include "data/DataModule.h"
#include "mail/MailWindows.h"
#include "ui/accounts/Cari.h"
#include "ui/accounts/VAktar.h"
#include "ui/cashbank/Banka.h"
#include "ui/cashbank/Kasa.h"
#include "ui/company/CompanyWindows.h"
#include "ui/records/Kategori.h"
#include "ui/reports/Rapor.h"
#include "ui/reminders/Hatirlatma.h"
#include "ui/shell/Faults.h"

#include <memory>

int main(int argc, char* argv[]) {
    velor::shell::InstallTerminateLog();
    velor::core::CurlRuntime::ensureInitialised();
    velor::shell::Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velor Hesap Takip"));
    QApplication::setApplicationVersion(ProgramVersion());

    // Without a configured service address the program serves itself; it stops after the
    // window and the data module are gone, so no request outlives it.
    velor::app::EmbeddedService service;
    service.startUnlessConfigured();

    RegisterCariScreen();
    RegisterKasaScreen();
    RegisterBankaScreen();
    RegisterRaporScreen();
    // Made after the main window but gone after it: every window shows the module's tables
    // until the very end.
    std::unique_ptr<TDM> dataModule;
    Tfrm_Main mainWindow;
    if (mainWindow.startupFailed())
        return 1;
    RegisterVAktarWindow(&mainWindow);
    RegisterKategoriWindow(&mainWindow);
    RegisterCompanyWindows(&mainWindow);
    RegisterMailWindows(&mainWindow);
    RegisterReminderScreens(&mainWindow);
    dataModule = std::make_unique<TDM>();
    mainWindow.show();
    return QApplication::exec();
}
