#pragma once

#include "ui/cashbank/CashBankPage.h"
#include "ui/lists/AddMenu.h"

// Makes Tfrm_Banka the main window's "Banka" screen.
void RegisterBankaScreen();

// The bank accounts ("Banka"): the card list (BK_Panel) and the movements of one bank account
// (BH_Panel), the cash page with the bank's side.
class Tfrm_Banka final : public velor::cashbank::CashBankPage {
    Q_OBJECT
public:
    Tfrm_Banka(QWidget* parent, const velor::shell::GeneralSettings& settings,
               const QString& settingsFolder);
};

// The drop-up add menu of the bank movements; "Tahsilat Yap" and "Ödeme Yap" open the choice
// of the pair ("UV", "PR").
class Tfrm_BMenu final : public Tfrm_CMenu {
    Q_OBJECT
public:
    explicit Tfrm_BMenu(QWidget* parent);
};
