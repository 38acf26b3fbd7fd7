#pragma once

#include <QString>

#include <set>

class TDM;

// What a confirmed deletion leaves behind in the record tables: the row itself and everything
// that hung on it, corrected from the service's reply, so every list shows the consequences
// without loading again. Each function runs only after the service said the record is gone;
// the tables keep their filters, and their cursors stay where they were (or go to the first row
// when the current one went). Cards a reply names that are not loaded are left alone.

namespace velor::data {

// What changed beyond the deleted row, for the screens to bring their labels and views in step.
struct DeleteEffects {
    std::set<int> accounts;        // accounts whose totals or reminder flag changed
    bool cashCards = false;        // totals of T_KasaKart changed
    bool bankCards = false;        // totals of T_BankaKart changed
    bool accountMovements = false; // rows left T_Cari
    bool cashMovements = false;    // rows left T_Kasa
    bool bankMovements = false;    // rows left T_Banka
    bool reminders = false;        // reminders went or were re-opened
};

// The movement a deletion was asked for, as its row names it.
struct DeletedMovement {
    int id = 0;
    int cid = 0;
    int kid = 0;
    int bid = 0;
};

// "velor.del_carikart" answers "OK#" + cash totals + "#" + bank totals.
bool CariCardReplyAccepted(const QString& reply);
// "velor.del_data" answers "res=OK" and the new totals of the cards the movement named.
bool MovementReplyAccepted(const QString& reply);

// The account, its reminders and note mark; every cash box and bank account the reply lists
// gets its new totals; the account's movements leave the loaded cash and bank movements.
DeleteEffects ApplyCariCardDeleted(TDM& dm, int cardId, const QString& reply);
// "velor.del_kasakart"/"del_bankakart" answer "OK#" + the touched accounts' totals + "#" +
// the ids of the card's movements against accounts.
bool CashCardReplyAccepted(const QString& reply);
// A cash box (bank false) or a bank account (bank true), its note mark and its movements;
// the accounts they named take their totals from the reply, the reminders they settled are
// open again and those entered with them are gone.
DeleteEffects ApplyCashCardDeleted(TDM& dm, int cardId, bool bank, const QString& reply);
// The movement leaves every loaded movement list; the account, cash box and bank account it
// named take their totals from the reply; the reminder it settled is open again and those
// entered with it are gone.
DeleteEffects ApplyMovementDeleted(TDM& dm, const DeletedMovement& movement, const QString& reply);
// One reminder, or with `series` every reminder whose number or series head is `number`.
DeleteEffects ApplyReminderDeleted(TDM& dm, int number, bool series);
void ApplyCategoryDeleted(TDM& dm, int categoryId);

// Whether the account has a reminder still waiting: active and not settled by a movement.
bool HasOpenReminder(const TDM& dm, int cardId);
// The account card's reminder mark (HATIRLATMA) from its reminders; a card not loaded is left.
void RefreshReminderFlag(TDM& dm, int cardId);
void ApplyCompanyDeleted(TDM& dm, int companyId);

} // namespace velor::data
