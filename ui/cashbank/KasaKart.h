#pragma once

#include "ui/accounts/EntryWindowBase.h"
#include "ui/cashbank/CashBankSide.h"

class QComboBox;
class QLineEdit;

namespace velor::widgets {
class Button;
class ButtonEdit;
} // namespace velor::widgets

namespace velor::cashbank {

class CashBankPage;

// The card editor of a cash box or bank account: new ("E") or change ("D") of the page's
// current card. Bank cards add the account name and IBAN, kept as typed.
class CardEditor : public velor::accounts::EntryWindowBase {
    Q_OBJECT
public:
    CardEditor(const Side& side, QWidget* parent);

    void Open(CashBankPage* page, const QString& mode);
    void Onayla();
    void NotesClick();
    int savedId() const { return m_savedId; }

    velor::widgets::ButtonEdit* Edit1 = nullptr; // Kod
    velor::widgets::ButtonEdit* Edit2 = nullptr; // Özel Kod
    QLineEdit* Edit3 = nullptr;                  // Kasa Adı / Banka Adı
    QLineEdit* Edit4 = nullptr;                  // Hesap Adı (banks)
    QLineEdit* Edit5 = nullptr;                  // Iban No (banks)
    QComboBox* ComboBox2 = nullptr;              // P.Birim
    QComboBox* ComboBox1 = nullptr;              // Hesap
    velor::widgets::Button* Button1 = nullptr;   // Onayla
    velor::widgets::Button* Button2 = nullptr;   // Notlar
    velor::widgets::Button* Button3 = nullptr;   // Kapat

protected:
    bool windowKey(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QString currencyCode() const;
    bool changed() const;
    bool ibanAccepted();
    void save();
    QStringList payload() const;
    void store(velor::table::RecordTable& cards) const;

    const Side& m_side;
    int m_cardId = 0;
    int m_savedId = 0;
};

} // namespace velor::cashbank

class Tfrm_KasaKart final : public velor::cashbank::CardEditor {
    Q_OBJECT
public:
    explicit Tfrm_KasaKart(QWidget* parent);
};

class Tfrm_BankaKart final : public velor::cashbank::CardEditor {
    Q_OBJECT
public:
    explicit Tfrm_BankaKart(QWidget* parent);
};
