/*
 * Shows one report movement read-only. The constructor builds a form of read-only boxes plus
 * close, print and notes buttons. Open fills the boxes from T_RaporCari's current row, hides the
 * rows that do not apply, copies the same values into m_input and runs the window modally.
 * Printing reads m_input through receiptInput, and the notes button uses its movement id and note
 * flag, so Open must run before either. Ctrl+Y prints, Ctrl+N clicks the notes button, and Enter
 * moves focus.
 */
#include "ui/reports/RaporDetay.h"

#include "printing/Print.h"

#include "ui/accounts/Notes.h"

#include "core/CommonUtils.h"
#include "core/MovementSides.h"
#include "data/DataModule.h"
#include "data/Tables.h"
#include "platform/widgets/AmountFormat.h"
#include "platform/widgets/Buttons.h"

#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

namespace R = velor::data::fld::RaporCari;
using velor::Amount;

Tfrm_RaporDetay::Tfrm_RaporDetay(QWidget* parent)
    : ShellDialog(parent, QString()) {
    setObjectName(QStringLiteral("frm_RaporDetay"));
    auto* outer = new QVBoxLayout(inputPanel());
    outer->setContentsMargins(30, 16, 30, 16);
    m_form = new QFormLayout;
    m_form->setVerticalSpacing(10);
    outer->addLayout(m_form);
    // Each addBox call appends a row, so the order of these calls is the order of the form's rows.
    EditTarih = addBox(QStringLiteral("Tarih"));
    EditSaat = addBox(QStringLiteral("Saat"));
    EditKod = addBox(QStringLiteral("İşlem No"));
    EditOKod = addBox(QStringLiteral("Özel Kod"));
    EditUnvan = addBox(QStringLiteral("Unvan"));
    EditAciklama = addBox(QStringLiteral("Açıklama"));
    EditMiktar = addBox(QStringLiteral("Miktar"));
    EditBFiyat = addBox(QStringLiteral("Birim Fiyat"));
    EditKasa = addBox(QStringLiteral("Kasa"));
    EditBanka = addBox(QStringLiteral("Banka"));
    EditTutar = addBox(QStringLiteral("İşlem Tutarı"));
    QFont bold = EditTutar->font();
    bold.setBold(true);
    EditTutar->setFont(bold);
    outer->addStretch(1);

    Button1 = velor::widgets::MakeCloseButton(this, inputPanel());
    Button2 = new velor::widgets::Button(QStringLiteral("Yazdır"),
                                         QStringLiteral("Yazdır ( Ctrl+Y )"), inputPanel());
    Button2->setObjectName(QStringLiteral("Button2"));
    Button3 = new velor::widgets::ImageButton(QStringLiteral("notes"),
                                              QStringLiteral("Notlar ( Ctrl+N )"), inputPanel());
    Button3->setObjectName(QStringLiteral("Button3"));
    // Being checkable lets the button show the movement's note flag.
    Button3->setCheckable(true);
    outer->addLayout(velor::widgets::MakeButtonRow({Button3}, {Button2, Button1}));
    connect(Button2, &QPushButton::clicked, this, &Tfrm_RaporDetay::print);
    connect(Button3, &QToolButton::clicked, this, [this] {
        // The movement's note flag draws the button, not the click.
        Button3->setChecked(m_input.noteMarked);
        // The notes are opened for this movement's id with the "DH" argument.
        OpenNotes(this, m_input.movementId, QStringLiteral("DH"));
    });
    // 520 by 545 is also the height Open uses when any optional row is shown.
    resize(520, 545);
}

QLineEdit* Tfrm_RaporDetay::addBox(const QString& caption) {
    auto* box = new QLineEdit(inputPanel());
    box->setReadOnly(true);
    // The object name is "Edit" followed by the caption, for example "EditTarih"; a caption with a
    // space keeps the space.
    box->setObjectName(QStringLiteral("Edit") + caption);
    m_form->addRow(caption, box);
    return box;
}

void Tfrm_RaporDetay::showBox(QLineEdit* box, bool shown) {
    // setRowVisible hides or shows the caption and the box together.
    m_form->setRowVisible(box, shown);
}

