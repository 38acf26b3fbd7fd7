/*
 * Builds the reports page's detailed search dialog on the shared movement search dialog and adds
 * three boxes: an account title box with a picker, a category box and a currency box. exec refills
 * every box from the page's SearchCriteria before the dialog shows. Button1Click checks the boxes
 * and writes them back into SearchCriteria only when a search is accepted, while Button2Click
 * clears the boxes and leaves the stored criteria alone. Typing in the title box opens the account
 * picker through the event filter. SearchCriteria is the only state shared with the page.
 */
#include "ui/reports/RaporAra.h"

#include "ui/reports/Rapor.h"

#include "ui/accounts/CariKartSec.h"
#include "ui/accounts/FormData.h"
#include "ui/lists/ListPanel.h"
#include "ui/lists/ListParts.h"
#include "ui/shell/Categories.h"

#include "core/CommonUtils.h"
#include "core/Currencies.h"
#include "platform/widgets/ButtonEdit.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DateTimeEdit.h"
#include "platform/widgets/WindowUtils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>

using namespace velor::reports;

// These twelve captions are the entries of the base dialog's type box.
Tfrm_RaporAra::Tfrm_RaporAra(Tfrm_Rapor* page)
    : MovementSearchDialog(page,
                           {"Borç", "Nakit Tahsilat", "K.Kartı ile Tahsilat", "Gelen Hvl / Eft",
                            "Alacak", "Nakit Ödeme", "K.Kartı ile Ödeme", "Gönderilen Hvl / Eft",
                            "Açılış Borç", "Açılış Alacak", "Tüm Tahsilatlar", "Tüm Ödemeler"})
    , m_page(page) {
    setObjectName(QStringLiteral("frm_RaporAra"));
    setDateNoun(QStringLiteral(" bilgisi"));
    // Reports have no carry-over row.
    CheckBox1->hide();
    Edit4 = new velor::widgets::ButtonEdit(inputPanel());
    Edit4->setObjectName(QStringLiteral("Edit4"));
    Edit4->setMaxLength(250);
    Edit4->setRightButton(QStringLiteral("list"), QStringLiteral("Cari Seç"));
    // The filter routes Edit4's key releases to eventFilter, which opens the account picker while
    // the user types.
    Edit4->installEventFilter(this);
    ComboBox3 = new QComboBox(inputPanel());
    ComboBox3->setObjectName(QStringLiteral("ComboBox3"));
    ComboBox4 = new QComboBox(inputPanel());
    ComboBox4->setObjectName(QStringLiteral("ComboBox4"));
    ComboBox4->setEditable(true);
    // The blank first item, index 0, means "no currency"; Button2Click and fillFromSlots select
    // it. The box is editable, so a code can also be typed.
    ComboBox4->addItem(QString());
    ComboBox4->addItems(velor::CurrencyItems());
    addRow(QStringLiteral("Unvan"), Edit4);
    addRow(QStringLiteral("Kategori"), ComboBox3);
    addRow(QStringLiteral("P.Birim"), ComboBox4);
    // The dialog grows by 40 pixels to make room for the three rows added above.
    resize(width(), height() + 40);
    // The picker's button passes key 0, meaning no typed character is handed on.
    connect(Edit4, &velor::widgets::ButtonEdit::rightButtonClicked, this,
            [this] { openPicker(0); });
    AttachMovementSearchQuickTexts(this, Edit2, Edit3);
}

int Tfrm_RaporAra::exec() {
    // Filling runs before the base exec, so each opening shows the last stored criteria and not
    // whatever the boxes held when the dialog closed.
    fillFromSlots();
    return MovementSearchDialog::exec();
}

