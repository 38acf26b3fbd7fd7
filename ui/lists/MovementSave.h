#pragma once

#include "core/Amount.h"
#include "platform/table/RecordTable.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// The save of a movement that every entry window shares (debit/credit, collection and payment,
// cash and bank movements): the request and its reply, the reminders entered with it and the
// movement's row in its local table.

namespace velor::lists {

// One movement as the service takes it ("velor.add_set_data"): tied to an account (cid), a
// cash box (kid) and/or a bank account (bid); `plus`/`minus` go out as "borc"/"alacak".
struct MovementPayload {
    int did = 0; // 0: a new movement
    int cid = 0;
    int kid = 0;
    int bid = 0;
    QDateTime when;
    QString kod;
    QString okod;
    QString tur;
    QString aciklama;
    velor::Amount miktar; // zero: no quantity (nor unit price)
    velor::Amount bfiyat;
    velor::Amount borc;
    velor::Amount alacak;
    // A collection or payment against an account names only the card it may be booked on
    // ("kid=" for cash, "bid=" for the bank kinds) and, last, the reminder it settles.
    enum class Cards { Both, CashOnly, BankOnly };
    Cards cards = Cards::Both;
    int hid = -1; // below 0: not sent

    QStringList items() const;
};

struct SavedMovement {
    int did = 0; // the movement's number; 0 when the request or its reply failed
    QString reply;
};

// Sends the movement; status "E" new (and copy), "D" change.
SavedMovement SendMovement(const MovementPayload& movement, const QString& status);

// The account's totals a movement reply names ("cari_borc", "cari_alacak" and, when given,
// "cari_starih"), written into the account's card in T_CariKart whatever its list's filter and
// cursor; false (the card untouched) when the reply lacks them or the card is not loaded.
bool ApplyAccountTotals(const QString& reply, int cid);

// The reminders entered with a new movement ("velor.add_set_hatirlatma"), `count` instalments.
struct ReminderPayload {
    int cid = 0;
    QDateTime when;
    QDate due;
    QString tur; // empty: not sent
    QString aciklama;
    velor::Amount tutar;
    int movementId = 0;
    int count = 1;
};
// The reminders' numbers; empty when the request failed or its reply named none.
QStringList SendReminders(const ReminderPayload& reminders);

// The fields of a movement table the local copy of a save writes; quantity and price -1 where
// the table has none (cash and bank movements).
struct MovementTableFields {
    int id, cid, kid, bid, date, time, code, specialCode, type, description, quantity, price, mark,
        debit, credit, note;
};

// Writes the saved movement into its table: a new row (`did`, type, no mark, the note flag) or
// the current row of a changed one; both take the movement's card ids (a change may move it to
// another cash box or bank account).
void StoreMovement(velor::table::RecordTable& table, const MovementTableFields& f,
                   const MovementPayload& movement, int did, bool isNew, bool noted);

} // namespace velor::lists
