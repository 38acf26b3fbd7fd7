#pragma once

#include "ui/lists/MovementSearch.h"

class Tfrm_Cari;

// "Detaylı Hareket Ara": reads and writes slots 17-24 of the account page's search criteria.
// Accepted when criteria were stored.
class Tfrm_CariAra final : public velor::lists::MovementSearchDialog {
    Q_OBJECT
public:
    explicit Tfrm_CariAra(Tfrm_Cari* frame);

    int exec() override;

    void Button1Click() override;
    void Button2Click() override;

private:
    void fillFromSlots();

    Tfrm_Cari* m_frame;
};
