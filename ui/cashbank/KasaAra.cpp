/*
 * Provides the detailed searches of the cash and bank pages as two dialogs driven by a Side
 * description. Each dialog reads the page's shared SearchCriteria array on exec and writes it back
 * on confirm. The slot positions come from the side's SlotLayout, so one dialog class serves both
 * pages. An empty confirmation ends the page's running detailed search instead of storing
 * anything.
 */
#include "ui/cashbank/KasaAra.h"

#include "ui/accounts/FormData.h"
#include "ui/cashbank/CashBankPage.h"
#include "ui/lists/ListPanel.h"
#include "ui/lists/ListParts.h"

#include "core/Currencies.h"
#include "platform/widgets/ButtonEdit.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DateTimeEdit.h"

#include <QComboBox>
#include <QLineEdit>

// Each concrete search only picks its side. All behaviour lives in CardSearch and MovementSearch.
Tfrm_KasaKartAra::Tfrm_KasaKartAra(velor::cashbank::CashBankPage* page)
    : CardSearch(velor::cashbank::CashSide(), page) {}

Tfrm_BankaKartAra::Tfrm_BankaKartAra(velor::cashbank::CashBankPage* page)
    : CardSearch(velor::cashbank::BankSide(), page) {}

Tfrm_KasaAra::Tfrm_KasaAra(velor::cashbank::CashBankPage* page)
    : MovementSearch(velor::cashbank::CashSide(), page) {}

Tfrm_BankaAra::Tfrm_BankaAra(velor::cashbank::CashBankPage* page)
    : MovementSearch(velor::cashbank::BankSide(), page) {}

