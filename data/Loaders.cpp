// Loading the lists from the service into the record tables, the totals requests and the
// colour marks.

#include "data/DataModule.h"
#include "data/ReplyReader.h"
#include "data/Tables.h"

#include "core/CommonUtils.h"

#include <QCoreApplication>
#include <QDateTime>

#include <memory>
#include <string_view>
#include <unordered_set>
#include <vector>

using velor::Amount;
using velor::data::AmountPair;
using velor::data::IdValue;
using velor::data::ListReader;
using velor::data::RowFields;
using velor::data::RowSource;
using velor::data::StrictInt;
using velor::data::StrictInt64;
using velor::table::BulkLoader;
using velor::table::NoRecord;
using velor::table::RecordId;
using velor::table::RecordTable;
namespace fld = velor::data::fld;

namespace {

// Replies longer than this keep the windows responsive while they are read.
constexpr qsizetype LongReply = 5000;
constexpr int PumpEvery = 500;
constexpr int PumpEveryCard = 250;
constexpr int NoPump = 0;

const QString DateOrder = QStringLiteral("TARIH ASC, SAAT ASC");

// Runs of text fields are copied by number: the reply and the table keep them in one order.
static_assert(fld::Firma::DOVIZ == 3 && fld::Firma::WEB == 15);
static_assert(fld::CariKart::PBIRIM == 4 && fld::CariKart::WEB == 18);
// The cash and bank card replies: ID, DURUM, the texts, RENK, GELIR, GIDER.
namespace KK = fld::KasaKart;
namespace BK = fld::BankaKart;
static_assert(KK::ID == 0 && KK::DURUM == 1 && KK::PBIRIM == 2 && KK::KASAADI == 5 &&
              KK::RENK == 6 && KK::GIDER == 8);
static_assert(BK::ID == 0 && BK::DURUM == 1 && BK::PBIRIM == 2 && BK::IBAN == 7 && BK::RENK == 8 &&
              BK::GIDER == 10);

Amount amountOf(QStringView text) {
    return velor::data::AmountValue(text);
}

// A "when" field: day and time of day from one Unix-seconds text.
void readWhen(QStringView text, QDate& date, QTime& time) {
    velor::data::SplitUnixSeconds(StrictInt64(text), date, time);
}

// A "date>0" field: a day only for a positive number; otherwise the date stays empty.
QDate readPositiveDate(QStringView text) {
    const std::int64_t seconds = StrictInt64(text);
    return seconds > 0 ? velor::data::DateOfUnixSeconds(seconds) : QDate();
}

bool isOneOf(QStringView tur, std::u16string_view codes) {
    return tur.size() == 1 && codes.find(tur[0].unicode()) != std::u16string_view::npos;
}

// Holds a table ready for filling: bound controls disabled, emptied, unfiltered, in the order
// it is left in (sorted once, when the bulk load ends). Whatever stops the fill, the table
// comes back usable: sorted, on its first row, with its controls enabled.
class FillScope final {
public:
    FillScope(RecordTable& table, const QString& order, bool caseInsensitive)
        : m_table(table) {
        m_table.disableControls();
        try {
            m_table.emptyTable();
            m_table.setFiltered(false);
            if (caseInsensitive)
                m_table.setFilterCaseInsensitive(true);
            if (!order.isEmpty())
                m_table.setIndexFieldNames(order);
        } catch (...) {
            m_table.enableControls();
            throw;
        }
    }
    ~FillScope() { m_table.enableControls(); }
    FillScope(const FillScope&) = delete;
    FillScope& operator=(const FillScope&) = delete;

private:
    RecordTable& m_table;
};

// Reads every row of the reply into fill(fields). On long replies held whole the window
// messages are processed after every pumpEvery-th row, counted from row 0; a reply read while
// it arrives processes them with each piece it reads.
template <class Fill> void readRows(RowSource& reader, int pumpEvery, Fill&& fill) {
    const bool pump = pumpEvery > 0 && reader.rowCount() > LongReply;
    RowFields fields;
    QStringView row;
    for (qsizetype i = 0; reader.next(row); ++i) {
        // The service never sends an empty row; one would only make a row of empty fields.
        if (!row.isEmpty()) {
            fields.split(row);
            fill(fields);
        }
        if (pump && i % pumpEvery == 0)
            QCoreApplication::processEvents();
    }
}

// Rows to reserve room for: none when they are not known in advance.
std::size_t expectedRows(const RowSource& reader) {
    return reader.rowCount() > 0 ? std::size_t(reader.rowCount()) : 0;
}

// Fills a table from a list reply: row(load, fields) writes one row.
template <class Row>
void fillTable(RecordTable& table, RowSource& reader, const QString& order, bool caseInsensitive,
               int pumpEvery, Row&& row) {
    FillScope scope(table, order, caseInsensitive);
    BulkLoader load = table.bulkLoad(expectedRows(reader));
    readRows(reader, pumpEvery, [&](const RowFields& f) { row(load, f); });
}

template <class Row>
void fillTable(RecordTable& table, QStringView reply, const QString& order, bool caseInsensitive,
               int pumpEvery, Row&& row) {
    ListReader reader(reply);
    fillTable(table, reader, order, caseInsensitive, pumpEvery, std::forward<Row>(row));
}

// Posts a list request and, when it succeeds, reads the reply.
template <class Fill> bool postAndFill(TDM& dm, const QString& body, Fill&& fill) {
    QString reply;
    if (!dm.PostRequest(body, reply))
        return false;
    fill(reply);
    return true;
}

// Posts a list request and fills the table while the reply arrives, so a long list is never
// held whole and the window stays alive. False when the service does not answer with status
// 200 (the tables are then untouched) or when the transfer breaks off part way: `discard` then
// empties what the rows read until then filled, so that part of a list never passes for the
// list (the caller shows the failure).
template <class Fill, class Discard>
bool streamAndFill(TDM& dm, const QString& body, Fill&& fill, Discard&& discard) {
    QString failure;
    const std::unique_ptr<velor::core::StreamedReply> reply = dm.OpenRequest(body, failure);
    if (!reply)
        return false;
    velor::data::StreamRowReader rows([&reply](QByteArray& bytes) { return reply->read(bytes); },
                                      [&reply] { return reply->complete(); });
    try {
        fill(rows);
    } catch (const velor::data::TransferBroken&) {
        discard();
        return false;
    }
    return true;
}

// What a broken movement list leaves: no movements, and none of any card counted as loaded.
void discardMovements(RecordTable& table, int& loadedId) {
    table.emptyTable();
    loadedId = 0;
}

// Every movement list row starts with ID, CID, KID, BID, the time, KOD, OKOD and TUR, and
// the movement tables keep these at the same numbers.
namespace M = fld::KasaBanka;
static_assert(M::ID == 0 && M::CID == 1 && M::KID == 2 && M::BID == 3 && M::TARIH == 4 &&
              M::SAAT == 5 && M::KOD == 6 && M::OKOD == 7 && M::TUR == 8);
namespace C = fld::Cari;
namespace R = fld::RaporCari;
static_assert(C::ID == 0 && C::CID == 1 && C::KID == 2 && C::BID == 3 && C::TARIH == 4 &&
              C::SAAT == 5 && C::KOD == 6 && C::OKOD == 7 && C::TUR == 8);
static_assert(R::ID == 0 && R::CID == 1 && R::KID == 2 && R::BID == 3 && R::TARIH == 4 &&
              R::SAAT == 5 && R::KOD == 6 && R::OKOD == 7 && R::TUR == 8);

struct MovementHead {
    // The conversions; they come before a row is begun.
    explicit MovementHead(const RowFields& f)
        : id(IdValue(f[0]))
        , cid(StrictInt(f[1]))
        , kid(StrictInt(f[2]))
        , bid(StrictInt(f[3])) {
        readWhen(f[4], tarih, saat);
    }