void Tfrm_RaporAra::fillFromSlots() {
    const RaporSlots& s = m_page->SearchCriteria;
    // A search not stored yet takes the categories as they are now.
    if (s[SlotIlkTarih].isEmpty() || ComboBox3->count() == 0)
        FillSearchCategoryCombo(ComboBox3);
    // Only the base dialog's criteria go here, in its own order. The fourth position is always
    // empty, because RaporSlots has no slot for it.
    showCriteria({s[SlotDonem], s[SlotIlkTarih], s[SlotSonTarih], QString(), s[SlotTur],
                  s[SlotIslemNo], s[SlotOzelKod], s[SlotAciklama]});
    Edit4->setText(s[SlotUnvan]);
    // An empty slot gives toInt() 0, the same value Button1Click stores as empty for a category of
    // 0 or less.
    SelectCategoryCombo(ComboBox3, s[SlotKategori].toInt());
    if (s[SlotPBirim].isEmpty())
        ComboBox4->setCurrentIndex(0);
    else
        velor::lists::SelectCurrency(ComboBox4, s[SlotPBirim]);
    // A stored search that put a first date in DateTimeEdit1 sends focus to Button3; with the date
    // blank, focus goes to ComboBox1.
    if (!DateTimeEdit1->isBlank())
        Button3->setFocus();
    else
        ComboBox1->setFocus();
}

void Tfrm_RaporAra::Button2Click() {
    // Only the boxes are cleared. SearchCriteria stays unchanged until the next accepted search.
    clearCriteria();
    Edit4->clear();
    ComboBox3->setCurrentIndex(0);
    ComboBox4->setCurrentIndex(0);
    // Because the box is editable, its typed text is cleared as well as its index.
    ComboBox4->setEditText(QString());
    ComboBox1->setFocus();
}

void Tfrm_RaporAra::Button1Click() {
    // The base criteria are read first; the three own boxes are trimmed in place below, so a title
    // of only spaces counts as empty.
    const velor::lists::MovementCriteria c = criteria();
    Edit4->setText(Edit4->text().trimmed());
    ComboBox4->setEditText(ComboBox4->currentText().trimmed());
    const QString currency = ComboBox4->currentText();
    const int category = ComboBox3->currentData().toInt();
    // With no criterion at all, no slot is written. A page in detailed mode goes back through
    // EndSearch, and the dialog is rejected.
    if (!anyCriterion() && Edit4->text().isEmpty() && category <= 0 && currency.isEmpty()) {
        if (m_page->RP_Panel->isDetailed())
            m_page->EndSearch();
        reject();
        return;
    }
    // Dates are checked against a 366-day limit. On failure the dialog stays open and the slots
    // are untouched.
    if (!checkDates(true, 366))
        return;
    RaporSlots& s = m_page->SearchCriteria;
    s[SlotDonem] = c.period;
    s[SlotIlkTarih] = c.firstDate;
    s[SlotSonTarih] = c.lastDate;
    s[SlotTur] = c.kind;
    s[SlotIslemNo] = c.code;
    s[SlotOzelKod] = c.specialCode;
    s[SlotAciklama] = c.description;
    s[SlotUnvan] = Edit4->text();
    s[SlotKategori] = category > 0 ? QString::number(category) : QString();
    // Only the first three characters are kept, trimmed, then passed through TurkishCase with mode
    // 1; for example, a typed "EUR x" keeps "EUR".
    s[SlotPBirim] = currency.isEmpty() ? QString() : TurkishCase(currency.left(3).trimmed(), 1);
    accept();
}

void Tfrm_RaporAra::openPicker(int key) {
    // An already visible picker is not opened again for keys typed while it is open.
    if (AccountPicker() && AccountPicker()->isVisible())
        return;
    ShowAccountPicker(this, Edit4, QString(), key);
}

bool Tfrm_RaporAra::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Edit4 && event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Only editing keys other than Enter and Return open the picker, and only when the title
        // has non-blank text. Key codes above 0xFF are passed as 0.
        if (!IsNonEditingKey(key) && key != Qt::Key_Return && key != Qt::Key_Enter &&
            !Edit4->text().trimmed().isEmpty())
            openPicker(key <= 0xFF ? key : 0);
    }
    // The event is always forwarded, so typing still reaches Edit4.
    return MovementSearchDialog::eventFilter(watched, event);
}
