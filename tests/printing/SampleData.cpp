/*
 * Builds report engines filled with fixed sample data for the built-in print templates, so their
 * output can be checked without the data module or the service. SampleEngine loads a template by
 * name, fixes the clock, registers the company set, and then, by the kind taken from the name's
 * prefix, registers a receipt, a statement or a list. List, statement and receipt data sets are
 * generated from row indexes with modular arithmetic, so every run gives the same rows, amounts
 * and per-currency totals. SampleOptions switches optional content: long texts, bank details,
 * notes, e-mail, logo and currency count. A4 templates also receive the column list that
 * GridColumns gives for their kind, which mirrors the columns of the application's grids.
 */
#include "SampleData.h"

#include "platform/report/DisplayFormat.h"
#include "printing/BuiltinTemplates.h"

#include <QPainter>
#include <QPainterPath>

#include <map>

namespace velor::printing::test {

using namespace velor::report;

namespace {

// The number format shared by every amount display text.
const QString Money = QStringLiteral("#,##0.00");

// A null value gives an empty text. Any other value is formatted with Money and followed by a
// space and the row's own PBIRIM. For example, 941.9 in a TL row gives the formatted number, then
// " TL".
QString amountText(const MapDataSet& s, int row, const QString& field) {
    const Value v = s.value(row, field);
    if (v.isNull())
        return {};
    return FormatFloat(Money, v) + u' ' + s.value(row, QStringLiteral("PBIRIM")).toString();
}

// Amount fields print through "1.234,50 TL" display texts, as the data module gives them.
void withAmountTexts(MapDataSet& s, const QStringList& fields, bool onlyPositive = false) {
    for (const QString& f : fields) {
        // Each field gets a display callback that reads the row when printed. With onlyPositive,
        // zero and negative values print as empty, so a row shows only its debit or only its
        // credit.
        s.setDisplay(f, [f, onlyPositive](const MapDataSet& set, int row) -> QString {
            if (onlyPositive && set.value(row, f).toDouble() <= 0)
                return {};
            return amountText(set, row, f);
        });
    }
}

// Wraps a double as an Amount variant, the type the amount fields carry.
QVariant money(double v) {
    return QVariant::fromValue(AmountFromDouble(v));
}

const char* const Companies[] = {"AKDENİZ GIDA SANAYİ VE TİCARET A.Ş.",
                                 "BOĞAZİÇİ LOJİSTİK LTD. ŞTİ.",
                                 "ÇAMLICA YAPI MALZEMELERİ",
                                 "DOĞU ANADOLU TARIM ÜRÜNLERİ",
                                 "EGE TEKSTİL İTHALAT İHRACAT",
                                 "FIRAT ELEKTRİK TAAHHÜT",
                                 "GÜNEŞ OFİS MOBİLYALARI",
                                 "HALİÇ MATBAACILIK",
                                 "IŞIK AYDINLATMA SİSTEMLERİ",
                                 "İPEKYOLU TURİZM SEYAHAT",
                                 "KARADENİZ BALIKÇILIK",
                                 "LALE ÇİÇEKÇİLİK",
                                 "MARMARA OTOMOTİV YEDEK PARÇA",
                                 "NİLÜFER KIRTASİYE",
                                 "ÖZGÜR BİLGİSAYAR HİZMETLERİ",
                                 "PAMUKKALE TEMİZLİK ÜRÜNLERİ",
                                 "SAKARYA İNŞAAT",
                                 "ŞAHİN NAKLİYAT",
                                 "TOROS KİMYA SANAYİ",
                                 "ULUDAĞ KIRTASİYE VE KİTAP",
                                 "VAN GÖLÜ SÜT ÜRÜNLERİ",
                                 "YEŞİLIRMAK ENERJİ",
                                 "ZAFER MAKİNA İMALAT"};

const char* const Currencies[] = {"TL", "USD", "EUR"};

// KAYIT is the record count and TCOUNT the number of totals rows. The bank fields are always
// present and are empty strings when bank details are off.
std::shared_ptr<MapDataSet> userDetay(const SampleOptions& o, int records, int totals) {
    QVariantMap v{{"KAYIT", records}, {"TCOUNT", totals}, {"NOTES", o.notes}};
    if (o.bank) {
        v.insert("BANKAADI", Long(o, QStringLiteral("Ziraat Bankası")));
        v.insert("HESAPADI", Long(o, QStringLiteral("Ticari Hesap - Şişli Şubesi")));
        v.insert("IBAN", QStringLiteral("TR33 0006 1005 1978 6457 8413 26"));
    } else {
        v.insert("BANKAADI", QString());
        v.insert("HESAPADI", QString());
        v.insert("IBAN", QString());
    }
    return MapDataSet::single(v);
}

// One `Toplam` row per currency, in ascending code order, from (currency, t1..t4) sums.
std::shared_ptr<MapDataSet> toplam(const std::map<QString, std::array<double, 4>>& sums,
                                   bool four) {
    // TOPLAM4 is declared for every set but filled only when four is set. Without it, each row
    // leaves that field unset.
    auto set = std::make_shared<MapDataSet>(
        QStringList{"ID", "TOPLAM1", "TOPLAM2", "TOPLAM3", "TOPLAM4", "PBIRIM"});
    // Rows follow the std::map key order, so currencies come out alphabetically as EUR, TL, USD,
    // with ids numbered from 1.
    int id = 0;
    for (const auto& [currency, t] : sums) {
        QVariantMap row{{"ID", ++id},
                        {"TOPLAM1", t[0]},
                        {"TOPLAM2", t[1]},
                        {"TOPLAM3", t[2]},
                        {"PBIRIM", currency}};
        if (four)
            row.insert("TOPLAM4", t[3]);
        set->addRow(row);
    }
    return set;
}

// Day n counts n days from a fixed base day, so the same index always gives the same date.
QDate day(int n) {
    return QDate(2024, 1, 2).addDays(n);
}

void registerList(ReportEngine& e, const QString& kind, const SampleOptions& o) {
    // The currency count is clamped to 1..3. Row i takes currency i mod that count, so with 2,
    // even rows are TL and odd rows are USD.
    const int currencies = std::clamp(o.currencies, 1, 3);
    auto rows = std::make_shared<MapDataSet>();
    std::map<QString, std::array<double, 4>> sums;
    const int count = 23;
    for (int i = 0; i < count; ++i) {
        const QString cur = QString::fromLatin1(Currencies[i % currencies]);
        const QString name = QString::fromUtf8(Companies[i]);
        // For i=1: a = 7919/10 + 150 = 941.9, and b = 104729/10 = 10472.9. For i=0: a = 150 and b
        // = 0.
        const double a = ((i * 7919) % 250000) / 10.0 + 150;
        const double b = ((i * 104729) % 180000) / 10.0;
        auto& s = sums[cur];
        if (kind == u"CariKart") {
            // Every fourth row (i%4==3) has balance 0. Rows with i%5 of 1 or 3 are negative, the
            // rest positive. So i=0 gives +150, i=1 gives -941.9 and i=3 gives 0.
            const double balance = (i % 4 == 3) ? 0.0 : (i % 5 == 1 || i % 5 == 3 ? -a : a);
            rows->addRow(
                {{"ID", i + 1},
                 {"KOD", QStringLiteral("C%1").arg(i + 1, 4, 10, QChar(u'0'))},
                 {"UNVAN", name},
                 {"XKATEGORI", i % 2 ? QStringLiteral("Müşteri") : QStringLiteral("Tedarikçi")},
                 {"STARIH", day(i * 9)},
                 {"BORC", money(balance > 0 ? balance : 0)},
                 {"ALACAK", money(balance < 0 ? -balance : 0)},
                 {"BAKIYE", money(balance)},
                 {"PBIRIM", cur}});
            // s[0] sums the positive balances and s[1] the negative ones, kept negative. s[2] is
            // their net after each row.
            if (balance > 0)
                s[0] += balance;
            if (balance < 0)
                s[1] -= -balance;
            s[2] = s[0] + s[1];
        } else if (kind == u"KasaKart" || kind == u"BankaKart") {
            QVariantMap r{{"ID", i + 1},
                          {"KOD", QStringLiteral("%1%2")
                                      .arg(kind == u"KasaKart" ? "K" : "B")
                                      .arg(i + 1, 3, 10, QChar(u'0'))},
                          {"PBIRIM", cur},
                          {"GELIR", money(a)},
                          {"GIDER", money(b)},
                          {"BAKIYE", money(a - b)}};
            if (kind == u"KasaKart") {
                r.insert("KASAADI", QStringLiteral("%1 Kasası").arg(i % 2 ? "Merkez" : "Şube"));
            } else {
                r.insert("BANKAADI", QString::fromUtf8(i % 2 ? "Ziraat Bankası" : "Garanti BBVA"));
                r.insert("HESAPADI", QStringLiteral("Ticari Hesap %1").arg(i + 1));
            }
            rows->addRow(r);
            // For cash and bank lists, s[0] sums income, s[1] sums expense as a negative number,
            // and s[2] is the net.
            s[0] += a;
            s[1] -= b;
            s[2] = s[0] + s[1];
        } else if (kind == u"Hatirlatma") {
            // Even rows are collections and odd rows are payments. A row is still open unless i is
            // a multiple of 4.
            const bool collection = i % 2 == 0;
            const bool open = i % 4 != 0;
            rows->addRow(
                {{"ID", i + 1},
                 {"VADE", day(i * 5)},
                 {"XTUR", collection ? QStringLiteral("Tahsilat") : QString::fromUtf8("Ödeme")},
                 {"UNVAN", name},
                 {"XTAKSIT", i % 4 == 1 ? QStringLiteral("%1 / 6").arg(i % 6 + 1) : QString()},
                 {"XDURUM", open ? QStringLiteral("%1 Gün Kaldı").arg(i * 3 + 1)
                                 : QString::fromUtf8("Tamamlandı")},
                 {"TUTAR", money(a)},
                 {"PBIRIM", cur}});
            // s[0] and s[2] total collections and payments. s[1] and s[3] total the open ones. For
            // example, i=2 is an open collection and adds a to both s[0] and s[1].
            s[collection ? 0 : 2] += a;
            if (open)
                s[collection ? 1 : 3] += a;
        } else { // RaporCari
            const char* const types[] = {"Borç Dekontu", "Alacak Dekontu", "Nakit Tahsilat",
                                         "Nakit Ödeme"};
            const int t = i % 4;
            rows->addRow({{"ID", i + 1},
                          {"TARIH", day(i * 2)},
                          {"XTUR", QString::fromUtf8(types[t])},
                          {"UNVAN", name},
                          {"BORC", money(t == 0 || t == 3 ? a : 0)},
                          {"ALACAK", money(t == 1 || t == 2 ? a : 0)},
                          {"PBIRIM", cur}});
            // The row type picks the slot: type 0 goes to s[0], type 2 to s[1], type 1 to s[2] and
            // type 3 to s[3]. Types 0 and 3 fill BORC; types 1 and 2 fill ALACAK.
            s[t == 0 ? 0 : t == 2 ? 1 : t == 1 ? 2 : 3] += a;
        }
    }
    if (kind == u"CariKart") {
        // Accounts whose balance is 0 make no row of their own.
        for (auto it = sums.begin(); it != sums.end();)
            it = (it->second[0] == 0 && it->second[1] == 0) ? sums.erase(it) : std::next(it);
        withAmountTexts(*rows, {"BORC", "ALACAK", "BAKIYE"});
    } else if (kind == u"RaporCari") {
        withAmountTexts(*rows, {"BORC", "ALACAK"}, true);
    } else if (kind == u"Hatirlatma") {
        withAmountTexts(*rows, {"TUTAR"});
    } else {
        withAmountTexts(*rows, {"GELIR", "GIDER", "BAKIYE"});
    }
    // The rows are registered under the kind itself, and the totals under "Toplam". Only reminder
    // and movement lists fill TOPLAM4.
    e.registerDataSet(kind, rows);
    auto totals = toplam(sums, kind == u"Hatirlatma" || kind == u"RaporCari");
    e.registerDataSet(QStringLiteral("Toplam"), totals);
    // UserDetay is registered last, because it needs the number of totals rows that survived the
    // zero-balance pruning.
    e.registerDataSet(QStringLiteral("UserDetay"), userDetay(o, count, totals->rowCount()));
}

void registerStatement(ReportEngine& e, const QString& kind, const SampleOptions& o) {
    // CariHesap describes an account, KasaHesap a cash box, and any other statement kind a bank
    // account. The card data set is named to match.
    const bool account = kind == u"CariHesap";
    const QString card = account                ? QStringLiteral("CariKart")
                         : kind == u"KasaHesap" ? QStringLiteral("KasaKart")
                                                : QStringLiteral("BankaKart");
    const QString cur = QStringLiteral("TL");
    auto rows = std::make_shared<MapDataSet>();
    Amount balance;
    Amount in;
    Amount out;
    const char* const descriptions[] = {
        "Fatura No: A-2024/%1 mal bedeli",
        "Havale ile ödeme",
        "Elden tahsilat",
        "Kira bedeli Ocak ayı",
        "3x12,50 Kırtasiye malzemesi",
        "Uzun açıklamalı hareket: sözleşme gereği yapılan hakediş ödemesinin ikinci taksiti, "
        "fatura ve irsaliye ekte"};
    const int count = 28;
    for (int i = 0; i < count; ++i) {
        // Rows with i%3 == 1 are credits and all others debits. The running balance is debits
        // minus credits after each row.
        const bool debit = i % 3 != 1;
        // For i=0 the amount is 50 and the row is a debit. For i=1 it is 791.9 + 50 = 841.9 and
        // the row is a credit, so the balance becomes 50 - 841.9 = -791.9.
        const Amount amount = AmountFromDouble(((i * 7919) % 90000) / 10.0 + 50);
        if (debit)
            in += amount;
        else
            out += amount;
        balance = in - out;
        // Descriptions repeat every six rows. Only the first holds %1, which is filled with 1000 +
        // i, so row 6 gets 1006.
        QString text = QString::fromUtf8(descriptions[i % 6]);
        if (text.contains(u"%1"))
            text = text.arg(1000 + i);
        QVariantMap r{{"ID", i + 1},
                      {"TARIH", day(i * 3)},
                      {"SAAT", QTime(9 + i % 8, (i * 7) % 60, 0)},
                      {"KOD", QStringLiteral("%1").arg(2400 + i)},
                      {"XACIKLAMA", text},
                      {"XTUTAR", QVariant::fromValue(debit ? amount : -amount)},
                      {"XBAKIYE", QVariant::fromValue(balance)},
                      {"PBIRIM", cur}};
        if (account) {
            r.insert("XTUR", QString::fromUtf8(debit ? "Borç Dekontu" : "Nakit Tahsilat"));
            r.insert("BORC", QVariant::fromValue(debit ? amount : Amount()));
            r.insert("ALACAK", QVariant::fromValue(debit ? Amount() : amount));
        } else {
            r.insert("XTUR", QString::fromUtf8(debit ? "Gelir" : "Gider"));
            r.insert("GELIR", QVariant::fromValue(debit ? amount : Amount()));
            r.insert("GIDER", QVariant::fromValue(debit ? Amount() : amount));
        }
        rows->addRow(r);
    }
    // Only XBAKIYE gets a display text. The other amount fields print through the template's own
    // formatting.
    withAmountTexts(*rows, {"XBAKIYE"});
    e.registerDataSet(kind, rows);
    // The card row carries the final running balance, so its BAKIYE matches the last movement's
    // XBAKIYE.
    QVariantMap c{{"ID", 7},
                  {"KOD", QStringLiteral("C0007")},
                  {"PBIRIM", cur},
                  {"BAKIYE", QVariant::fromValue(balance)}};
    if (account) {
        c.insert("UNVAN",
                 Long(o, QString::fromUtf8("GÜNEŞ OFİS MOBİLYALARI SAN. VE TİC. LTD. ŞTİ.")));
        c.insert("YETKILI", Long(o, QString::fromUtf8("Mehmet Öztürk")));
        c.insert("GSM", QStringLiteral("0533 444 55 66"));
        c.insert("TEL", QStringLiteral("0232 421 00 11"));
        c.insert("FAKS", QStringLiteral("0232 421 00 12"));
        c.insert("ADRES", Long(o, QString::fromUtf8("Atatürk Cad. No: 12/3")));
        c.insert("IL", QString::fromUtf8("İzmir"));
        c.insert("ILCE", QString::fromUtf8("Konak"));
    } else if (kind == u"KasaHesap") {
        c.insert("KASAADI", Long(o, QString::fromUtf8("Merkez Kasası")));
    } else {
        c.insert("BANKAADI", Long(o, QString::fromUtf8("Ziraat Bankası")));
        c.insert("HESAPADI", Long(o, QStringLiteral("Ticari Hesap")));
        c.insert("IBAN", QStringLiteral("TR33 0006 1005 1978 6457 8413 26"));
    }
    e.registerDataSet(card, MapDataSet::single(c));
    // A statement has no totals set, so TCOUNT is 0.
    e.registerDataSet(QStringLiteral("UserDetay"), userDetay(o, count, 0));
}

void registerReceipt(ReportEngine& e, const SampleOptions& o) {
    // Receipts from the CARI department use TL. Any other department uses USD, matching the cash
    // box card below.
    const QString cur = o.dep == u"CARI" ? QStringLiteral("TL") : QStringLiteral("USD");
    QVariantMap d{
        {"DEP", o.dep},
        {"TARIH", QDate(2024, 3, 5)},
        {"SAAT", QTime(14, 7, 9)},
        {"KOD", QStringLiteral("2417")},
        {"OKOD", QString()},
        {"TUR",
         o.dep == u"CARI" ? QString::fromUtf8("Borç Dekontu") : QString::fromUtf8("Kasa Gelir")},
        {"ACIKLAMA", Long(o, QString::fromUtf8("Mart ayı bakım ve destek hizmet bedeli"))},
        {"KASA", o.cashBox},
        {"BANKA", o.bankText},
        {"MIKTAR", o.quantity},
        {"BFIYAT", o.quantity > 0 ? 1250.0 : 0.0},
        {"TUTAR", o.quantity > 0 ? o.quantity * 1250.0 : 3750.0},
        {"BAKIYE", 18437.25},
        {"PBIRIM", cur}};
    e.registerDataSet(QStringLiteral("DataDetay"), MapDataSet::single(d));
    e.registerDataSet(
        QStringLiteral("xCariKart"),
        MapDataSet::single({{"KOD", QStringLiteral("C0007")},
                            {"OKOD", QString()},
                            {"UNVAN", Long(o, QString::fromUtf8("GÜNEŞ OFİS MOBİLYALARI"))},
                            {"YETKILI", Long(o, QString::fromUtf8("Mehmet Öztürk"))},
                            {"GSM", QStringLiteral("0533 444 55 66")},
                            {"RENK", 0}}));
    e.registerDataSet(
        QStringLiteral("xKasaKart"),
        MapDataSet::single({{"KOD", QStringLiteral("K001")},
                            {"PBIRIM", QStringLiteral("USD")},
                            {"KASAADI", Long(o, QString::fromUtf8("Döviz Kasası"))}}));
    e.registerDataSet(
        QStringLiteral("xBankaKart"),
        MapDataSet::single({{"KOD", QStringLiteral("B002")},
                            {"BANKAADI", Long(o, QString::fromUtf8("Garanti BBVA"))},
                            {"HESAPADI", Long(o, QStringLiteral("Ticari Hesap"))},
                            {"IBAN", QStringLiteral("TR12 0006 2000 0001 2345 6789 01")}}));
    e.registerDataSet(QStringLiteral("UserDetay"), userDetay(o, 1, 0));
}

// Widths are given in hundredths and stored divided by 100, so 180 becomes 1.8 and 280 becomes
// 2.8, as in the grid column test. Alignment codes are 0 left, 1 right and 2 centre.
TKolon col(int idx, bool shown, const char* field, const char* header, int printWidth,
           const char* format = "", quint8 align = 0, bool getText = false) {
    return TKolon{idx,
                  shown,
                  QString::fromLatin1(field),
                  QString::fromUtf8(header),
                  printWidth / 100.0,
                  align,
                  QString::fromLatin1(format),
                  getText};
}

} // namespace

// Returns the text unchanged unless longTexts is set. When it is set, a long fixed suffix is
// appended.
QString Long(const SampleOptions& o, const QString& text) {
    if (!o.longTexts)
        return text;
    return text + QString::fromUtf8(" VE ŞÜREKASI UZUN İSİMLİ İŞLETME ORTAKLIĞI DIŞ TİCARET "
                                    "SANAYİ ANONİM ŞİRKETİ İSTANBUL ŞUBESİ");
}

// Draws a fixed 530×185 logo on a white background: a blue circle with a white V-shaped path, and
// two lines of text in a sized DejaVu Sans font.
QImage SampleLogo() {
    QImage logo(530, 185, QImage::Format_RGB32);
    logo.fill(Qt::white);
    QPainter p(&logo);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0, 90, 230));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(20, 25, 135, 135));
    p.setBrush(Qt::white);
    QPainterPath v;
    v.moveTo(52, 60);
    v.lineTo(88, 130);
    v.lineTo(124, 60);
    v.lineTo(106, 60);
    v.lineTo(88, 98);
    v.lineTo(70, 60);
    v.closeSubpath();
    p.drawPath(v);
    p.setPen(QColor(40, 40, 40));
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(64);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRectF(175, 30, 350, 80), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("ÖRNEK"));
    f.setPixelSize(30);
    f.setBold(false);
    p.setFont(f);
    p.setPen(QColor(0, 90, 230));
    p.drawText(QRectF(178, 105, 350, 50), Qt::AlignLeft | Qt::AlignVCenter,
               QString::fromUtf8("BİLİŞİM"));
    return logo;
}

