// The eighteen record tables of the data module: their fields, index orders and filter options.

#include "data/Tables.h"
#include "data/DataModule.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <span>
#include <string>
#include <utility>
#include <vector>

using velor::table::FieldType;
using velor::table::RecordTable;
using velor::table::RecordTableError;
namespace fld = velor::data::fld;

namespace {

// One field of a table definition: number must equal the position the table gives it, size matters
// for texts and is 0 elsewhere, and calculated fields go through the table's calculated-field
// call.
struct FieldSpec {
    int number;
    const char* name;
    FieldType type;
    int size = 0;
    bool calculated = false;
};

// A field of a picker copy: its number in the copy and the name of the field it copies.
struct CopiedField {
    int number;
    const char* name;
};

// Short aliases of the field types, used only by the field lists in this file.
constexpr FieldType Int = FieldType::Integer;
constexpr FieldType Text = FieldType::Text;
constexpr FieldType Money = FieldType::Amount;
constexpr FieldType Date = FieldType::Date;
constexpr FieldType Time = FieldType::Time;
constexpr FieldType Memo = FieldType::Memo;
constexpr FieldType Blob = FieldType::Blob;
// Passed as the fifth member of a FieldSpec, so a calculated entry must also spell out its size, 0
// for numbers and amounts.
constexpr bool Calc = true;

// Adds the fields in order; the numbers in Tables.h must be the positions they get.
void define(RecordTable& table, std::span<const FieldSpec> fields, const QString& index = {}) {
    // Fields are added in list order, so each list must give its entries in the order of their
    // numbers for the check below to pass.
    for (const FieldSpec& f : fields) {
        const QString name = QString::fromLatin1(f.name);
        // Either call returns the position the new field got, which is then compared with the
        // expected number.
        const int got = f.calculated ? table.addCalculatedField(name, f.type, f.size)
                                     : table.addField(name, f.type, f.size);
        // A misordered list fails here: were KATEGORI listed before ID in T_Kategori, its add
        // would get ID's position and the error would name the table's KATEGORI field and its
        // expected number.
        if (got != f.number)
            throw RecordTableError(table.name().toStdString() + "." + f.name +
                                   " is not field number " + std::to_string(f.number));
    }
    // An empty index, as for T_Grafik, leaves the table's index order untouched.
    if (!index.isEmpty())
        table.setIndexFieldNames(index);
}

// A picker copy takes some fields of its table, each with the same type and size.
void defineCopy(RecordTable& table, std::span<const FieldSpec> original, const QString& index,
                std::initializer_list<CopiedField> fields) {
    // The copy's specs follow the order of the copied list, since define checks positions in that
    // order.
    std::vector<FieldSpec> specs;
    specs.reserve(fields.size());
    for (const CopiedField& f : fields) {
        // Matched by exact, case-sensitive name; the first entry of that name in the original list
        // wins.
        const auto it = std::find_if(original.begin(), original.end(), [&](const FieldSpec& o) {
            return std::strcmp(o.name, f.name) == 0;
        });
        // A copied name missing from the original list stops setup here instead of yielding a
        // field of unknown type.
        if (it == original.end())
            throw RecordTableError(table.name().toStdString() + "." + f.name + " copies no field");
        // Type, size and calculated flag come from the original; only the number is the copy's
        // own, so XKasaKart's KOD stays Text of 25.
        FieldSpec spec = *it;
        spec.number = f.number;
        specs.push_back(spec);
    }
    define(table, specs, index);
}

// A card copy holds the values its hooks copy unchanged in its card table's own columns, so a
// million cards keep their codes and titles once; `own` names the fields it keeps itself (those
// copied only under a condition).
void shareCopiedColumns(RecordTable& copy, RecordTable& cards,
                        std::initializer_list<const char*> own = {}) {
    // Pairs of a copy field and the card-table field of the same name, for every copy field not
    // named in own.
    std::vector<std::pair<int, int>> shared;
    for (int f = 0; f < copy.fieldCount(); ++f) {
        const QString& name = copy.fieldDef(f).name;
        // Names are compared as Latin-1 text with the copy's field names, which defineCopy took
        // over unchanged from the original list, so each name also exists in the card table.
        const bool kept = std::any_of(own.begin(), own.end(),
                                      [&](const char* o) { return name == QLatin1String(o); });
        if (!kept)
            shared.emplace_back(f, cards.requireField(name));
    }
    // The card table must already be defined for requireField to find its columns, which is why
    // defineTables defines the copies after all card tables.
    copy.shareColumns(cards, shared);
}

// Each list is a function-local static array, so the returned span stays valid for the whole
// program and can be read again by defineCopy.
std::span<const FieldSpec> firmaFields() {
    using namespace fld::Firma;
    static constexpr FieldSpec fields[] = {
        {ID, "ID", Int},
        {DURUM, "DURUM", Int},
        {DONEM, "DONEM", Int},
        {DOVIZ, "DOVIZ", Text, 5},
        {UNVAN, "UNVAN", Text, 250},
        {YETKILI, "YETKILI", Text, 50},
        {GSM, "GSM", Text, 50},
        {TEL, "TEL", Text, 50},
        {FAKS, "FAKS", Text, 50},
        {ADRES, "ADRES", Text, 250},
        {IL, "IL", Text, 50},
        {ILCE, "ILCE", Text, 50},
        {VDAIRE, "VDAIRE", Text, 50},
        {VNO, "VNO", Text, 50},
        {EPOSTA, "EPOSTA", Text, 50},
        {WEB, "WEB", Text, 50},
        {LOGO, "LOGO", Blob},
        {UPDATE, "UPDATE", Date},
        {DEVIR, "DEVIR", Int},
        {XDURUM, "XDURUM", Text, 50, Calc},
    };
    return fields;
}

std::span<const FieldSpec> cariKartFields() {
    using namespace fld::CariKart;
    static constexpr FieldSpec fields[] = {
        {ID, "ID", Int},
        {TARIH, "TARIH", Date},
        {DURUM, "DURUM", Int},
        {KID, "KID", Int},
        {PBIRIM, "PBIRIM", Text, 5},
        {KOD, "KOD", Text, 25},
        {OKOD, "OKOD", Text, 25},
        {UNVAN, "UNVAN", Text, 250},
        {YETKILI, "YETKILI", Text, 50},
        {GSM, "GSM", Text, 50},
        {TEL, "TEL", Text, 50},
        {FAKS, "FAKS", Text, 50},
        {ADRES, "ADRES", Text, 250},
        {IL, "IL", Text, 50},
        {ILCE, "ILCE", Text, 50},
        {VDAIRE, "VDAIRE", Text, 50},
        {VNO, "VNO", Text, 50},
        {EPOSTA, "EPOSTA", Text, 50},
        {WEB, "WEB", Text, 50},
        {LIMIT, "LIMIT", Money},
        {RENK, "RENK", Int},
        {STARIH, "STARIH", Date},
        {BORC, "BORC", Money},
        {ALACAK, "ALACAK", Money},
        {BAKIYE, "BAKIYE", Money},
        {NOTE, "NOTE", Int},
        {HATIRLATMA, "HATIRLATMA", Int},
        {XKATEGORI, "XKATEGORI", Text, 50, Calc},
    };
    return fields;
}

std::span<const FieldSpec> kasaKartFields() {
    using namespace fld::KasaKart;
    static constexpr FieldSpec fields[] = {
        {ID, "ID", Int},           {DURUM, "DURUM", Int},    {PBIRIM, "PBIRIM", Text, 5},
        {KOD, "KOD", Text, 25},    {OKOD, "OKOD", Text, 25}, {KASAADI, "KASAADI", Text, 100},
        {RENK, "RENK", Int},       {GELIR, "GELIR", Money},  {GIDER, "GIDER", Money},
        {BAKIYE, "BAKIYE", Money}, {NOTE, "NOTE", Int},
    };
    return fields;
}

std::span<const FieldSpec> bankaKartFields() {
    using namespace fld::BankaKart;
    static constexpr FieldSpec fields[] = {
        {ID, "ID", Int},
        {DURUM, "DURUM", Int},
        {PBIRIM, "PBIRIM", Text, 5},
        {KOD, "KOD", Text, 25},
        {OKOD, "OKOD", Text, 25},
        {BANKAADI, "BANKAADI", Text, 100},
        {HESAPADI, "HESAPADI", Text, 100},
        {IBAN, "IBAN", Text, 50},
        {RENK, "RENK", Int},
        {GELIR, "GELIR", Money},
        {GIDER, "GIDER", Money},
        {BAKIYE, "BAKIYE", Money},
        {NOTE, "NOTE", Int},
    };
    return fields;
}

std::span<const FieldSpec> cariFields() {
    using namespace fld::Cari;
    static constexpr FieldSpec fields[] = {
        {ID, "ID", Int},
        {CID, "CID", Int},
        {KID, "KID", Int},
        {BID, "BID", Int},
        {TARIH, "TARIH", Date},
        {SAAT, "SAAT", Time},
        {KOD, "KOD", Text, 25},
        {OKOD, "OKOD", Text, 25},
        {TUR, "TUR", Text, 1},
        {ACIKLAMA, "ACIKLAMA", Text, 250},
        {MIKTAR, "MIKTAR", Money},
        {BFIYAT, "BFIYAT", Money},
        {RENK, "RENK", Int},
        {BORC, "BORC", Money},
        {ALACAK, "ALACAK", Money},
        {NOTE, "NOTE", Int},
        {XTUTAR, "XTUTAR", Money, 0, Calc},
        {XBAKIYE, "XBAKIYE", Money, 0, Calc},
        {XTUR, "XTUR", Text, 25, Calc},
        {XACIKLAMA, "XACIKLAMA", Text, 250, Calc},
    };
    return fields;
}

// T_Kasa and T_Banka.
std::span<const FieldSpec> kasaBankaFields() {
    using namespace fld::KasaBanka;
    // One list serves both T_Kasa and T_Banka, which therefore share all field numbers.
    static constexpr FieldSpec fields[] = {
        {ID, "ID", Int},
        {CID, "CID", Int},
        {KID, "KID", Int},
        {BID, "BID", Int},
        {TARIH, "TARIH", Date},
        {SAAT, "SAAT", Time},
        {KOD, "KOD", Text, 25},
        {OKOD, "OKOD", Text, 25},
        {TUR, "TUR", Text, 1},
        {ACIKLAMA, "ACIKLAMA", Text, 250},
        {RENK, "RENK", Int},
        {GELIR, "GELIR", Money},
        {GIDER, "GIDER", Money},
        {NOTE, "NOTE", Int},
        {XTUTAR, "XTUTAR", Money, 0, Calc},
        {XBAKIYE, "XBAKIYE", Money, 0, Calc},
        {XTUR, "XTUR", Text, 25, Calc},
        {XACIKLAMA, "XACIKLAMA", Text, 250, Calc},
    };
    return fields;
}

std::span<const FieldSpec> hatirlatmaFields() {
    using namespace fld::Hatirlatma;
    // X_Hatirlatma copies this list except GSM, including its four calculated fields.
    static constexpr FieldSpec fields[] = {
        {ID, "ID", Int},
        {CID, "CID", Int},
        {DURUM, "DURUM", Int},
        {TARIH, "TARIH", Date},
        {SAAT, "SAAT", Time},
        {VADE, "VADE", Date},
        {TUR, "TUR", Text, 1},
        {ACIKLAMA, "ACIKLAMA", Text, 250},
        {UNVAN, "UNVAN", Text, 250},
        {GSM, "GSM", Text, 50},
        {TUTAR, "TUTAR", Money},
        {RENK, "RENK", Int},
        {TAKSIT, "TAKSIT", Int},
        {TAKSITTOP, "TAKSITTOP", Int},
        {TAKSITID, "TAKSITID", Int},
        {CARIDID, "CARIDID", Int},
        {TODID, "TODID", Int},
        {PBIRIM, "PBIRIM", Text, 5},
        {XTUR, "XTUR", Text, 25, Calc},
        {XTAKSIT, "XTAKSIT", Text, 10, Calc},
        {XDURUM, "XDURUM", Text, 50, Calc},
        {XGUN, "XGUN", Int, 0, Calc},
    };
    return fields;
}

std::span<const FieldSpec> raporCariFields() {
    using namespace fld::RaporCari;
    static constexpr FieldSpec fields[] = {
        {ID, "ID", Int},
        {CID, "CID", Int},
        {KID, "KID", Int},
        {BID, "BID", Int},
        {TARIH, "TARIH", Date},
        {SAAT, "SAAT", Time},
        {KOD, "KOD", Text, 25},
        {OKOD, "OKOD", Text, 25},
        {TUR, "TUR", Text, 1},
        {CKID, "CKID", Int},
        {UNVAN, "UNVAN", Text, 250},
        {ACIKLAMA, "ACIKLAMA", Text, 250},
        {MIKTAR, "MIKTAR", Money},
        {BFIYAT, "BFIYAT", Money},
        {RENK, "RENK", Int},
        {BORC, "BORC", Money},
        {ALACAK, "ALACAK", Money},
        {PBIRIM, "PBIRIM", Text, 5},
        {NOTE, "NOTE", Int},
        {XTUR, "XTUR", Text, 25, Calc},
        {XACIKLAMA, "XACIKLAMA", Text, 250, Calc},
    };
    return fields;
}

std::span<const FieldSpec> raporFields() {
    using namespace fld::Rapor;
    static constexpr FieldSpec fields[] = {
        {ID, "ID", Int},    {RAPOR, "RAPOR", Text, 25}, {SIZE, "SIZE", Text, 5},
        {XML, "XML", Memo}, {DATA, "DATA", Blob},
    };
    return fields;
}

} // namespace

