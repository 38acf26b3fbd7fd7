/*
 * Wires the cash-box screen together. It registers Tfrm_Kasa as main-window page 2 and builds it
 * from the cash side description plus the cash-specific window types. The cash add menu is fed
 * from the same description's addMenu entries.
 */
#include "ui/cashbank/Kasa.h"

#include "ui/cashbank/KasaAra.h"
#include "ui/cashbank/KasaDetay2.h"
#include "ui/cashbank/KasaKart.h"
#include "ui/shell/Main.h"

void RegisterKasaScreen() {
    Tfrm_Main::SetPage<Tfrm_Kasa>(2);
}

Tfrm_Kasa::Tfrm_Kasa(QWidget* parent, const velor::shell::GeneralSettings& settings,
                     const QString& settingsFolder)
    : CashBankPage(velor::cashbank::CashSide(),
                   velor::cashbank::WindowsOf<Tfrm_KasaKart, Tfrm_KasaDetay, Tfrm_KasaDetay2,
                                              Tfrm_KasaKartAra, Tfrm_KasaAra, Tfrm_KMenu>(),
                   parent, settings, settingsFolder) {}

Tfrm_KMenu::Tfrm_KMenu(QWidget* parent)
    : Tfrm_CMenu(velor::cashbank::CashSide().addMenu, parent) {
    setObjectName(QStringLiteral("frm_KMenu"));
}