// EPOSTA and WEB are empty strings when o.eposta is off. The other fields are always filled, and
// the title and address are lengthened by Long.
std::shared_ptr<MapDataSet> SampleFirma(const SampleOptions& o) {
    return MapDataSet::single(
        {{"DONEM", 2024},
         {"DOVIZ", QStringLiteral("TL")},
         {"UNVAN", Long(o, QString::fromUtf8("ÖRNEK BİLİŞİM TİCARET LTD. ŞTİ."))},
         {"YETKILI", QString::fromUtf8("Ayşe Yılmaz")},
         {"GSM", QStringLiteral("0532 123 45 67")},
         {"TEL", QStringLiteral("0212 555 12 34")},
         {"FAKS", QStringLiteral("0212 555 12 35")},
         {"ADRES", Long(o, QString::fromUtf8("Büyükdere Cad. No: 185 Kat: 4"))},
         {"IL", QString::fromUtf8("İstanbul")},
         {"ILCE", QString::fromUtf8("Şişli")},
         {"VDAIRE", QStringLiteral("Zincirlikuyu")},
         {"VNO", QStringLiteral("1234567890")},
         {"EPOSTA", o.eposta ? QStringLiteral("info@ornekbilisim.com.tr") : QString()},
         {"WEB", o.eposta ? QStringLiteral("www.ornekbilisim.com.tr") : QString()}});
}