    void write(BulkLoader& load, const RowFields& f) const {
        load.setInteger(M::ID, id);
        load.setInteger(M::CID, cid);
        load.setInteger(M::KID, kid);
        load.setInteger(M::BID, bid);
        load.setDate(M::TARIH, tarih);
        load.setTime(M::SAAT, saat);
        load.setText(M::KOD, f[5]);
        load.setText(M::OKOD, f[6]);
        load.setText(M::TUR, f[7]);
    }

    int id;
    int cid;
    int kid;
    int bid;
    QDate tarih;
    QTime saat;
};

// The DEPID values of the notes of one record kind.
std::unordered_set<int> notedRecords(const RecordTable& notes, QStringView kind) {
    std::unordered_set<int> ids;
    const QByteArray kindUtf8 = kind.toUtf8();
    const std::string_view want(kindUtf8.constData(), std::size_t(kindUtf8.size()));
    for (const RecordId rec : notes.allRecords()) {
        if (notes.utf8(rec, fld::Notlar::DEP) == want)
            ids.insert(notes.integer(rec, fld::Notlar::DEPID));
    }
    return ids;
}

// The cash and bank movement lists differ only in which types carry an amount.
struct MovementSides {
    std::u16string_view income;
    std::u16string_view expense;
};
constexpr MovementSides KasaMovementSides{u"TC", u"OD"};
constexpr MovementSides BankaMovementSides{u"UVC", u"PRD"};

constexpr std::u16string_view DebitTypes = u"BOPRX";
constexpr std::u16string_view CreditTypes = u"ATUVY";

// Leaves the row count of a table in a TDM counter when a loader ends, however it ends.
struct CountOnExit {
    int& count;
    const RecordTable& table;
    ~CountOnExit() { count = table.totalCount(); }
};

// The cash box and bank account card lists differ only in their tables and field numbers.
// Both replies give the fields in the table's order up to GIDER.
struct CashCardFields {
    int lastText; // the texts run from PBIRIM to this field
    int renk;
    int gelir;
    int gider;
    int bakiye;
    int note;
};

constexpr CashCardFields KasaCardFields{fld::KasaKart::KASAADI, fld::KasaKart::RENK,
                                        fld::KasaKart::GELIR,   fld::KasaKart::GIDER,
                                        fld::KasaKart::BAKIYE,  fld::KasaKart::NOTE};
constexpr CashCardFields BankaCardFields{fld::BankaKart::IBAN,   fld::BankaKart::RENK,
                                         fld::BankaKart::GELIR,  fld::BankaKart::GIDER,
                                         fld::BankaKart::BAKIYE, fld::BankaKart::NOTE};

struct CashCardTables {
    RecordTable& cards;
    RecordTable& copies;
    velor::data::IdIndex& index;
    int& count;
    QStringView noteKind;
};

void fillCashCards(const CashCardTables& t, const CashCardFields& n, const RecordTable& notes,
                   QStringView reply) {
    constexpr int ID = 0;
    constexpr int DURUM = 1;
    constexpr int PBIRIM = 2;
    ListReader reader(reply);
    const std::unordered_set<int> noted = notedRecords(notes, t.noteKind);
    FillScope scope(t.cards, QStringLiteral("ID DESC"), true);
    FillScope copyScope(t.copies, QStringLiteral("ID DESC"), false);
    t.index.invalidate();
    const CountOnExit count{t.count, t.cards};
    BulkLoader load = t.cards.bulkLoad(std::size_t(reader.rowCount()));
    BulkLoader copy = t.copies.bulkLoad(std::size_t(reader.rowCount()));
    readRows(reader, PumpEvery, [&](const RowFields& f) {
        const int id = IdValue(f[ID]);
        const int durum = StrictInt(f[DURUM]);
        const int renk = StrictInt(f[n.renk]);
        const Amount gelir = amountOf(f[n.gelir]);
        const Amount gider = amountOf(f[n.gider]);
        const Amount bakiye = gelir - gider;

        load.beginRow();
        load.setInteger(ID, id);
        load.setInteger(DURUM, durum);
        for (int i = PBIRIM; i <= n.lastText; ++i)
            load.setText(i, f[i]);
        load.setInteger(n.renk, renk);
        load.setAmount(n.gelir, gelir);
        load.setAmount(n.gider, gider);
        load.setAmount(n.bakiye, bakiye);
        load.setInteger(n.note, noted.count(id) ? 1 : 0);
        load.endRow();

        // Every field of the copy is a column of the card table.
        copy.beginRow();
        copy.endRow();
    });
}

// ---- colour marks ----

struct ColourTarget {
    RecordTable& table;
    int idField;
    int renkField;
    int turField; // -1 for cards, which have no carried-over rows
    const char* operation;
    const char* idKey;
};

bool setColour(TDM& dm, const ColourTarget& t, int colour) {
    const velor::table::RowView row = t.table.current();
    const int id = row.integer(t.idField);
    if (id < 1 || row.integer(t.renkField) == colour)
        return false;
    if (t.turField >= 0 && row.text(t.turField) == u"Z")
        return false;
    t.table.edit();
    t.table.field(t.renkField).setInteger(colour);
    t.table.post();
    QString reply;
    // The mark is the user's own; whether the service kept it changes nothing here.
    dm.PostRequest(QStringLiteral("islem=velor.%1&renk=%2&%3=%4")
                       .arg(QLatin1String(t.operation))
                       .arg(colour)
                       .arg(QLatin1String(t.idKey))
                       .arg(id),
                   reply);
    return true;
}

// Blanks and control characters only, as the wire format trims them.
bool isBlank(QStringView text) {
    for (const QChar c : text) {
        if (c.unicode() > 32)
            return false;
    }
    return true;
}

QString dayStart(const QDate& day) {
    return QString::number(ToUnixSeconds(QDateTime(day, QTime(0, 0))));
}

QString dayEnd(const QDate& day) {
    return QString::number(ToUnixSeconds(QDateTime(day, QTime(23, 59, 59))));
}

// From the start of firstDay to the end of lastDay.
QString period(const QDate& firstDay, const QDate& lastDay) {
    return QStringLiteral("&ilktarih=") + dayStart(firstDay) + QStringLiteral("&sontarih=") +
           dayEnd(lastDay);
}

} // namespace

