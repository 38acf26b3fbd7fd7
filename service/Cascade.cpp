/*
 * Deletes records together with what hangs on them, inside the caller's transaction. Movements are
 * removed one at a time through DeleteMovementWithLinks, which drops the movement's note and
 * reminders and then hands it to the ledger's DeleteMovement, so totals follow. A card deletion
 * first gathers its movement ids, deletes those movements, then removes the card's note and
 * finally the card row. Only the account deletion reports which cash boxes and bank accounts lost
 * movements.
 */
#include "service/Cascade.h"

#include "service/Database.h"
#include "service/Ledger.h"

#include <algorithm>

namespace velor::service {

namespace {

// All ids are collected and the statement is finished before any movement is deleted.
std::vector<std::int64_t> movementIds(Database& db, const char* sql, std::int64_t cardId) {
    std::vector<std::int64_t> ids;
    Statement st = db.prepare(sql);
    st.bind(1, cardId);
    while (st.next())
        ids.push_back(st.integer(0));
    return ids;
}

void deleteCardNote(Database& db, std::int64_t companyId, const char* dep, std::int64_t id) {
    db.prepare("DELETE FROM note WHERE company_id = ? AND dep = ? AND depid = ?")
        .bind(1, companyId)
        .bind(2, QString::fromLatin1(dep))
        .bind(3, id)
        .run();
}

// Ids of zero or less, such as a movement naming no cash box or bank, are skipped, and an id
// already listed is not added twice.
void addOnce(std::vector<std::int64_t>& list, std::int64_t id) {
    if (id > 0 && std::find(list.begin(), list.end(), id) == list.end())
        list.push_back(id);
}

// Deletes the movements one by one through the ledger: each keeps the totals of every card it
// named exact, whichever card the deletion started from.
TouchedCards deleteMovements(Database& db, std::int64_t companyId,
                             const std::vector<std::int64_t>& ids) {
    TouchedCards touched;
    for (const std::int64_t id : ids) {
        const auto m = LoadMovement(db, companyId, id);
        // A movement that is not found for this company is skipped.
        if (!m)
            continue;
        addOnce(touched.kasa, m->kid);
        addOnce(touched.banka, m->bid);
        DeleteMovementWithLinks(db, *m);
    }
    // Sorted, so callers get each list in ascending order.
    std::sort(touched.kasa.begin(), touched.kasa.end());
    std::sort(touched.banka.begin(), touched.banka.end());
    return touched;
}

// A cash box or bank account: its movements, its note, then the card.
void deleteCashCard(Database& db, std::int64_t companyId, std::int64_t id, const char* movementsSql,
                    const char* noteKind, const char* cardSql) {
    // The touched lists are dropped here because the cash box or bank card itself is deleted next.
    deleteMovements(db, companyId, movementIds(db, movementsSql, id));
    deleteCardNote(db, companyId, noteKind, id);
    // The company condition in cardSql leaves another company's card untouched.
    db.prepare(cardSql).bind(1, id).bind(2, companyId).run();
}

} // namespace

void DeleteMovementWithLinks(Database& db, const MovementRecord& m) {
    deleteCardNote(db, m.companyId, "DH", m.id);
    // Reminders entered with this movement go with it.
    db.prepare("DELETE FROM reminder WHERE caridid = ?").bind(1, m.id).run();
    // Reminders this movement settled stay, but with no settling movement.
    db.prepare("UPDATE reminder SET todid = NULL WHERE todid = ?").bind(1, m.id).run();
    DeleteMovement(db, m);
}

TouchedCards DeleteCariCardWithLinks(Database& db, std::int64_t companyId, std::int64_t cid) {
    // The account's reminders go first, before its movements and their own reminders.
    db.prepare("DELETE FROM reminder WHERE cid = ?").bind(1, cid).run();
    TouchedCards touched = deleteMovements(
        db, companyId, movementIds(db, "SELECT id FROM movement WHERE cid = ? ORDER BY id", cid));
    deleteCardNote(db, companyId, "CK", cid);
    db.prepare("DELETE FROM cari_card WHERE id = ? AND company_id = ?")
        .bind(1, cid)
        .bind(2, companyId)
        .run();
    return touched;
}

void DeleteKasaCardWithLinks(Database& db, std::int64_t companyId, std::int64_t kid) {
    deleteCashCard(db, companyId, kid, "SELECT id FROM movement WHERE kid = ? ORDER BY id", "KK",
                   "DELETE FROM kasa_card WHERE id = ? AND company_id = ?");
}

void DeleteBankaCardWithLinks(Database& db, std::int64_t companyId, std::int64_t bid) {
    deleteCashCard(db, companyId, bid, "SELECT id FROM movement WHERE bid = ? ORDER BY id", "BK",
                   "DELETE FROM banka_card WHERE id = ? AND company_id = ?");
}

} // namespace velor::service
