/*
 * Builds and sends the save requests that the movement entry windows share, and writes their
 * results back into the local tables. MovementPayload::items turns a movement into the service's
 * "key=value" items, and SendMovement posts them and reads the movement number from the reply.
 * ApplyAccountTotals writes the account totals from that same reply into the account's card.
 * SendReminders posts the instalment reminders that point at a movement number. StoreMovement
 * writes the movement into its list's table, and the caller passes it the number the save
 * returned.
 */
#include "ui/lists/MovementSave.h"

#include "core/CommonUtils.h"
#include "data/DataModule.h"
#include "data/Tables.h"
#include "ui/lists/MovementRows.h"

namespace velor::lists {

using velor::Amount;

namespace {

// Only a positive amount goes through AmountToWire; zero and negative amounts are both sent as
// "0".
QString amountItem(Amount value) {
    return value > Amount() ? AmountToWire(value) : QStringLiteral("0");
}

} // namespace

// Items go out in a fixed order: did and cid first, then the card ids that `cards` allows, then
// the date and texts, then the amounts, and hid last. When miktar is not positive, both miktar and
// bfiyat are sent as "0", even if bfiyat holds a value.
QStringList MovementPayload::items() const {
    const bool quantity = miktar > Amount();
    QStringList items{QStringLiteral("did=") + QString::number(did),
                      QStringLiteral("cid=") + QString::number(cid)};
    // Both sends kid and bid, CashOnly leaves out bid, and BankOnly leaves out kid.
    if (cards != Cards::BankOnly)
        items << QStringLiteral("kid=") + QString::number(kid);
    if (cards != Cards::CashOnly)
        items << QStringLiteral("bid=") + QString::number(bid);
    items << QStringLiteral("tarih=") + QString::number(ToUnixSeconds(when))
          << QStringLiteral("kod=") + kod << QStringLiteral("okod=") + okod
          << QStringLiteral("tur=") + tur << QStringLiteral("aciklama=") + aciklama
          << QStringLiteral("miktar=") + (quantity ? AmountToWire(miktar) : QStringLiteral("0"))
          << QStringLiteral("bfiyat=") + (quantity ? AmountToWire(bfiyat) : QStringLiteral("0"))
          << QStringLiteral("borc=") + amountItem(borc)
          << QStringLiteral("alacak=") + amountItem(alacak);
    // hid is sent only when it is 0 or more; the default of -1 leaves it out.
    if (hid >= 0)
        items << QStringLiteral("hid=") + QString::number(hid);
    return items;
}

SavedMovement SendMovement(const MovementPayload& movement, const QString& status) {
    SavedMovement saved;
    // Only the items go through EncodeDataParam; `status` is appended to the body as it is.
    const QString body = QStringLiteral("islem=velor.add_set_data&data=") +
                         EncodeDataParam(movement.items()) + QStringLiteral("&status=") + status;
    // When the request fails, did stays 0 and the caller can still read whatever PostRequest put
    // into reply.
    if (!DM->PostRequest(body, saved.reply))
        return saved;
    // A missing or non-numeric "did" turns into 0 through toInt. Any value below 1 is stored as 0,
    // so a did of 0 always means the save failed.
    const int did = ReplyValue(saved.reply, QStringLiteral("did")).toInt();
    saved.did = did >= 1 ? did : 0;
    return saved;
}

bool ApplyAccountTotals(const QString& reply, int cid) {
    namespace K = velor::data::fld::CariKart;
    Amount debit, credit;
    QDate lastDate;
    // Every value is parsed before the card is looked up. A ConversionError from any of them
    // returns false and leaves the card untouched.
    try {
        debit = ParseAmount(ReplyValue(reply, QStringLiteral("cari_borc")));
        credit = ParseAmount(ReplyValue(reply, QStringLiteral("cari_alacak")));
        // Without a last-movement date the card keeps the one it has (not 1 January 1970).
        const QString starih = ReplyValue(reply, QStringLiteral("cari_starih")).trimmed();
        if (!starih.isEmpty())
            lastDate = FromUnixSeconds(starih.toLongLong()).date();
    } catch (const ConversionError&) {
        return false;
    }
    // A reply that parses but names an account whose card is not loaded also returns false.
    const velor::table::RecordId card = DM->CariCardRecord(cid);
    if (card == velor::table::NoRecord)
        return false;
    EditRecord(DM->T_CariKart, card, [&](velor::table::RecordTable& cards) {
        if (lastDate.isValid())
            cards.field(K::STARIH).setDate(lastDate);
        cards.field(K::BORC).setAmount(debit);
        cards.field(K::ALACAK).setAmount(credit);
        // The balance is worked out from the two totals just parsed: a debit of 150 and a credit
        // of 40 give 110.
        cards.field(K::BAKIYE).setAmount(debit - credit);
    });
    return true;
}

QStringList SendReminders(const ReminderPayload& r) {
    // durum=1 and todid=0 are fixed. vade is the due date at midnight, and tarih is the full entry
    // time.
    QStringList items{QStringLiteral("cid=") + QString::number(r.cid), QStringLiteral("durum=1"),
                      QStringLiteral("tarih=") + QString::number(ToUnixSeconds(r.when)),
                      QStringLiteral("vade=") +
                          QString::number(ToUnixSeconds(QDateTime(r.due, QTime(0, 0))))};
    if (!r.tur.isEmpty())
        items << QStringLiteral("tur=") + r.tur;
    items << QStringLiteral("aciklama=") + r.aciklama
          << QStringLiteral("tutar=") + AmountToWire(r.tutar)
          << QStringLiteral("caridid=") + QString::number(r.movementId)
          << QStringLiteral("todid=0");
    QString reply;
    // taksit (the instalment count) goes in the body beside data, not inside the encoded items.
    if (!DM->PostRequest(QStringLiteral("islem=velor.add_set_hatirlatma&data=") +
                             EncodeDataParam(items) + QStringLiteral("&status=E&taksit=") +
                             QString::number(r.count),
                         reply))
        return {};
    const QStringList ids = SplitAtHash(reply.trimmed());
    // The ids count only when the first piece of the reply parses to a positive number. A first
    // piece of "0" or text gives an empty list, just as a failed request does.
    return ids.isEmpty() || ids.first().toInt() <= 0 ? QStringList() : ids;
}

void StoreMovement(velor::table::RecordTable& t, const MovementTableFields& f,
                   const MovementPayload& m, int did, bool isNew, bool noted) {
    // A change edits the current row, so the cursor must already be on the movement. The id, type,
    // mark and note are written only for a new row; a change keeps the row's own.
    if (isNew) {
        t.append();
        t.field(f.id).setInteger(did);
        t.field(f.type).setString(m.tur);
        t.field(f.mark).setInteger(0);
        t.field(f.note).setInteger(noted ? 1 : 0);
    } else {
        t.edit();
    }
    t.field(f.cid).setInteger(m.cid);
    t.field(f.kid).setInteger(m.kid);
    t.field(f.bid).setInteger(m.bid);
    t.field(f.date).setDate(m.when.date());
    t.field(f.time).setTime(m.when.time());
    t.field(f.code).setString(m.kod);
    t.field(f.specialCode).setString(m.okod);
    t.field(f.description).setString(m.aciklama);
    // Quantity and price are touched only when the table has a quantity field. With no positive
    // quantity, both are cleared, so a change removes an earlier quantity.
    if (f.quantity >= 0 && m.miktar > Amount()) {
        t.field(f.quantity).setAmount(m.miktar);
        t.field(f.price).setAmount(m.bfiyat);
    } else if (f.quantity >= 0) {
        t.field(f.quantity).clear();
        t.field(f.price).clear();
    }
    // A change to an amount of 0 must not leave the old amount in the row.
    for (const auto& [field, value] : {std::pair{f.debit, m.borc}, std::pair{f.credit, m.alacak}}) {
        if (value > Amount())
            t.field(field).setAmount(value);
        else if (!isNew)
            t.field(field).clear();
    }
    // The row is written only here, after every field has been set.
    t.post();
}

} // namespace velor::lists