// ---------------------------------------------------------------- companies, small lists

bool TDM::LoadCompanies() {
    return postAndFill(*this, QStringLiteral("islem=firma.get_firma"),
                       [this](QStringView reply) { FillCompanies(reply); });
}

void TDM::FillCompanies(QStringView reply) {
    using namespace fld::Firma;
    fillTable(T_Firma, reply, QStringLiteral("DONEM DESC, ID ASC"), false, PumpEvery,
              [&](BulkLoader& load, const RowFields& f) {
                  const int durum = StrictInt(f[1]);
                  const int donem = StrictInt(f[2]);
                  QDate updated;
                  QTime unused;
                  readWhen(f[16], updated, unused);
                  const int devir = StrictInt(f[18]);
                  load.beginRow();
                  load.setInteger(ID, IdValue(f[0]));
                  load.setInteger(DURUM, durum);
                  load.setInteger(DONEM, donem);
                  for (int i = DOVIZ; i <= WEB; ++i)
                      load.setText(i, f[i]); // fields 3 to 15 are DOVIZ to WEB in this order
                  load.setDate(UPDATE, updated);
                  load.setInteger(DEVIR, devir);
                  load.endRow();
              });
}

bool TDM::LoadCompanyLogo(int companyId) {
    QString reply;
    if (!PostRequest(QStringLiteral("islem=firma.get_firma_logo&fid=") + QString::number(companyId),
                     reply))
        return false;
    if (!T_Firma.locate(u"ID", companyId))
        return false;
    T_Firma.edit();
    if (isBlank(reply))
        T_Firma.field(fld::Firma::LOGO).clear();
    else
        T_Firma.field(fld::Firma::LOGO).setBlob(Base64Decode(reply));
    T_Firma.post();
    return true;
}

