// Calculated fields, display texts, running balances, name look-ups and the picker copies.

#include "data/DataModule.h"
#include "data/Tables.h"

#include "core/Clock.h"
#include "core/CommonUtils.h"
#include "core/MovementSides.h"
#include "platform/table/NumberFormat.h"

#include <QDate>

#include <string_view>
#include <vector>

using velor::Amount;
using velor::data::AmountPair;
using velor::data::RunningBalances;
using velor::table::FieldAccess;
using velor::table::FieldType;
using velor::table::NoRecord;
using velor::table::RecordId;
using velor::table::RecordTable;
using velor::table::RowView;
namespace fld = velor::data::fld;

namespace {

const QString Margin = QStringLiteral("  ");

// The one-letter type code of a movement, 0 for anything else.
char16_t typeCode(const RecordTable& table, RecordId rec, int turField) {
    // Only a one-byte text yields a code, so an empty type or one whose letter takes more than one
    // byte in UTF-8 gives 0, and such a movement adds to neither side.
    const std::string_view tur = table.utf8(rec, turField);
    return tur.size() == 1 ? char16_t(tur[0]) : 0;
}

// Which movement types add to which side of a running balance.
struct Sides {
    // The movement type letters counted on the plus side, matched against the row's code with
    // IsOneOf.
    std::u16string_view plus;  // debit, or income
    std::u16string_view minus; // credit, or expense
    // The amount field added to the plus total for a plus-side type.
    int plusField;
    // The amount field added to the minus total for a minus-side type.
    int minusField;
};

// Pairs the ledger's type letters from SidesOf with the two amount fields that the balance passes
// sum.
constexpr Sides sidesOf(velor::Ledger ledger, int plusField, int minusField) {
    const velor::LedgerSides s = velor::SidesOf(ledger);
    return {s.plus, s.minus, plusField, minusField};
}

// An account movement adds BORC to the plus side and ALACAK to the minus side; cash and bank
// movements use GELIR and GIDER instead.
constexpr Sides CariSides = sidesOf(velor::Ledger::Cari, fld::Cari::BORC, fld::Cari::ALACAK);
constexpr Sides KasaSides =
    sidesOf(velor::Ledger::Kasa, fld::KasaBanka::GELIR, fld::KasaBanka::GIDER);
constexpr Sides BankaSides =
    sidesOf(velor::Ledger::Banka, fld::KasaBanka::GELIR, fld::KasaBanka::GIDER);

// Compared as a whole string with the table's current index names, so it must match them exactly
// to count as already in place.
const QString DateOrder = QStringLiteral("TARIH ASC, SAAT ASC");

// The balance passes read ID and TUR by the numbers of T_Kasa; T_Cari has them at the same.
static_assert(int(fld::Cari::ID) == int(fld::KasaBanka::ID) &&
              int(fld::Cari::TUR) == int(fld::KasaBanka::TUR));

// Balances are taken in date order over every loaded movement, whatever the filter shows.
const std::vector<RecordId>& inDateOrder(RecordTable& table) {
    // The order is set only when another one is in place, so repeated balance passes leave an
    // already ordered table alone.
    if (table.indexFieldNames() != DateOrder)
        table.setIndexFieldNames(DateOrder);
    return table.allRecords();
}

// Walks every record in date order, adds each movement's amount to plus or minus by its type
// letter, and stores plus − minus as the balance after that row. Example: opening 100 and 0, then
// an income of 50 and an expense of 30 give balances 150 and 120, and {150, 30} is returned. A row
// whose type is on neither side gets the previous balance.
AmountPair forward(RecordTable& table, RunningBalances& balances, const Sides& sides, Amount plus,
                   Amount minus) {
    const auto& records = inDateOrder(table);
    // Sized to the record count before positions are set.
    balances.reset(records.size());
    // Positions count from 1 in date order.
    std::size_t position = 1;
    for (const RecordId rec : records) {
        const char16_t code = typeCode(table, rec, fld::KasaBanka::TUR);
        if (velor::IsOneOf(code, sides.plus))
            plus += table.amount(rec, sides.plusField);
        else if (velor::IsOneOf(code, sides.minus))
            minus += table.amount(rec, sides.minusField);
        // Stored after the row's own amount is applied, so each balance includes its row.
        balances.set(position++, table.integer(rec, fld::KasaBanka::ID), plus - minus);
    }
    // Signalled once, after every balance is stored; the XBAKIYE calculations read these balances.
    table.notifyValuesChanged();
    return {plus, minus};
}

// Walks from the last record back, starting at the closing totals, and records each balance before
// taking that row's amount off, so each row gets the same balance that forward() would give it.
// Example: closing 150 and 30, with an income of 50 then an expense of 30, store 120 for the last
// row, then 150 for the first, and return {100, 0}, the totals before the first movement.
AmountPair backward(RecordTable& table, RunningBalances& balances, const Sides& sides, Amount plus,
                    Amount minus) {
    const auto& records = inDateOrder(table);
    balances.reset(records.size());
    // Starts at the record count and counts down with the iterator, so each row gets the same
    // position as in forward().
    std::size_t position = records.size();
    for (auto it = records.rbegin(); it != records.rend(); ++it, --position) {
        const RecordId rec = *it;
        // The balance after this row is the current total, before its own amount is taken off.
        balances.set(position, table.integer(rec, fld::KasaBanka::ID), plus - minus);
        const char16_t code = typeCode(table, rec, fld::KasaBanka::TUR);
        if (velor::IsOneOf(code, sides.plus))
            plus -= table.amount(rec, sides.plusField);
        else if (velor::IsOneOf(code, sides.minus))
            minus -= table.amount(rec, sides.minusField);
    }
    table.notifyValuesChanged();
    return {plus, minus};
}

// "3x12,50 Çay": quantity, unit price and description of an account movement.
QString quantityText(const RowView& row, int miktar, int bfiyat, int aciklama) {
    // The quantity's pattern has no forced digits, unlike the price's "##,##0.00".
    return velor::table::formatNumber(row.amount(miktar), u"##,###.###") + u'x' +
           velor::table::formatNumber(row.amount(bfiyat), u"##,##0.00") + u' ' + row.text(aciklama);
}

// "description > name", or the name alone.
QString withName(const QString& description, const QString& name) {
    return description.isEmpty() ? name : description + QStringLiteral(" > ") + name;
}

// Calculated fields hand amounts over as a double.
QVariant amountValue(Amount a) {
    return a.toDouble();
}

// "1.234,50 TL"; nothing for an empty amount.
RecordTable::DisplayFn amountWithCurrency(int field, int pbirim) {
    // Field numbers are captured by value, so the returned function depends on nothing outside it.
    return [field, pbirim](const RowView& row) -> QString {
        if (row.isNull(field))
            return {};
        return row.amount(field).toDisplay(2) + u' ' + row.text(pbirim);
    };
}

// The same, but only for amounts above 0.
RecordTable::DisplayFn positiveAmountWithCurrency(int field, int pbirim) {
    return [field, pbirim](const RowView& row) -> QString {
        const Amount a = row.amount(field);
        // A null, zero or negative amount shows blank. Example: a report row with only ALACAK set
        // has BORC 0, so its BORC cell stays empty.
        if (row.isNull(field) || a <= Amount())
            return {};
        return a.toDisplay(2) + u' ' + row.text(pbirim);
    };
}

// Grid cells keep a left margin of two blanks.
void withMargin(RecordTable& table, std::initializer_list<int> fields) {
    // Each field gets its own function, which shows the field's own text after the margin.
    for (const int field : fields)
        table.setDisplayText(
            field, [field](const RowView& row) -> QString { return Margin + row.text(field); });
}

// ---- picker copies ----

enum class Copy { Always, NotEmpty, AboveZero };

// A field number in the full card table, the matching number in its picker copy, and when to copy.
struct CopiedField {
    int from;
    int to;
    Copy rule = Copy::Always;
};

// The field type comes from the full table's definition, and it picks the setter used on the copy.
void copyValue(FieldType type, FieldAccess from, FieldAccess to, Copy rule) {
    // NotEmpty leaves the copy's value as it was when the source is null.
    if (rule == Copy::NotEmpty && from.isNull())
        return;
    // AboveZero leaves the copy's value as it was for 0 or below. Example: a reminder saved with
    // TAKSIT 0 keeps whatever TAKSIT its copy had.
    if (rule == Copy::AboveZero && from.asInteger() <= 0)
        return;
    // Under the other rules, a null source clears the copy's field so that an emptied value does
    // not linger there.
    if (from.isNull()) {
        to.clear();
        return;
    }
    switch (type) {
    case FieldType::Integer:
        to.setInteger(from.asInteger());
        break;
    case FieldType::Amount:
        to.setAmount(from.asAmount());
        break;
    case FieldType::Float:
        to.setFloat(from.asFloat());
        break;
    case FieldType::Date:
        to.setDate(from.asDate());
        break;
    case FieldType::Time:
        to.setTime(from.asTime());
        break;
    case FieldType::DateTime:
        to.setDateTime(from.asDateTime());
        break;
    case FieldType::Blob:
        to.setBlob(from.asBlob());
        break;
    case FieldType::Text:
    case FieldType::Memo:
        to.setString(from.asString());
        break;
    }
}

// Keeps the rest of the table's current bookmark and replaces only its record before moving; false
// when the move fails.
bool gotoRecord(RecordTable& table, RecordId rec) {
    velor::table::Bookmark mark = table.bookmark();
    mark.record = rec;
    return table.gotoBookmark(mark);
}

// Runs before a row of a full table is posted: the copy's row with the same ID follows it.
void syncCopy(RecordTable& full, RecordTable& copy, const velor::data::IdIndex& index,
              const std::vector<CopiedField>& fields) {
    constexpr int IdField = 0; // ID is the first field of every full table and its copy
    const int id = full.field(IdField).asInteger();
    bool found = false;
    // Only an edit looks for an existing copy row; an inserted card always appends one.
    if (full.state() == RecordTable::State::Edit) {
        // The copy's filter is switched off so that a row it hides can still be reached; the
        // filter is not switched back on here.
        copy.setFiltered(false);
        const RecordId rec = index.find(id);
        // The row counts as found only when the index knows the ID and the copy can move to that
        // record. The index may belong to the full table, so this relies on the shared record ids.
        found = rec != NoRecord && gotoRecord(copy, rec);
    }
    // An edited card missing from its copy gets its row back rather than overwriting another.
    if (found) {
        copy.edit();
    } else {
        copy.append();
        // ID is not among the copied fields, so an appended row takes it here.
        copy.field(IdField).setInteger(id);
    }
    for (const CopiedField& f : fields)
        copyValue(full.fieldDef(f.from).type, full.field(f.from), copy.field(f.to), f.rule);
    // Posted inside the full table's before-post hook, so the copy holds the new values by the
    // time the card's own row is posted.
    copy.post();
}

// The same lookup as syncCopy; a card with no row in the copy is deleted without touching the
// copy.
void deleteFromCopy(RecordTable& full, RecordTable& copy, const velor::data::IdIndex& index) {
    constexpr int IdField = 0;
    copy.setFiltered(false);
    const RecordId rec = index.find(full.field(IdField).asInteger());
    if (rec != NoRecord && gotoRecord(copy, rec))
        copy.deleteRecord();
}

// A card table's hooks that keep its picker copy in step: posts and deletions.
void keepCopyInStep(RecordTable& full, RecordTable& copy, const velor::data::IdIndex& index,
                    const std::vector<CopiedField>& fields) {
    // The hooks capture the copy, the index and the field list by reference, so all three must
    // live as long as the full table's hooks do. The field lists are static, and the copy and
    // index are members of TDM.
    full.setBeforePost(
        [&copy, &index, &fields](RecordTable& t) { syncCopy(t, copy, index, fields); });
    full.setBeforeDelete([&copy, &index](RecordTable& t) { deleteFromCopy(t, copy, index); });
}

// The reminder fields the calculations read; X_Hatirlatma lacks GSM, so its numbers differ.
struct ReminderFields {
    // Field numbers in the order the calculations use them; the x-fields are the calculated ones.
    int durum, vade, tur, taksit, taksitTop, todid;
    int xtur, xtaksit, xdurum, xgun;
};

// One layout serves both tables, so attachReminderCalculations runs unchanged with either set of
// numbers.
constexpr ReminderFields FullReminder{fld::Hatirlatma::DURUM,     fld::Hatirlatma::VADE,
                                      fld::Hatirlatma::TUR,       fld::Hatirlatma::TAKSIT,
                                      fld::Hatirlatma::TAKSITTOP, fld::Hatirlatma::TODID,
                                      fld::Hatirlatma::XTUR,      fld::Hatirlatma::XTAKSIT,
                                      fld::Hatirlatma::XDURUM,    fld::Hatirlatma::XGUN};
constexpr ReminderFields CopyReminder{fld::XHatirlatma::DURUM,     fld::XHatirlatma::VADE,
                                      fld::XHatirlatma::TUR,       fld::XHatirlatma::TAKSIT,
                                      fld::XHatirlatma::TAKSITTOP, fld::XHatirlatma::TODID,
                                      fld::XHatirlatma::XTUR,      fld::XHatirlatma::XTAKSIT,
                                      fld::XHatirlatma::XDURUM,    fld::XHatirlatma::XGUN};

void attachReminderCalculations(RecordTable& table, const ReminderFields& f) {
    // Days are counted only for reminders still waiting: active and not settled.
    auto waiting = [f](const RowView& row) {
        return row.integer(f.durum) == 1 && row.integer(f.todid) == 0 && !row.isNull(f.vade);
    };
    table.setCalculation(
        f.xtur, [f](const RowView& row) -> QVariant { return ReminderTypeText(row.text(f.tur)); });
    table.setCalculation(f.xtaksit, [f](const RowView& row) -> QVariant {
        // A TAKSIT of 0 or below shows blank; TAKSIT 3 with TAKSITTOP 12 shows "3 / 12".
        if (row.integer(f.taksit) <= 0)
            return QString();
        return QString(QString::number(row.integer(f.taksit)) + QStringLiteral(" / ") +
                       QString::number(row.integer(f.taksitTop)));
    });
    // The checks run in order: inactive shows "Pasif" even when settled, settled shows
    // "Tamamlandı", an active reminder with no due date shows blank, and the rest show the days
    // left until VADE as of today.
    table.setCalculation(f.xdurum, [f, waiting](const RowView& row) -> QVariant {
        if (row.integer(f.durum) != 1)
            return QStringLiteral("Pasif");
        if (row.integer(f.todid) != 0)
            return QStringLiteral("Tamamlandı");
        if (!waiting(row))
            return QString();
        return DaysLeftText(velor::core::Today(), row.date(f.vade));
    });
    table.setCalculation(f.xgun, [waiting, f](const RowView& row) -> QVariant {
        if (!waiting(row))
            return {};
        // Negative once the due date has passed: VADE on the 7th read on the 10th gives −3.
        return int(velor::core::Today().daysTo(row.date(f.vade)));
    });
}

} // namespace

