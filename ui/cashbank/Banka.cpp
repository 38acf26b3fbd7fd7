/*
 * Wires the bank screen. It registers the page as the main window's page 3 and builds it as a
 * CashBankPage given the bank side and the bank's card, detail, search and menu window types. The
 * bank's add menu is the cash menu, fed the bank side's add-menu entries and given its own object
 * name.
 */
#include "ui/cashbank/Banka.h"

#include "ui/cashbank/KasaAra.h"
#include "ui/cashbank/KasaDetay2.h"
#include "ui/cashbank/KasaKart.h"
#include "ui/shell/Main.h"

void RegisterBankaScreen() {
    Tfrm_Main::SetPage<Tfrm_Banka>(3);
}

Tfrm_Banka::Tfrm_Banka(QWidget* parent, const velor::shell::GeneralSettings& settings,
                       const QString& settingsFolder)
    : CashBankPage(velor::cashbank::BankSide(),
                   velor::cashbank::WindowsOf<Tfrm_BankaKart, Tfrm_BankaDetay, Tfrm_BankaDetay2,
                                              Tfrm_BankaKartAra, Tfrm_BankaAra, Tfrm_BMenu>(),
                   parent, settings, settingsFolder) {}

Tfrm_BMenu::Tfrm_BMenu(QWidget* parent)
    : Tfrm_CMenu(velor::cashbank::BankSide().addMenu, parent) {
    setObjectName(QStringLiteral("frm_BMenu"));
}
