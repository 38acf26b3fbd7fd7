/*
 * Edits the account page's detailed card search criteria in a modal dialog. exec refills every
 * field from the frame's SearchCriteria slots before showing. Button1Click writes the trimmed
 * fields back and accepts, or ends the search and rejects when nothing was entered; Button2Click
 * only empties the fields. The first eleven slots map by index onto Edits. The category is kept as
 * its ID, the currency as its code, the three choice boxes as their index and the balance as text.
 */
#include "ui/accounts/CariKartAra.h"

#include "ui/lists/ListParts.h"

#include "ui/accounts/Cari.h"
#include "ui/accounts/CariFilter.h"
#include "ui/accounts/FormData.h"
#include "ui/shell/Categories.h"

#include "core/CommonUtils.h"
#include "core/Currencies.h"
#include "data/DataModule.h"
#include "data/Tables.h"
#include "platform/widgets/AmountFormat.h"
#include "platform/widgets/ButtonEdit.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/CurrencyEdit.h"
#include "platform/widgets/Look.h"
#include "platform/widgets/WindowUtils.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace acc = velor::accounts;

Tfrm_CariKartAra::Tfrm_CariKartAra(Tfrm_Cari* frame)
    : SearchDialog(frame, QStringLiteral("Detaylı Cari Kart Ara"))
    , m_frame(frame) {
    setObjectName(QStringLiteral("frm_CariKartAra"));
    resize(689, 548);
    // Labels and maximum lengths run parallel to the eleven edits. Their order is the slot order
    // that fillFromSlots and Button1Click read and write by index, so it must not change.
    const char* labels[] = {"Kod",  "Özel Kod", "Unvan", "Yetkili",  "Gsm",      "Telefon",
                            "Faks", "İl",       "İlçe",  "V. Daire", "TC - V.No"};
    const int lengths[] = {25, 25, 250, 50, 50, 50, 50, 50, 50, 50, 50};
    for (int i = 0; i < 11; ++i) {
        // The special code offers its quick texts.
        QLineEdit* edit =
            i == 1 ? new velor::widgets::ButtonEdit(inputPanel()) : new QLineEdit(inputPanel());
        edit->setObjectName(QStringLiteral("Edit") + QString::number(i + 1));
        edit->setMaxLength(lengths[i]);
        edit->installEventFilter(this);
        Edits << edit;
        addRow(QString::fromUtf8(labels[i]), edit);
    }
    ComboBox1 = new QComboBox(inputPanel());
    ComboBox2 = new QComboBox(inputPanel());
    // Editable, with an empty first item, so index 0 or an empty text means any currency.
    ComboBox2->setEditable(true);
    ComboBox2->addItem(QString());
    ComboBox2->addItems(velor::CurrencyItems());
    ComboBox3 = new QComboBox(inputPanel());
    // In ComboBox3, 4 and 5, item 0 is empty and means no condition. The slots store the other
    // items' indexes, so the item order must stay.
    ComboBox3->addItems(
        {QString(), QStringLiteral("Aktif Hesaplar"), QStringLiteral("Pasif Hesaplar")});
    CurrencyEdit1 = new velor::widgets::CurrencyEdit(inputPanel());
    CurrencyEdit1->setDisplayFormat(QStringLiteral("##,###"));
    CurrencyEdit1->setMaxEditLength(15);
    CurrencyEdit1->installEventFilter(this);
    ComboBox4 = new QComboBox(inputPanel());
    ComboBox4->addItems({QString(), QStringLiteral("Üstü"), QStringLiteral("Altı")});
    ComboBox5 = new QComboBox(inputPanel());
    ComboBox5->addItems({QString(), QStringLiteral("Sadece Borçlu Hesaplar"),
                         QStringLiteral("Sadece Alacaklı Hesaplar"),
                         QStringLiteral("Borçlu ve Alacaklı Hesaplar")});
    addRow(QStringLiteral("Kategori"), ComboBox1);
    addRow(QStringLiteral("P.Birim"), ComboBox2);
    addRow(QStringLiteral("Hesap"), ComboBox3);
    addRow(QStringLiteral("Bakiye"), CurrencyEdit1, ComboBox4);
    addRow(QStringLiteral("Filtre"), ComboBox5);

    addButtons();
    AttachQuickTexts(this, static_cast<velor::widgets::ButtonEdit*>(Edits[1]),
                     [] { return QStringList{QStringLiteral("CK")}; });
}

void Tfrm_CariKartAra::fillCategories() {
    FillSearchCategoryCombo(ComboBox1);
}

int Tfrm_CariKartAra::exec() {
    // Refilled on each opening, so the dialog shows the stored criteria rather than text that was
    // typed and dropped the last time.
    fillFromSlots();
    return SearchDialog::exec();
}

