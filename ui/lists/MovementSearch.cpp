/*
 * Builds the detailed movement search window and links its period list to its two date fields. The
 * constructor lays out its rows through SearchDialog's addRow and then calls addButtons.
 * CouplePeriodAndDates then ties the period list to the dates, so a preset fills them and a typed
 * date resets the preset. criteria() and showCriteria() move the control values to and from
 * MovementCriteria texts, and checkDates validates the two dates. showCriteria disables the period
 * list while it sets it, so that its handler does not overwrite the dates the criteria name.
 */
#include "ui/lists/MovementSearch.h"

#include "core/CommonUtils.h"
#include "platform/widgets/ButtonEdit.h"
#include "platform/widgets/DateTimeEdit.h"
#include "platform/widgets/Msg.h"
#include "ui/shell/InputPopup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>

namespace velor::lists {

using velor::widgets::DateTimeEdit;

namespace {

// The period presets, index 1-14 of the list.
QString presetKey(int index) {
    // The keys follow the order of the 14 items that come after the empty item in ComboBox1, so
    // index 5 ("Bu Ay") gives "bu_ay". Index 0 or any index out of range gives an empty key.
    static const char* const keys[] = {
        "bugun",     "dun",      "bu_hafta", "gecen_hafta", "bu_ay",    "gecen_ay", "bu_yil",
        "gecen_yil", "son_1_ay", "son_2_ay", "son_3_ay",    "son_6_ay", "son_9_ay", "son_12_ay"};
    return index >= 1 && index <= 14 ? QString::fromLatin1(keys[index - 1]) : QString();
}

} // namespace

// The empty first item, or no selection (-1), is stored as empty text; index 3 is stored as "3".
QString ComboIndexText(const QComboBox* box) {
    return box->currentIndex() > 0 ? QString::number(box->currentIndex()) : QString();
}

void SetComboIndex(QComboBox* box, const QString& text) {
    const int i = text.toInt();
    // Text that is not a number reads as 0. A number past the list's end, such as "20" on a
    // 15-item list, also falls back to the empty item.
    box->setCurrentIndex(i > 0 && i < box->count() ? i : 0);
}

MovementSearchDialog::MovementSearchDialog(QWidget* owner, const QStringList& kinds)
    : SearchDialog(owner, QStringLiteral("Detaylı Hareket Ara")) {
    resize(644, 461);
    const QScreen* screen = QGuiApplication::primaryScreen();
    // On a primary screen at most 800 pixels high, the two lists open shorter (13 and 9 items
    // instead of 15). Without a primary screen, the full height is used.
    const bool small = screen && screen->size().height() <= 800;
    ComboBox1 = new QComboBox(inputPanel());
    ComboBox1->addItem(QString());
    ComboBox1->addItems({"Bugün", "Dün", "Bu Hafta", "Geçen Hafta", "Bu Ay", "Geçen Ay", "Bu Yıl",
                         "Geçen Yıl", "Son 1 Ay", "Son 2 Ay", "Son 3 Ay", "Son 6 Ay", "Son 9 Ay",
                         "Son 12 Ay"});
    ComboBox1->setMaxVisibleItems(small ? 13 : 15);
    DateTimeEdit1 = new DateTimeEdit(DateTimeEdit::Kind::Date, inputPanel());
    DateTimeEdit2 = new DateTimeEdit(DateTimeEdit::Kind::Date, inputPanel());
    CheckBox1 = new QCheckBox(
        QStringLiteral("İlk tarih öncesi işlemleri varsa devir olarak göster"), inputPanel());
    ComboBox2 = new QComboBox(inputPanel());
    ComboBox2->addItem(QString());
    ComboBox2->addItems(kinds);
    ComboBox2->setMaxVisibleItems(small ? 9 : 15);
    Edit1 = new QLineEdit(inputPanel());
    Edit1->setMaxLength(25);
    Edit2 = new velor::widgets::ButtonEdit(inputPanel());
    Edit2->setMaxLength(25);
    Edit3 = new velor::widgets::ButtonEdit(inputPanel());
    Edit3->setMaxLength(250);
    addRow(QStringLiteral("Tarih"), ComboBox1);
    addRow(QStringLiteral("İlk Tarih"), DateTimeEdit1);
    addRow(QStringLiteral("Son Tarih"), DateTimeEdit2);
    addRow(CheckBox1);
    addRow(QStringLiteral("İşlem Türü"), ComboBox2);
    addRow(QStringLiteral("İşlem No"), Edit1);
    addRow(QStringLiteral("Özel Kod"), Edit2);
    addRow(QStringLiteral("Açıklama"), Edit3);
    // The buttons are added after the last row, so that they sit under the form after the stretch.
    addButtons();
    // Each date's button opens the date picker.
    velor::shell::AttachInputPopups(this);
    // The coupling is set up only after both date edits and the period list exist, because the
    // lambdas capture those pointers.
    CouplePeriodAndDates(this, ComboBox1, DateTimeEdit1, DateTimeEdit2, presetKey);
}

void CouplePeriodAndDates(QWidget* window, QComboBox* period, DateTimeEdit* first,
                          DateTimeEdit* last, std::function<QString(int)> presetKey) {
    // The lambda captures the controls by value and is owned by `window` as its context, so it
    // stops firing once the window is gone.
    QObject::connect(period, &QComboBox::currentIndexChanged, window, [=](int index) {
        // Changes made by the window itself (the box disabled) do nothing.
        if (!period->isEnabled())
            return;
        // Index 0, or -1 when the list is cleared, empties both dates instead of looking up a
        // preset.
        if (index <= 0) {
            first->clearValue();
            last->clearValue();
            if (window->isActiveWindow())
                first->setFocus();
            return;
        }
        // Only the date parts of the preset's range are used; its times are dropped.
        const auto range = DateRangePreset(presetKey(index));
        first->setDate(range.first.date());
        last->setDate(range.second.date());
    });
    // Typing a date of one's own ends the preset.
    for (DateTimeEdit* edit : {first, last}) {
        // QLineEdit emits textEdited only for the user's own typing, so the dates that the preset
        // handler sets do not reset the list.
        QObject::connect(edit, &QLineEdit::textEdited, window, [period] {
            // The list is disabled while it is reset, so the period handler returns early and does
            // not clear the date just typed.
            period->setEnabled(false);
            period->setCurrentIndex(0);
            period->setEnabled(true);
        });
    }
}

QString MovementSearchDialog::dateText(const DateTimeEdit* edit) const {
    // A blank edit counts as no date at all, whatever text it shows.
    return edit->isBlank() ? QString() : edit->text().trimmed();
}

MovementCriteria MovementSearchDialog::criteria() {
    // The texts are trimmed in the controls themselves, so the window shows exactly what is
    // stored.
    for (QLineEdit* e : std::initializer_list<QLineEdit*>{Edit1, Edit2, Edit3})
        e->setText(e->text().trimmed());
    // The values follow the field order of MovementCriteria. The carry-over choice is stored as
    // "1" or "0".
    return {ComboIndexText(ComboBox1),
            dateText(DateTimeEdit1),
            dateText(DateTimeEdit2),
            CheckBox1->isChecked() ? QStringLiteral("1") : QStringLiteral("0"),
            ComboIndexText(ComboBox2),
            Edit1->text(),
            Edit2->text(),
            Edit3->text()};
}

void MovementSearchDialog::showCriteria(const MovementCriteria& c) {
    // The list is set while disabled, so its preset does not replace the dates that the criteria
    // carry, which are set right after.
    ComboBox1->setEnabled(false);
    SetComboIndex(ComboBox1, c.period);
    ComboBox1->setEnabled(true);
    auto setDate = [](DateTimeEdit* edit, const QString& text) {
        // Text that does not parse as dd.MM.yyyy, including empty text, clears the edit.
        const QDate d = QDate::fromString(text, QStringLiteral("dd.MM.yyyy"));
        if (d.isValid())
            edit->setDate(d);
        else
            edit->clearValue();
    };
    setDate(DateTimeEdit1, c.firstDate);
    setDate(DateTimeEdit2, c.lastDate);
    // An empty carry-over value counts as ticked, so clearCriteria's empty criteria leave the box
    // ticked.
    CheckBox1->setChecked(c.carryOver.isEmpty() || c.carryOver == u"1");
    SetComboIndex(ComboBox2, c.kind);
    Edit1->setText(c.code);
    Edit2->setText(c.specialCode);
    Edit3->setText(c.description);
}

void MovementSearchDialog::clearCriteria() {
    showCriteria({});
}

bool MovementSearchDialog::anyCriterion() const {
    // The period list is not checked: a chosen preset counts only through the dates it filled.
    return !dateText(DateTimeEdit1).isEmpty() || !dateText(DateTimeEdit2).isEmpty() ||
           !Edit1->text().trimmed().isEmpty() || !Edit2->text().trimmed().isEmpty() ||
           !Edit3->text().trimmed().isEmpty() || ComboBox2->currentIndex() > 0;
}

bool MovementSearchDialog::checkDates(bool required, int maxDays) {
    const QString first = dateText(DateTimeEdit1);
    const QString last = dateText(DateTimeEdit2);
    // Each failure shows its message, focuses the failing edit and selects its text, so the user
    // can type over it.
    auto fail = [this](const QString& msg, const char* title, DateTimeEdit* edit) {
        ShowMsg(msg, QString::fromUtf8(title), this, 1);
        edit->setFocus();
        edit->selectAll();
        return false;
    };
    // When the dates are optional and both are empty, no check runs. If only one is given, both
    // still go through the format checks below.
    if (!required && first.isEmpty() && last.isEmpty())
        return true;
    auto malformed = [this](const char* name) -> QString {
        return QString::fromUtf8(name) + m_dateNoun +
               QStringLiteral(" eksik veya hatalı. Lütfen kontrol edin.");
    };
    if (required && first.isEmpty())
        return fail(QStringLiteral("Lütfen İlk Tarih alanını boş bırakmayınız."), "İlk Tarih Yok",
                    DateTimeEdit1);
    if (required && last.isEmpty())
        return fail(QStringLiteral("Lütfen Son Tarih alanını boş bırakmayınız."), "Son Tarih Yok",
                    DateTimeEdit2);
    if (!IsValidDateText(first))
        return fail(malformed("İlk Tarih"), "İlk Tarih Eksik veya Hatalı", DateTimeEdit1);
    if (!IsValidDateText(last))
        return fail(malformed("Son Tarih"), "Son Tarih Eksik veya Hatalı", DateTimeEdit2);
    // The order check compares the edits' dates and runs only after both texts have passed
    // IsValidDateText.
    if (DateTimeEdit2->date() < DateTimeEdit1->date())
        return fail(QStringLiteral("Son Tarih, İlk Tarihten Önce Olamaz !"), "Dikkat !",
                    DateTimeEdit2);
    // daysTo counts whole days from first to last: a 400-day range fails when maxDays is 366, and
    // a range of exactly maxDays passes.
    if (maxDays > 0 && DateTimeEdit1->date().daysTo(DateTimeEdit2->date()) > maxDays)
        return fail(QStringLiteral("En Fazla 12 Ay Aralığında Sorgulama Yapabilirsiniz."),
                    "Dikkat !", DateTimeEdit2);
    return true;
}

} // namespace velor::lists
