// Company logos: stored as the picture bytes, sent both ways as base64 text.

#include "core/CommonUtils.h"
#include "service/Context.h"
#include "service/Picture.h"

namespace velor::service {

namespace {

// The client sends a 200 × 70 JPEG of at most this size; the same bound holds here.
constexpr qsizetype MaxLogoBytes = 307200;

void requireAccountCompany(CallContext& ctx, std::int64_t fid) {
    Statement st = ctx.db.prepare("SELECT 1 FROM company WHERE id = ? AND account_id = ?");
    st.bind(1, fid).bind(2, ctx.accountId);
    if (!st.next())
        throw Refusal(Refusal::Forbidden, "company outside the account");
}

// Base64 as the client writes it: the alphabet, "=" padding and CR LF line breaks.
bool isBase64Text(const QByteArray& text) {
    for (const char c : text) {
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        const bool digit = c >= '0' && c <= '9';
        if (!letter && !digit && c != '+' && c != '/' && c != '=' && c != '\r' && c != '\n')
            return false;
    }
    return true;
}

QByteArray readLogo(CallContext& ctx) {
    const std::int64_t fid = ctx.params.id("fid");
    requireAccountCompany(ctx, fid);
    Statement st = ctx.db.prepare("SELECT jpeg FROM company_logo WHERE company_id = ?");
    st.bind(1, fid);
    return st.next() ? Base64Encode(st.blob(0)) : QByteArray();
}

// An empty logo removes it. A logo may change after a carry-over: it is how the company
// looks in print, not part of the period's books.
QByteArray saveLogo(CallContext& ctx) {
    const std::int64_t fid = ctx.params.id("fid");
    const QByteArray text = ctx.params.bytes("logo").trimmed();
    requireAccountCompany(ctx, fid);
    // Four base64 characters carry three bytes; line breaks add a little on top.
    if (text.size() > MaxLogoBytes / 3 * 4 + MaxLogoBytes / 57 * 2 + 8 || !isBase64Text(text))
        throw Refusal(Refusal::BadInput, "logo is not base64 text of an allowed size");
    const QByteArray picture = Base64Decode(text);
    if (picture.size() > MaxLogoBytes)
        throw Refusal(Refusal::BadInput, "logo too large");
    if (!picture.isEmpty() && InspectPicture(picture).format == PictureInfo::Unknown)
        throw Refusal(Refusal::BadInput, "logo is not a JPEG, PNG, GIF or BMP picture");

    Transaction tx(ctx.db);
    if (picture.isEmpty()) {
        ctx.db.prepare("DELETE FROM company_logo WHERE company_id = ?").bind(1, fid).run();
    } else {
        ctx.db
            .prepare("INSERT INTO company_logo (company_id, jpeg) VALUES (?1, ?2) "
                     "ON CONFLICT (company_id) DO UPDATE SET jpeg = excluded.jpeg")
            .bind(1, fid)
            .bind(2, picture)
            .run();
    }
    tx.commit();
    return QByteArrayLiteral("OK");
}

} // namespace

void AddLogoOperations(OperationTable& table) {
    table.push_back({"firma.get_firma_logo", Access::Account, readLogo});
    table.push_back({"firma.set_firma_logo", Access::Account, saveLogo});
}

} // namespace velor::service