// ---------------------------------------------------------------- calculated fields

void TDM::attachCalculations() {
    {
        using namespace fld::Firma;
        // An inactive company shows "Pasif" even when it was handed over; an active one that was
        // not handed over shows blank.
        T_Firma.setCalculation(XDURUM, [](const RowView& row) -> QVariant {
            if (row.integer(DURUM) != 1)
                return QStringLiteral("Pasif");
            if (row.integer(DEVIR) != 0)
                return QStringLiteral("Devredildi");
            return QString();
        });
    }
    T_CariKart.setCalculation(fld::CariKart::XKATEGORI, [this](const RowView& row) -> QVariant {
        // Looks the category up through the index by KID; an unknown KID shows blank.
        const RecordId rec = m_categoryIndex.find(row.integer(fld::CariKart::KID));
        return rec == NoRecord ? QString() : T_Kategori.text(rec, fld::Kategori::KATEGORI);
    });

    {
        using namespace fld::Cari;
        T_Cari.setCalculation(XTUR, [](const RowView& row) -> QVariant {
            return TransactionTypeText(row.text(TUR));
        });
        T_Cari.setCalculation(XTUTAR, [](const RowView& row) -> QVariant {
            // Signed: debit minus credit, so a credit-only movement shows a negative amount.
            return amountValue(row.amount(BORC) - row.amount(ALACAK));
        });
        T_Cari.setCalculation(XBAKIYE, [this](const RowView& row) -> QVariant {
            // Blank until a balance pass has stored balances; after that, the balance is looked up
            // by the movement's ID.
            if (!CariBalances.exists())
                return {};
            return amountValue(CariBalanceOf(row.integer(ID)));
        });
        T_Cari.setCalculation(XACIKLAMA, [this](const RowView& row) -> QVariant {
            // With a positive MIKTAR and the movements panel showing, the quantity text is built
            // here. When the grid already has a Miktar column, the description alone is shown
            // instead. In every other case the cash box or bank name is added.
            if (row.amount(MIKTAR) > Amount() && CariMovementsShown) {
                if (CariMiktarColumnShown)
                    return row.text(ACIKLAMA);
                return quantityText(row, MIKTAR, BFIYAT, ACIKLAMA);
            }
            return cashOrBankText(row.integer(KID), row.integer(BID), row.text(ACIKLAMA));
        });
    }

    // The same four calculations go on both tables; only the balance store differs, and it is
    // captured as a pointer to the matching TDM member.
    for (RecordTable* table : {&T_Kasa, &T_Banka}) {
        using namespace fld::KasaBanka;
        const RunningBalances* balances = table == &T_Kasa ? &KasaBalances : &BankaBalances;
        table->setCalculation(XTUR, [](const RowView& row) -> QVariant {
            return TransactionTypeText(row.text(TUR));
        });
        table->setCalculation(XTUTAR, [](const RowView& row) -> QVariant {
            return amountValue(row.amount(GELIR) - row.amount(GIDER));
        });
        table->setCalculation(XBAKIYE, [balances](const RowView& row) -> QVariant {
            if (!balances->exists())
                return {};
            return amountValue(balances->balanceOf(row.integer(ID)));
        });
        table->setCalculation(XACIKLAMA, [this](const RowView& row) -> QVariant {
            const int cid = row.integer(CID);
            // An ID of 1 or above names an account, whose title comes from the picker copy
            // X_CariKart.
            if (cid >= 1)
                return withName(row.text(ACIKLAMA), CariTitleOf(cid));
            return row.text(ACIKLAMA);
        });
    }

    attachReminderCalculations(T_Hatirlatma, FullReminder);
    attachReminderCalculations(X_Hatirlatma, CopyReminder);

    {
        using namespace fld::RaporCari;
        T_RaporCari.setCalculation(XTUR, [](const RowView& row) -> QVariant {
            return TransactionTypeText(row.text(TUR));
        });
        // Unlike T_Cari, the report spells out the quantity whenever MIKTAR is positive, whatever
        // the panel settings.
        T_RaporCari.setCalculation(XACIKLAMA, [this](const RowView& row) -> QVariant {
            if (row.amount(MIKTAR) > Amount())
                return quantityText(row, MIKTAR, BFIYAT, ACIKLAMA);
            return cashOrBankText(row.integer(KID), row.integer(BID), row.text(ACIKLAMA));
        });
    }
}

