#pragma once

#include "ui/lists/MovementSearch.h"

class QComboBox;
class Tfrm_Rapor;

namespace velor::widgets {
class ButtonEdit;
}

// The detailed search of the reports page ("Detaylı Hareket Ara"): the service selects the
// movements of a period of at most 366 days by type, codes, description, account title,
// category and currency. Reads and writes the page's criteria.
class Tfrm_RaporAra final : public velor::lists::MovementSearchDialog {
    Q_OBJECT
public:
    explicit Tfrm_RaporAra(Tfrm_Rapor* page);

    int exec() override;
    void Button1Click() override; // Şimdi Ara
    void Button2Click() override; // Temizle

    velor::widgets::ButtonEdit* Edit4 = nullptr; // Unvan
    QComboBox* ComboBox3 = nullptr;              // Kategori
    QComboBox* ComboBox4 = nullptr;              // P.Birim

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillFromSlots();
    void openPicker(int key);

    Tfrm_Rapor* m_page = nullptr;
};
