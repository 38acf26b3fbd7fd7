#include "ui/accounts/CariAra.h"

#include "platform/widgets/Msg.h"
#include "ui/accounts/Cari.h"
#include "ui/accounts/CariFilter.h"
#include "ui/accounts/FormData.h"
#include "ui/shell/InputPopup.h"

#include "core/CommonUtils.h"
#include "platform/widgets/ButtonEdit.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DateTimeEdit.h"
#include "platform/widgets/Look.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace acc = velor::accounts;
using velor::widgets::DateTimeEdit;

namespace {

QString dateText(const DateTimeEdit* edit) {
    return edit->isBlank() ? QString() : edit->text().trimmed();
}

} // namespace

Tfrm_CariAra::Tfrm_CariAra(Tfrm_Cari* frame)
    : SearchDialog(frame, QStringLiteral("Detaylı Hareket Ara"))
    , m_frame(frame) {
    setObjectName(QStringLiteral("frm_CariAra"));
    resize(644, 461);
    const QScreen* screen = QGuiApplication::primaryScreen();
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
    ComboBox2->addItems({"Borç", "Nakit Tahsilat", "K.Kartı ile Tahsilat", "Gelen Hvl / Eft",
                         "Alacak", "Nakit Ödeme", "K.Kartı ile Ödeme", "Gönderilen Hvl / Eft",
                         "Açılış Borç", "Açılış Alacak", "Tüm Tahsilatlar", "Tüm Ödemeler"});
    ComboBox2->setMaxVisibleItems(small ? 9 : 15);
    Edit1 = new QLineEdit(inputPanel());
    Edit1->setMaxLength(25);
    Edit2 = new velor::widgets::ButtonEdit(inputPanel());
    Edit2->setMaxLength(25);
    Edit3 = new velor::widgets::ButtonEdit(inputPanel());
    Edit3->setMaxLength(250);
    // The quick texts of every account movement kind together.
    AttachQuickTexts(this, Edit2, [] {
        return QStringList{"DK", "KTK", "BUK", "BVK", "CAK", "KOK", "BPK", "BRK"};
    });
    AttachQuickTexts(this, Edit3, [] {
        return QStringList{"DA", "KTA", "BUA", "BVA", "CAA", "KOA", "BPA", "BRA"};
    });
    addRow(QStringLiteral("Tarih"), ComboBox1);
    addRow(QStringLiteral("İlk Tarih"), DateTimeEdit1);
    addRow(QStringLiteral("Son Tarih"), DateTimeEdit2);
    addRow(CheckBox1);
    addRow(QStringLiteral("İşlem Türü"), ComboBox2);
    addRow(QStringLiteral("İşlem No"), Edit1);
    addRow(QStringLiteral("Özel Kod"), Edit2);
    addRow(QStringLiteral("Açıklama"), Edit3);

    addButtons();
    // Each date's button opens the date picker.
    velor::shell::AttachInputPopups(this);
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (ComboBox1->isEnabled())
            periodChanged(index);
    });
    // Typing a date of one's own ends the preset.
    for (DateTimeEdit* edit : {DateTimeEdit1, DateTimeEdit2}) {
        connect(edit, &QLineEdit::textEdited, this, [this] {
            ComboBox1->setEnabled(false);
            ComboBox1->setCurrentIndex(0);
            ComboBox1->setEnabled(true);
        });
    }
}

void Tfrm_CariAra::periodChanged(int index) {
    if (index <= 0) {
        DateTimeEdit1->clearValue();
        DateTimeEdit2->clearValue();
        if (isActiveWindow())
            DateTimeEdit1->setFocus();
        return;
    }
    const auto range = DateRangePreset(acc::PeriodPresetKey(index));
    DateTimeEdit1->setDate(range.first.date());
    DateTimeEdit2->setDate(range.second.date());
}

int Tfrm_CariAra::exec() {
    fillFromSlots();
    return SearchDialog::exec();
}