// A cash box wins over a bank account: kid 2 with bid 5 adds only the cash box's name. When both
// are below 1, the description is left alone.
QString TDM::cashOrBankText(int kid, int bid, const QString& description) const {
    if (kid >= 1)
        return withName(description, KasaNameOf(kid));
    if (bid >= 1)
        return withName(description, BankaNameOf(bid));
    return description;
}

// ---------------------------------------------------------------- display texts

void TDM::attachDisplayTexts() {
    {
        using namespace fld::CariKart;
        // The card's own currency is shown after each total.
        for (const int f : {BORC, ALACAK, BAKIYE})
            T_CariKart.setDisplayText(f, amountWithCurrency(f, PBIRIM));
        withMargin(T_CariKart, {KOD, UNVAN});
        // The picker copies get the same margins as their cards.
        withMargin(X_CariKart, {fld::XCariKart::KOD, fld::XCariKart::UNVAN});
    }
    {
        using namespace fld::KasaKart;
        for (const int f : {GELIR, GIDER, BAKIYE})
            T_KasaKart.setDisplayText(f, amountWithCurrency(f, PBIRIM));
        withMargin(T_KasaKart, {KOD, KASAADI});
        withMargin(X_KasaKart, {fld::XKasaKart::KOD, fld::XKasaKart::KASAADI});
    }
    {
        using namespace fld::BankaKart;
        for (const int f : {GELIR, GIDER, BAKIYE})
            T_BankaKart.setDisplayText(f, amountWithCurrency(f, PBIRIM));
        withMargin(T_BankaKart, {KOD, BANKAADI});
        withMargin(X_BankaKart, {fld::XBankaKart::KOD, fld::XBankaKart::BANKAADI});
    }
    withMargin(T_Cari, {fld::Cari::TARIH, fld::Cari::XACIKLAMA});
    withMargin(T_Kasa, {fld::KasaBanka::TARIH, fld::KasaBanka::XACIKLAMA});
    withMargin(T_Banka, {fld::KasaBanka::TARIH, fld::KasaBanka::XACIKLAMA});
    {
        using namespace fld::Hatirlatma;
        T_Hatirlatma.setDisplayText(TUTAR, amountWithCurrency(TUTAR, PBIRIM));
        withMargin(T_Hatirlatma, {VADE, UNVAN});
    }
    {
        using namespace fld::XHatirlatma;
        X_Hatirlatma.setDisplayText(TUTAR, amountWithCurrency(TUTAR, PBIRIM));
        withMargin(X_Hatirlatma, {VADE, ACIKLAMA});
    }
    {
        using namespace fld::RaporCari;
        // On the report, only positive amounts show, so a row shows just the side it belongs to.
        for (const int f : {BORC, ALACAK, BFIYAT})
            T_RaporCari.setDisplayText(f, positiveAmountWithCurrency(f, PBIRIM));
        withMargin(T_RaporCari, {TARIH, UNVAN});
    }
}

