// The report query: the account movements of the company that match the report page's items.

#include "core/CommonUtils.h"
#include "core/MovementSides.h"
#include "service/Context.h"
#include "service/Reply.h"

#include <optional>

namespace velor::service {

namespace {

[[noreturn]] void badInput(const char* why) {
    throw Refusal(Refusal::BadInput, why);
}

// Case folding as a Turkish reader expects it: "i" meets "İ" and "ı" meets "I"; every other
// letter folds by its own upper case. One pass over the text, no allocation beyond the copy:
// it runs on every row a text criterion looks at.
QString fold(QString text) {
    for (QChar& c : text) {
        if (c == u'i')
            c = u'İ';
        else if (c == u'ı')
            c = u'I';
        else if (c.isLower())
            c = c.toUpper();
    }
    return text;
}

QString fold(const char* utf8, int length) {
    return fold(QString::fromUtf8(utf8, length));
}

// One text criterion: the row's column contains the criterion, letter case folded. Matching is
// done here rather than in SQL, so no character of the criterion has a meaning of its own.
struct TextCriterion {
    int column = 0;
    QString folded;
};

struct Query {
    std::optional<std::int64_t> start;
    std::optional<std::int64_t> end;
    QString tur; // one type letter, or the groups "TT" and "TO"
    std::int64_t category = 0;
    QString currency;
    std::vector<TextCriterion> texts;
};

// Columns of the statement, in the reply's field order.
enum Column {
    ColId,
    ColCid,
    ColKid,
    ColBid,
    ColTarih,
    ColKod,
    ColOkod,
    ColTur,
    ColCategory,
    ColUnvan,
    ColAciklama,
    ColMiktar,
    ColBfiyat,
    ColRenk,
    ColBorc,
    ColAlacak,
    ColPbirim,
};

std::optional<QString> optionalText(const Fields& items, const char* name) {
    if (!items.has(name))
        return std::nullopt;
    const QString value = items.text(name, TextLimit::Long).trimmed();
    if (value.isEmpty())
        return std::nullopt;
    return value;
}

Query readQuery(const Fields& items) {
    Query q;
    if (items.has("start"))
        q.start = items.integer("start");
    if (items.has("end"))
        q.end = items.integer("end");
    if (const auto tur = optionalText(items, "tur")) {
        static const QString single = QStringLiteral("BTUVAOPRXY");
        const bool known =
            *tur == u"TT" || *tur == u"TO" || (tur->size() == 1 && single.contains(tur->at(0)));
        if (!known)
            badInput("unknown movement type");
        q.tur = *tur;
    }
    if (const auto kid = optionalText(items, "kid")) {
        std::int64_t value = 0;
        if (!ParseInteger(kid->toLatin1(), &value) || value < 0)
            badInput("category malformed");
        q.category = value;
    }
    if (const auto pbirim = optionalText(items, "pbirim"))
        q.currency = TurkishCase(*pbirim, 1);
    const std::pair<const char*, int> texts[] = {
        {"kod", ColKod}, {"okod", ColOkod}, {"aciklama", ColAciklama}, {"unvan", ColUnvan}};
    for (const auto& [name, column] : texts)
        if (const auto value = optionalText(items, name))
            q.texts.push_back({column, fold(*value)});
    return q;
}

// The statement is assembled from fixed pieces, one per criterion present; values are bound.
// Each combination is a different text and is prepared (and cached) once.
QByteArray statementText(const Query& q) {
    QByteArray sql =
        "SELECT m.id, m.cid, IFNULL(m.kid, 0), IFNULL(m.bid, 0), m.tarih, m.kod, m.okod, m.tur, "
        "IFNULL(c.kid, 0), c.unvan, m.aciklama, m.miktar, m.bfiyat, m.renk, m.borc, m.alacak, "
        "c.pbirim FROM movement m JOIN cari_card c ON c.id = m.cid WHERE m.company_id = ?1";
    if (q.start)
        sql += " AND m.tarih >= ?2";
    if (q.end)
        sql += " AND m.tarih <= ?3";
    if (q.tur == u"TT")
        sql += " AND m.tur IN " + velor::SqlCodeList(velor::Collections);
    else if (q.tur == u"TO")
        sql += " AND m.tur IN " + velor::SqlCodeList(velor::Payments);
    else if (!q.tur.isEmpty())
        sql += " AND m.tur = ?4";
    if (q.category > 0)
        sql += " AND c.kid = ?5";
    if (!q.currency.isEmpty())
        sql += " AND c.pbirim = ?6";
    sql += " ORDER BY m.tarih, m.id";
    return sql;
}

bool matchesTexts(const Statement& st, const std::vector<TextCriterion>& texts) {
    for (const TextCriterion& t : texts) {
        int length = 0;
        const char* value = st.rawText(t.column, &length);
        if (!fold(value, length).contains(t.folded))
            return false;
    }
    return true;
}

void rawField(ListReply& reply, const Statement& st, int column) {
    int length = 0;
    const char* text = st.rawText(column, &length);
    reply.field(QByteArrayView(text, length));
}

void reportRow(ListReply& reply, const Statement& st) {
    for (int column = ColId; column <= ColUnvan; ++column)
        rawField(reply, st, column);
    rawField(reply, st, ColAciklama);
    reply.amount(st.integer(ColMiktar));
    reply.amount(st.integer(ColBfiyat));
    rawField(reply, st, ColRenk);
    reply.amount(st.integer(ColBorc));
    reply.amount(st.integer(ColAlacak));
    rawField(reply, st, ColPbirim);
}

// A year of movements is a long reply: sent while read, like the other lists.
std::unique_ptr<RowStream> reportRows(CallContext& ctx) {
    Query q = readQuery(ctx.payload("sorgu"));
    const QByteArray sql = statementText(q);
    Statement st = ctx.db.prepare(sql.constData());
    st.bind(1, ctx.companyId);
    if (q.start)
        st.bind(2, *q.start);
    if (q.end)
        st.bind(3, *q.end);
    if (q.tur.size() == 1)
        st.bind(4, q.tur);
    if (q.category > 0)
        st.bind(5, q.category);
    if (!q.currency.isEmpty())
        st.bind(6, q.currency);

    auto rows = std::make_unique<RowStream>(std::move(st), reportRow);
    if (!q.texts.empty()) {
        rows->setKeep([texts = std::move(q.texts)](const Statement& row) {
            return matchesTexts(row, texts);
        });
    }
    return rows;
}

} // namespace

void AddReportOperations(OperationTable& table) {
    table.push_back({"velor.get_rapor_cari", Access::Company, nullptr, reportRows});
}

} // namespace velor::service
