#pragma once

// Field numbers of the data module's record tables, in the order the tables define them, so
// that code reads and writes by number instead of looking names up per cell:
//     DM->T_CariKart.text(id, fld::CariKart::UNVAN)
// The names are the field names the grids, filters and report templates use.

namespace velor::data::fld {

// clang-format off
namespace Firma {
enum : int {
    ID, DURUM, DONEM, DOVIZ, UNVAN, YETKILI, GSM, TEL, FAKS, ADRES, IL, ILCE, VDAIRE, VNO, EPOSTA,
    WEB, LOGO, UPDATE, DEVIR, XDURUM
};
} // namespace Firma

namespace Kategori {
enum : int { ID, KATEGORI, KAYIT };
} // namespace Kategori

namespace CariKart {
enum : int {
    ID, TARIH, DURUM, KID, PBIRIM, KOD, OKOD, UNVAN, YETKILI, GSM, TEL, FAKS, ADRES, IL, ILCE,
    VDAIRE, VNO, EPOSTA, WEB, LIMIT, RENK, STARIH, BORC, ALACAK, BAKIYE, NOTE, HATIRLATMA, XKATEGORI
};
} // namespace CariKart

namespace XCariKart {
enum : int { ID, DURUM, KID, PBIRIM, KOD, OKOD, UNVAN, YETKILI, GSM, RENK, STARIH, BAKIYE };
} // namespace XCariKart

namespace KasaKart {
enum : int { ID, DURUM, PBIRIM, KOD, OKOD, KASAADI, RENK, GELIR, GIDER, BAKIYE, NOTE };
} // namespace KasaKart

namespace XKasaKart {
enum : int { ID, DURUM, PBIRIM, KOD, OKOD, KASAADI, RENK, BAKIYE };
} // namespace XKasaKart

namespace BankaKart {
enum : int {
    ID, DURUM, PBIRIM, KOD, OKOD, BANKAADI, HESAPADI, IBAN, RENK, GELIR, GIDER, BAKIYE, NOTE
};
} // namespace BankaKart

namespace XBankaKart {
enum : int { ID, DURUM, PBIRIM, KOD, OKOD, BANKAADI, HESAPADI, IBAN, RENK, BAKIYE };
} // namespace XBankaKart

// T_Cari: the movements of one account.
namespace Cari {
enum : int {
    ID, CID, KID, BID, TARIH, SAAT, KOD, OKOD, TUR, ACIKLAMA, MIKTAR, BFIYAT, RENK, BORC, ALACAK,
    NOTE, XTUTAR, XBAKIYE, XTUR, XACIKLAMA
};
} // namespace Cari

// T_Kasa and T_Banka: the movements of one cash box or bank account; the same fields.
namespace KasaBanka {
enum : int {
    ID, CID, KID, BID, TARIH, SAAT, KOD, OKOD, TUR, ACIKLAMA, RENK, GELIR, GIDER, NOTE, XTUTAR,
    XBAKIYE, XTUR, XACIKLAMA
};
} // namespace KasaBanka

namespace Hatirlatma {
enum : int {
    ID, CID, DURUM, TARIH, SAAT, VADE, TUR, ACIKLAMA, UNVAN, GSM, TUTAR, RENK, TAKSIT, TAKSITTOP,
    TAKSITID, CARIDID, TODID, PBIRIM, XTUR, XTAKSIT, XDURUM, XGUN
};
} // namespace Hatirlatma

// X_Hatirlatma: T_Hatirlatma without GSM.
namespace XHatirlatma {
enum : int {
    ID, CID, DURUM, TARIH, SAAT, VADE, TUR, ACIKLAMA, UNVAN, TUTAR, RENK, TAKSIT, TAKSITTOP,
    TAKSITID, CARIDID, TODID, PBIRIM, XTUR, XTAKSIT, XDURUM, XGUN
};
} // namespace XHatirlatma

namespace RaporCari {
enum : int {
    ID, CID, KID, BID, TARIH, SAAT, KOD, OKOD, TUR, CKID, UNVAN, ACIKLAMA, MIKTAR, BFIYAT, RENK,
    BORC, ALACAK, PBIRIM, NOTE, XTUR, XACIKLAMA
};
} // namespace RaporCari

namespace FormData {
enum : int { ID, DEP, DATA };
} // namespace FormData

namespace Grafik {
enum : int { YIL, AY, BAKIYE };
} // namespace Grafik

namespace Notlar {
enum : int { ID, DEPID, DEP };
} // namespace Notlar

namespace Rapor {
enum : int { ID, RAPOR, SIZE, XML, DATA };
} // namespace Rapor
// clang-format on

} // namespace velor::data::fld
