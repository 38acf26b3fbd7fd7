// The eighteen record tables of the data module: their fields, index orders and filter options.

#include "data/Tables.h"
#include "data/DataModule.h"

#include <initializer_list>
#include <string>

using velor::table::FieldType;
using velor::table::RecordTable;
using velor::table::RecordTableError;
namespace fld = velor::data::fld;

namespace {

struct FieldSpec {
    int number;
    const char* name;
    FieldType type;
    int size = 0;
    bool calculated = false;
};

constexpr FieldType Int = FieldType::Integer;
constexpr FieldType Text = FieldType::Text;
constexpr FieldType Money = FieldType::Amount;
constexpr FieldType Date = FieldType::Date;
constexpr FieldType Time = FieldType::Time;
constexpr FieldType Memo = FieldType::Memo;
constexpr FieldType Blob = FieldType::Blob;
constexpr bool Calc = true;

// Adds the fields in order; the numbers in Tables.h must be the positions they get.
void define(RecordTable& table, std::initializer_list<FieldSpec> fields,
            const QString& index = {}) {
    for (const FieldSpec& f : fields) {
        const QString name = QString::fromLatin1(f.name);
        const int got = f.calculated ? table.addCalculatedField(name, f.type, f.size)
                                     : table.addField(name, f.type, f.size);
        if (got != f.number)
            throw RecordTableError(table.name().toStdString() + "." + f.name +
                                   " is not field number " + std::to_string(f.number));
    }
    if (!index.isEmpty())
        table.setIndexFieldNames(index);
}

} // namespace

