#pragma once

#include "ui/cashbank/CashBankPage.h"
#include "ui/lists/AddMenu.h"

// Makes Tfrm_Kasa the main window's "Kasa" screen.
void RegisterKasaScreen();

// The cash boxes ("Kasa"): the card list (KK_Panel) and the movements of one cash box
// (KH_Panel).
class Tfrm_Kasa final : public velor::cashbank::CashBankPage {
    Q_OBJECT
public:
    Tfrm_Kasa(QWidget* parent, const velor::shell::GeneralSettings& settings,
              const QString& settingsFolder);
};

// The drop-up add menu of the cash movements: "Genel Gelir", "Tahsilat Yap", "Genel Gider",
// "Ödeme Yap" (F9-F12).
class Tfrm_KMenu final : public Tfrm_CMenu {
    Q_OBJECT
public:
    explicit Tfrm_KMenu(QWidget* parent);
};
