#pragma once

#include "ui/lists/SearchDialog.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class Tfrm_Cari;

namespace velor::widgets {
class ButtonEdit;
class DateTimeEdit;
} // namespace velor::widgets

// "Detaylı Hareket Ara": reads and writes slots 17-24 of the account page's search criteria.
// Accepted when criteria were stored.
class Tfrm_CariAra final : public velor::lists::SearchDialog {
    Q_OBJECT
public:
    explicit Tfrm_CariAra(Tfrm_Cari* frame);

    int exec() override;

    QComboBox* ComboBox1 = nullptr;
    velor::widgets::DateTimeEdit* DateTimeEdit1 = nullptr;
    velor::widgets::DateTimeEdit* DateTimeEdit2 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QLineEdit* Edit1 = nullptr;
    velor::widgets::ButtonEdit* Edit2 = nullptr; // quick texts
    velor::widgets::ButtonEdit* Edit3 = nullptr; // quick texts

    void Button1Click() override;
    void Button2Click() override;

private:
    void periodChanged(int index);
    void fillFromSlots();
    bool checkDates();

    Tfrm_Cari* m_frame;
};
