/*
 * Runs the detailed reminder search dialog. It copies the page's criteria slots into its inputs
 * when shown and writes them back when accepted. showEvent loads the shared ReminderSlots
 * reference and Button2Click blanks the inputs. Button1Click either ends the search when every
 * tested input is empty, or validates the dates through checkDates and stores the inputs as slot
 * text before accept. The period combo and the two due dates are linked by CouplePeriodAndDates,
 * with presetKey turning a combo index into a preset name.
 */
#include "ui/reminders/HTAra.h"

#include "ui/accounts/FormData.h"
#include "ui/lists/ListParts.h"
#include "ui/lists/MovementSearch.h"
#include "ui/shell/InputPopup.h"
#include "ui/shell/Main.h"

#include "core/CommonUtils.h"
#include "core/Currencies.h"
#include "platform/widgets/ButtonEdit.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DateTimeEdit.h"
#include "platform/widgets/Msg.h"
#include "platform/widgets/WindowUtils.h"

#include <QComboBox>
#include <QLineEdit>

using velor::widgets::DateTimeEdit;
using namespace velor::reminders;

namespace {

// Maps a period combo index to the preset key given to the coupling. Index 0 is the blank first
// row added by listBox, so 0 and anything above 8 give an empty string. Example: index 3 (Bu
// Hafta) reads keys[2], "bu_hafta".
QString presetKey(int index) {
    static const char* const keys[] = {"bugun", "yarin",      "bu_hafta", "gelecek_hafta",
                                       "bu_ay", "gelecek_ay", "bu_yil",   "gelecek_yil"};
    return index >= 1 && index <= 8 ? QString::fromLatin1(keys[index - 1]) : QString();
}

// Every list combo starts with an empty row, so index 0 means no choice and the real items start
// at 1. A rows value of 0 keeps Qt's default visible count.
QComboBox* listBox(QWidget* parent, const QStringList& items, int rows) {
    auto* box = new QComboBox(parent);
    box->addItem(QString());
    box->addItems(items);
    if (rows > 0)
        box->setMaxVisibleItems(rows);
    return box;
}

} // namespace

Tfrm_HTAra::Tfrm_HTAra(QWidget* owner, ReminderSlots& criteria,
                       std::function<bool()> detailedActive, std::function<void()> endDetailed)
    : SearchDialog(owner, QStringLiteral("Detaylı Hatırlatma Ara"))
    , m_criteria(criteria)
    , m_detailedActive(std::move(detailedActive))
    , m_endDetailed(std::move(endDetailed)) {
    setObjectName(QStringLiteral("frm_HTAra"));
    resize(644, 461);
    QWidget* p = inputPanel();
    ComboBox1 = listBox(p,
                        {"Bugün", "Yarın", "Bu Hafta", "Gelecek Hafta", "Bu Ay", "Gelecek Ay",
                         "Bu Yıl", "Gelecek Yıl"},
                        15);
    DateTimeEdit1 = new DateTimeEdit(DateTimeEdit::Kind::Date, p);
    DateTimeEdit2 = new DateTimeEdit(DateTimeEdit::Kind::Date, p);
    ComboBox2 = listBox(p,
                        {"Tahsilat", "Alınan Çek", "Alınan Senet", "Ödeme", "Verilen Çek",
                         "Verilen Senet", "Tüm Tahsilatlar", "Tüm Ödemeler"},
                        15);
    ComboBox3 = listBox(
        p, {"Bekleyenler", "Tamamlananlar", "Aktif Hatırlatmalar", "Pasif Hatırlatmalar"}, 0);
    ComboBox4 = listBox(p, velor::CurrencyItems(), 8);
    // Editable so a currency can be typed. NoInsert keeps typed text out of the item list.
    ComboBox4->setEditable(true);
    ComboBox4->setInsertPolicy(QComboBox::NoInsert);
    Edit1 = new QLineEdit(p);
    Edit1->setMaxLength(250);
    Edit2 = new velor::widgets::ButtonEdit(p);
    Edit2->setMaxLength(250);
    AttachQuickTexts(this, Edit2, [] { return QStringList{QStringLiteral("HA")}; });
    addRow(QStringLiteral("Tarih"), ComboBox1);
    addRow(QStringLiteral("İlk Vade"), DateTimeEdit1);
    addRow(QStringLiteral("Son Vade"), DateTimeEdit2);
    addRow(QStringLiteral("İşlem Türü"), ComboBox2);
    addRow(QStringLiteral("Durum"), ComboBox3);
    addRow(QStringLiteral("P.Birim"), ComboBox4);
    addRow(QStringLiteral("Unvan"), Edit1);
    addRow(QStringLiteral("Açıklama"), Edit2);
    addButtons();
    velor::shell::AttachInputPopups(this);
    // Called after all rows exist. presetKey is passed so a chosen period can be turned into a
    // preset name for the two date edits.
    velor::lists::CouplePeriodAndDates(this, ComboBox1, DateTimeEdit1, DateTimeEdit2, presetKey);
}

QString Tfrm_HTAra::dateText(const DateTimeEdit* edit) const {
    return edit->isBlank() ? QString() : edit->text().trimmed();
}