// ---------------------------------------------------------------- picker copies

void TDM::attachPickerCopies() {
    {
        namespace F = fld::CariKart;
        namespace X = fld::XCariKart;
        // Static, because the hooks keep references to the list after this function returns.
        // STARIH is copied only when set, so an empty start date on the card keeps the copy's
        // value.
        static const std::vector<CopiedField> fields{
            {F::DURUM, X::DURUM},     {F::KID, X::KID},
            {F::PBIRIM, X::PBIRIM},   {F::KOD, X::KOD},
            {F::OKOD, X::OKOD},       {F::UNVAN, X::UNVAN},
            {F::YETKILI, X::YETKILI}, {F::GSM, X::GSM},
            {F::RENK, X::RENK},       {F::STARIH, X::STARIH, Copy::NotEmpty},
            {F::BAKIYE, X::BAKIYE}};
        keepCopyInStep(T_CariKart, X_CariKart, m_cariCardIndex, fields);
    }
    {
        namespace F = fld::KasaKart;
        namespace X = fld::XKasaKart;
        static const std::vector<CopiedField> fields{
            {F::DURUM, X::DURUM},  {F::PBIRIM, X::PBIRIM},   {F::KOD, X::KOD},
            {F::OKOD, X::OKOD},    {F::KASAADI, X::KASAADI}, {F::RENK, X::RENK},
            {F::BAKIYE, X::BAKIYE}};
        keepCopyInStep(T_KasaKart, X_KasaKart, m_kasaCardIndex, fields);
    }
    {
        namespace F = fld::BankaKart;
        namespace X = fld::XBankaKart;
        static const std::vector<CopiedField> fields{
            {F::DURUM, X::DURUM}, {F::PBIRIM, X::PBIRIM},     {F::KOD, X::KOD},
            {F::OKOD, X::OKOD},   {F::BANKAADI, X::BANKAADI}, {F::HESAPADI, X::HESAPADI},
            {F::IBAN, X::IBAN},   {F::RENK, X::RENK},         {F::BAKIYE, X::BAKIYE}};
        keepCopyInStep(T_BankaKart, X_BankaKart, m_bankaCardIndex, fields);
    }
    {
        // Whoever deletes a reminder removes its copy too; there is no delete hook.
        namespace F = fld::Hatirlatma;
        namespace X = fld::XHatirlatma;
        // An empty UNVAN keeps the copy's title, and instalment numbers of 0 or below keep the
        // copy's numbers.
        static const std::vector<CopiedField> fields{{F::CID, X::CID},
                                                     {F::DURUM, X::DURUM},
                                                     {F::TARIH, X::TARIH},
                                                     {F::SAAT, X::SAAT},
                                                     {F::VADE, X::VADE},
                                                     {F::TUR, X::TUR},
                                                     {F::ACIKLAMA, X::ACIKLAMA},
                                                     {F::UNVAN, X::UNVAN, Copy::NotEmpty},
                                                     {F::TUTAR, X::TUTAR},
                                                     {F::RENK, X::RENK},
                                                     {F::TAKSIT, X::TAKSIT, Copy::AboveZero},
                                                     {F::TAKSITTOP, X::TAKSITTOP, Copy::AboveZero},
                                                     {F::TAKSITID, X::TAKSITID},
                                                     {F::CARIDID, X::CARIDID},
                                                     {F::TODID, X::TODID},
                                                     {F::PBIRIM, X::PBIRIM}};
        // The index used here is built over X_Hatirlatma itself.
        T_Hatirlatma.setBeforePost(
            [this](RecordTable& t) { syncCopy(t, X_Hatirlatma, m_reminderIndex, fields); });
    }
}

