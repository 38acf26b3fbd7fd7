/*
 * Builds the `DataDetay` values for one movement's receipt. ReceiptCardFilter narrows the
 * receipt's picker copy of its card table to the card's ID, so that balance() and currency() read
 * that card. When it is destroyed, it puts back the table state saved before the filter. The
 * caller passes that balance and currency to ReceiptDataSet, which turns the balance into the
 * balance after the movement through BalanceAfter.
 */
#include "printing/Receipt.h"

#include "core/CommonUtils.h"
#include "data/DataModule.h"
#include "data/Tables.h"

namespace velor::printing {

namespace fld = velor::data::fld;
using velor::Amount;
using velor::table::NoRecord;
using velor::table::RecordTable;

// With a change, the stored amount is undone before the new one counts. A card at 100 with stored
// 30 and tutar 50 gives 100 - 30 + 50 = 120 for Adds and 100 + 30 - 50 = 80 for Subtracts. None
// returns the balance untouched.
Amount BalanceAfter(Amount cardBalance, const ReceiptInput& in) {
    switch (in.effect) {
    case BalanceEffect::Adds:
        return cardBalance - (in.change ? in.stored : Amount()) + in.tutar;
    case BalanceEffect::Subtracts:
        return cardBalance + (in.change ? in.stored : Amount()) - in.tutar;
    case BalanceEffect::None:
        break;
    }
    return cardBalance;
}

namespace {

// Cari breaks out to the final return, so every value of the enum maps to one of the three picker
// tables.
RecordTable& cardTable(TDM& dm, ReceiptCard card) {
    switch (card) {
    case ReceiptCard::Kasa:
        return dm.X_KasaKart;
    case ReceiptCard::Banka:
        return dm.X_BankaKart;
    case ReceiptCard::Cari:
        break;
    }
    return dm.X_CariKart;
}

} // namespace

ReceiptCardFilter::ReceiptCardFilter(TDM& dm, const ReceiptInput& in)
    : m_table(cardTable(dm, in.card))
    , m_saved(m_table.saveState()) {
    switch (in.card) {
    case ReceiptCard::Cari:
        m_balanceField = fld::XCariKart::BAKIYE;
        m_currencyField = fld::XCariKart::PBIRIM;
        break;
    case ReceiptCard::Kasa:
        m_balanceField = fld::XKasaKart::BAKIYE;
        m_currencyField = fld::XKasaKart::PBIRIM;
        break;
    case ReceiptCard::Banka:
        m_balanceField = fld::XBankaKart::BAKIYE;
        m_currencyField = fld::XBankaKart::PBIRIM;
        break;
    }
    // The filter matches on the ID column only. Because balance() and currency() check for
    // NoRecord, a card that is not found reads as zero and empty instead of failing.
    m_table.setFilter(QStringLiteral("(ID=%1)").arg(in.cardId));
    m_table.setFiltered(true);
    m_table.first();
}

ReceiptCardFilter::~ReceiptCardFilter() {
    m_table.restoreState(m_saved);
}

Amount ReceiptCardFilter::balance() const {
    const auto rec = m_table.currentRecord();
    return rec == NoRecord ? Amount() : m_table.amount(rec, m_balanceField);
}

QString ReceiptCardFilter::currency() const {
    const auto rec = m_table.currentRecord();
    return rec == NoRecord ? QString() : m_table.text(rec, m_currencyField);
}

std::shared_ptr<velor::report::MapDataSet>
ReceiptDataSet(const ReceiptInput& in, Amount cardBalance, const QString& currency) {
    auto set = velor::report::MapDataSet::single({
        {QStringLiteral("DEP"), in.dep},
        {QStringLiteral("TARIH"), in.tarih.trimmed()},
        {QStringLiteral("SAAT"), in.saat.trimmed()},
        {QStringLiteral("KOD"), in.kod.trimmed()},
        {QStringLiteral("OKOD"), in.okod.trimmed()},
        {QStringLiteral("TUR"), TransactionTypeText(in.type)},
        {QStringLiteral("ACIKLAMA"), in.aciklama.trimmed()},
        {QStringLiteral("KASA"), in.kasa},
        {QStringLiteral("BANKA"), in.banka},
        {QStringLiteral("PBIRIM"), currency},
    });
    // The amounts are set on row 0 after the text map is built, keeping them as Amount values
    // rather than strings.
    set->setValue(0, QStringLiteral("MIKTAR"), in.miktar);
    set->setValue(0, QStringLiteral("BFIYAT"), in.bfiyat);
    set->setValue(0, QStringLiteral("TUTAR"), in.tutar);
    // BAKIYE is the balance after this movement, not the balance stored on the card.
    set->setValue(0, QStringLiteral("BAKIYE"), BalanceAfter(cardBalance, in));
    return set;
}

} // namespace velor::printing