bool TDM::LoadNotes() {
    const int companyId = T_Firma.current().integer(fld::Firma::ID);
    const QString body =
        QStringLiteral("islem=velor.get_not_list&fid=") + QString::number(companyId);
    return postAndFill(*this, body, [this](QStringView reply) { FillNotes(reply); });
}

void TDM::FillNotes(QStringView reply) {
    using namespace fld::Notlar;
    fillTable(T_Notlar, reply, QStringLiteral("ID ASC"), false, PumpEvery,
              [&](BulkLoader& load, const RowFields& f) {
                  const int depid = StrictInt(f[1]);
                  load.beginRow();
                  load.setInteger(ID, IdValue(f[0]));
                  load.setInteger(DEPID, depid);
                  load.setText(DEP, f[2]);
                  load.endRow();
              });
}

bool TDM::LoadCategories() {
    return postAndFill(*this, QStringLiteral("islem=velor.get_kategori"),
                       [this](QStringView reply) { FillCategories(reply); });
}

void TDM::FillCategories(QStringView reply) {
    using namespace fld::Kategori;
    fillTable(T_Kategori, reply, QStringLiteral("ID ASC"), false, PumpEvery,
              [&](BulkLoader& load, const RowFields& f) {
                  load.beginRow();
                  load.setInteger(ID, IdValue(f[0]));
                  load.setText(KATEGORI, f[1]);
                  load.endRow();
              });
}

bool TDM::LoadQuickTexts() {
    return postAndFill(*this, QStringLiteral("islem=velor.get_form_data"),
                       [this](QStringView reply) { FillQuickTexts(reply); });
}

void TDM::FillQuickTexts(QStringView reply) {
    using namespace fld::FormData;
    fillTable(T_FormData, reply, QStringLiteral("ID DESC"), true, PumpEvery,
              [&](BulkLoader& load, const RowFields& f) {
                  load.beginRow();
                  load.setInteger(ID, IdValue(f[0]));
                  load.setText(DEP, f[1]);
                  load.setText(DATA, f[2]);
                  load.endRow();
              });
}

bool TDM::LoadReportTemplates() {
    return postAndFill(*this, QStringLiteral("islem=velor.get_rapor"),
                       [this](QStringView reply) { FillReportTemplates(reply); });
}

void TDM::FillReportTemplates(QStringView reply) {
    using namespace fld::Rapor;
    fillTable(T_Rapor, reply, QStringLiteral("ID ASC"), false, NoPump,
              [&](BulkLoader& load, const RowFields& f) {
                  load.beginRow();
                  load.setInteger(ID, IdValue(f[0]));
                  load.setText(RAPOR, f[1]);
                  load.setText(SIZE, f[2]);
                  load.setText(XML, f[3]);
                  load.setBlob(DATA, f[4].toUtf8());
                  load.endRow();
              });
}

// ---------------------------------------------------------------- reminders and cards

bool TDM::LoadReminders() {
    return postAndFill(*this, QStringLiteral("islem=velor.get_hatirlatma"),
                       [this](QStringView reply) { FillReminders(reply); });
}