// ---------------------------------------------------------------- running balances

AmountPair TDM::ComputeCariBalances() {
    // Account balances always start from zero.
    return forward(T_Cari, CariBalances, CariSides, Amount(), Amount());
}

AmountPair TDM::ComputeKasaBalances(Amount openingIncome, Amount openingExpense) {
    // The opening totals are carried into the first row's balance.
    return forward(T_Kasa, KasaBalances, KasaSides, openingIncome, openingExpense);
}

AmountPair TDM::ComputeKasaBalancesBackward(Amount closingIncome, Amount closingExpense) {
    // Returns the totals before the first loaded movement, found by working back from the closing
    // ones.
    return backward(T_Kasa, KasaBalances, KasaSides, closingIncome, closingExpense);
}

AmountPair TDM::ComputeBankaBalances(Amount openingIncome, Amount openingExpense) {
    return forward(T_Banka, BankaBalances, BankaSides, openingIncome, openingExpense);
}

AmountPair TDM::ComputeBankaBalancesBackward(Amount closingIncome, Amount closingExpense) {
    return backward(T_Banka, BankaBalances, BankaSides, closingIncome, closingExpense);
}

Amount TDM::CariBalanceOf(int movementId) const {
    return CariBalances.balanceOf(movementId);
}

Amount TDM::KasaBalanceOf(int movementId) const {
    return KasaBalances.balanceOf(movementId);
}

Amount TDM::BankaBalanceOf(int movementId) const {
    return BankaBalances.balanceOf(movementId);
}

// ---------------------------------------------------------------- name look-ups

QString TDM::CariTitleOf(int cardId) const {
    // The index is built over T_CariKart, and its record is read in X_CariKart, which relies on
    // the two tables sharing record ids; the copy's filter plays no part.
    const RecordId rec = m_cariCardIndex.find(cardId);
    return rec == NoRecord ? QString() : X_CariKart.text(rec, fld::XCariKart::UNVAN);
}

QString TDM::KasaNameOf(int cardId) const {
    const RecordId rec = m_kasaCardIndex.find(cardId);
    return rec == NoRecord ? QString() : X_KasaKart.text(rec, fld::XKasaKart::KASAADI);
}

QString TDM::BankaNameOf(int cardId) const {
    const RecordId rec = m_bankaCardIndex.find(cardId);
    return rec == NoRecord ? QString() : X_BankaKart.text(rec, fld::XBankaKart::BANKAADI);
}
