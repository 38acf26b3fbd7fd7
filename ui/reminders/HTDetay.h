#pragma once

#include "ui/accounts/EntryWindowBase.h"

#include <QPointer>
#include <QString>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;

namespace velor::accounts {
class DueDateCoupling;
}

namespace velor::widgets {
class Button;
class ButtonEdit;
class CurrencyEdit;
class DateTimeEdit;
class FlatButton;
} // namespace velor::widgets

// The reminder entry: one reminder, or a series of monthly instalments, for an account; or the
// change of a reminder. Saved on the service first, then written into T_Hatirlatma so that the
// lists show it without a reload. Made on first use, kept and reused.
class Tfrm_HTDetay final : public velor::accounts::EntryWindowBase {
    Q_OBJECT
public:
    explicit Tfrm_HTDetay(QWidget* parent);

    // A new reminder of the type; with `accountId` > 0 (the account reminders window) for that
    // account only, else the user picks one. Shown modally.
    int OpenForAdd(QWidget* owner, const QString& type, int accountId = 0);
    // The current reminder of T_Hatirlatma, or with `fromAccountWindow` of X_Hatirlatma.
    int OpenForEdit(QWidget* owner, bool fromAccountWindow = false);

    void Onayla();
    // Shows or hides the instalment count and monthly amount (Ctrl+T).
    void ToggleInstalments();
    bool instalmentsShown() const;
    // The numbers the service gave for the last save.
    const QStringList& savedIds() const { return m_ids; }

    velor::widgets::DateTimeEdit* DateTimeEdit1 = nullptr; // Tarih
    velor::widgets::DateTimeEdit* DateTimeEdit2 = nullptr; // Saat
    velor::widgets::DateTimeEdit* DateTimeEdit3 = nullptr; // Vade
    QComboBox* ComboBox1 = nullptr;                        // Gün
    velor::widgets::ButtonEdit* Edit1 = nullptr;           // Unvan (tag: account, hint: currency)
    velor::widgets::ButtonEdit* Edit2 = nullptr;           // Açıklama
    QLabel* LabelTutar = nullptr;                          // "Tutar" / "Toplam"
    velor::widgets::CurrencyEdit* CurrencyEdit1 = nullptr; // Tutar / Toplam
    QLabel* LabelTaksitSayisi = nullptr;
    QComboBox* ComboBox2 = nullptr; // Taksit
    QLabel* LabelAylik = nullptr;
    velor::widgets::CurrencyEdit* CurrencyEdit2 = nullptr; // Aylık
    QCheckBox* CheckBox1 = nullptr;                        // Aktif / Pasif
    velor::widgets::FlatButton* LinkLabel1 = nullptr;      // Taksit Oluşturmak için Tıklayın
    QLabel* LabelTaksit = nullptr;                         // "Taksit k / n"
    velor::widgets::Button* Button1 = nullptr;             // Onayla
    velor::widgets::Button* Button2 = nullptr;             // Kapat

protected:
    bool windowKey(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Row; // the reminder being changed
    void resetInputs(const QString& type);
    void setInstalmentsShown(bool shown);
    int instalmentCount() const;
    void updateMonthly();
    void setCurrency(const QString& code);
    void openPicker(int key);
    bool checkInput();
    bool changed() const;
    void save();
    QString request(int instalments) const;
    void storeNew(int instalments);
    void storeChange();
    void afterSave();
    velor::table::RecordTable& rowTable() const;
    int accountId() const;

    QPointer<QWidget> m_owner;
    QString m_type;
    bool m_fromAccountWindow = false;
    int m_fixedAccount = 0;
    int m_editedId = 0;
    bool m_coupling = false;
    velor::accounts::DueDateCoupling* m_dueDays = nullptr;
    QStringList m_ids;
};

// The entry window, made on first use as a child of the main window.
Tfrm_HTDetay* ReminderEntry();