void Tfrm_CariKartAra::fillFromSlots() {
    const auto& s = m_frame->SearchCriteria;
    bool empty = true;
    // If every slot from SlotKod to SlotTaraf is empty, there is no stored search, and the fields
    // are reset instead of filled.
    for (int i = acc::SlotKod; i <= acc::SlotTaraf; ++i)
        empty = empty && s[i].isEmpty();
    // Categories are reloaded in both branches, so a category added since the last opening is
    // offered.
    fillCategories();
    if (empty) {
        Button2Click();
        return;
    }
    for (int i = 0; i < 11; ++i)
        Edits[i]->setText(s[i]);
    // The category slot holds the category ID, not its row. An empty slot, or an ID no longer in
    // the list, selects item 0.
    const int cat = ComboBox1->findData(s[acc::SlotKategori].toInt());
    ComboBox1->setCurrentIndex(s[acc::SlotKategori].isEmpty() || cat < 0 ? 0 : cat);
    const QString code = s[acc::SlotPBirim];
    if (code.isEmpty())
        ComboBox2->setCurrentIndex(0);
    else
        velor::lists::SelectCurrency(ComboBox2, code);
    // Turns slot text into an index: "2" selects item 2, while "", "0", a non-number or an index
    // past the end select item 0.
    auto byIndex = [](QComboBox* box, const QString& slot) {
        const int i = slot.toInt();
        box->setCurrentIndex(i > 0 && i < box->count() ? i : 0);
    };
    byIndex(ComboBox3, s[acc::SlotDurum]);
    byIndex(ComboBox4, s[acc::SlotKarsilastir]);
    byIndex(ComboBox5, s[acc::SlotTaraf]);
    // A slot that does not parse gives a zero amount.
    const auto amount = velor::Amount::parse(s[acc::SlotTutar].toStdString());
    CurrencyEdit1->setValue(amount ? *amount : velor::Amount());
    Button3->setFocus();
}

void Tfrm_CariKartAra::Button2Click() {
    for (QLineEdit* e : Edits)
        e->clear();
    CurrencyEdit1->setValue(velor::Amount());
    for (QComboBox* box : {ComboBox1, ComboBox2, ComboBox3, ComboBox4, ComboBox5})
        box->setCurrentIndex(0);
    ComboBox2->setEditText(QString());
    // Focus goes to the third edit, Unvan.
    Edits[2]->setFocus();
}

void Tfrm_CariKartAra::Button1Click() {
    // Trimmed first, so a field of spaces counts as empty and the stored criteria carry no outer
    // spaces.
    for (QLineEdit* e : Edits)
        e->setText(e->text().trimmed());
    ComboBox2->setEditText(ComboBox2->currentText().trimmed());
    // The Üstü/Altı box takes no part in this check. A comparison alone, or one with a zero
    // amount, does not make a search.
    bool empty = CurrencyEdit1->value() <= velor::Amount() && ComboBox1->currentIndex() <= 0 &&
                 ComboBox3->currentIndex() <= 0 && ComboBox5->currentIndex() <= 0 &&
                 ComboBox2->currentText().isEmpty();
    for (QLineEdit* e : Edits)
        empty = empty && e->text().isEmpty();
    auto& s = m_frame->SearchCriteria;
    // With nothing entered, the dialog rejects and leaves the slots as they were. A running card
    // search on the page (its end button shown) is ended first.
    if (empty) {
        if (m_frame->CK_DButton2->isVisibleTo(m_frame->CK_Panel))
            m_frame->EndCardSearch();
        reject();
        return;
    }
    for (int i = 0; i < 11; ++i)
        s[i] = Edits[i]->text();
    // Stores the category ID taken from the item data, not the row.
    s[acc::SlotKategori] = ComboBox1->currentIndex() > 0
                               ? QString::number(ComboBox1->currentData().toInt())
                               : QString();
    s[acc::SlotPBirim] = ComboBox2->currentText().isEmpty()
                             ? QString()
                             : velor::CurrencyCode(ComboBox2->currentText());
    auto index = [](QComboBox* box) {
        return box->currentIndex() > 0 ? QString::number(box->currentIndex()) : QString();
    };
    s[acc::SlotDurum] = index(ComboBox3);
    const velor::Amount amount = CurrencyEdit1->value();
    // Only a positive amount is stored, written with four decimals and with its decimal comma
    // turned into a dot.
    s[acc::SlotTutar] = amount > velor::Amount()
                            ? velor::widgets::AmountEditText(amount, 4).replace(u',', u'.')
                            : QString();
    s[acc::SlotKarsilastir] = index(ComboBox4);
    s[acc::SlotTaraf] = index(ComboBox5);
    accept();
}

bool Tfrm_CariKartAra::eventFilter(QObject* watched, QEvent* event) {
    // An amount of 0 has nothing to compare: the "Üstü"/"Altı" choice goes back to empty.
    if (watched == CurrencyEdit1 && event->type() == QEvent::FocusOut &&
        CurrencyEdit1->value() == velor::Amount())
        ComboBox4->setCurrentIndex(0);
    return SearchDialog::eventFilter(watched, event);
}
