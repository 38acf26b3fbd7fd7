#pragma once

#include "ui/cashbank/CashBankSide.h"
#include "ui/lists/MovementSearch.h"

#include <QList>

class QComboBox;
class QLineEdit;

namespace velor::cashbank {

class CashBankPage;

// "Detaylı Kasa Kart Ara" / "Detaylı Banka Kart Ara": writes the page's card slots. Accepted
// when criteria were stored; confirmed empty, it ends the page's detailed card search.
class CardSearch : public velor::lists::SearchDialog {
    Q_OBJECT
public:
    CardSearch(const Side& side, CashBankPage* page);

    int exec() override;
    void Button1Click() override;
    void Button2Click() override;

    QList<QLineEdit*> Edits;        // Edit1 Kod, Edit2 Özel Kod, Edit3 name (banks: Edit4, Edit5)
    QComboBox* ComboBox1 = nullptr; // Hesap
    QComboBox* ComboBox2 = nullptr; // P.Birim
    QComboBox* ComboBox3 = nullptr; // Filtre

private:
    void clear();

    const Side& m_side;
    CashBankPage* m_page;
};

// "Detaylı Hareket Ara" of the movements of one card: writes the page's movement slots. Ends
// with DatesChanged when the date range changed (the page loads it), else accepted (the page
// filters what it has); confirmed empty, it ends the page's detailed movement search.
class MovementSearch : public velor::lists::MovementSearchDialog {
    Q_OBJECT
public:
    MovementSearch(const Side& side, CashBankPage* page);

    int exec() override;
    void Button1Click() override;
    void Button2Click() override;

private:
    const Side& m_side;
    CashBankPage* m_page;
    QString m_previousFirst;
    QString m_previousLast;
};

} // namespace velor::cashbank

class Tfrm_KasaKartAra final : public velor::cashbank::CardSearch {
    Q_OBJECT
public:
    explicit Tfrm_KasaKartAra(velor::cashbank::CashBankPage* page);
};

class Tfrm_BankaKartAra final : public velor::cashbank::CardSearch {
    Q_OBJECT
public:
    explicit Tfrm_BankaKartAra(velor::cashbank::CashBankPage* page);
};

class Tfrm_KasaAra final : public velor::cashbank::MovementSearch {
    Q_OBJECT
public:
    explicit Tfrm_KasaAra(velor::cashbank::CashBankPage* page);
};

class Tfrm_BankaAra final : public velor::cashbank::MovementSearch {
    Q_OBJECT
public:
    explicit Tfrm_BankaAra(velor::cashbank::CashBankPage* page);
};
