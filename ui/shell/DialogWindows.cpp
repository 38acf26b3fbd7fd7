#include "ui/shell/DialogWindows.h"

#include "data/DataModule.h"
#include "ui/shell/About.h"
#include "ui/shell/Ayarlar.h"
#include "ui/shell/Haber.h"
#include "ui/shell/Main.h"
#include "ui/shell/Puan.h"
#include "ui/shell/Tema.h"
#include "ui/shell/Yenilikler.h"

#include <QPointer>

namespace velor::shell {

namespace {

// Each window is made on first use, kept and reused; sign-out destroys it, and the next use
// makes a new one.
template <typename Window> Window* reused(QPointer<Window>& window, Tfrm_Main* main) {
    if (!window)
        window = new Window(main); // owned by the main window
    return window;
}

} // namespace

void RegisterDialogWindows(Tfrm_Main* main) {
    static QPointer<Tfrm_Tema> tema;
    static QPointer<Tfrm_Ayarlar> ayarlar;
    static QPointer<Tfrm_Yenilikler> yenilikler;
    static QPointer<Tfrm_About> about;
    static QPointer<Tfrm_Haber> haber;
    static QPointer<Tfrm_Puan> puan;

    main->SetWindowOpener(ShellWindow::TemaAyarlari, [main] {
        // The first-run opening and the menus may meet while it already shows.
        if (tema && tema->isVisible())
            return;
        reused(tema, main)->exec();
    });
    main->SetWindowOpener(ShellWindow::GenelAyarlar, [main] { reused(ayarlar, main)->exec(); });
    main->SetWindowOpener(ShellWindow::Yenilikler, [main] { reused(yenilikler, main)->exec(); });
    main->SetWindowOpener(ShellWindow::Hakkinda, [main] { reused(about, main)->exec(); });
    main->SetWindowOpener(ShellWindow::Haberler, [main] {
        Tfrm_Haber* window = reused(haber, main);
        if (DM && DM->NewsWidth > 0 && DM->NewsHeight > 0)
            window->resize(DM->NewsWidth, DM->NewsHeight);
        window->exec();
    });
    main->SetWindowOpener(ShellWindow::Degerlendir, [main] { reused(puan, main)->exec(); });
}

} // namespace velor::shell