void TDM::FillReminders(QStringView reply) {
    namespace F = fld::Hatirlatma;
    namespace X = fld::XHatirlatma;
    ListReader reader(reply);
    {
        FillScope scope(T_Hatirlatma, QStringLiteral("VADE ASC"), false);
        FillScope copyScope(X_Hatirlatma, QStringLiteral("VADE ASC"), false);
        m_reminderIndex.invalidate();
        BulkLoader load = T_Hatirlatma.bulkLoad(std::size_t(reader.rowCount()));
        BulkLoader copy = X_Hatirlatma.bulkLoad(std::size_t(reader.rowCount()));
        readRows(reader, PumpEvery, [&](const RowFields& f) {
            // Every conversion first, so that a bad field leaves no half-written row behind.
            const int id = IdValue(f[0]);
            const int cid = StrictInt(f[1]);
            const int durum = StrictInt(f[2]);
            QDate tarih, vade;
            QTime saat, unused;
            readWhen(f[3], tarih, saat);
            readWhen(f[4], vade, unused);
            const Amount tutar = amountOf(f[7]);
            const int renk = StrictInt(f[8]);
            const bool hasTaksit = !f[9].isEmpty();
            const int taksit = hasTaksit ? StrictInt(f[9]) : 0;
            const bool hasTaksitTop = !f[10].isEmpty();
            const int taksitTop = hasTaksitTop ? StrictInt(f[10]) : 0;
            const int taksitId = StrictInt(f[11]);
            const int caridId = StrictInt(f[12]);
            const int todId = StrictInt(f[13]);

            load.beginRow();
            load.setInteger(F::ID, id);
            load.setInteger(F::CID, cid);
            load.setInteger(F::DURUM, durum);
            load.setDate(F::TARIH, tarih);
            load.setTime(F::SAAT, saat);
            load.setDate(F::VADE, vade);
            load.setText(F::TUR, f[5]);
            load.setText(F::ACIKLAMA, f[6]);
            load.setAmount(F::TUTAR, tutar);
            load.setInteger(F::RENK, renk);
            if (hasTaksit)
                load.setInteger(F::TAKSIT, taksit);
            if (hasTaksitTop)
                load.setInteger(F::TAKSITTOP, taksitTop);
            load.setInteger(F::TAKSITID, taksitId);
            load.setInteger(F::CARIDID, caridId);
            load.setInteger(F::TODID, todId);
            load.endRow();

            // The copy takes instalment numbers only above 0, as its post hook would.
            copy.beginRow();
            copy.setInteger(X::ID, id);
            copy.setInteger(X::CID, cid);
            copy.setInteger(X::DURUM, durum);
            copy.setDate(X::TARIH, tarih);
            copy.setTime(X::SAAT, saat);
            copy.setDate(X::VADE, vade);
            copy.setText(X::TUR, f[5]);
            copy.setText(X::ACIKLAMA, f[6]);
            copy.setAmount(X::TUTAR, tutar);
            copy.setInteger(X::RENK, renk);
            if (taksit > 0)
                copy.setInteger(X::TAKSIT, taksit);
            if (taksitTop > 0)
                copy.setInteger(X::TAKSITTOP, taksitTop);
            copy.setInteger(X::TAKSITID, taksitId);
            copy.setInteger(X::CARIDID, caridId);
            copy.setInteger(X::TODID, todId);
            copy.endRow();
        });
    }
    ReminderCount = T_Hatirlatma.totalCount();
    // A reload of the reminders alone (F5 on their page) keeps showing their accounts; during
    // the company's first load the cards come later and copy themselves.
    copyCardDataIntoReminders();
}

bool TDM::LoadCariCards(const QString& order) {
    return streamAndFill(
        *this, QStringLiteral("islem=velor.get_carikart"),
        [&](RowSource& rows) { FillCariCards(rows, order); },
        [this] {
            T_CariKart.emptyTable();
            X_CariKart.emptyTable();
            m_cariCardIndex.invalidate();
            CariCardCount = 0;
        });
}

void TDM::FillCariCards(QStringView reply, const QString& order) {
    ListReader reader(reply);
    FillCariCards(reader, order);
}

void TDM::FillCariCards(RowSource& reader, const QString& order) {
    namespace F = fld::CariKart;
    namespace X = fld::XCariKart;
    // Working indexes of this load only: cards with a note, cards with an open reminder.
    const std::unordered_set<int> noted = notedRecords(T_Notlar, u"CK");
    std::unordered_set<int> reminded;
    {
        namespace H = fld::XHatirlatma;
        for (const RecordId rec : X_Hatirlatma.allRecords()) {
            if (X_Hatirlatma.integer(rec, H::DURUM) == 1 &&
                X_Hatirlatma.integer(rec, H::TODID) == 0)
                reminded.insert(X_Hatirlatma.integer(rec, H::CID));
        }
    }
    {
        FillScope scope(T_CariKart, order, true);
        FillScope copyScope(X_CariKart, QStringLiteral("ID DESC"), false);
        m_cariCardIndex.invalidate();
        const CountOnExit count{CariCardCount, T_CariKart};
        BulkLoader load = T_CariKart.bulkLoad(expectedRows(reader));
        BulkLoader copy = X_CariKart.bulkLoad(expectedRows(reader));
        readRows(reader, PumpEveryCard, [&](const RowFields& f) {
            const int id = IdValue(f[0]);
            const QDate tarih = readPositiveDate(f[1]);
            const int durum = StrictInt(f[2]);
            const int kid = StrictInt(f[3]);
            const Amount limit = amountOf(f[19]);
            const int renk = StrictInt(f[20]);
            const QDate starih = readPositiveDate(f[21]);
            const Amount borc = amountOf(f[22]);
            const Amount alacak = amountOf(f[23]);
            const Amount bakiye = borc - alacak;

            load.beginRow();
            load.setInteger(F::ID, id);
            if (tarih.isValid())
                load.setDate(F::TARIH, tarih);
            load.setInteger(F::DURUM, durum);
            load.setInteger(F::KID, kid);
            for (int i = F::PBIRIM; i <= F::WEB; ++i)
                load.setText(i, f[i]); // fields 4 to 18 are PBIRIM to WEB in this order
            load.setAmount(F::LIMIT, limit);
            load.setInteger(F::RENK, renk);
            if (starih.isValid())
                load.setDate(F::STARIH, starih);
            load.setAmount(F::BORC, borc);
            load.setAmount(F::ALACAK, alacak);
            load.setAmount(F::BAKIYE, bakiye);
            load.setInteger(F::NOTE, noted.count(id) ? 1 : 0);
            load.setInteger(F::HATIRLATMA, reminded.count(id) ? 1 : 0);
            load.endRow();

            // The copy shares the card's columns; STARIH is its own.
            copy.beginRow();
            if (starih.isValid())
                copy.setDate(X::STARIH, starih);
            copy.endRow();
        });
    }
    copyCardDataIntoReminders();
}