void Tfrm_CariAra::fillFromSlots() {
    const auto& s = m_frame->SearchCriteria;
    ComboBox1->setEnabled(false);
    const int period = s[acc::SlotDonem].toInt();
    ComboBox1->setCurrentIndex(period > 0 && period < ComboBox1->count() ? period : 0);
    ComboBox1->setEnabled(true);
    auto setDate = [](DateTimeEdit* edit, const QString& text) {
        const QDate d = QDate::fromString(text, QStringLiteral("dd.MM.yyyy"));
        if (d.isValid())
            edit->setDate(d);
        else
            edit->clearValue();
    };
    setDate(DateTimeEdit1, s[acc::SlotIlkTarih]);
    setDate(DateTimeEdit2, s[acc::SlotSonTarih]);
    CheckBox1->setChecked(s[acc::SlotDevir].isEmpty() || s[acc::SlotDevir] == u"1");
    const int type = s[acc::SlotTur].toInt();
    ComboBox2->setCurrentIndex(type > 0 && type < ComboBox2->count() ? type : 0);
    Edit1->setText(s[acc::SlotIslemNo]);
    Edit2->setText(s[acc::SlotHareketOKod]);
    Edit3->setText(s[acc::SlotAciklama]);
    if (!DateTimeEdit1->isBlank())
        Button3->setFocus();
    else
        Edit3->setFocus();
}

void Tfrm_CariAra::Button2Click() {
    ComboBox1->setEnabled(false);
    ComboBox1->setCurrentIndex(0);
    ComboBox1->setEnabled(true);
    DateTimeEdit1->clearValue();
    DateTimeEdit2->clearValue();
    ComboBox2->setCurrentIndex(0);
    Edit1->clear();
    Edit2->clear();
    Edit3->clear();
    CheckBox1->setChecked(true);
    Edit3->setFocus();
}

bool Tfrm_CariAra::checkDates() {
    const QString first = dateText(DateTimeEdit1);
    const QString last = dateText(DateTimeEdit2);
    if (first.isEmpty() && last.isEmpty())
        return true;
    auto fail = [this](const char* msg, const char* title, DateTimeEdit* edit) {
        ShowMsg(QString::fromUtf8(msg), QString::fromUtf8(title), this, 1);
        edit->setFocus();
        edit->selectAll();
        return false;
    };
    if (!IsValidDateText(first))
        return fail("İlk Tarih eksik veya hatalı. Lütfen kontrol edin.",
                    "İlk Tarih Eksik veya Hatalı", DateTimeEdit1);
    if (!IsValidDateText(last))
        return fail("Son Tarih eksik veya hatalı. Lütfen kontrol edin.",
                    "Son Tarih Eksik veya Hatalı", DateTimeEdit2);
    if (DateTimeEdit2->date() < DateTimeEdit1->date())
        return fail("Son Tarih, İlk Tarihten Önce Olamaz !", "Dikkat !", DateTimeEdit2);
    return true;
}

void Tfrm_CariAra::Button1Click() {
    for (QLineEdit* e : std::initializer_list<QLineEdit*>{Edit1, Edit2, Edit3})
        e->setText(e->text().trimmed());
    const QString first = dateText(DateTimeEdit1);
    const QString last = dateText(DateTimeEdit2);
    if (first.isEmpty() && last.isEmpty() && Edit1->text().isEmpty() && Edit2->text().isEmpty() &&
        Edit3->text().isEmpty() && ComboBox2->currentIndex() <= 0) {
        if (m_frame->CH_DButton2->isVisibleTo(m_frame->CH_Panel))
            m_frame->EndMovementSearch();
        reject();
        return;
    }
    if (!checkDates())
        return;
    auto& s = m_frame->SearchCriteria;
    s[acc::SlotDonem] =
        ComboBox1->currentIndex() > 0 ? QString::number(ComboBox1->currentIndex()) : QString();
    s[acc::SlotIlkTarih] = first;
    s[acc::SlotSonTarih] = last;
    s[acc::SlotDevir] = CheckBox1->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    s[acc::SlotTur] =
        ComboBox2->currentIndex() > 0 ? QString::number(ComboBox2->currentIndex()) : QString();
    s[acc::SlotIslemNo] = Edit1->text();
    s[acc::SlotHareketOKod] = Edit2->text();
    s[acc::SlotAciklama] = Edit3->text();
    accept();
}