// Defines the plain tables first and the picker copies last, since each copy looks fields up both
// in its original list and in its already defined card table.
void TDM::defineTables() {
    // Index orders shared by several tables; byDate orders movements by date and then by time of
    // day.
    const QString byIdDesc = QStringLiteral("ID DESC");
    const QString byIdAsc = QStringLiteral("ID ASC");
    const QString byDate = QStringLiteral("TARIH ASC, SAAT ASC");
    const QString byDueDate = QStringLiteral("VADE ASC");

    // Firms are ordered by DONEM descending, ties broken by ID ascending.
    define(T_Firma, firmaFields(), QStringLiteral("DONEM DESC, ID ASC"));
    {
        using namespace fld::Kategori;
        // Tables whose list is needed only here get it inline.
        static constexpr FieldSpec fields[] = {
            {ID, "ID", Int}, {KATEGORI, "KATEGORI", Text, 50}, {KAYIT, "KAYIT", Int}};
        define(T_Kategori, fields, byIdAsc);
    }
    define(T_CariKart, cariKartFields(), byIdDesc);
    // Filters on the card and movement tables match text regardless of case.
    T_CariKart.setFilterCaseInsensitive(true);
    define(T_KasaKart, kasaKartFields(), byIdDesc);
    T_KasaKart.setFilterCaseInsensitive(true);
    define(T_BankaKart, bankaKartFields(), byIdDesc);
    T_BankaKart.setFilterCaseInsensitive(true);
    define(T_Cari, cariFields(), byDate);
    T_Cari.setFilterCaseInsensitive(true);
    // T_Kasa and T_Banka get the same fields, order and filter option from one list.
    for (RecordTable* table : {&T_Kasa, &T_Banka}) {
        define(*table, kasaBankaFields(), byDate);
        table->setFilterCaseInsensitive(true);
    }
    define(T_Hatirlatma, hatirlatmaFields(), byDueDate);
    define(T_RaporCari, raporCariFields(), byDate);
    // MIKTAR of T_RaporCari shows thousand groups and up to three decimals.
    T_RaporCari.setDisplayFormat(fld::RaporCari::MIKTAR, QStringLiteral("##,###.###"));
    {
        using namespace fld::FormData;
        static constexpr FieldSpec fields[] = {
            {ID, "ID", Int}, {DEP, "DEP", Text, 3}, {DATA, "DATA", Text, 250}};
        define(T_FormData, fields, byIdDesc);
        T_FormData.setFilterCaseInsensitive(true);
    }
    {
        using namespace fld::Grafik;
        static constexpr FieldSpec fields[] = {
            {YIL, "YIL", Int}, {AY, "AY", Int}, {BAKIYE, "BAKIYE", Money}};
        // T_Grafik gets no index order.
        define(T_Grafik, fields);
    }
    {
        using namespace fld::Notlar;
        static constexpr FieldSpec fields[] = {
            {ID, "ID", Int}, {DEPID, "DEPID", Int}, {DEP, "DEP", Text, 2}};
        define(T_Notlar, fields, byIdAsc);
    }
    define(T_Rapor, raporFields(), byIdAsc);

    // The picker copies.
    // clang-format off
    {
        using namespace fld::XCariKart;
        // X_CariKart keeps the twelve listed fields under its own numbers, ordered newest ID first
        // like T_CariKart.
        defineCopy(X_CariKart, cariKartFields(), byIdDesc, {
            {ID, "ID"}, {DURUM, "DURUM"}, {KID, "KID"}, {PBIRIM, "PBIRIM"}, {KOD, "KOD"},
            {OKOD, "OKOD"}, {UNVAN, "UNVAN"}, {YETKILI, "YETKILI"}, {GSM, "GSM"},
            {RENK, "RENK"}, {STARIH, "STARIH"}, {BAKIYE, "BAKIYE"}});
        // STARIH is copied only when not empty, so the copy keeps its own.
        shareCopiedColumns(X_CariKart, T_CariKart, {"STARIH"});
    }
    {
        using namespace fld::XKasaKart;
        defineCopy(X_KasaKart, kasaKartFields(), byIdDesc, {
            {ID, "ID"}, {DURUM, "DURUM"}, {PBIRIM, "PBIRIM"}, {KOD, "KOD"}, {OKOD, "OKOD"},
            {KASAADI, "KASAADI"}, {RENK, "RENK"}, {BAKIYE, "BAKIYE"}});
        // X_KasaKart keeps no column of its own; all eight fields are paired with T_KasaKart.
        shareCopiedColumns(X_KasaKart, T_KasaKart);
    }
    {
        using namespace fld::XBankaKart;
        defineCopy(X_BankaKart, bankaKartFields(), byIdDesc, {
            {ID, "ID"}, {DURUM, "DURUM"}, {PBIRIM, "PBIRIM"}, {KOD, "KOD"}, {OKOD, "OKOD"},
            {BANKAADI, "BANKAADI"}, {HESAPADI, "HESAPADI"}, {IBAN, "IBAN"}, {RENK, "RENK"},
            {BAKIYE, "BAKIYE"}});
        shareCopiedColumns(X_BankaKart, T_BankaKart);
    }
    {
        // Every field but GSM.
        using namespace fld::XHatirlatma;
        // X_Hatirlatma gets no shareCopiedColumns call, so all its columns are its own, ordered by
        // due date like T_Hatirlatma.
        defineCopy(X_Hatirlatma, hatirlatmaFields(), byDueDate, {
            {ID, "ID"}, {CID, "CID"}, {DURUM, "DURUM"}, {TARIH, "TARIH"}, {SAAT, "SAAT"},
            {VADE, "VADE"}, {TUR, "TUR"}, {ACIKLAMA, "ACIKLAMA"}, {UNVAN, "UNVAN"},
            {TUTAR, "TUTAR"}, {RENK, "RENK"}, {TAKSIT, "TAKSIT"}, {TAKSITTOP, "TAKSITTOP"},
            {TAKSITID, "TAKSITID"}, {CARIDID, "CARIDID"}, {TODID, "TODID"}, {PBIRIM, "PBIRIM"},
            {XTUR, "XTUR"}, {XTAKSIT, "XTAKSIT"}, {XDURUM, "XDURUM"}, {XGUN, "XGUN"}});
    }
    // clang-format on
}

// Fields and index orders are defined first, before the three attach steps run in this fixed
// order.
void TDM::setupTables() {
    defineTables();
    attachCalculations();
    attachDisplayTexts();
    attachPickerCopies();
}