// The reminders show the title, phone and currency of their account.
void TDM::copyCardDataIntoReminders() {
    namespace H = fld::Hatirlatma;
    namespace X = fld::XCariKart;
    const velor::table::TableState state = T_Hatirlatma.saveState();
    T_Hatirlatma.disableControls();
    X_Hatirlatma.disableControls();
    struct Enable {
        TDM& dm;
        const velor::table::TableState& state;
        ~Enable() {
            dm.T_Hatirlatma.restoreState(state);
            dm.X_Hatirlatma.enableControls();
            dm.T_Hatirlatma.enableControls();
        }
    } enable{*this, state};

    T_Hatirlatma.setFiltered(false);
    // The order is by VADE, which this does not touch, but posting may still move records.
    const std::vector<RecordId> reminders = T_Hatirlatma.allRecords();
    velor::table::Bookmark mark = T_Hatirlatma.bookmark();
    for (const RecordId rec : reminders) {
        const RecordId card = m_cariCardIndex.find(T_Hatirlatma.integer(rec, H::CID));
        if (card == NoRecord)
            continue;
        mark.record = rec;
        if (!T_Hatirlatma.gotoBookmark(mark))
            continue;
        T_Hatirlatma.edit();
        T_Hatirlatma.field(H::UNVAN).setString(X_CariKart.text(card, X::UNVAN));
        T_Hatirlatma.field(H::GSM).setString(X_CariKart.text(card, X::GSM));
        T_Hatirlatma.field(H::PBIRIM).setString(X_CariKart.text(card, X::PBIRIM));
        T_Hatirlatma.post();
    }
}

bool TDM::LoadKasaCards() {
    return postAndFill(*this, QStringLiteral("islem=velor.get_kasakart"),
                       [this](QStringView reply) { FillKasaCards(reply); });
}

void TDM::FillKasaCards(QStringView reply) {
    fillCashCards({T_KasaKart, X_KasaKart, m_kasaCardIndex, KasaCardCount, u"KK"}, KasaCardFields,
                  T_Notlar, reply);
}

bool TDM::LoadBankaCards() {
    return postAndFill(*this, QStringLiteral("islem=velor.get_bankakart"),
                       [this](QStringView reply) { FillBankaCards(reply); });
}

void TDM::FillBankaCards(QStringView reply) {
    fillCashCards({T_BankaKart, X_BankaKart, m_bankaCardIndex, BankaCardCount, u"BK"},
                  BankaCardFields, T_Notlar, reply);
}

// ---------------------------------------------------------------- movements

bool TDM::LoadCariMovements(int cardId) {
    return streamAndFill(
        *this, QStringLiteral("islem=velor.get_cari_data&cid=") + QString::number(cardId),
        [&](RowSource& rows) {
            LoadedCariID = cardId;
            FillCariMovements(rows);
        },
        [this] {
            discardMovements(T_Cari, LoadedCariID);
            CariMovementCount = 0;
        });
}

void TDM::FillCariMovements(QStringView reply) {
    ListReader reader(reply);
    FillCariMovements(reader);
}

void TDM::FillCariMovements(RowSource& reader) {
    using namespace fld::Cari;
    const std::unordered_set<int> noted = notedRecords(T_Notlar, u"DH");
    FillScope scope(T_Cari, DateOrder, true);
    const CountOnExit count{CariMovementCount, T_Cari};
    BulkLoader load = T_Cari.bulkLoad(expectedRows(reader));
    readRows(reader, PumpEvery, [&](const RowFields& f) {
        const MovementHead head(f);
        const Amount miktar = amountOf(f[9]);
        const Amount bfiyat = amountOf(f[10]);
        const int renk = StrictInt(f[11]);
        const QStringView tur = f[7];
        // A carried-over row ("Z") and the types without a side carry no amount.
        const bool debit = isOneOf(tur, DebitTypes);
        const bool credit = isOneOf(tur, CreditTypes);
        const Amount borc = debit ? amountOf(f[13]) : Amount();
        const Amount alacak = credit ? amountOf(f[14]) : Amount();

        load.beginRow();
        head.write(load, f);
        load.setText(ACIKLAMA, f[8]);
        if (miktar > Amount())
            load.setAmount(MIKTAR, miktar);
        if (bfiyat > Amount())
            load.setAmount(BFIYAT, bfiyat);
        load.setInteger(RENK, renk);
        if (debit)
            load.setAmount(BORC, borc);
        if (credit)
            load.setAmount(ALACAK, alacak);
        load.setInteger(NOTE, noted.count(head.id) ? 1 : 0);
        load.endRow();
    });
}