void TDM::defineTables() {
    {
        using namespace fld::Firma;
        define(T_Firma,
               {{ID, "ID", Int},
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
                {XDURUM, "XDURUM", Text, 50, Calc}},
               QStringLiteral("DONEM DESC, ID ASC"));
    }
    {
        using namespace fld::Kategori;
        define(T_Kategori,
               {{ID, "ID", Int}, {KATEGORI, "KATEGORI", Text, 50}, {KAYIT, "KAYIT", Int}},
               QStringLiteral("ID ASC"));
    }
    {
        using namespace fld::CariKart;
        define(T_CariKart,
               {{ID, "ID", Int},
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
                {XKATEGORI, "XKATEGORI", Text, 50, Calc}},
               QStringLiteral("ID DESC"));
        T_CariKart.setFilterCaseInsensitive(true);
    }
    {
        using namespace fld::XCariKart;
        define(X_CariKart,
               {{ID, "ID", Int},
                {DURUM, "DURUM", Int},
                {KID, "KID", Int},
                {PBIRIM, "PBIRIM", Text, 5},
                {KOD, "KOD", Text, 25},
                {OKOD, "OKOD", Text, 25},
                {UNVAN, "UNVAN", Text, 250},
                {YETKILI, "YETKILI", Text, 50},
                {GSM, "GSM", Text, 50},
                {RENK, "RENK", Int},
                {STARIH, "STARIH", Date},
                {BAKIYE, "BAKIYE", Money}},
               QStringLiteral("ID DESC"));
    }
    {
        using namespace fld::KasaKart;
        define(T_KasaKart,
               {{ID, "ID", Int},
                {DURUM, "DURUM", Int},
                {PBIRIM, "PBIRIM", Text, 5},
                {KOD, "KOD", Text, 25},
                {OKOD, "OKOD", Text, 25},
                {KASAADI, "KASAADI", Text, 100},
                {RENK, "RENK", Int},
                {GELIR, "GELIR", Money},
                {GIDER, "GIDER", Money},
                {BAKIYE, "BAKIYE", Money},
                {NOTE, "NOTE", Int}},
               QStringLiteral("ID DESC"));
        T_KasaKart.setFilterCaseInsensitive(true);
    }
    {
        using namespace fld::XKasaKart;
        define(X_KasaKart,
               {{ID, "ID", Int},
                {DURUM, "DURUM", Int},
                {PBIRIM, "PBIRIM", Text, 5},
                {KOD, "KOD", Text, 25},
                {OKOD, "OKOD", Text, 25},
                {KASAADI, "KASAADI", Text, 100},
                {RENK, "RENK", Int},
                {BAKIYE, "BAKIYE", Money}},
               QStringLiteral("ID DESC"));
    }
    {
        using namespace fld::BankaKart;
        define(T_BankaKart,
               {{ID, "ID", Int},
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
                {NOTE, "NOTE", Int}},
               QStringLiteral("ID DESC"));
        T_BankaKart.setFilterCaseInsensitive(true);
    }
    {
        using namespace fld::XBankaKart;
        define(X_BankaKart,
               {{ID, "ID", Int},
                {DURUM, "DURUM", Int},
                {PBIRIM, "PBIRIM", Text, 5},
                {KOD, "KOD", Text, 25},
                {OKOD, "OKOD", Text, 25},
                {BANKAADI, "BANKAADI", Text, 100},
                {HESAPADI, "HESAPADI", Text, 100},
                {IBAN, "IBAN", Text, 50},
                {RENK, "RENK", Int},
                {BAKIYE, "BAKIYE", Money}},
               QStringLiteral("ID DESC"));
    }
    {
        using namespace fld::Cari;
        define(T_Cari,
               {{ID, "ID", Int},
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
                {XACIKLAMA, "XACIKLAMA", Text, 250, Calc}},
               QStringLiteral("TARIH ASC, SAAT ASC"));
        T_Cari.setFilterCaseInsensitive(true);
    }
    for (RecordTable* table : {&T_Kasa, &T_Banka}) {
        using namespace fld::KasaBanka;
        define(*table,
               {{ID, "ID", Int},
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
                {XACIKLAMA, "XACIKLAMA", Text, 250, Calc}},
               QStringLiteral("TARIH ASC, SAAT ASC"));
        table->setFilterCaseInsensitive(true);
    }
    {
        using namespace fld::Hatirlatma;
        define(T_Hatirlatma,
               {{ID, "ID", Int},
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
                {XGUN, "XGUN", Int, 0, Calc}},
               QStringLiteral("VADE ASC"));
    }
    {
        using namespace fld::XHatirlatma;
        define(X_Hatirlatma,
               {{ID, "ID", Int},
                {CID, "CID", Int},
                {DURUM, "DURUM", Int},
                {TARIH, "TARIH", Date},
                {SAAT, "SAAT", Time},
                {VADE, "VADE", Date},
                {TUR, "TUR", Text, 1},
                {ACIKLAMA, "ACIKLAMA", Text, 250},
                {UNVAN, "UNVAN", Text, 250},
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
                {XGUN, "XGUN", Int, 0, Calc}},
               QStringLiteral("VADE ASC"));
    }
    {
        using namespace fld::RaporCari;
        define(T_RaporCari,
               {{ID, "ID", Int},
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
                {XACIKLAMA, "XACIKLAMA", Text, 250, Calc}},
               QStringLiteral("TARIH ASC, SAAT ASC"));
        T_RaporCari.setDisplayFormat(MIKTAR, QStringLiteral("##,###.###"));
    }
    {
        using namespace fld::FormData;
        define(T_FormData, {{ID, "ID", Int}, {DEP, "DEP", Text, 3}, {DATA, "DATA", Text, 250}},
               QStringLiteral("ID DESC"));
        T_FormData.setFilterCaseInsensitive(true);
    }
    {
        using namespace fld::Grafik;
        define(T_Grafik, {{YIL, "YIL", Int}, {AY, "AY", Int}, {BAKIYE, "BAKIYE", Money}});
    }
    {
        using namespace fld::Notlar;
        define(T_Notlar, {{ID, "ID", Int}, {DEPID, "DEPID", Int}, {DEP, "DEP", Text, 2}},
               QStringLiteral("ID ASC"));
    }
    {
        using namespace fld::Rapor;
        define(T_Rapor,
               {{ID, "ID", Int},
                {RAPOR, "RAPOR", Text, 25},
                {SIZE, "SIZE", Text, 5},
                {XML, "XML", Memo},
                {DATA, "DATA", Blob}},
               QStringLiteral("ID ASC"));
    }
}

void TDM::setupTables() {
    defineTables();
    attachCalculations();
    attachDisplayTexts();
    attachPickerCopies();
}