void Tfrm_RaporDetay::Open() {
    const TDM& dm = *DM;
    const auto row = dm.T_RaporCari.current();
    const QString type = row.text(R::TUR);
    const QString currency = row.text(R::PBIRIM);
    // For example, the currency "USD" gives the pattern "##,##0.00 USD" for both the unit price
    // and the amount.
    const QString moneyPattern = QStringLiteral("##,##0.00 ") + currency;
    // The window caption is the text of the movement type.
    setCaption(TransactionTypeText(type));
    EditTarih->setText(row.date(R::TARIH).toString(QStringLiteral("dd.MM.yyyy")));
    EditSaat->setText(row.time(R::SAAT).toString(QStringLiteral("HH:mm:ss")));
    EditKod->setText(row.text(R::KOD));
    EditOKod->setText(row.text(R::OKOD));
    EditUnvan->setText(row.text(R::UNVAN));
    EditAciklama->setText(row.text(R::ACIKLAMA));
    const Amount miktar = row.amount(R::MIKTAR);
    const Amount bfiyat = row.amount(R::BFIYAT);
    const int kid = row.integer(R::KID);
    const int bid = row.integer(R::BID);
    // A positive quantity decides which optional rows are shown.
    const bool quantity = miktar > Amount();
    EditMiktar->setText(velor::widgets::FormatAmount(QStringLiteral("##,##0.###"), miktar));
    EditBFiyat->setText(velor::widgets::FormatAmount(moneyPattern, bfiyat));
    // Names are looked up only for ids of 1 or more. Otherwise the text stays empty, and that
    // empty text also reaches m_input.
    EditKasa->setText(kid >= 1 ? dm.KasaNameOf(kid) : QString());
    EditBanka->setText(bid >= 1 ? dm.BankaNameOf(bid) : QString());
    showBox(EditMiktar, quantity);
    showBox(EditBFiyat, quantity);
    showBox(EditKasa, !quantity && kid >= 1);
    // At most one of Kasa and Banka is shown, and neither when there is a quantity. For example,
    // with miktar 0, kid 3 and bid 5, only Kasa is shown.
    showBox(EditBanka, !quantity && kid < 1 && bid >= 1);
    // The amount sits on the side the type counts on for the account.
    const bool debit = velor::IsOneOf(type.isEmpty() ? u'\0' : type.front().unicode(),
                                      velor::SidesOf(velor::Ledger::Cari).plus);
    const Amount amount = debit ? row.amount(R::BORC) : row.amount(R::ALACAK);
    EditTutar->setText(velor::widgets::FormatAmount(moneyPattern, amount));
    // The window is 545 high when any optional row can show and 490 when none can.
    const bool fourRows = quantity || kid >= 1 || bid >= 1;
    resize(width(), fourRows ? 545 : 490);

    // Resetting first keeps no field from the previously opened movement.
    m_input = {};
    m_input.card = velor::printing::ReceiptCard::Cari;
    m_input.cardId = row.integer(R::CID);
    // The receipt takes the texts from the boxes, so it shows the same formatted date, time and
    // codes as the window.
    m_input.tarih = EditTarih->text();
    m_input.saat = EditSaat->text();
    m_input.kod = EditKod->text();
    m_input.okod = EditOKod->text();
    m_input.aciklama = EditAciklama->text();
    m_input.type = type;
    m_input.kasa = EditKasa->text();
    m_input.banka = EditBanka->text();
    m_input.miktar = miktar;
    m_input.bfiyat = bfiyat;
    m_input.tutar = amount;
    m_input.movementId = row.integer(R::ID);
    // Only a NOTE value of 1 counts as marked.
    m_input.noteMarked = row.integer(R::NOTE) == 1;
    Button3->setChecked(m_input.noteMarked);
    Button1->setFocus();
    // exec blocks until the window closes, and the printing and notes actions run inside it.
    exec();
}

velor::printing::ReceiptInput Tfrm_RaporDetay::receiptInput() const {
    // Returns a copy of what Open stored. Before any Open, it is a default ReceiptInput.
    return m_input;
}

void Tfrm_RaporDetay::print() {
    // The dialog itself is passed, and as a ReceiptSource it supplies the data through
    // receiptInput.
    OpenPrint(this, velor::printing::kind::DataDetay);
}

void Tfrm_RaporDetay::keyPressEvent(QKeyEvent* event) {
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    if (ctrl && event->key() == Qt::Key_Y) {
        print();
        return;
    }
    if (ctrl && event->key() == Qt::Key_N) {
        // Clicking the button, rather than calling OpenNotes directly, runs the same handler as
        // the mouse, including the reset of the checked state.
        Button3->click();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter and Return move focus to the next child and are not passed on to ShellDialog.
        focusNextChild();
        return;
    }
    ShellDialog::keyPressEvent(event);
}
