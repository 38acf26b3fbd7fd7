#pragma once

#include "ui/shell/Dialog.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class Tfrm_Cari;

namespace velor::widgets {
class Button;
class DateTimeEdit;
} // namespace velor::widgets

// "Detaylı Hareket Ara": reads and writes slots 17-24 of the account page's search criteria.
// Accepted when criteria were stored.
class Tfrm_CariAra final : public velor::shell::ShellDialog {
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
    QLineEdit* Edit2 = nullptr;
    QLineEdit* Edit3 = nullptr;
    velor::widgets::Button* Button1 = nullptr;
    velor::widgets::Button* Button2 = nullptr;
    velor::widgets::Button* Button3 = nullptr;

    void Button1Click();
    void Button2Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void periodChanged(int index);
    void fillFromSlots();
    bool checkDates();

    Tfrm_Cari* m_frame;
};
