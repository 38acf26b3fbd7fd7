// The companies of the signed-in account.

#include "service/Context.h"
#include "service/Reply.h"

namespace velor::service {

namespace {

// Every company of the account is listed, newest period first and by number within a period, so
// all periods of a carry-over chain appear.
QByteArray listCompanies(CallContext& ctx) {
    Statement st = ctx.db.prepare(
        "SELECT id, durum, donem, doviz, unvan, yetkili, gsm, tel, faks, adres, il, ilce, "
        "vdaire, vno, eposta, web, updated, IFNULL(devir, 0) FROM company WHERE account_id = ? "
        "ORDER BY donem DESC, id ASC");
    st.bind(1, ctx.accountId);
    ListReply reply;
    while (st.next()) {
        reply.beginRow();
        // Columns 0 to 2 are id, durum and donem as numbers; columns 3 to 15 are the text fields
        // from doviz to web.
        for (int column = 0; column <= 2; ++column)
            reply.field(st.integer(column));
        for (int column = 3; column <= 15; ++column)
            reply.field(st.text(column));
        reply.field(st.integer(16)); // UPDATE: when the record last changed
        reply.empty();               // 17: not used by the client
        reply.field(st.integer(17)); // DEVIR: successor company, 0 while the period is open
        reply.empty();               // 19: not used by the client
    }
    return reply.take();
}

// A carried-over record may still be renamed or made passive: only its business data is
// frozen.
QByteArray saveCompany(CallContext& ctx) {
    const Fields data = ctx.payload();
    const std::int64_t fid = data.id("fid");
    const std::int64_t durum = data.integer("durum");
    const std::int64_t donem = data.integer("donem");
    const QString doviz = data.text("doviz", TextLimit::Currency).trimmed();
    const QString unvan = data.text("unvan", TextLimit::Long).trimmed();
    // The period has the same 1 to 9999 range the carry-over checks, and a currency and a title
    // are required.
    if ((durum != 0 && durum != 1) || donem < 1 || donem > 9999 || doviz.isEmpty() ||
        unvan.isEmpty())
        throw Refusal(Refusal::BadInput, "company record incomplete");
    // The payload names vd and vn stand for the vdaire and vno columns. The order of this list
    // must match the SET list, because entry i binds to parameter 5 + i.
    const char* others[] = {"yetkili", "gsm", "tel", "faks",   "adres", "il",
                            "ilce",    "vd",  "vn",  "eposta", "web"};
    QString values[11];
    for (int i = 0; i < 11; ++i)
        values[i] =
            data.text(others[i], i == 4 ? TextLimit::Long : TextLimit::Short).trimmed(); // 4: adres

    Transaction tx(ctx.db);
    Statement st = ctx.db.prepare(
        "UPDATE company SET durum = ?, donem = ?, doviz = ?, unvan = ?, yetkili = ?, gsm = ?, "
        "tel = ?, faks = ?, adres = ?, il = ?, ilce = ?, vdaire = ?, vno = ?, eposta = ?, "
        "web = ?, updated = ? WHERE id = ? AND account_id = ?");
    st.bind(1, durum).bind(2, donem).bind(3, doviz).bind(4, unvan);
    for (int i = 0; i < 11; ++i)
        st.bind(5 + i, values[i]);
    // Parameter 16 stamps the change time, and 17 and 18 limit the update to this company within
    // the signed-in account.
    st.bind(16, ctx.now).bind(17, fid).bind(18, ctx.accountId);
    st.run();
    // A company of another account matches no row, so that case is refused, and the transaction is
    // left uncommitted.
    if (ctx.db.changes() != 1)
        throw Refusal(Refusal::Forbidden, "company outside the account");
    tx.commit();
    return QByteArrayLiteral("OK");
}

} // namespace

void AddFirmaOperations(OperationTable& table) {
    // Both calls need only the account, not a selected company.
    table.push_back({"firma.get_firma", Access::Account, listCompanies});
    table.push_back({"firma.set_firma", Access::Account, saveCompany});
}

} // namespace velor::service