void Tfrm_HTAra::showEvent(QShowEvent* event) {
    setCentreOver(frm_Main);
    // Reads through a const alias, so loading the inputs cannot write the page's criteria.
    const ReminderSlots& c = m_criteria;
    // The combo is disabled while its index is set from the stored slot, and enabled again right
    // after.
    ComboBox1->setEnabled(false);
    velor::lists::SetComboIndex(ComboBox1, c[SlotPeriod]);
    ComboBox1->setEnabled(true);
    for (auto [edit, slot] :
         {std::pair{DateTimeEdit1, SlotFirstDue}, std::pair{DateTimeEdit2, SlotLastDue}}) {
        // Both dates are parsed as dd.MM.yyyy. Empty or unparsable slot text gives an invalid
        // QDate and clears the edit instead of leaving an earlier date in it.
        const QDate d = QDate::fromString(c[slot], QStringLiteral("dd.MM.yyyy"));
        if (d.isValid())
            edit->setDate(d);
        else
            edit->clearValue();
    }
    velor::lists::SetComboIndex(ComboBox2, c[SlotType]);
    velor::lists::SetComboIndex(ComboBox3, c[SlotState]);
    // An empty currency slot selects the blank first row. Otherwise SelectCurrency picks the row
    // for the stored code.
    if (c[SlotCurrency].isEmpty())
        ComboBox4->setCurrentIndex(0);
    else
        velor::lists::SelectCurrency(ComboBox4, c[SlotCurrency]);
    Edit1->setText(c[SlotTitle]);
    Edit2->setText(c[SlotDescription]);
    // The base show runs after all inputs are filled, and focus is chosen after it.
    SearchDialog::showEvent(event);
    // With a first due date present the focus goes to Button3; otherwise it goes to the title
    // edit.
    if (!dateText(DateTimeEdit1).isEmpty())
        Button3->setFocus();
    else
        Edit1->setFocus();
}

void Tfrm_HTAra::Button2Click() {
    // Blanks every input without touching the criteria. The page's slots change only in
    // Button1Click.
    ComboBox1->setEnabled(false);
    ComboBox1->setCurrentIndex(0);
    ComboBox1->setEnabled(true);
    DateTimeEdit1->clearValue();
    DateTimeEdit2->clearValue();
    ComboBox2->setCurrentIndex(0);
    ComboBox3->setCurrentIndex(0);
    ComboBox4->setCurrentIndex(0);
    // If index 0 is already current, setCurrentIndex does nothing and text typed into the editable
    // combo would remain. setEditText clears it.
    ComboBox4->setEditText(QString());
    Edit1->clear();
    Edit2->clear();
    Edit1->setFocus();
}

// Validates the due dates in order and reports only the first problem. Each failure shows a
// message, focuses and selects the offending edit, and returns false.
bool Tfrm_HTAra::checkDates() {
    auto fail = [this](const char* msg, const char* title, DateTimeEdit* edit) {
        ShowMsg(QString::fromUtf8(msg), QString::fromUtf8(title), this, 1);
        edit->setFocus();
        edit->selectAll();
        return false;
    };
    if (!IsValidDateText(dateText(DateTimeEdit1)))
        return fail("İlk Vade eksik veya hatalı. Lütfen kontrol edin.",
                    "İlk Vade Eksik veya Hatalı", DateTimeEdit1);
    if (!IsValidDateText(dateText(DateTimeEdit2)))
        return fail("Son Vade eksik veya hatalı. Lütfen kontrol edin.",
                    "Son Vade Eksik veya Hatalı", DateTimeEdit2);
    // Reached only after both texts passed validation, and equal dates pass. Example: a first due
    // date of 10.05 with a last due date of 09.05 fails on DateTimeEdit2.
    if (DateTimeEdit2->date() < DateTimeEdit1->date())
        return fail("Son Vade, İlk Vadeden Önce Olamaz !", "Dikkat !", DateTimeEdit2);
    return true;
}

void Tfrm_HTAra::Button1Click() {
    Edit1->setText(Edit1->text().trimmed());
    Edit2->setText(Edit2->text().trimmed());
    const QString first = dateText(DateTimeEdit1);
    const QString last = dateText(DateTimeEdit2);
    const QString currency = ComboBox4->currentText().trimmed();
    // ComboBox1 is not among the tested inputs. An index of 0 or less on the type and state combos
    // counts as empty.
    if (first.isEmpty() && last.isEmpty() && Edit1->text().isEmpty() && Edit2->text().isEmpty() &&
        ComboBox2->currentIndex() <= 0 && ComboBox3->currentIndex() <= 0 && currency.isEmpty()) {
        // Both callbacks are tested for emptiness before they are called. The page's detailed
        // search ends only when detailedActive reports one active.
        if (m_detailedActive && m_detailedActive() && m_endDetailed)
            m_endDetailed();
        reject();
        return;
    }
    // Dates are checked only when at least one is filled, so a search by title or type alone skips
    // checkDates.
    if ((!first.isEmpty() || !last.isEmpty()) && !checkDates())
        return;
    // Slots are written only after every check has passed, so a failed check leaves the page's
    // criteria as they were.
    m_criteria[SlotPeriod] = velor::lists::ComboIndexText(ComboBox1);
    m_criteria[SlotFirstDue] = first;
    m_criteria[SlotLastDue] = last;
    m_criteria[SlotType] = velor::lists::ComboIndexText(ComboBox2);
    m_criteria[SlotState] = velor::lists::ComboIndexText(ComboBox3);
    // The combo's display text is turned into a currency code through CurrencyCode; a blank entry
    // stores an empty slot.
    m_criteria[SlotCurrency] = currency.isEmpty() ? QString() : velor::CurrencyCode(currency);
    m_criteria[SlotTitle] = Edit1->text();
    m_criteria[SlotDescription] = Edit2->text();
    accept();
}
