// The company's smaller lists: notes, quick texts, categories and saved print layouts.

#include "service/Context.h"
#include "service/Reply.h"
#include "service/Sessions.h"

namespace velor::service {

namespace {

// Which record a note kind hangs on.
Owned noteOwner(const QString& dep) {
    // The codes CK, KK and BK name the same note kinds the carry-over copies along with cards, and
    // DH hangs a note on a movement. Any other code, including an empty one, is refused here,
    // before any ownership check runs.
    if (dep == u"CK")
        return Owned::CariCard;
    if (dep == u"KK")
        return Owned::KasaCard;
    if (dep == u"BK")
        return Owned::BankaCard;
    if (dep == u"DH")
        return Owned::Movement;
    throw Refusal(Refusal::BadInput, "unknown note kind");
}

// Opening a company starts here: the notes index is the first list the client loads, and its
// request names the company the session works on from now on.
QByteArray listNotes(CallContext& ctx) {
    // This call runs with account access only, so the company comes from the request rather than
    // from the session.
    const std::int64_t fid = ctx.params.id("fid");
    {
        // The ownership check must come before SelectCompany, so that a session can never be
        // pointed at a company of another account.
        Statement st = ctx.db.prepare("SELECT 1 FROM company WHERE id = ? AND account_id = ?");
        st.bind(1, fid).bind(2, ctx.accountId);
        if (!st.next())
            throw Refusal(Refusal::Forbidden, "company outside the account");
    }
    SelectCompany(ctx.db, ctx.sessionKey, fid);
    // Each row carries the note number, the record it hangs on and its kind, but not the text;
    // readNote fetches the text one record at a time.
    Statement st =
        ctx.db.prepare("SELECT id, depid, dep FROM note WHERE company_id = ? ORDER BY id");
    st.bind(1, fid);
    ListReply reply;
    while (st.next()) {
        reply.beginRow();
        reply.field(st.integer(0));
        reply.field(st.integer(1));
        reply.field(st.text(2));
    }
    return reply.take();
}

QByteArray readNote(CallContext& ctx) {
    const QString dep = ctx.params.text("dep", TextLimit::Code);
    const std::int64_t depid = ctx.params.id("depid");
    // The record named by depid must belong to the session's company as the kind given by dep, so
    // a CK note for record 12 checks cari card 12.
    RequireOwned(ctx, noteOwner(dep), depid);
    Statement st =
        ctx.db.prepare("SELECT text FROM note WHERE company_id = ? AND dep = ? AND depid = ?");
    st.bind(1, ctx.companyId).bind(2, dep).bind(3, depid);
    // saveNote never stores an empty text, so an empty answer means the record has no note.
    return st.next() ? st.text(0).toUtf8() : QByteArray();
}

// One note per record: a new note for a record that has one replaces its text. An existing
// note saved empty is removed; its number is still the answer.
QByteArray saveNote(CallContext& ctx) {
    const Fields data = ctx.payload();
    const bool isNew = ctx.params.isNewMode("status");
    const std::int64_t id = data.reference("id");
    const std::int64_t depid = data.id("depid");
    const QString dep = data.text("dep", TextLimit::Code);
    const QString text = data.text("note", TextLimit::Note).trimmed();
    RequireOwned(ctx, noteOwner(dep), depid);

    Transaction tx(ctx.db);
    // This is the record's existing note, found by company, kind and record; the branches below
    // read 0 as no note yet.
    std::int64_t noteId =
        ctx.db.prepare("SELECT id FROM note WHERE company_id = ? AND dep = ? AND depid = ?")
            .bind(1, ctx.companyId)
            .bind(2, dep)
            .bind(3, depid)
            .firstInteger();
    // An edit must name exactly that note. For example, an edit sent with id 7 for a record whose
    // note is 9 is refused, and so is an edit with id 0.
    if (!isNew && (id == 0 || id != noteId))
        throw Refusal(Refusal::Forbidden, "no such note on this record");
    if (text.isEmpty()) {
        // A new note with no text has nothing to store or remove, so it is refused; an edit saved
        // empty falls through to the delete.
        if (isNew)
            throw Refusal(Refusal::BadInput, "empty note");
        ctx.db.prepare("DELETE FROM note WHERE id = ?").bind(1, noteId).run();
    } else if (noteId > 0) {
        ctx.db.prepare("UPDATE note SET text = ? WHERE id = ?").bind(1, text).bind(2, noteId).run();
    } else {
        ctx.db.prepare("INSERT INTO note (company_id, dep, depid, text) VALUES (?, ?, ?, ?)")
            .bind(1, ctx.companyId)
            .bind(2, dep)
            .bind(3, depid)
            .bind(4, text)
            .run();
        // The number of the new note is the answer.
        noteId = ctx.db.lastInsertId();
    }
    tx.commit();
    return QByteArray::number(static_cast<qlonglong>(noteId));
}

QByteArray listQuickTexts(CallContext& ctx) {
    // Every context is listed, the program's own "S" texts included.
    Statement st =
        ctx.db.prepare("SELECT id, dep, data FROM form_data WHERE company_id = ? ORDER BY id");
    st.bind(1, ctx.companyId);
    ListReply reply;
    while (st.next()) {
        reply.beginRow();
        reply.field(st.integer(0));
        reply.field(st.text(1));
        reply.field(st.text(2));
    }
    return reply.take();
}

bool isContextCode(const QString& dep) {
    // A context code is one to three letters from A to Z. For example, "CK" passes, while "ck",
    // "ABCD" and "Ç" fail, since 'Ç' lies above 'Z'.
    if (dep.isEmpty() || dep.size() > 3)
        return false;
    for (QChar c : dep)
        if (c < u'A' || c > u'Z')
            return false;
    return true;
}

// The text arrives unencoded (see ParseForm); the same text twice in one context is one row.
QByteArray addQuickText(CallContext& ctx) {
    // Trimming makes " abc " and "abc" the same text for the duplicate lookup below.
    const QString text = ctx.params.text("data", TextLimit::Long).trimmed();
    const QString dep = ctx.params.text("dep", TextLimit::Code);
    if (text.isEmpty() || !isContextCode(dep))
        throw Refusal(Refusal::BadInput, "quick text or context malformed");
    Transaction tx(ctx.db);
    // If the same text already exists in the same context, its number is returned and no row is
    // added.
    std::int64_t id =
        ctx.db.prepare("SELECT id FROM form_data WHERE company_id = ? AND dep = ? AND data = ?")
            .bind(1, ctx.companyId)
            .bind(2, dep)
            .bind(3, text)
            .firstInteger();
    if (id == 0) {
        ctx.db.prepare("INSERT INTO form_data (company_id, dep, data) VALUES (?, ?, ?)")
            .bind(1, ctx.companyId)
            .bind(2, dep)
            .bind(3, text)
            .run();
        id = ctx.db.lastInsertId();
    }
    tx.commit();
    return QByteArray::number(static_cast<qlonglong>(id));
}

// Texts of the context "S" are the program's own and stay.
QByteArray deleteQuickText(CallContext& ctx) {
    const std::int64_t id = ctx.params.id("id");
    // Ownership is checked first, so the delete below only has to tell the program's own texts
    // apart from the user's.
    RequireOwned(ctx, Owned::QuickText, id);
    Transaction tx(ctx.db);
    ctx.db.prepare("DELETE FROM form_data WHERE id = ? AND dep <> 'S'").bind(1, id).run();
    // Since ownership was already checked, a row that still exists but was not deleted can only be
    // an "S" text.
    if (ctx.db.changes() != 1)
        throw Refusal(Refusal::Forbidden, "a built-in quick text");
    tx.commit();
    return QByteArrayLiteral("OK");
}

QByteArray listCategories(CallContext& ctx) {
    Statement st =
        ctx.db.prepare("SELECT id, kategori FROM category WHERE company_id = ? ORDER BY id");
    st.bind(1, ctx.companyId);
    ListReply reply;
    while (st.next()) {
        reply.beginRow();
        reply.field(st.integer(0));
        reply.field(st.text(1));
    }
    return reply.take();
}

QByteArray saveCategory(CallContext& ctx) {
    const Fields data = ctx.payload();
    const bool isNew = ctx.params.isNewMode("status");
    const std::int64_t id = data.reference("id");
    const QString name = data.text("kategori", TextLimit::Short).trimmed();
    // The mode and the number must agree: a new category has id 0, and an edit has a non-zero id.
    // For example, an edit with id 0 is refused, and so is a blank name after trimming.
    if (name.isEmpty() || isNew != (id == 0))
        throw Refusal(Refusal::BadInput, "category incomplete");
    if (!isNew)
        RequireOwned(ctx, Owned::Category, id);
    Transaction tx(ctx.db);
    // An edit answers with the number it was given.
    std::int64_t result = id;
    if (isNew) {
        ctx.db.prepare("INSERT INTO category (company_id, kategori) VALUES (?, ?)")
            .bind(1, ctx.companyId)
            .bind(2, name)
            .run();
        result = ctx.db.lastInsertId();
    } else {
        ctx.db.prepare("UPDATE category SET kategori = ? WHERE id = ?")
            .bind(1, name)
            .bind(2, id)
            .run();
    }
    tx.commit();
    return QByteArray::number(static_cast<qlonglong>(result));
}

QByteArray listLayouts(CallContext& ctx) {
    Statement st = ctx.db.prepare(
        "SELECT id, rapor, size, xml, data FROM report_layout WHERE company_id = ? ORDER BY id");
    st.bind(1, ctx.companyId);
    ListReply reply;
    while (st.next()) {
        reply.beginRow();
        reply.field(st.integer(0));
        // Columns 1 to 4 are rapor, size, xml and data, all sent as text.
        for (int column = 1; column <= 4; ++column)
            reply.field(st.text(column));
    }
    return reply.take();
}

// One layout per print kind and paper size; a save carries either the column list ("xml") or
// a designed template ("data") and leaves the other as it was.
QByteArray saveLayout(CallContext& ctx) {
    const Fields data = ctx.payload();
    ctx.params.isNewMode("status");
    const std::int64_t id = data.reference("id");
    const QString rapor = data.text("rapor", TextLimit::Code).trimmed();
    const QString size = data.text("size", TextLimit::Currency).trimmed();
    const bool isXml = data.has("xml");
    // Exactly one of "xml" and "data" must be present. A save that carries both, or neither, is
    // refused.
    if (rapor.isEmpty() || size.isEmpty() || isXml == data.has("data"))
        throw Refusal(Refusal::BadInput, "layout incomplete");
    const QString content = data.text(isXml ? "xml" : "data", TextLimit::Document);
    // A layout number is optional. When one is given, it must belong to the company.
    if (id > 0)
        RequireOwned(ctx, Owned::Layout, id);

    Transaction tx(ctx.db);
    std::int64_t layoutId = ctx.db
                                .prepare("SELECT id FROM report_layout "
                                         "WHERE company_id = ? AND rapor = ? AND size = ?")
                                .bind(1, ctx.companyId)
                                .bind(2, rapor)
                                .bind(3, size)
                                .firstInteger();
    // A number that was given must be the layout of this print kind and size. For example, id 5
    // sent for a kind whose layout is 8 is refused, and so is any number sent when no layout
    // exists yet.
    if (id > 0 && layoutId != id)
        throw Refusal(Refusal::BadInput, "layout number and kind disagree");
    // A missing layout is first created empty, so the update below fills only the sent column and
    // the other keeps its table default.
    if (layoutId == 0) {
        ctx.db.prepare("INSERT INTO report_layout (company_id, rapor, size) VALUES (?, ?, ?)")
            .bind(1, ctx.companyId)
            .bind(2, rapor)
            .bind(3, size)
            .run();
        layoutId = ctx.db.lastInsertId();
    }
    // Only the column that was sent changes, which keeps the other half of an existing layout.
    ctx.db
        .prepare(isXml ? "UPDATE report_layout SET xml = ? WHERE id = ?"
                       : "UPDATE report_layout SET data = ? WHERE id = ?")
        .bind(1, content)
        .bind(2, layoutId)
        .run();
    tx.commit();
    return QByteArray::number(static_cast<qlonglong>(layoutId));
}

} // namespace

void AddCompanyDataOperations(OperationTable& table) {
    // Listing notes needs only account access, because it is the call that picks the company; the
    // other calls work on the session's company.
    table.push_back({"velor.get_not_list", Access::Account, listNotes});
    table.push_back({"velor.get_not", Access::Company, readNote});
    // Notes, quick texts and categories change only with write access to the company, unlike print
    // layouts below.
    table.push_back({"velor.add_set_not", Access::CompanyWrite, saveNote});
    table.push_back({"velor.get_form_data", Access::Company, listQuickTexts});
    table.push_back({"velor.add_form_data", Access::CompanyWrite, addQuickText});
    table.push_back({"velor.del_form_data", Access::CompanyWrite, deleteQuickText});
    table.push_back({"velor.get_kategori", Access::Company, listCategories});
    table.push_back({"velor.add_set_kategori", Access::CompanyWrite, saveCategory});
    table.push_back({"velor.get_rapor", Access::Company, listLayouts});
    // Print layouts are the user's print settings, not the period's books: they stay
    // writable after a carry-over (the print window saves them on every close).
    table.push_back({"velor.add_set_rapor", Access::Company, saveLayout});
}

} // namespace velor::service
