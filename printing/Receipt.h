#pragma once

#include "core/Amount.h"
#include "platform/report/DataSet.h"
#include "platform/table/RecordTable.h"

#include <QString>

#include <memory>

class TDM;

// The receipt of one movement ("DataDetay"): what the window that shows the movement hands
// to the print window, and the `DataDetay` values made from it.

namespace velor::printing {

// The card a receipt shows in its card block, and whose balance it prints.
enum class ReceiptCard { Cari, Kasa, Banka };

// How the movement moves the shown card's balance.
enum class BalanceEffect { None, Adds, Subtracts };

struct ReceiptInput {
    QString dep = QStringLiteral("CARI"); // "CARI", "KASA" or "BANKA"
    ReceiptCard card = ReceiptCard::Cari;
    int cardId = 0;
    // As the window shows them (trimmed by the print window).
    QString tarih, saat, kod, okod, aciklama;
    QString type; // movement type code ("B", "T", "C" …)
    QString kasa, banka;
    velor::Amount miktar, bfiyat, tutar;
    BalanceEffect effect = BalanceEffect::None;
    // A change of a saved movement: the amount stored on the kind's side, taken back out of
    // the card's balance before the new amount counts.
    bool change = false;
    velor::Amount stored;
    // Notes: a saved movement's note is fetched when the window marks it; a new movement
    // brings its pending text.
    int movementId = 0;
    bool noteMarked = false;
    bool newMovement = false;
    QString pendingNote;
};

// A window that can print the movement it shows. The print window opened for "DataDetay"
// asks its owner (or the owner's window) for this.
class ReceiptSource {
public:
    virtual ~ReceiptSource() = default;
    virtual ReceiptInput receiptInput() const = 0;
};

// The card's balance after the movement: with a change, the stored amount is taken back first.
velor::Amount BalanceAfter(velor::Amount cardBalance, const ReceiptInput& in);

// Filters the receipt's picker copy (X_CariKart, X_KasaKart or X_BankaKart) to its card and
// restores the filter it had when destroyed.
class ReceiptCardFilter {
public:
    ReceiptCardFilter(TDM& dm, const ReceiptInput& in);
    ~ReceiptCardFilter();
    ReceiptCardFilter(const ReceiptCardFilter&) = delete;
    ReceiptCardFilter& operator=(const ReceiptCardFilter&) = delete;

    // The card's balance and currency, zero and empty when the card is not there.
    velor::Amount balance() const;
    QString currency() const;

private:
    velor::table::RecordTable& m_table;
    int m_balanceField = 0;
    int m_currencyField = 0;
    velor::table::TableState m_saved;
};

// `DataDetay` for the templates.
std::shared_ptr<velor::report::MapDataSet>
ReceiptDataSet(const ReceiptInput& in, velor::Amount cardBalance, const QString& currency);

} // namespace velor::printing
