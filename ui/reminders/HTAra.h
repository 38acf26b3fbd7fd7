#pragma once

#include "ui/lists/SearchDialog.h"
#include "ui/reminders/ReminderFilter.h"

#include <functional>

class QComboBox;
class QLineEdit;

namespace velor::widgets {
class ButtonEdit;
class DateTimeEdit;
} // namespace velor::widgets

// The detailed reminder search: fills the reminder page's eight criteria. Accepted when there
// is something to search by; an empty search closes it unaccepted and ends the page's detailed
// search when one is active.
class Tfrm_HTAra final : public velor::lists::SearchDialog {
    Q_OBJECT
public:
    // `criteria` belongs to the page; `detailedActive` and `endDetailed` ask and end its
    // detailed search.
    Tfrm_HTAra(QWidget* owner, velor::reminders::ReminderSlots& criteria,
               std::function<bool()> detailedActive, std::function<void()> endDetailed);

    QComboBox* ComboBox1 = nullptr;                        // Tarih
    velor::widgets::DateTimeEdit* DateTimeEdit1 = nullptr; // İlk Vade
    velor::widgets::DateTimeEdit* DateTimeEdit2 = nullptr; // Son Vade
    QComboBox* ComboBox2 = nullptr;                        // İşlem Türü
    QComboBox* ComboBox3 = nullptr;                        // Durum
    QComboBox* ComboBox4 = nullptr;                        // P.Birim
    QLineEdit* Edit1 = nullptr;                            // Unvan
    velor::widgets::ButtonEdit* Edit2 = nullptr;           // Açıklama

    void Button1Click() override; // Şimdi Ara
    void Button2Click() override; // Temizle

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool checkDates();
    QString dateText(const velor::widgets::DateTimeEdit* edit) const;

    velor::reminders::ReminderSlots& m_criteria;
    std::function<bool()> m_detailedActive;
    std::function<void()> m_endDetailed;
};
