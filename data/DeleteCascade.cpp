/*
 * Applies a deletion the service confirmed to the loaded record tables: it removes the row and the
 * rows that hung on it, writes new totals read from the reply, and re-opens or removes reminders
 * tied to deleted movements. Each Apply function fills a DeleteEffects as it goes and returns it.
 * The helpers first gather record ids with recordsWhere, then change them through onRecords, which
 * moves the cursor onto each one. Reminder changes touch both T_Hatirlatma and X_Hatirlatma and
 * collect the affected accounts. updateReminderFlags then recomputes each account's HATIRLATMA
 * mark from the copy through HasOpenReminder.
 */
#include "data/DeleteCascade.h"

#include "core/CommonUtils.h"
#include "data/CardTotals.h"
#include "data/DataModule.h"
#include "data/Tables.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <vector>

namespace velor::data {

using velor::Amount;
using velor::table::NoRecord;
using velor::table::RecordId;
using velor::table::RecordTable;

namespace {

// Runs `change` on each record with the cursor on it, the filter off and the grids quiet, then
// puts the filter and the cursor back (the first row when the current record went).
void onRecords(RecordTable& table, const std::vector<RecordId>& records,
               const std::function<void(RecordTable&)>& change) {
    // An empty list returns before the state is saved, so the table and its controls stay
    // untouched.
    if (records.empty())
        return;
    const velor::table::TableState state = table.saveState();
    table.disableControls();
    // With the filter off, records the current filter hides can still be reached; restoreState
    // brings the filter back.
    table.setFiltered(false);
    for (const RecordId rec : records) {
        // A record already gone, for example deleted earlier in this loop, is skipped rather than
        // positioned on.
        if (!table.contains(rec))
            continue;
        // rowOf counts from 0 and setRecNo from 1, so a record at row 0 is reached as RecNo 1.
        table.setRecNo(table.rowOf(rec) + 1);
        change(table);
    }
    table.restoreState(state);
    table.enableControls();
}

std::vector<RecordId> recordsWhere(const RecordTable& table,
                                   const std::function<bool(RecordId)>& match) {
    // Ids are collected before any change, so deleting them later cannot disturb this walk over
    // allRecords.
    std::vector<RecordId> out;
    for (const RecordId rec : table.allRecords()) {
        if (match(rec))
            out.push_back(rec);
    }
    return out;
}

// Deletes the records and returns how many went.
int removeRecords(RecordTable& table, const std::vector<RecordId>& records) {
    int removed = 0;
    onRecords(table, records, [&removed](RecordTable& t) {
        t.deleteRecord();
        ++removed;
    });
    return removed;
}

int removeWhere(RecordTable& table, const std::function<bool(RecordId)>& match) {
    return removeRecords(table, recordsWhere(table, match));
}

int removeById(RecordTable& table, int idField, int id) {
    // Every record carrying the id goes, so the count returned can exceed one.
    return removeWhere(table, [&](RecordId rec) { return table.integer(rec, idField) == id; });
}

void editRecord(RecordTable& table, RecordId rec, const std::function<void(RecordTable&)>& set) {
    // A record of NoRecord does nothing. Otherwise the edit is posted through onRecords, which
    // puts back the filter and cursor.
    if (rec == NoRecord)
        return;
    onRecords(table, {rec}, [&set](RecordTable& t) {
        t.edit();
        set(t);
        t.post();
    });
}

// "id,income,expense" entries joined by ";"; malformed entries are passed over.
bool applyTotalsList(const QString& list, const std::function<bool(int, Amount, Amount)>& set) {
    bool any = false;
    // Example: "3,100,25;x,1,2" passes id 3 to set when both of its amounts read, and skips the
    // second entry because "x" is not an integer.
    for (const QString& entry : SplitByChar(list, u';')) {
        const QStringList parts = SplitByChar(entry, u',');
        if (parts.size() != 3)
            continue;
        bool ok = false;
        const int id = parts[0].trimmed().toInt(&ok);
        const std::optional<Amount> income = AmountOf(parts[1]);
        const std::optional<Amount> expense = AmountOf(parts[2]);
        // set runs before the OR, so every valid entry is applied even after an earlier one
        // returned true.
        if (ok && id > 0 && income && expense)
            any = set(id, *income, *expense) || any;
    }
    return any;
}

void removeNote(TDM& dm, int recordId, const char* kind) {
    namespace N = fld::Notlar;
    const QString dep = QString::fromLatin1(kind);
    // A note must match both DEPID and the kind text, so the same number under another kind is
    // kept.
    removeWhere(dm.T_Notlar, [&](RecordId rec) {
        return dm.T_Notlar.integer(rec, N::DEPID) == recordId &&
               dm.T_Notlar.text(rec, N::DEP) == dep;
    });
}

// The reminder fields this file reads, in the full table and in its copy (which lacks GSM).
struct ReminderFields {
    int id, cid, durum, taksitid, caridid, todid;
};
constexpr ReminderFields FullReminder{fld::Hatirlatma::ID,      fld::Hatirlatma::CID,
                                      fld::Hatirlatma::DURUM,   fld::Hatirlatma::TAKSITID,
                                      fld::Hatirlatma::CARIDID, fld::Hatirlatma::TODID};
constexpr ReminderFields CopyReminder{fld::XHatirlatma::ID,      fld::XHatirlatma::CID,
                                      fld::XHatirlatma::DURUM,   fld::XHatirlatma::TAKSITID,
                                      fld::XHatirlatma::CARIDID, fld::XHatirlatma::TODID};

using ReminderMatch = std::function<bool(const RecordTable&, RecordId, const ReminderFields&)>;

// The copy follows the reminder table on posts only; deletions take both rows.
void removeReminders(TDM& dm, const ReminderMatch& match, DeleteEffects& effects) {
    int removed = 0;
    // The full table is handled first, then the copy, each with its own field numbers.
    for (const bool full : {true, false}) {
        RecordTable& table = full ? dm.T_Hatirlatma : dm.X_Hatirlatma;
        const ReminderFields& f = full ? FullReminder : CopyReminder;
        const std::vector<RecordId> gone =
            recordsWhere(table, [&](RecordId rec) { return match(table, rec, f); });
        // The accounts are read before removal, while the rows still exist.
        for (const RecordId rec : gone)
            effects.accounts.insert(table.integer(rec, f.cid));
        const int n = removeRecords(table, gone);
        // Only the full table's count lowers ReminderCount, so a reminder in both tables counts
        // once. For example, two removed from each with ReminderCount 5 leaves 3.
        if (full)
            removed = n;
        effects.reminders = effects.reminders || n > 0;
    }
    dm.ReminderCount = std::max(0, dm.ReminderCount - removed);
}

// The account cards' reminder marks after their reminders changed.
void updateReminderFlags(TDM& dm, const DeleteEffects& effects) {
    // RefreshReminderFlag skips ids of 0 or below and cards that are not loaded.
    for (const int cardId : effects.accounts)
        RefreshReminderFlag(dm, cardId);
}

} // namespace

bool HasOpenReminder(const TDM& dm, int cardId) {
    // The copy is read: a reminder is open when its DURUM is 1 and its TODID is 0.
    const RecordTable& r = dm.X_Hatirlatma;
    const ReminderFields& f = CopyReminder;
    for (const RecordId rec : r.allRecords()) {
        if (r.integer(rec, f.cid) == cardId && r.integer(rec, f.durum) == 1 &&
            r.integer(rec, f.todid) == 0)
            return true;
    }
    return false;
}

void RefreshReminderFlag(TDM& dm, int cardId) {
    namespace K = fld::CariKart;
    const RecordId rec = dm.CariCardRecord(cardId);
    // The lookup runs before the id check; a non-positive id or an unloaded card leaves everything
    // as it is.
    if (cardId <= 0 || rec == NoRecord)
        return;
    const int flag = HasOpenReminder(dm, cardId) ? 1 : 0;
    // The card is written only when its mark differs, so an unchanged card gets no edit or post.
    if (dm.T_CariKart.integer(rec, K::HATIRLATMA) != flag)
        editRecord(dm.T_CariKart, rec,
                   [flag](RecordTable& t) { t.field(K::HATIRLATMA).setInteger(flag); });
}

namespace {

// Loaded movements of an account, a cash box or a bank account (by the id field given).
bool removeMovementsWhere(RecordTable& table, int field, int id) {
    // An id of 0 or below short-circuits, so nothing is removed and the result is false.
    return id > 0 &&
           removeWhere(table, [&](RecordId rec) { return table.integer(rec, field) == id; }) > 0;
}

// The reminders the deleted movements settled wait again; those entered with them are gone.
void followDeletedMovements(TDM& dm, const std::set<int>& ids, DeleteEffects& effects) {
    if (ids.empty())
        return;
    for (const bool full : {true, false}) {
        RecordTable& table = full ? dm.T_Hatirlatma : dm.X_Hatirlatma;
        const ReminderFields& f = full ? FullReminder : CopyReminder;
        // These are the reminders whose TODID names one of the deleted movements.
        const std::vector<RecordId> settled = recordsWhere(
            table, [&](RecordId rec) { return ids.count(table.integer(rec, f.todid)) > 0; });
        for (const RecordId rec : settled)
            effects.accounts.insert(table.integer(rec, f.cid));
        onRecords(table, settled, [&f](RecordTable& t) {
            t.edit();
            // A TODID of 0 makes HasOpenReminder count the reminder as waiting again.
            t.field(f.todid).setInteger(0);
            t.post();
        });
        effects.reminders = effects.reminders || !settled.empty();
    }
    // Reopening comes first, then the reminders whose CARIDID names a deleted movement leave both
    // tables. A reminder both settled and entered by the movement therefore ends up removed.
    removeReminders(
        dm,
        [&ids](const RecordTable& t, RecordId rec, const ReminderFields& f) {
            return ids.count(t.integer(rec, f.caridid)) > 0;
        },
        effects);
    // Flags are refreshed last, once both changes are in place.
    updateReminderFlags(dm, effects);
}

// An account's totals and last movement date after a deletion; false when it is not loaded.
bool writeAccountTotals(TDM& dm, int cardId, Amount debit, Amount credit, qint64 starih) {
    namespace K = fld::CariKart;
    const RecordId rec = dm.CariCardRecord(cardId);
    if (rec == NoRecord)
        return false;
    editRecord(dm.T_CariKart, rec, [&](RecordTable& t) {
        // No movement left: the account has no last movement date any more.
        if (starih > 0)
            t.field(K::STARIH).setDate(FromUnixSeconds(starih).date());
        else
            t.field(K::STARIH).clear();
        t.field(K::BORC).setAmount(debit);
        t.field(K::ALACAK).setAmount(credit);
        // For example, a debit of 150 and a credit of 40 give a BAKIYE of 110.
        t.field(K::BAKIYE).setAmount(debit - credit);
    });
    return true;
}

void setAccountTotals(TDM& dm, int cardId, const QString& reply, DeleteEffects& effects) {
    const std::optional<Amount> debit = AmountOf(ReplyValue(reply, QStringLiteral("cari_borc")));
    const std::optional<Amount> credit = AmountOf(ReplyValue(reply, QStringLiteral("cari_alacak")));
    const qint64 starih = ReplyValue(reply, QStringLiteral("cari_starih")).trimmed().toLongLong();
    // The account enters effects only when both amounts read and its card is loaded.
    if (debit && credit && writeAccountTotals(dm, cardId, *debit, *credit, starih))
        effects.accounts.insert(cardId);
}

void setCashTotalsFromReply(TDM& dm, const DeletedMovement& m, const QString& reply,
                            DeleteEffects& effects) {
    // Cash and bank totals are each written only when the movement named that card and the reply
    // carries both of its amounts.
    if (m.kid > 0) {
        if (const auto t =
                ReplyAmounts(reply, QStringLiteral("kasa_gelir"), QStringLiteral("kasa_gider")))
            effects.cashCards = SetCashCardTotals(dm, false, m.kid, t->first, t->second);
    }
    if (m.bid > 0) {
        if (const auto t =
                ReplyAmounts(reply, QStringLiteral("banka_gelir"), QStringLiteral("banka_gider")))
            effects.bankCards = SetCashCardTotals(dm, true, m.bid, t->first, t->second);
    }
}

} // namespace

bool CariCardReplyAccepted(const QString& reply) {
    return reply.trimmed().startsWith(QStringLiteral("OK"));
}

bool MovementReplyAccepted(const QString& reply) {
    // The movement reply is read as key=value through ReplyValue, while the card replies are
    // accepted by their "OK" prefix.
    return ReplyValue(reply, QStringLiteral("res")).trimmed() == QStringLiteral("OK");
}

DeleteEffects ApplyCariCardDeleted(TDM& dm, int cardId, const QString& reply) {
    DeleteEffects effects;
    // Part 0 is "OK", part 1 holds cash totals and part 2 bank totals. value() yields an empty
    // string for a missing part, so applyTotalsList then applies nothing.
    const QStringList parts = SplitByChar(reply.trimmed(), u'#');
    for (const bool bank : {false, true}) {
        (bank ? effects.bankCards : effects.cashCards) =
            applyTotalsList(parts.value(bank ? 2 : 1), [&dm, bank](int id, Amount in, Amount out) {
                return SetCashCardTotals(dm, bank, id, in, out);
            });
    }
    // All of the card's reminders go, matched by CID.
    removeReminders(
        dm,
        [cardId](const RecordTable& t, RecordId rec, const ReminderFields& f) {
            return t.integer(rec, f.cid) == cardId;
        },
        effects);
    // The account's cash and bank movements went with it.
    namespace M = fld::KasaBanka;
    effects.cashMovements = removeMovementsWhere(dm.T_Kasa, M::CID, cardId);
    effects.bankMovements = removeMovementsWhere(dm.T_Banka, M::CID, cardId);
    removeNote(dm, cardId, "CK");
    // CariCardCount drops only when a row actually went, and never below 0.
    if (removeById(dm.T_CariKart, fld::CariKart::ID, cardId) > 0)
        dm.CariCardCount = std::max(0, dm.CariCardCount - 1);
    // The deleted card itself is taken out of accounts, although removeReminders may have added
    // it.
    effects.accounts.erase(cardId);
    return effects;
}

bool CashCardReplyAccepted(const QString& reply) {
    return reply.trimmed().startsWith(QStringLiteral("OK"));
}

DeleteEffects ApplyCashCardDeleted(TDM& dm, int cardId, bool bank, const QString& reply) {
    DeleteEffects effects;
    const QStringList parts = SplitByChar(reply.trimmed(), u'#');
    // Each entry is "id,debit,credit,starih". All fields are converted first, and the size check
    // discards entries with any other count.
    for (const QString& entry : SplitByChar(parts.value(1), u';')) {
        const QStringList v = SplitByChar(entry, u',');
        bool ok = false;
        const int id = v.value(0).trimmed().toInt(&ok);
        const std::optional<Amount> debit = AmountOf(v.value(1));
        const std::optional<Amount> credit = AmountOf(v.value(2));
        if (v.size() == 4 && ok && debit && credit &&
            writeAccountTotals(dm, id, *debit, *credit, v.value(3).trimmed().toLongLong()))
            effects.accounts.insert(id);
    }
    std::set<int> movements;
    // Movement ids come from part 2. Unreadable ids become 0 and are dropped along with negative
    // ones.
    for (const QString& entry : SplitByChar(parts.value(2), u';'))
        if (const int id = entry.trimmed().toInt(); id > 0)
            movements.insert(id);
    followDeletedMovements(dm, movements, effects);
    // The card's movements against the open account leave its loaded list.
    const int field = bank ? fld::Cari::BID : fld::Cari::KID;
    const int gone = removeWhere(
        dm.T_Cari, [&](RecordId rec) { return dm.T_Cari.integer(rec, field) == cardId; });
    if (gone > 0) {
        dm.CariMovementCount = std::max(0, dm.CariMovementCount - gone);
        effects.accountMovements = true;
    }
    removeNote(dm, cardId, bank ? "BK" : "KK");
    if (bank) {
        if (removeById(dm.T_BankaKart, fld::BankaKart::ID, cardId) > 0)
            dm.BankaCardCount = std::max(0, dm.BankaCardCount - 1);
        // The flag is set even when the card was not loaded, since the card list must still
        // refresh.
        effects.bankCards = true;
    } else {
        if (removeById(dm.T_KasaKart, fld::KasaKart::ID, cardId) > 0)
            dm.KasaCardCount = std::max(0, dm.KasaCardCount - 1);
        effects.cashCards = true;
    }
    return effects;
}

DeleteEffects ApplyMovementDeleted(TDM& dm, const DeletedMovement& m, const QString& reply) {
    DeleteEffects effects;
    // Account totals are written only when the movement named an account.
    if (m.cid > 0)
        setAccountTotals(dm, m.cid, reply, effects);
    setCashTotalsFromReply(dm, m, reply, effects);

    // The single movement is handled as a set of one, so its reminders follow it as they do for a
    // deleted card.
    followDeletedMovements(dm, {m.id}, effects);

    removeNote(dm, m.id, "DH");
    // The same movement may show in more than one loaded list (a cash collection in the cash
    // box's and in the account's movements).
    if (removeById(dm.T_Cari, fld::Cari::ID, m.id) > 0) {
        dm.CariMovementCount = std::max(0, dm.CariMovementCount - 1);
        effects.accountMovements = true;
    }
    // The id is removed from the cash and bank lists too; each flag reports whether that list lost
    // a row.
    effects.cashMovements = removeById(dm.T_Kasa, fld::KasaBanka::ID, m.id) > 0;
    effects.bankMovements = removeById(dm.T_Banka, fld::KasaBanka::ID, m.id) > 0;
    // An id of 0, which reminders without an account can add, is dropped so the screens get real
    // accounts only.
    effects.accounts.erase(0);
    return effects;
}

DeleteEffects ApplyReminderDeleted(TDM& dm, int number, bool series) {
    DeleteEffects effects;
    removeReminders(
        dm,
        [number, series](const RecordTable& t, RecordId rec, const ReminderFields& f) {
            // Without series only the reminder itself matches. With series, every reminder whose
            // TAKSITID equals number matches as well.
            return t.integer(rec, f.id) == number ||
                   (series && t.integer(rec, f.taksitid) == number);
        },
        effects);
    updateReminderFlags(dm, effects);
    effects.accounts.erase(0);
    return effects;
}

void ApplyCategoryDeleted(TDM& dm, int categoryId) {
    // The number removed is not used; an unloaded category changes nothing.
    removeById(dm.T_Kategori, fld::Kategori::ID, categoryId);
}

void ApplyCompanyDeleted(TDM& dm, int companyId) {
    removeById(dm.T_Firma, fld::Firma::ID, companyId);
}

} // namespace velor::data
