/*
 * Shows the totals window for a list. OpenTotals makes a single window on first use, centres it
 * over the main window and calls Open. Open computes a TotalsSheet with ComputeTotals from the
 * grid's table and, for the movement kinds, the loaded card's currency. fill copies the sheet's
 * lines into T_Toplam, and the window runs modally; done empties T_Toplam again. The calculated
 * XTUTAR field formats each amount with its currency, so lines without a currency, the headings
 * and the separator, show no amount and are drawn in blue. Ctrl+C or the context menu copies the
 * current amount.
 */
#include "ui/reports/Total.h"

#include "ui/shell/Theme.h"

#include "data/DataModule.h"
#include "data/Tables.h"
#include "platform/widgets/AmountFormat.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Look.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QStyle>
#include <QVBoxLayout>

using velor::Amount;
using velor::reports::TotalKind;
using velor::reports::TotalsSheet;
using velor::table::FieldType;
using velor::table::RecordId;
namespace fld = velor::data::fld;

namespace {

// These indexes must follow the order of the addField calls in the constructor, from ID at 0 to
// the calculated XTUTAR at 5.
enum TotalField { ID, ACIKLAMA, TUTAR, PBIRIM, BOLD, XTUTAR };

// A QPointer becomes null if the window is destroyed, so OpenTotals then builds a new one.
QPointer<Tfrm_Total>& window() {
    static QPointer<Tfrm_Total> w;
    return w;
}

velor::widgets::GridColumn column(const char* field, int width, Qt::Alignment alignment) {
    velor::widgets::GridColumn c;
    c.field = QString::fromLatin1(field);
    c.width = width;
    c.alignment = alignment;
    return c;
}

// The currency of the card whose movements a movement list holds.
QString loadedCardCurrency(TotalKind kind) {
    const TDM& dm = *DM;
    switch (kind) {
    case TotalKind::CariHesap: {
        const RecordId rec = dm.CariCardRecord(dm.LoadedCariID);
        return rec == velor::table::NoRecord ? QString()
                                             : dm.T_CariKart.text(rec, fld::CariKart::PBIRIM);
    }
    case TotalKind::KasaHesap: {
        const RecordId rec = dm.KasaCardRecord(dm.LoadedKasaID);
        return rec == velor::table::NoRecord ? QString()
                                             : dm.T_KasaKart.text(rec, fld::KasaKart::PBIRIM);
    }
    case TotalKind::BankaHesap: {
        const RecordId rec = dm.BankaCardRecord(dm.LoadedBankaID);
        return rec == velor::table::NoRecord ? QString()
                                             : dm.T_BankaKart.text(rec, fld::BankaKart::PBIRIM);
    }
    default:
        return {};
    }
}

} // namespace

Tfrm_Total::Tfrm_Total(QWidget* parent)
    : ShellDialog(parent, QStringLiteral("Toplamlar")) {
    setObjectName(QStringLiteral("frm_Total"));
    T_Toplam.addField(QStringLiteral("ID"), FieldType::Integer);
    T_Toplam.addField(QStringLiteral("ACIKLAMA"), FieldType::Text, 100);
    T_Toplam.addField(QStringLiteral("TUTAR"), FieldType::Amount);
    T_Toplam.addField(QStringLiteral("PBIRIM"), FieldType::Text, 5);
    T_Toplam.addField(QStringLiteral("BOLD"), FieldType::Integer);
    T_Toplam.addCalculatedField(QStringLiteral("XTUTAR"), FieldType::Text, 25);
    // For example, TUTAR 1234.5 with PBIRIM "TL" is formatted with the pattern "##,##0.00 TL". An
    // empty PBIRIM gives empty text, so the heading and separator rows show no number.
    T_Toplam.setCalculation(XTUTAR, [](const velor::table::RowView& row) -> QVariant {
        const QString currency = row.text(PBIRIM);
        if (currency.isEmpty())
            return QString();
        return velor::widgets::FormatAmount(QStringLiteral("##,##0.00 ") + currency,
                                            row.amount(TUTAR));
    });
    // Sorting by ID keeps the rows in the order fill appends them.
    T_Toplam.setIndexFieldNames(QStringLiteral("ID ASC"));

    auto* layout = new QVBoxLayout(inputPanel());
    layout->setContentsMargins(12, 8, 12, 12);
    DBGrid1 = new velor::widgets::DBGrid(inputPanel());
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setTable(&T_Toplam);
    DBGrid1->setDesignedColumns({column("ACIKLAMA", 200, Qt::AlignLeft | Qt::AlignVCenter),
                                 column("XTUTAR", 170, Qt::AlignRight | Qt::AlignVCenter)});
    DBGrid1->horizontalHeader()->hide();
    DBGrid1->setShowGrid(false);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->setCellFormat(
        [this](int row, const velor::widgets::GridColumn&, QStyleOptionViewItem& option) {
            // The format callback can be asked about rows outside the table, so those get no extra
            // formatting.
            if (row < 0 || row >= T_Toplam.rowCount())
                return;
            const RecordId rec = T_Toplam.recordAt(row);
            if (T_Toplam.integer(rec, BOLD) == 1)
                option.font.setBold(true);
            const bool selected = option.state.testFlag(QStyle::State_Selected);
            // A row without a currency is a heading or separator and is drawn in the theme's blue,
            // except when selected, so the selection colour stays readable.
            if (T_Toplam.text(rec, PBIRIM).isEmpty() && !selected)
                option.palette.setColor(QPalette::Text, velor::shell::ThemeColours().blueText);
        });
    // The filter catches Ctrl+C and Ctrl+Delete on the grid before the grid handles them.
    DBGrid1->installEventFilter(this);
    layout->addWidget(DBGrid1, 1);

    PopupMenu1 = new QMenu(this);
    QAction* copy = PopupMenu1->addAction(QStringLiteral("Kopyala"));
    copy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    PopupMenu1->addSeparator();
    QAction* close = PopupMenu1->addAction(QStringLiteral("Kapat"));
    connect(copy, &QAction::triggered, this, &Tfrm_Total::CopyAmount);
    connect(close, &QAction::triggered, this, &QDialog::reject);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(pos));
    });

    Button1 = velor::widgets::MakeCloseButton(this, inputPanel());
    layout->addLayout(velor::widgets::MakeButtonRow({}, {Button1}));
    // This is only the starting size; fill sets the height from each sheet.
    resize(394 + 24, 411 + 40);
}

