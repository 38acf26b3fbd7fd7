/*
 * Gives service tests a signed-in session on the demo company, and builds each write the way the
 * client windows send it: a data(...) list of name=value items plus a status flag, posted through
 * call. SetUp opens the company before any test body runs, so every helper can assume a session.
 * The card helpers return the new record's number so tests can chain them: a cari card id goes
 * into Move::cid, and a movement's did can be passed to newReminder. Checks inside the helpers are
 * non-fatal EXPECTs, so a failed write still returns whatever text the reply held.
 */
#pragma once

#include "ServiceFixture.h"
#include "support/CardItems.h"

namespace velor::service::test {

// A signed-in session on the demo company, with helpers that write cards, movements,
// reminders and notes through the service as the client's windows do.
class BooksFixture : public ServiceFixture {
protected:
    void SetUp() override {
        ServiceFixture::SetUp();
        // Skips opening the company when the base SetUp already failed fatally; subclasses such as
        // BackupDuringWrites test HasFatalFailure again before their own setup.
        if (!HasFatalFailure())
            openDemoCompany();
    }

    // Returns the reply text even when the checks fail, so the caller gets an empty or zero id
    // instead of stopping. The text must parse to a positive integer, so a reply of "0" or "12#13"
    // is reported.
    QString expectId(const HttpReply& r, const char* what) {
        EXPECT_TRUE(r.ok()) << what << " " << r.status;
        EXPECT_GT(r.text().toLongLong(), 0) << what << " " << r.body.constData();
        return r.text();
    }

    // The defaults make a TL card with no category (kid "0"), code C1 and a zero opening balance.
    // A non-zero bakiye also books an opening movement on the card.
    QString newCari(const QString& unvan, const QString& kid = "0", const QString& pbirim = "TL",
                    const QString& bakiye = "0", const QString& kod = "C1") {
        return expectId(
            call("velor.add_set_carikart", data(velor::test::CariCardItems({.unvan = unvan,
                                                                            .kod = kod,
                                                                            .kid = kid,
                                                                            .pbirim = pbirim,
                                                                            .tarih = "1700000000",
                                                                            .bakiye = bakiye})) +
                                               "&status=E"),
            "account");
    }
    QString newKasa(const QString& name = "KASA") {
        return expectId(
            call("velor.add_set_kasakart",
                 data({"id=0", "durum=1", "pbirim=TL", "kod=K1", "okod=", "kasaadi=" + name}) +
                     "&status=E"),
            "cash box");
    }
    QString newBanka(const QString& name = "BANKA") {
        return expectId(call("velor.add_set_bankakart",
                             data({"id=0", "durum=1", "pbirim=TL", "kod=B1",
                                   "okod=", "bankaadi=" + name, "hesapadi=", "iban="}) +
                                 "&status=E"),
                        "bank account");
    }
    QString newCategory(const QString& name) {
        return expectId(
            call("velor.add_set_kategori", data({"id=0", "kategori=" + name}) + "&status=E"),
            "category");
    }

    // cid, kid and bid default to "0", meaning no card of that kind. tur picks the side that
    // saveMovement books the amount on.
    struct Move {
        QString cid = "0", kid = "0", bid = "0";
        QString tur;
        QString amount;
        qint64 tarih = 1700000000;
        QString kod = "00000001";
        QString okod = QString();
        QString aciklama = QString();
    };
    // The amount goes to the side the type is booked on, as the entry windows send it.
    HttpReply saveMovement(const Move& m) {
        // Types B, O, P, R, X and D put the amount in borc; any other type, such as T, puts it in
        // alacak. Example: tur "P" with amount "100.25" sends borc=100.25 and alacak=0, while tur
        // "T" sends borc=0 and alacak=100.25.
        const bool debit = QStringLiteral("BOPRXD").contains(m.tur);
        return call(
            "velor.add_set_data",
            data({"did=0", "cid=" + m.cid, "kid=" + m.kid, "bid=" + m.bid,
                  "tarih=" + QString::number(m.tarih), "kod=" + m.kod, "okod=" + m.okod,
                  "tur=" + m.tur, "aciklama=" + m.aciklama, "miktar=0", "bfiyat=0",
                  "borc=" + (debit ? m.amount : "0"), "alacak=" + (debit ? "0" : m.amount)}) +
                "&status=E");
    }
    QString addMovement(const Move& m) {
        const HttpReply r = saveMovement(m);
        EXPECT_TRUE(r.ok()) << m.tur.toStdString() << " " << r.body.constData();
        // The reply carries the new movement's number under did; it is empty when the save failed.
        return r.value("did");
    }

    // A reminder of the account; `taksit` above 1 makes a monthly series ("#"-joined numbers).
    QString newReminder(const QString& cid, const QString& caridid = "0",
                        const QString& todid = "0", int taksit = 0, const QString& durum = "1") {
        // The text is returned unchecked because a series answers with several "#"-joined numbers,
        // which expectId would reject as a single id.
        const HttpReply r = call("velor.add_set_hatirlatma",
                                 data({"id=0", "cid=" + cid, "durum=" + durum, "tarih=1700000000",
                                       "vade=1800000000", "tur=A", "aciklama=Hatırlatma",
                                       "tutar=300", "caridid=" + caridid, "todid=" + todid}) +
                                     "&status=E&taksit=" + QString::number(taksit));
        EXPECT_TRUE(r.ok()) << r.body.constData();
        return r.text();
    }
    QString newNote(const QString& dep, const QString& depid, const QString& text = "Not") {
        return expectId(
            call("velor.add_set_not",
                 data({"id=0", "depid=" + depid, "dep=" + dep, "note=" + text}) + "&status=E"),
            "note");
    }

    // The row of one record in a list reply (first field is the number); empty when absent.
    QStringList rowOf(const HttpReply& list, const QString& id) {
        for (const QStringList& row : Rows(list))
            if (row.value(0) == id)
                return row;
        return {};
    }
    // table and where are pasted into the SQL as written, so where must be an SQL condition, e.g.
    // count("movement", "cid = 7").
    std::int64_t count(const QString& table, const QString& where) {
        return sqlValue("SELECT COUNT(*) FROM " + table + " WHERE " + where);
    }
};

} // namespace velor::service::test
