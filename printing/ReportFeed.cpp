/*
 * Feeds the report engine for one printout. RegisterDataSets clears the engine, then registers the
 * table of every print kind, the statement's loaded card, the totals, the company row, a UserDetay
 * map of count, note and bank fields, the receipt when there is one, and the three picker copies.
 * ChosenCompanyId picks the company. LoadSavedTemplates brings in the layouts, plus a missing
 * logo, before a printout. PutLogo fills the FLogo picture, and FetchNote asks the service for the
 * note a caller puts in FeedInput::note.
 */
#include "printing/ReportFeed.h"

#include "data/DataModule.h"
#include "data/Tables.h"
#include "platform/report/Engine.h"
#include "platform/report/RecordTableDataSet.h"
#include "ui/shell/Faults.h"
#include "ui/shell/Main.h"

#include <QImage>

namespace velor::printing {

namespace {

namespace fld = velor::data::fld;
using velor::report::RecordTableDataSet;
using velor::table::NoRecord;
using velor::table::RecordId;
using velor::table::RecordTable;

// Linear scan over every record, where the first row carrying the id wins. NoRecord comes back
// when none matches.
RecordId recordById(const RecordTable& table, int idField, int id) {
    for (const RecordId rec : table.allRecords()) {
        if (table.integer(rec, idField) == id)
            return rec;
    }
    return NoRecord;
}

RecordId companyRecord(const TDM& dm, int companyId) {
    return recordById(dm.T_Firma, fld::Firma::ID, companyId);
}

// The card a statement prints: the one whose movements are loaded, wherever the card list's
// cursor stands.
struct StatementCard {
    // Null for any kind that is not a statement. Callers test it to tell statements apart from
    // lists and receipts.
    const RecordTable* table = nullptr;
    RecordId rec = NoRecord;
    int idField = 0;
    int noteField = 0;
    // Sent as the dep value of the note request, together with the card's ID.
    const char* noteGroup = "";
};

// Uses the Loaded*ID the movements were loaded for, not the card list's current row, so moving the
// list cursor does not change which card a statement prints.
StatementCard statementCard(const TDM& dm, const QString& printKind) {
    if (printKind == kind::CariHesap)
        return {&dm.T_CariKart, dm.CariCardRecord(dm.LoadedCariID), fld::CariKart::ID,
                fld::CariKart::NOTE, "CK"};
    if (printKind == kind::KasaHesap)
        return {&dm.T_KasaKart, dm.KasaCardRecord(dm.LoadedKasaID), fld::KasaKart::ID,
                fld::KasaKart::NOTE, "KK"};
    if (printKind == kind::BankaHesap)
        return {&dm.T_BankaKart, dm.BankaCardRecord(dm.LoadedBankaID), fld::BankaKart::ID,
                fld::BankaKart::NOTE, "BK"};
    // Every other kind yields a default card with a null table.
    return {};
}

// The card kind a statement's card block reads.
QString cardKindOf(const QString& statementKind) {
    if (statementKind == kind::CariHesap)
        return kind::CariKart;
    if (statementKind == kind::KasaHesap)
        return kind::KasaKart;
    // Any kind that is neither CariHesap nor KasaHesap maps to BankaKart. Here it is only reached
    // for statement kinds, after statementCard found a table.
    return kind::BankaKart;
}

} // namespace

int ChosenCompanyId(const TDM& dm) {
    // A positive main-window choice wins. With 0 or no main window, the company comes from
    // T_Firma's current row, and is 0 when that table has none.
    if (frm_Main && frm_Main->CompanyID > 0)
        return frm_Main->CompanyID;
    const RecordId rec = dm.T_Firma.currentRecord();
    return rec == NoRecord ? 0 : dm.T_Firma.integer(rec, fld::Firma::ID);
}

bool LoadSavedTemplates(TDM& dm, int companyId) {
    // A failure to load templates stops the whole load. The logo is fetched only when the company
    // row exists and its LOGO blob is empty, and a failed logo fetch does not change the result.
    if (!velor::shell::RunGuarded("saved report layouts",
                                  [&dm] { return dm.LoadReportTemplates(); }))
        return false;
    const RecordId rec = companyRecord(dm, companyId);
    if (rec != NoRecord && dm.T_Firma.blob(rec, fld::Firma::LOGO).isEmpty())
        velor::shell::RunGuarded("company logo",
                                 [&dm, companyId] { return dm.LoadCompanyLogo(companyId); });
    return true;
}

void RegisterDataSets(velor::report::ReportEngine& engine, TDM& dm, const FeedInput& in) {
    using velor::report::MapDataSet;
    // Clearing first keeps sets such as DataDetay from an earlier printout of another kind out of
    // this one.
    engine.clearDataSets();
    for (const QString& k :
         {kind::CariKart, kind::CariHesap, kind::KasaKart, kind::KasaHesap, kind::BankaKart,
          kind::BankaHesap, kind::Hatirlatma, kind::RaporCari}) {
        // Every listed kind gets its full table whatever is printed, so any template can reference
        // any of these sets.
        engine.registerDataSet(k, std::make_shared<RecordTableDataSet>(*KindTable(dm, k)));
    }
    // Registered after the loop under the card kind's name, pointing at the loaded card's row
    // instead of the whole card table.
    if (const StatementCard card = statementCard(dm, in.kind); card.table) {
        engine.registerDataSet(cardKindOf(in.kind),
                               std::make_shared<RecordTableDataSet>(*card.table, card.rec));
    }
    engine.registerDataSet(QStringLiteral("Toplam"), TotalsDataSet(in.totals));
    engine.registerDataSet(
        QStringLiteral("Firma"),
        std::make_shared<RecordTableDataSet>(dm.T_Firma, companyRecord(dm, in.companyId)));
    const RecordTable* table = KindTable(dm, in.kind);
    // KAYIT is the printed kind's row count, or 0 when the kind has no table.
    QVariantMap user{{QStringLiteral("KAYIT"), table ? table->rowCount() : 0},
                     {QStringLiteral("NOTES"), in.note},
                     {QStringLiteral("BANKAADI"), in.bank.bankaAdi},
                     {QStringLiteral("HESAPADI"), in.bank.hesapAdi},
                     {QStringLiteral("IBAN"), in.bank.iban}};
    // TCOUNT feeds the list script's totals separator, and only list kinds get it.
    if (IsListKind(in.kind))
        user.insert(QStringLiteral("TCOUNT"), int(in.totals.size()));
    engine.registerDataSet(QStringLiteral("UserDetay"), MapDataSet::single(user));
    // Only a receipt printout sets receipt. Lists and statements leave it null, and then no
    // DataDetay set exists.
    if (in.receipt) {
        engine.registerDataSet(QStringLiteral("DataDetay"),
                               ReceiptDataSet(*in.receipt, in.cardBalance, in.cardCurrency));
    }
    // The receipt's card block reads its code, name and other fields from these picker copies.
    engine.registerDataSet(QStringLiteral("xCariKart"),
                           std::make_shared<RecordTableDataSet>(dm.X_CariKart));
    engine.registerDataSet(QStringLiteral("xKasaKart"),
                           std::make_shared<RecordTableDataSet>(dm.X_KasaKart));
    engine.registerDataSet(QStringLiteral("xBankaKart"),
                           std::make_shared<RecordTableDataSet>(dm.X_BankaKart));
}

void PutLogo(velor::report::ReportEngine& engine, const TDM& dm, int companyId) {
    velor::report::Picture* logo = engine.report().picture(QStringLiteral("FLogo"));
    if (!logo)
        return;
    const RecordId rec = companyRecord(dm, companyId);
    QImage image;
    // An unknown company or a blob that does not decode leaves an empty image. The logo from an
    // earlier printout is therefore cleared, and the roll scripts see width 0 and hide the logo
    // band.
    if (rec != NoRecord)
        image = QImage::fromData(dm.T_Firma.blob(rec, fld::Firma::LOGO));
    logo->setImage(image);
}

QString FetchNote(TDM& dm, const QString& printKind, const ReceiptInput* receipt) {
    QString group;
    int id = 0;
    if (const StatementCard card = statementCard(dm, printKind); card.table) {
        // Only a NOTE flag of exactly 1 on the statement card triggers a request, with the card's
        // group and its ID.
        if (card.rec != NoRecord && card.table->integer(card.rec, card.noteField) == 1) {
            group = QString::fromLatin1(card.noteGroup);
            id = card.table->integer(card.rec, card.idField);
        }
    } else if (printKind == kind::DataDetay && receipt) {
        // A new movement has no stored note yet, so its pending text is returned without asking
        // the service.
        if (receipt->newMovement)
            return receipt->pendingNote.trimmed();
        if (receipt->noteMarked && receipt->movementId > 0) {
            group = QStringLiteral("DH");
            id = receipt->movementId;
        }
    }
    if (group.isEmpty())
        return {};
    QString reply;
    // For a cari card with ID 12 the request reads islem=velor.get_not&dep=CK&depid=12. A failed
    // request gives an empty note, so the printout goes on without notes.
    if (!dm.PostRequest(QStringLiteral("islem=velor.get_not&dep=") + group +
                            QStringLiteral("&depid=") + QString::number(id),
                        reply))
        return {};
    return reply.trimmed();
}

} // namespace velor::printing