// The part before the first underscore is compared with each kind in upper case, so "CARIHESAP_A4"
// gives "CariHesap". A name with no matching prefix gives an empty string.
QString KindOf(const QString& templateName) {
    static const QStringList kinds = {"CariKart",   "KasaKart",   "BankaKart",
                                      "Hatirlatma", "RaporCari",  "CariHesap",
                                      "KasaHesap",  "BankaHesap", "DataDetay"};
    const QString prefix = templateName.section(u'_', 0, 0);
    for (const QString& k : kinds) {
        if (k.toUpper() == prefix)
            return k;
    }
    return {};
}

// Returns the designed print columns of each kind's grid, in grid order. Hidden columns are kept
// with shown = false, and an unknown kind gives an empty list.
TKolonArray GridColumns(const QString& kind) {
    constexpr quint8 L = 0, R = 1, C = 2;
    if (kind == u"CariKart")
        return {col(0, true, "KOD", "Kod", 180),
                col(1, false, "OKOD", "Özel Kod", 180),
                col(2, true, "UNVAN", "Unvan", 0),
                col(3, false, "YETKILI", "Yetkili", 250),
                col(4, false, "GSM", "Gsm", 220),
                col(5, false, "IL", "İl", 200),
                col(6, false, "ILCE", "Ilçe", 200),
                col(7, false, "VDAIRE", "Vergi Daire", 200),
                col(8, false, "VNO", "Vergi No", 200),
                col(9, false, "TEL", "Tel", 220),
                col(10, false, "FAKS", "Faks", 220),
                col(11, false, "EPOSTA", "E-Posta", 200),
                col(12, false, "WEB", "Web", 200),
                col(13, true, "XKATEGORI", "Kategori", 200),
                col(14, true, "STARIH", "Son İşlem", 180, "dd.mm.yyyy", C),
                col(15, false, "BORC", "Borç", 230, "#,##0.00", R),
                col(16, false, "ALACAK", "Alacak", 230, "#,##0.00", R),
                col(17, true, "BAKIYE", "Bakiye", 280, "#,##0.00", R, true),
                col(18, false, "PBIRIM", "P.Birim", 130, "", C)};
    if (kind == u"KasaKart")
        return {col(0, true, "KOD", "Kod", 180),
                col(1, false, "OKOD", "Özel Kod", 180),
                col(2, true, "KASAADI", "Kasa Adı", 0),
                col(3, true, "PBIRIM", "P.Birim", 150, "", C),
                col(4, true, "GELIR", "Gelir", 280, "#,##0.00", R, true),
                col(5, true, "GIDER", "Gider", 280, "#,##0.00", R, true),
                col(6, true, "BAKIYE", "Bakiye", 280, "#,##0.00", R, true)};
    if (kind == u"BankaKart")
        return {col(0, true, "KOD", "Kod", 180),
                col(1, false, "OKOD", "Özel Kod", 180),
                col(2, true, "BANKAADI", "Banka Adı", 0),
                col(3, true, "HESAPADI", "Hesap Adı", 250),
                col(4, false, "IBAN", "İban No", 300),
                col(5, true, "GELIR", "Gelir", 280, "#,##0.00", R, true),
                col(6, true, "GIDER", "Gider", 280, "#,##0.00", R, true),
                col(7, true, "BAKIYE", "Bakiye", 280, "#,##0.00", R, true),
                col(8, false, "PBIRIM", "P.Birim", 130, "", C)};
    if (kind == u"Hatirlatma")
        return {col(0, true, "VADE", "Vade", 170, "dd.mm.yyyy", C),
                col(1, false, "TARIH", "Tarih", 170, "dd.mm.yyyy"),
                col(2, false, "SAAT", "Saat", 150, "hh:mm:ss"),
                col(3, true, "XTUR", "Tür", 200),
                col(4, true, "UNVAN", "Unvan", 0),
                col(5, false, "GSM", "Gsm", 220),
                col(6, false, "ACIKLAMA", "Açıklama", 250),
                col(7, true, "XTAKSIT", "Taksit", 130, "", C),
                col(8, true, "XDURUM", "Durum", 280, "", C),
                col(9, true, "TUTAR", "Tutar", 280, "#,##0.00", R, true),
                col(10, false, "PBIRIM", "P.Birim", 130, "", C),
                col(11, false, "XGUN", "Gün", 130, "", C)};
    if (kind == u"RaporCari")
        return {col(0, true, "TARIH", "Tarih", 170, "dd.mm.yyyy", C),
                col(1, false, "SAAT", "Saat", 150, "hh:mm:ss"),
                col(2, false, "KOD", "İşlem No", 170),
                col(3, false, "OKOD", "Özel Kod", 170),
                col(4, true, "XTUR", "Tür", 240),
                col(5, true, "UNVAN", "Unvan", 0),
                col(6, false, "XACIKLAMA", "Açıklama", 300),
                col(7, false, "MIKTAR", "Miktar", 130, "##,###.###", C),
                col(8, false, "BFIYAT", "B.Fiyat", 200, "#,##0.00", R),
                col(9, true, "BORC", "Borç", 280, "#,##0.00", R, true),
                col(10, true, "ALACAK", "Alacak", 280, "#,##0.00", R, true),
                col(11, false, "PBIRIM", "P.Birim", 130, "", C)};
    if (kind == u"CariHesap")
        return {col(0, true, "TARIH", "Tarih", 170, "dd.mm.yyyy", C),
                col(1, false, "SAAT", "Saat", 150, "hh:mm:ss", C),
                col(2, true, "KOD", "İşlem No", 170),
                col(3, false, "OKOD", "Özel Kod", 170),
                col(4, true, "XTUR", "Tür", 240),
                col(5, true, "XACIKLAMA", "Açıklama", 0),
                col(6, false, "MIKTAR", "Miktar", 130, "##,###.###", C),
                col(7, false, "BFIYAT", "B.Fiyat", 200, "#,##0.00", R),
                col(8, true, "XTUTAR", "Tutar", 240, "#,##0.00", R),
                col(9, false, "BORC", "Borç", 230, "#,##0.00", R),
                col(10, false, "ALACAK", "Alacak", 230, "#,##0.00", R),
                col(11, true, "XBAKIYE", "Bakiye", 280, "#,##0.00", R, true)};
    if (kind == u"KasaHesap" || kind == u"BankaHesap")
        return {col(0, true, "TARIH", "Tarih", 170, "dd.mm.yyyy", C),
                col(1, false, "SAAT", "Saat", 150, "hh:mm:ss", C),
                col(2, true, "KOD", "İşlem No", 170),
                col(3, false, "OKOD", "Özel Kod", 170),
                col(4, true, "XTUR", "Tür", 240),
                col(5, true, "XACIKLAMA", "Açıklama", 0),
                col(6, true, "XTUTAR", "Tutar", 240, "#,##0.00", R),
                col(7, false, "GELIR", "Gelir", 230, "#,##0.00", R),
                col(8, false, "GIDER", "Gider", 230, "#,##0.00", R),
                col(9, true, "XBAKIYE", "Bakiye", 280, "#,##0.00", R, true)};
    // L is never passed, because left alignment is col's default of 0. Q_UNUSED keeps the constant
    // from raising an unused warning.
    Q_UNUSED(L);
    return {};
}