namespace velor::cashbank {

// ---------------------------------------------------------------- cards

CardSearch::CardSearch(const Side& side, CashBankPage* page)
    : SearchDialog(page, QStringLiteral("Detaylı ") + side.word + QStringLiteral(" Kart Ara"))
    , m_side(side)
    , m_page(page) {
    setObjectName(QStringLiteral("frm_") + side.word + QStringLiteral("KartAra"));
    resize(664, 461);
    QStringList labels{QStringLiteral("Kod"), QStringLiteral("Özel Kod"), side.nameCaption};
    // Only bank card tables have HESAPADI, so only banks get the two extra text fields.
    if (side.card.hesapadi >= 0)
        labels << QStringLiteral("Hesap Adı") << QStringLiteral("Iban No");
    // Maximum lengths in label order (Kod, Özel Kod, name, Hesap Adı, Iban No). A cash card uses
    // just the first three.
    const int lengths[] = {25, 25, 250, 100, 50};
    for (int i = 0; i < labels.size(); ++i) {
        // Index 1 (Özel Kod) must be a ButtonEdit, because the quick-text attach below casts
        // Edits[1] to that type.
        QLineEdit* edit =
            i == 1 ? new velor::widgets::ButtonEdit(inputPanel()) : new QLineEdit(inputPanel());
        edit->setMaxLength(lengths[i]);
        Edits << edit;
    }
    AttachQuickTexts(this, static_cast<velor::widgets::ButtonEdit*>(Edits[1]),
                     [&side] { return QStringList{side.noteKind}; });
    ComboBox1 = new QComboBox(inputPanel());
    // Item 0 is the empty "no filter" choice. exec and Button1Click rely on index 0 meaning unset.
    ComboBox1->addItems(
        {QString(), QStringLiteral("Aktif Hesaplar"), QStringLiteral("Pasif Hesaplar")});
    ComboBox2 = new QComboBox(inputPanel());
    ComboBox2->setEditable(true);
    ComboBox2->addItem(QString());
    ComboBox2->addItems(CurrencyItems());
    // Typed currency text is used as a filter but never added to the item list.
    ComboBox2->setInsertPolicy(QComboBox::NoInsert);
    ComboBox3 = new QComboBox(inputPanel());
    ComboBox3->addItem(QString());
    ComboBox3->addItems(side.cardBalanceItems);
    for (int i = 0; i < labels.size(); ++i)
        addRow(labels[i], Edits[i]);
    addRow(QStringLiteral("Hesap"), ComboBox1);
    addRow(QStringLiteral("P.Birim"), ComboBox2);
    addRow(QStringLiteral("Filtre"), ComboBox3);
    addButtons();
}

void CardSearch::clear() {
    for (QLineEdit* e : Edits)
        e->clear();
    for (QComboBox* box : {ComboBox1, ComboBox2, ComboBox3})
        box->setCurrentIndex(0);
    // Focus goes to the name field, the third text edit.
    Edits[2]->setFocus();
}

int CardSearch::exec() {
    const SearchSlots& s = m_page->SearchCriteria;
    const SlotLayout& l = m_side.slots;
    bool empty = true;
    // The card slots run from 0 to cardEnd. With cash cardTexts 3, status is 3, currency 4,
    // balance 5 and cardEnd 6. For banks (5 text fields) these are 5, 6, 7 and 8.
    for (int i = 0; i < l.cardEnd(); ++i)
        empty = empty && s[std::size_t(i)].isEmpty();
    if (empty) {
        clear();
    } else {
        // Text edit i maps to slot i. This holds because the side's cardTexts equals the number of
        // edits created.
        for (int i = 0; i < Edits.size(); ++i)
            Edits[i]->setText(s[std::size_t(i)]);
        velor::lists::SetComboIndex(ComboBox1, s[std::size_t(l.status())]);
        const QString code = s[std::size_t(l.currency())];
        // An empty currency slot selects the blank item. SelectCurrency is only asked for a real
        // code.
        if (code.isEmpty())
            ComboBox2->setCurrentIndex(0);
        else
            velor::lists::SelectCurrency(ComboBox2, code);
        velor::lists::SetComboIndex(ComboBox3, s[std::size_t(l.balance())]);
        // With stored criteria the focus lands on the confirm button, so Enter repeats the search.
        Button3->setFocus();
    }
    return SearchDialog::exec();
}

void CardSearch::Button1Click() {
    // Trimming first means a field of blanks counts as empty in the check below.
    for (QLineEdit* e : Edits)
        e->setText(e->text().trimmed());
    ComboBox2->setEditText(ComboBox2->currentText().trimmed());
    // An index of -1 (nothing selected) also counts as unset.
    bool empty = ComboBox1->currentIndex() <= 0 && ComboBox3->currentIndex() <= 0 &&
                 ComboBox2->currentText().isEmpty();
    for (QLineEdit* e : Edits)
        empty = empty && e->text().isEmpty();
    if (empty) {
        // An all-empty confirmation while a detailed search runs cancels that search. Either way
        // the dialog is rejected and no slot is touched.
        if (m_page->cardPanel()->isDetailed())
            m_page->EndCardSearch();
        reject();
        return;
    }
    SearchSlots& s = m_page->SearchCriteria;
    const SlotLayout& l = m_side.slots;
    for (int i = 0; i < Edits.size(); ++i)
        s[std::size_t(i)] = Edits[i]->text();
    s[std::size_t(l.status())] = velor::lists::ComboIndexText(ComboBox1);
    // The currency slot stores the code from CurrencyCode, not the shown text.
    s[std::size_t(l.currency())] =
        ComboBox2->currentText().isEmpty() ? QString() : CurrencyCode(ComboBox2->currentText());
    s[std::size_t(l.balance())] = velor::lists::ComboIndexText(ComboBox3);
    accept();
}

void CardSearch::Button2Click() {
    clear();
}

// ---------------------------------------------------------------- movements

namespace {

// Returns one quick-text context per movement kind, in the order of side.kinds. The caller chooses
// the code or the description contexts.
QStringList contexts(const Side& side, bool description) {
    QStringList out;
    for (const MovementKind& k : side.kinds)
        out << (description ? k.descriptionContext : k.codeContext);
    return out;
}

} // namespace

MovementSearch::MovementSearch(const Side& side, CashBankPage* page)
    : MovementSearchDialog(page, side.searchKindItems)
    , m_side(side)
    , m_page(page) {
    setObjectName(QStringLiteral("frm_") + side.word + QStringLiteral("Ara"));
    AttachQuickTexts(this, Edit2, [&side] { return contexts(side, false); });
    AttachQuickTexts(this, Edit3, [&side] { return contexts(side, true); });
}

int MovementSearch::exec() {
    const SearchSlots& s = m_page->SearchCriteria;
    const SlotLayout& l = m_side.slots;
    auto slot = [&](int i) {
        return s[std::size_t(i)];
    };
    // The date slots are kept as they were on opening, so Button1Click can tell whether the range
    // changed.
    m_previousFirst = slot(l.firstDate());
    m_previousLast = slot(l.lastDate());
    // The eight movement slots are handed over in the fixed order that showCriteria expects. Cash
    // slots start at 6, bank slots at 8.
    showCriteria({slot(l.period()), slot(l.firstDate()), slot(l.lastDate()), slot(l.carryOver()),
                  slot(l.kind()), slot(l.code()), slot(l.specialCode()), slot(l.description())});
    if (!DateTimeEdit1->isBlank())
        Button3->setFocus();
    else
        ComboBox1->setFocus();
    return MovementSearchDialog::exec();
}

void MovementSearch::Button1Click() {
    const velor::lists::MovementCriteria c = criteria();
    if (!anyCriterion()) {
        if (m_page->movementPanel()->isDetailed())
            m_page->EndMovementSearch();
        reject();
        return;
    }
    // If the date check refuses, the dialog stays open and no slot is written.
    if (!checkDates(true, 366))
        return;
    SearchSlots& s = m_page->SearchCriteria;
    const SlotLayout& l = m_side.slots;
    const std::pair<int, QString> written[] = {{l.period(), c.period},
                                               {l.firstDate(), c.firstDate},
                                               {l.lastDate(), c.lastDate},
                                               {l.carryOver(), c.carryOver},
                                               {l.kind(), c.kind},
                                               {l.code(), c.code},
                                               {l.specialCode(), c.specialCode},
                                               {l.description(), c.description}};
    for (const auto& [slot, text] : written)
        s[std::size_t(slot)] = text;
    // The comparison is on the slot texts. Only a changed first or last date ends with
    // DatesChanged; other criteria end with plain accept.
    if (c.firstDate != m_previousFirst || c.lastDate != m_previousLast)
        done(DatesChanged);
    else
        accept();
}

void MovementSearch::Button2Click() {
    clearCriteria();
    ComboBox1->setFocus();
}

} // namespace velor::cashbank