bool TDM::LoadKasaMovements(int cardId) {
    return streamAndFill(
        *this, QStringLiteral("islem=velor.get_kasa_data&kid=") + QString::number(cardId),
        [&](RowSource& rows) {
            LoadedKasaID = cardId;
            fillCashMovements(T_Kasa, rows, true);
        },
        [this] { discardMovements(T_Kasa, LoadedKasaID); });
}

bool TDM::LoadKasaMovementsBetween(int cardId, const QDate& firstDay, const QDate& lastDay) {
    const QString body = QStringLiteral("islem=velor.get_kasa_data_ara") +
                         period(firstDay, lastDay) + QStringLiteral("&kid=") +
                         QString::number(cardId);
    return streamAndFill(
        *this, body,
        [&](RowSource& rows) {
            LoadedKasaID = cardId;
            fillCashMovements(T_Kasa, rows, true);
        },
        [this] { discardMovements(T_Kasa, LoadedKasaID); });
}

bool TDM::LoadBankaMovements(int cardId) {
    return streamAndFill(
        *this, QStringLiteral("islem=velor.get_banka_data&bid=") + QString::number(cardId),
        [&](RowSource& rows) {
            LoadedBankaID = cardId;
            fillCashMovements(T_Banka, rows, false);
        },
        [this] { discardMovements(T_Banka, LoadedBankaID); });
}

bool TDM::LoadBankaMovementsBetween(int cardId, const QDate& firstDay, const QDate& lastDay) {
    const QString body = QStringLiteral("islem=velor.get_banka_data_ara") +
                         period(firstDay, lastDay) + QStringLiteral("&bid=") +
                         QString::number(cardId);
    return streamAndFill(
        *this, body,
        [&](RowSource& rows) {
            LoadedBankaID = cardId;
            fillCashMovements(T_Banka, rows, false);
        },
        [this] { discardMovements(T_Banka, LoadedBankaID); });
}

void TDM::FillKasaMovements(QStringView reply) {
    ListReader reader(reply);
    fillCashMovements(T_Kasa, reader, true);
}

void TDM::FillBankaMovements(QStringView reply) {
    ListReader reader(reply);
    fillCashMovements(T_Banka, reader, false);
}

void TDM::fillCashMovements(RecordTable& table, RowSource& reply, bool cash) {
    using namespace fld::KasaBanka;
    const MovementSides& sides = cash ? KasaMovementSides : BankaMovementSides;
    const std::unordered_set<int> noted = notedRecords(T_Notlar, u"DH");
    fillTable(table, reply, DateOrder, true, PumpEvery, [&](BulkLoader& load, const RowFields& f) {
        const MovementHead head(f);
        const int renk = StrictInt(f[9]);
        const QStringView tur = f[7];
        const bool expense = isOneOf(tur, sides.expense);
        const bool income = isOneOf(tur, sides.income);
        const Amount gider = expense ? amountOf(f[11]) : Amount();
        const Amount gelir = income ? amountOf(f[12]) : Amount();

        load.beginRow();
        head.write(load, f);
        load.setText(ACIKLAMA, f[8]);
        load.setInteger(RENK, renk);
        if (expense)
            load.setAmount(GIDER, gider);
        if (income)
            load.setAmount(GELIR, gelir);
        load.setInteger(NOTE, noted.count(head.id) ? 1 : 0);
        load.endRow();
    });
}

// ---------------------------------------------------------------- report

bool TDM::LoadReport(const QStringList& queryItems) {
    return streamAndFill(
        *this, QStringLiteral("islem=velor.get_rapor_cari&sorgu=") + EncodeDataParam(queryItems),
        [this](RowSource& rows) { FillReport(rows); }, [this] { T_RaporCari.emptyTable(); });
}

void TDM::FillReport(QStringView reply) {
    ListReader reader(reply);
    FillReport(reader);
}