void Tfrm_Total::Open(TotalKind kind, const velor::table::RecordTable& list,
                      const QString& cardCurrency) {
    m_kind = kind;
    // The kind is stored first so kind() already reports it while the window is open.
    fill(velor::reports::ComputeTotals(kind, list, cardCurrency));
    exec();
}

void Tfrm_Total::fill(const TotalsSheet& sheet) {
    // Controls stay disabled while rows are appended and are enabled again afterwards.
    T_Toplam.disableControls();
    T_Toplam.emptyTable();
    int id = 0;
    for (const velor::reports::TotalLine& line : sheet.lines) {
        T_Toplam.append();
        // IDs count up from 1 in sheet order, which the ID ASC index keeps.
        T_Toplam.field(ID).setInteger(++id);
        T_Toplam.field(ACIKLAMA).setString(line.label);
        T_Toplam.field(TUTAR).setAmount(line.amount);
        T_Toplam.field(PBIRIM).setString(line.currency);
        T_Toplam.field(BOLD).setInteger(line.bold ? 1 : 0);
        T_Toplam.post();
    }
    T_Toplam.enableControls();
    // The record number is one more than the sheet's line index. For example, a line index of 8
    // selects the ninth row.
    T_Toplam.setRecNo(sheet.currentLine + 1);
    // Only the height comes from the sheet; the width is kept.
    resize(width(), sheet.height);
    DBGrid1->setFocus();
}

void Tfrm_Total::CopyAmount() {
    // With an empty table there is no current record, and nothing is copied.
    const RecordId rec = T_Toplam.currentRecord();
    if (rec == velor::table::NoRecord)
        return;
    // The raw TUTAR amount is copied, not the XTUTAR text with its currency code.
    QApplication::clipboard()->setText(
        velor::widgets::AmountEditText(T_Toplam.amount(rec, TUTAR), 4));
}

void Tfrm_Total::done(int result) {
    ShellDialog::done(result);
    // The rows are emptied only after the base done, so they do not stay in memory between
    // openings; the next Open refills them.
    T_Toplam.emptyTable();
}

bool Tfrm_Total::eventFilter(QObject* watched, QEvent* event) {
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool ctrl = key->modifiers() & Qt::ControlModifier;
        if (ctrl && key->key() == Qt::Key_C) {
            CopyAmount();
            return true;
        }
        // Ctrl+Delete is swallowed, so the grid never receives it.
        if (ctrl && key->key() == Qt::Key_Delete)
            return true;
    }
    return ShellDialog::eventFilter(watched, event);
}

void OpenTotals(QWidget* owner, TotalKind kind, velor::widgets::DBGrid* grid) {
    // Without a grid or without a table, nothing opens.
    if (!grid || !grid->table())
        return;
    grid->setFocus();
    // The window is built once and reused by every later call.
    if (!window())
        window() = new Tfrm_Total(owner->window()); // owned by the main window
    window()->setCentreOver(owner->window());
    window()->Open(kind, *grid->table(), loadedCardCurrency(kind));
    // Focus goes back to the grid after the modal window closes.
    grid->setFocus();
}

Tfrm_Total* TotalsWindow() {
    return window();
}
