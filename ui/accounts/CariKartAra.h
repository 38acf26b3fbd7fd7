#pragma once

#include "ui/lists/SearchDialog.h"

#include <QList>

class QComboBox;
class QLineEdit;
class Tfrm_Cari;

namespace velor::widgets {
class CurrencyEdit;
}

// "Detaylı Cari Kart Ara": reads and writes slots 0-16 of the account page's search criteria.
// Accepted when criteria were stored.
class Tfrm_CariKartAra final : public velor::lists::SearchDialog {
    Q_OBJECT
public:
    explicit Tfrm_CariKartAra(Tfrm_Cari* frame);

    int exec() override;

    QList<QLineEdit*> Edits; // Edit1-Edit11
    QComboBox* ComboBox1 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QComboBox* ComboBox3 = nullptr;
    velor::widgets::CurrencyEdit* CurrencyEdit1 = nullptr;
    QComboBox* ComboBox4 = nullptr;
    QComboBox* ComboBox5 = nullptr;

    void Button1Click() override;
    void Button2Click() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillCategories();
    void fillFromSlots();

    Tfrm_Cari* m_frame;
};
