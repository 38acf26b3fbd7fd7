// Reminders: the list, single reminders and monthly instalment series, colour marks.

#include "core/CommonUtils.h"
#include "service/Context.h"
#include "service/Reply.h"

#include <QDateTime>

namespace velor::service {

namespace {

[[noreturn]] void badInput(const char* why) {
    throw Refusal(Refusal::BadInput, why);
}

// The client refuses more; the service keeps the same bound.
constexpr std::int64_t MaxInstalments = 250;

// Every reminder of the company, by due date and then id. The fields are the columns in order,
// with the amount formatted.
QByteArray listReminders(CallContext& ctx) {
    Statement st = ctx.db.prepare(
        "SELECT id, cid, durum, tarih, vade, tur, aciklama, tutar, renk, taksit, taksittop, "
        "taksitid, IFNULL(caridid, 0), IFNULL(todid, 0) FROM reminder WHERE company_id = ? "
        "ORDER BY vade, id");
    st.bind(1, ctx.companyId);
    ListReply reply;
    while (st.next()) {
        reply.beginRow();
        for (int column = 0; column <= 4; ++column)
            reply.field(st.integer(column));
        reply.field(st.text(5));
        reply.field(st.text(6));
        reply.amount(st.integer(7));
        reply.field(st.integer(8));
        for (int column = 9; column <= 10; ++column) {
            // taksit and taksittop are set only on instalments of a series, so for a single
            // reminder they go out as empty fields instead of 0.
            if (st.isNull(column))
                reply.empty();
            else
                reply.field(st.integer(column));
        }
        for (int column = 11; column <= 13; ++column)
            reply.field(st.integer(column));
    }
    return reply.take();
}

// One reminder as read from the payload; insertReminder and the update both take their values from
// here.
struct ReminderInput {
    std::int64_t id = 0;
    std::int64_t cid = 0;
    std::int64_t durum = 1;
    std::int64_t tarih = 0;
    std::int64_t vade = 0;
    QString tur;
    QString aciklama;
    std::int64_t tutar = 0;
    std::int64_t caridid = 0;
    std::int64_t todid = 0;
};

// The entry of a movement sends no "id" and, for one kind choice, no "tur".
ReminderInput readReminder(CallContext& ctx, const Fields& data) {
    ReminderInput r;
    r.id = data.reference("id", 0);
    r.cid = data.id("cid");
    r.durum = data.integer("durum");
    r.tarih = data.date("tarih");
    r.vade = data.date("vade");
    // "tur" may be missing and then defaults to empty text. Otherwise it must be one letter from A
    // to I.
    r.tur = data.text("tur", TextLimit::Code, QString()).trimmed();
    r.aciklama = data.text("aciklama", TextLimit::Long).trimmed();
    r.tutar = data.positiveAmount("tutar").units();
    r.caridid = data.reference("caridid");
    r.todid = data.reference("todid");
    if ((r.durum != 0 && r.durum != 1) || r.tur.size() > 1 ||
        (r.tur.size() == 1 && (r.tur[0] < u'A' || r.tur[0] > u'I')))
        badInput("reminder malformed");
    // Zero linked movements mean none and are not checked; any other id must be the company's.
    RequireOwned(ctx, Owned::CariCard, r.cid);
    if (r.caridid > 0)
        RequireOwned(ctx, Owned::Movement, r.caridid);
    if (r.todid > 0)
        RequireOwned(ctx, Owned::Movement, r.todid);
    return r;
}

// The same wall-clock time, `months` calendar months later; a day past the end of a shorter
// month becomes its last day (31 January, then 28/29 February, 31 March…).
std::int64_t addMonths(std::int64_t seconds, int months) {
    // Each instalment is counted from the first due date, not from the one before it. So 31
    // January gives 28/29 February and then 31 March, not 28 March.
    const QDateTime t = FromUnixSeconds(seconds);
    return ToUnixSeconds(QDateTime(t.date().addMonths(months), t.time()));
}

// Instalments are whole kuruş; the last one takes the remainder, so the series adds up to
// exactly the total.
std::int64_t instalmentAmount(std::int64_t total, std::int64_t count, std::int64_t k) {
    // For example, with a total of 100000 and a count of 3: 100000 / 3 = 33333, which rounds down
    // to 33300 per instalment. The third instalment takes 100000 - 2 × 33300 = 33400.
    const std::int64_t share = total / count / 100 * 100;
    return k < count ? share : total - share * (count - 1);
}

// The due date and amount are passed separately so each instalment gets its own; every other value
// comes from r.
std::int64_t insertReminder(CallContext& ctx, const ReminderInput& r, std::int64_t vade,
                            std::int64_t tutar) {
    ctx.db
        .prepare("INSERT INTO reminder (company_id, cid, durum, tarih, vade, tur, aciklama, "
                 "tutar, caridid, todid) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
        .bind(1, ctx.companyId)
        .bind(2, r.cid)
        .bind(3, r.durum)
        .bind(4, r.tarih)
        .bind(5, vade)
        .bind(6, r.tur)
        .bind(7, r.aciklama)
        .bind(8, tutar)
        .bindRef(9, r.caridid)
        .bindRef(10, r.todid)
        .run();
    return ctx.db.lastInsertId();
}

// Answers the reminder's number, or for a series every instalment's number joined by "#"
// in due-date order.
QByteArray saveReminder(CallContext& ctx) {
    const Fields data = ctx.payload();
    const bool isNew = ctx.params.isNewMode("status");
    // A count of 0 or 1 saves one reminder. A change to an existing reminder cannot start a
    // series.
    const std::int64_t count = ctx.params.integer("taksit", 0);
    const ReminderInput r = readReminder(ctx, data);
    if (isNew != (r.id == 0) || count < 0 || count > MaxInstalments || (!isNew && count > 1))
        badInput("reminder mode or instalments malformed");
    if (!isNew)
        RequireOwned(ctx, Owned::Reminder, r.id);

    Transaction tx(ctx.db);
    QByteArray reply;
    if (!isNew) {
        // Its movement was made from what it said; the program refuses such a change too.
        Statement settled = ctx.db.prepare("SELECT todid IS NOT NULL FROM reminder WHERE id = ?");
        settled.bind(1, r.id);
        if (settled.next() && settled.integer(0) != 0)
            badInput("a settled reminder cannot change");
        ctx.db
            .prepare("UPDATE reminder SET cid = ?, durum = ?, tarih = ?, vade = ?, tur = ?, "
                     "aciklama = ?, tutar = ?, caridid = ?, todid = ? WHERE id = ?")
            .bind(1, r.cid)
            .bind(2, r.durum)
            .bind(3, r.tarih)
            .bind(4, r.vade)
            .bind(5, r.tur)
            .bind(6, r.aciklama)
            .bind(7, r.tutar)
            .bindRef(8, r.caridid)
            .bindRef(9, r.todid)
            .bind(10, r.id)
            .run();
        reply = QByteArray::number(static_cast<qlonglong>(r.id));
    } else if (count < 2) {
        reply = QByteArray::number(static_cast<qlonglong>(insertReminder(ctx, r, r.vade, r.tutar)));
    } else {
        // Holds the first instalment's id. It is written as taksitid on every instalment, the
        // first included, to tie the series together.
        std::int64_t first = 0;
        for (std::int64_t k = 1; k <= count; ++k) {
            const std::int64_t vade = addMonths(r.vade, int(k - 1));
            // A nonzero start date whose month sum comes out as 0 is refused too. The refusal
            // comes before the commit, so no instalment of the series is kept.
            if (!IsAcceptedDate(vade) || (r.vade != 0 && vade == 0))
                badInput("an instalment falls due after the last accepted year");
            const std::int64_t id =
                insertReminder(ctx, r, vade, instalmentAmount(r.tutar, count, k));
            if (k == 1)
                first = id;
            ctx.db
                .prepare("UPDATE reminder SET taksit = ?, taksittop = ?, taksitid = ? WHERE id = ?")
                .bind(1, k)
                .bind(2, count)
                .bind(3, first)
                .bind(4, id)
                .run();
            // For example, instalments 12, 13 and 14 answer "12#13#14".
            if (k > 1)
                reply += '#';
            reply += QByteArray::number(static_cast<qlonglong>(id));
        }
    }
    tx.commit();
    return reply;
}

QByteArray setReminderColour(CallContext& ctx) {
    const std::int64_t colour = ctx.params.integer("renk");
    const std::int64_t id = ctx.params.id("id");
    // Ownership is checked by id first, so the update needs no company condition.
    RequireOwned(ctx, Owned::Reminder, id);
    Transaction tx(ctx.db);
    ctx.db.prepare("UPDATE reminder SET renk = ? WHERE id = ?").bind(1, colour).bind(2, id).run();
    tx.commit();
    return QByteArrayLiteral("OK");
}

} // namespace

void AddReminderOperations(OperationTable& table) {
    table.push_back({"velor.get_hatirlatma", Access::Company, listReminders});
    table.push_back({"velor.add_set_hatirlatma", Access::CompanyWrite, saveReminder});
    table.push_back({"velor.set_hatirlatma_renk", Access::CompanyWrite, setReminderColour});
}

} // namespace velor::service
