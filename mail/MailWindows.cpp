/*
 * Registers openers so that the main window's e-mail settings command and the print window's mail
 * request open these windows.
 */
#include "mail/MailWindows.h"

#include "mail/EPosta.h"
#include "mail/EPostaAyar.h"
#include "printing/Print.h"
#include "ui/shell/Main.h"

void RegisterMailWindows(Tfrm_Main* main) {
    main->SetWindowOpener(ShellWindow::EPostaAyarlari, [main] { OpenMailSettings(main); });
    Tfrm_Print::SetMailWindow([](Tfrm_Print* print) { OpenMail(print); });
}
