/*
 * Connects the main window's company entries to their opener functions, and lets the print window
 * edit a company through the same management window.
 */
#include "ui/company/CompanyWindows.h"

#include "ui/company/Devir.h"
#include "ui/company/Firma.h"
#include "ui/company/FirmaBilgi.h"
#include "ui/shell/Main.h"

#include "printing/Print.h"

#include <QDialog>

void RegisterCompanyWindows(Tfrm_Main* main) {
    main->SetWindowOpener(ShellWindow::FirmaYonetimi, [main] { OpenFirma(main, 0); });
    main->SetWindowOpener(ShellWindow::FirmaBilgi, [main] { OpenFirmaBilgi(main); });
    main->SetWindowOpener(ShellWindow::YilSonuDevir, [main] { OpenDevir(main); });
    // The print window's "Firma Bilgiler ve Logo" edits the printed company in place.
    Tfrm_Print::SetCompanyEditor([](QWidget* owner, int companyId) {
        // The print window gets true only when the company window ended with Accepted.
        return OpenFirma(owner, companyId) == QDialog::Accepted;
    });
}
