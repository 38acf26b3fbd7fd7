#pragma once

#include "ui/accounts/EntryWindowBase.h"
#include "ui/cashbank/CashBankSide.h"

#include "printing/Receipt.h"

class QGridLayout;
class QLabel;
class QLineEdit;
class QStackedWidget;

namespace velor::widgets {
class Button;
class ButtonEdit;
class CurrencyEdit;
class DateTimeEdit;
} // namespace velor::widgets

namespace velor::cashbank {

class CashBankPage;

// What both entry windows of a cash box or bank account share: date, time, code, special code,
// description and amount, the checks, the save and the local corrections of the movement list,
// the card's totals and (against an account) the account's card. The open card is the page's.
class MovementEntry : public velor::accounts::EntryWindowBase,
                      public velor::printing::ReceiptSource {
    Q_OBJECT
public:
    // mode "E" new (kind), "D" change or "C" copy of the page's current movement.
    void Open(CashBankPage* page, const QString& kind, const QString& mode);

    void Onayla();
    void NotesClick();
    void PrintClick(); // Button2, Ctrl+Y: the receipt of the movement as it stands
    velor::printing::ReceiptInput receiptInput() const override;
    const QString& kind() const { return m_kind; }
    bool isCopy() const { return m_copy; }
    int movementId() const { return m_did; }

    velor::widgets::DateTimeEdit* DateTimeEdit1 = nullptr;
    velor::widgets::DateTimeEdit* DateTimeEdit2 = nullptr;
    velor::widgets::ButtonEdit* Edit1 = nullptr;           // İşlem No
    velor::widgets::ButtonEdit* Edit2 = nullptr;           // Özel Kod
    velor::widgets::ButtonEdit* Edit3 = nullptr;           // Kasa / Banka, or Unvan
    velor::widgets::ButtonEdit* Edit4 = nullptr;           // Açıklama
    velor::widgets::CurrencyEdit* CurrencyEdit1 = nullptr; // İşlem Tutarı
    velor::widgets::Button* Button1 = nullptr;             // Onayla
    velor::widgets::Button* Button2 = nullptr;             // Yazdır
    velor::widgets::Button* Button3 = nullptr;             // Notlar
    velor::widgets::Button* Button4 = nullptr;             // Kapat (Geri)

protected:
    MovementEntry(const Side& side, QWidget* parent, const QString& thirdLabel);

    const Side& side() const { return m_side; }
    QWidget* entryPage() const { return m_entry; }
    QStackedWidget* pages() const { return m_pages; }
    bool incomeKind() const;
    // The kind's name, " Ekle", " - Kopyala" or nothing after it.
    void showCaption();

    // ---- the third field: the card itself, or the account it is booked against ----
    // Fills it for opening; `movement` is the current row for a change or a copy, else
    // NoRecord.
    virtual void fillThirdField(velor::table::RecordId movement) = 0;
    // The account the movement is booked against (0: none).
    virtual int accountId() const { return 0; }
    // False (message shown) when the field stops the save.
    virtual bool checkThirdField() { return true; }
    // Where the focus goes when a new movement or a copy opens.
    virtual QWidget* firstInput() const = 0;
    // A new movement of a pair of kinds starts on a choice instead of the entry page.
    virtual void startNew(const QString& kind);

    bool windowKey(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Trims the texts and checks code, account, date and time.
    bool checkEntry(const DateTimeTexts& texts);
    void prepareNew();
    bool unchanged() const;
    void save();

    const Side& m_side;
    QStackedWidget* m_pages = nullptr;
    QWidget* m_entry = nullptr;
    QString m_kind;
    bool m_copy = false;
    int m_did = 0;
};

// General income and expense of the open card (kinds C and D).
class GeneralEntry : public MovementEntry {
    Q_OBJECT
protected:
    GeneralEntry(const Side& side, QWidget* parent);
    void fillThirdField(velor::table::RecordId movement) override;
    QWidget* firstInput() const override;
};

} // namespace velor::cashbank

class Tfrm_KasaDetay final : public velor::cashbank::GeneralEntry {
    Q_OBJECT
public:
    explicit Tfrm_KasaDetay(QWidget* parent);
};

class Tfrm_BankaDetay final : public velor::cashbank::GeneralEntry {
    Q_OBJECT
public:
    explicit Tfrm_BankaDetay(QWidget* parent);
};
