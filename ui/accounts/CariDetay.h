#pragma once

#include "core/Amount.h"
#include "platform/table/RecordTable.h"
#include "printing/Receipt.h"
#include "ui/accounts/EntryWindowBase.h"

#include <QPointer>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace velor::widgets {
class Button;
class ButtonEdit;
class CurrencyEdit;
class DateTimeEdit;
class FlatButton;
} // namespace velor::widgets

namespace velor::accounts {
class DueDateCoupling;
}

// Debits and credits of the loaded account (kinds B, A, X, Y): new, change and copy, with the
// risk-limit warning and an optional reminder or instalment plan.
class Tfrm_CariDetay final : public velor::accounts::EntryWindowBase,
                             public velor::printing::ReceiptSource {
    Q_OBJECT
public:
    enum class Panel { Entry, Risk, Reminder };

    explicit Tfrm_CariDetay(QWidget* parent);

    void OpenNewMovement(const QString& kind);
    // The current T_Cari row.
    void OpenMovementForEdit();
    void OpenMovementCopy();

    const QString& kind() const { return m_kind; }
    bool isCopy() const { return m_copy; }
    Panel panel() const { return m_panel; }
    bool quantityShown() const { return m_quantityShown; }
    int movementId() const { return m_did; }
    const QStringList& reminderIds() const { return m_reminderIds; }

    // The steps of the window.
    void Onayla();         // Button1
    void RiskEvet();       // Button5
    void RiskHayir();      // Button6
    void ReminderOnayla(); // Button7
    void ReminderGeri();   // Button8
    void ToggleQuantity(); // LinkLabelMiktar, Ctrl+M
    void NotesClick();     // Button3
    void PrintClick();     // Button2, Ctrl+Y: the receipt of the movement as it stands
    velor::printing::ReceiptInput receiptInput() const override;
    // The reminder code of the chosen reminder kind.
    QString reminderCode() const;
    // The instalment count the reminder panel's coupling reads (0 or unreadable: 1).
    int instalmentDivisor() const;

    // Entry panel.
    velor::widgets::DateTimeEdit* DateTimeEdit1 = nullptr;
    velor::widgets::DateTimeEdit* DateTimeEdit2 = nullptr;
    velor::widgets::ButtonEdit* Edit1 = nullptr;           // İşlem No
    velor::widgets::ButtonEdit* Edit2 = nullptr;           // Özel Kod
    QLineEdit* Edit3 = nullptr;                            // Unvan
    velor::widgets::ButtonEdit* Edit4 = nullptr;           // Açıklama
    velor::widgets::CurrencyEdit* CurrencyEdit1 = nullptr; // Miktar
    velor::widgets::CurrencyEdit* CurrencyEdit2 = nullptr; // Birim Fiyat
    velor::widgets::CurrencyEdit* CurrencyEdit3 = nullptr; // İşlem Tutarı
    velor::widgets::FlatButton* LinkLabelMiktar = nullptr;
    QCheckBox* CheckBox1 = nullptr;            // Hatırlatma Ekle
    velor::widgets::Button* Button1 = nullptr; // Onayla / İleri
    velor::widgets::Button* Button2 = nullptr; // Yazdır
    velor::widgets::Button* Button3 = nullptr; // Notlar
    velor::widgets::Button* Button4 = nullptr; // Kapat
    // Risk panel.
    velor::widgets::CurrencyEdit* RiskLimit = nullptr;
    velor::widgets::CurrencyEdit* RiskBalance = nullptr;
    velor::widgets::CurrencyEdit* RiskAmount = nullptr;
    velor::widgets::CurrencyEdit* RiskNewBalance = nullptr;
    velor::widgets::Button* Button5 = nullptr; // Evet
    velor::widgets::Button* Button6 = nullptr; // Hayır
    // Reminder panel.
    velor::widgets::DateTimeEdit* DateTimeEdit3 = nullptr; // Vade
    QComboBox* ComboBox1 = nullptr;                        // Gün
    QComboBox* ComboBox2 = nullptr;                        // İşlem Türü
    velor::widgets::ButtonEdit* Edit6 = nullptr;           // Açıklama
    velor::widgets::CurrencyEdit* CurrencyEdit8 = nullptr; // Toplam
    QComboBox* ComboBox3 = nullptr;                        // Taksit
    velor::widgets::CurrencyEdit* CurrencyEdit9 = nullptr; // Aylık
    velor::widgets::Button* Button7 = nullptr;             // Onayla
    velor::widgets::Button* Button8 = nullptr;             // Geri

protected:
    bool windowKey(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildEntryPanel();
    QWidget* buildRiskPanel();
    QWidget* buildReminderPanel();
    void showPanel(Panel panel);
    void prepareNew(bool copy);
    void fillReminderKinds();
    void setQuantityShown(bool shown);
    void updateConfirmButton();
    void restoreEntryCaption();
    void goToReminderStep();
    void couple(QWidget* source);
    void updateMonthly();
    // Trims the texts and checks code, date and time; false (message shown, field focused)
    // when one is wrong.
    bool checkEntry(const DateTimeTexts& texts);
    velor::table::RecordId account() const;
    bool debitKind() const;
    QString quickCode() const;
    QString quickDescription() const;
    QString kindCaption() const;
    bool unchanged() const;
    void save();
    void appendReminders(int count, const QDateTime& when);

    QWidget* m_entry = nullptr;
    QWidget* m_risk = nullptr;
    QWidget* m_reminder = nullptr;
    QLabel* m_quantityLabel = nullptr;
    QLabel* m_priceLabel = nullptr;
    QLabel* m_titleLabel = nullptr;
    QString m_kind = QStringLiteral("B");
    bool m_copy = false;
    Panel m_panel = Panel::Entry;
    bool m_quantityShown = false;
    bool m_coupling = false;
    velor::accounts::DueDateCoupling* m_dueDays = nullptr;
    int m_did = 0;
    int m_noteId = 0;
    QStringList m_reminderIds;
};

extern QPointer<Tfrm_CariDetay> frm_CariDetay;
// mode "E" new (kind B, A, X or Y), "D" change or "C" copy of the current T_Cari row.
// `page`: the page the window refreshes after a save (null: none).
void OpenCariDetay(QWidget* page, const QString& kind, const QString& mode);