std::unique_ptr<ReportEngine> SampleEngine(const QString& templateName, const SampleOptions& o) {
    auto report = LoadBuiltinTemplate(templateName);
    // A template name that cannot be loaded gives a null engine, before any data is registered.
    if (!report)
        return nullptr;
    auto engine = std::make_unique<ReportEngine>();
    engine->setReport(std::move(*report));
    // A fixed clock makes printed dates and times the same on every run.
    engine->setClock(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
    engine->registerDataSet(QStringLiteral("Firma"), SampleFirma(o));
    const QString kind = KindOf(templateName);
    // DataDetay gets receipt data, kinds ending in "Hesap" get statement data, and every other
    // kind gets list data.
    if (kind == u"DataDetay")
        registerReceipt(*engine, o);
    else if (kind.endsWith(u"Hesap"))
        registerStatement(*engine, kind, o);
    else
        registerList(*engine, kind, o);
    if (o.logo) {
        // The logo is set only when the template has a picture named FLogo. Without one, the
        // option does nothing.
        if (Picture* logo = engine->report().picture(QStringLiteral("FLogo")))
            logo->setImage(SampleLogo());
    }
    // Only A4 templates receive the grid's column list, laid out into the report through
    // LayoutColumns.
    if (templateName.endsWith(u"_A4"))
        LayoutColumns(*engine, kind, GridColumns(kind));
    return engine;
}

} // namespace velor::printing::test