void TDM::FillReport(RowSource& reply) {
    using namespace fld::RaporCari;
    const std::unordered_set<int> noted = notedRecords(T_Notlar, u"DH");
    T_RaporCari.setFilter(QString());
    fillTable(T_RaporCari, reply, DateOrder, false, PumpEvery,
              [&](BulkLoader& load, const RowFields& f) {
                  const MovementHead head(f);
                  const int ckid = StrictInt(f[8]);
                  const Amount miktar = amountOf(f[11]);
                  const Amount bfiyat = amountOf(f[12]);
                  const int renk = StrictInt(f[13]);
                  const QStringView tur = f[7];
                  const bool debit = isOneOf(tur, DebitTypes);
                  const bool credit = isOneOf(tur, CreditTypes);
                  const Amount borc = debit ? amountOf(f[14]) : Amount();
                  const Amount alacak = credit ? amountOf(f[15]) : Amount();

                  load.beginRow();
                  head.write(load, f);
                  load.setInteger(CKID, ckid);
                  load.setText(UNVAN, f[9]);
                  load.setText(ACIKLAMA, f[10]);
                  load.setAmount(MIKTAR, miktar);
                  load.setAmount(BFIYAT, bfiyat);
                  load.setInteger(RENK, renk);
                  if (debit)
                      load.setAmount(BORC, borc);
                  if (credit)
                      load.setAmount(ALACAK, alacak);
                  load.setText(PBIRIM, f[16]);
                  load.setInteger(NOTE, noted.count(head.id) ? 1 : 0);
                  load.endRow();
              });
}

// ---------------------------------------------------------------- totals

AmountPair TDM::totalsRequest(const QString& body) {
    QString reply;
    if (!PostRequest(body, reply))
        return {};
    try {
        return {ParseAmount(ReplyValue(reply, QStringLiteral("gelir"))),
                ParseAmount(ReplyValue(reply, QStringLiteral("gider")))};
    } catch (const ConversionError&) {
        // Totals never fail in front of the user: an unreadable reply counts as none.
        return {};
    }
}

AmountPair TDM::KasaCardTotals(int cardId) {
    return totalsRequest(QStringLiteral("islem=velor.get_kasakart_toplam&id=") +
                         QString::number(cardId));
}

AmountPair TDM::KasaTotalsBefore(int cardId, const QDate& firstDay) {
    return totalsRequest(QStringLiteral("islem=velor.get_kasakart_devir_toplam&ilktarih=") +
                         dayStart(firstDay) + QStringLiteral("&id=") + QString::number(cardId));
}

AmountPair TDM::BankaCardTotals(int cardId) {
    return totalsRequest(QStringLiteral("islem=velor.get_bankakart_toplam&id=") +
                         QString::number(cardId));
}

AmountPair TDM::BankaTotalsBefore(int cardId, const QDate& firstDay) {
    return totalsRequest(QStringLiteral("islem=velor.get_bankakart_devir_toplam&ilktarih=") +
                         dayStart(firstDay) + QStringLiteral("&id=") + QString::number(cardId));
}

// ---------------------------------------------------------------- colour marks

bool TDM::SetCariCardColour(int colour) {
    using namespace fld::CariKart;
    return setColour(*this, {T_CariKart, ID, RENK, -1, "set_carikart_renk", "id"}, colour);
}

bool TDM::SetKasaCardColour(int colour) {
    using namespace fld::KasaKart;
    return setColour(*this, {T_KasaKart, ID, RENK, -1, "set_kasakart_renk", "id"}, colour);
}

bool TDM::SetBankaCardColour(int colour) {
    using namespace fld::BankaKart;
    return setColour(*this, {T_BankaKart, ID, RENK, -1, "set_bankakart_renk", "id"}, colour);
}

bool TDM::SetCariMovementColour(int colour) {
    using namespace fld::Cari;
    return setColour(*this, {T_Cari, ID, RENK, TUR, "set_data_renk", "did"}, colour);
}

bool TDM::SetKasaMovementColour(int colour) {
    using namespace fld::KasaBanka;
    return setColour(*this, {T_Kasa, ID, RENK, TUR, "set_data_renk", "did"}, colour);
}

bool TDM::SetBankaMovementColour(int colour) {
    using namespace fld::KasaBanka;
    return setColour(*this, {T_Banka, ID, RENK, TUR, "set_data_renk", "did"}, colour);
}

bool TDM::SetReminderColour(int colour, bool fromAccountWindow) {
    using namespace fld::Hatirlatma;
    const ColourTarget target{T_Hatirlatma, ID, RENK, -1, "set_hatirlatma_renk", "id"};
    if (!fromAccountWindow)
        return setColour(*this, target, colour);

    // The account's reminders window shows X_Hatirlatma: mark the same reminder in
    // T_Hatirlatma, then give the reminder list back its filter and row.
    const int id = X_Hatirlatma.current().integer(fld::XHatirlatma::ID);
    const velor::table::TableState state = T_Hatirlatma.saveState();
    T_Hatirlatma.disableControls();
    bool changed = false;
    try {
        T_Hatirlatma.setFiltered(false);
        // Without the reminder in the table there is nothing to mark; another row must not be.
        if (T_Hatirlatma.locate(u"ID", id))
            changed = setColour(*this, target, colour);
        T_Hatirlatma.restoreState(state);
    } catch (...) {
        T_Hatirlatma.enableControls();
        throw;
    }
    T_Hatirlatma.enableControls();
    return changed;
}
