/*
 * Builds the two Side descriptions, cash and bank, that let one page class serve both screens: TDM
 * table and loader members, field indexes, command prefixes, captions, grid columns, movement
 * kinds and add-menu items. makeBank starts from a copy of makeCash and overrides what differs.
 * CashSide and BankSide each build their Side once, as a function-local static, and return a
 * reference that lives for the rest of the program. Side's methods derive list descriptions, kind
 * lookups, search field lists and failure messages from these fields.
 */
#include "ui/cashbank/CashBankSide.h"

#include "printing/PrintData.h"

#include "data/Tables.h"

#include <QGuiApplication>
#include <QScreen>

namespace velor::cashbank {

namespace fld = velor::data::fld;
namespace lists = velor::lists;
namespace M = fld::KasaBanka;

const lists::MovementFields MovementRowFields{M::ID,  M::KID,      M::TARIH, M::SAAT, M::KOD,
                                              M::TUR, M::ACIKLAMA, M::GELIR, M::GIDER};

// The two -1 entries mark fields that the movement table does not have, the same convention used
// for absent card fields.
const lists::MovementTableFields MovementStoreFields{
    M::ID,  M::CID,      M::KID, M::BID, M::TARIH, M::SAAT,  M::KOD,   M::OKOD,
    M::TUR, M::ACIKLAMA, -1,     -1,     M::RENK,  M::GIDER, M::GELIR, M::NOTE};

namespace {

// These fifteen entries make up the period filter of the movement list.
const QStringList Periods{"Son 100 Kayıt", "Bugün",    "Dün",      "Bu Hafta",  "Geçen Hafta",
                          "Bu Ay",         "Geçen Ay", "Bu Yıl",   "Geçen Yıl", "Son 1 Ay",
                          "Son 2 Ay",      "Son 3 Ay", "Son 6 Ay", "Son 9 Ay",  "Son 12 Ay"};

velor::widgets::GridColumns cardColumns(const Side& s) {
    velor::widgets::GridColumns cols{lists::Column("KOD", "Kod", true, 100, 180),
                                     lists::Column("OKOD", "Özel Kod", false, 0, 180)};
    // The bank side lists bank and account name columns plus IBAN, and the cash side lists the
    // cash name and PBIRIM. The money columns follow in both cases.
    if (s.bank) {
        cols << lists::Column("BANKAADI", "Banka Adı", true, 130, 0)
             << lists::Column("HESAPADI", "Hesap Adı", true, 125, 250)
             << lists::Column("IBAN", "İban No", false, 0, 300);
    } else {
        cols << lists::Column("KASAADI", "Kasa Adı", true, 165, 0)
             << lists::Column("PBIRIM", "P.Birim", true, 100, 150);
    }
    cols << lists::Column("GELIR", "Gelir", true, 150, 280, "#,##0.00")
         << lists::Column("GIDER", "Gider", true, 150, 280, "#,##0.00")
         << lists::Column("BAKIYE", "Bakiye", true, 150, 280, "#,##0.00");
    // On the bank side PBIRIM comes after the money columns instead of beside the name.
    if (s.bank)
        cols << lists::Column("PBIRIM", "P.Birim", false, 0, 130);
    lists::FinishColumns(cols, {QStringLiteral("PBIRIM")}, QString());
    for (velor::widgets::GridColumn& c : cols) {
        c.titleAlignment = Qt::AlignCenter;
        // Every title is centred. printDisplayText is set only for GELIR, GIDER and BAKIYE.
        c.printDisplayText = c.field == u"GELIR" || c.field == u"GIDER" || c.field == u"BAKIYE";
    }
    return cols;
}

// Both sides share the same movement columns. Only the kind filter items differ between them.
velor::widgets::GridColumns movementColumns() {
    velor::widgets::GridColumns cols{
        lists::Column("TARIH", "Tarih", true, 100, 170, "dd.mm.yyyy"),
        lists::Column("SAAT", "Saat", false, 0, 150, "hh:mm:ss"),
        lists::Column("KOD", "İşlem No", true, 90, 170),
        lists::Column("OKOD", "Özel Kod", false, 0, 170),
        lists::Column("XTUR", "Tür", true, 120, 240),
        lists::Column("XACIKLAMA", "Açıklama", true, 215, 0),
        lists::Column("XTUTAR", "Tutar", true, 130, 240, "#,##0.00"),
        lists::Column("GELIR", "Gelir", false, 0, 230, "#,##0.00"),
        lists::Column("GIDER", "Gider", false, 0, 230, "#,##0.00"),
        lists::Column("XBAKIYE", "Bakiye", true, 150, 280, "#,##0.00"),
    };
    lists::FinishColumns(cols, {QStringLiteral("SAAT")}, QStringLiteral("XBAKIYE"));
    for (velor::widgets::GridColumn& c : cols)
        c.titleAlignment = Qt::AlignCenter;
    return cols;
}

// Turns one add-menu line into an item. Caption and hint are read as UTF-8, key and kind as
// Latin-1. The third field stays empty, and the fourth joins caption and key, so "Genel Gelir"
// with "F9" gives "Genel Gelir - F9".
lists::AddMenuItem addItem(const char* caption, const char* key, const char* hint,
                           const char* kind) {
    const QString c = QString::fromUtf8(caption);
    const QString k = QString::fromLatin1(key);
    return {c,
            k,
            QString(),
            c + QStringLiteral(" - ") + k,
            QString::fromUtf8(hint),
            QString::fromLatin1(kind)};
}

// Every member that makeBank leaves untouched keeps the value set here.
Side makeCash() {
    Side s;
    s.bank = false;
    s.word = QStringLiteral("Kasa");
    s.frameName = QStringLiteral("frm_Kasa");
    s.heading = QStringLiteral("Kasa Hesapları");
    s.cardPrefix = QStringLiteral("KK");
    s.movementPrefix = QStringLiteral("KH");
    s.nameField = QStringLiteral("KASAADI");
    s.nameCaption = QStringLiteral("Kasa Adı");
    s.cardGridHint = QStringLiteral("Sıralamak için tıklayın");
    s.cardMenuOffset = 192;
    s.cardFieldMenuOffset = 291;
    s.noteKind = QStringLiteral("KK");
    s.requestWord = QStringLiteral("kasakart");
    s.replyWord = QStringLiteral("kasa");
    s.printCards = velor::printing::kind::KasaKart;
    s.printMovements = velor::printing::kind::KasaHesap;
    s.deleteCard = DeleteKind::KasaKart;
    s.deleteMovement = DeleteKind::KasaHareket;
    s.cards = &TDM::T_KasaKart;
    s.movements = &TDM::T_Kasa;
    s.loadedId = &TDM::LoadedKasaID;
    s.cardCount = &TDM::KasaCardCount;
    s.balances = &TDM::KasaBalances;
    namespace K = fld::KasaKart;
    // -1 stands for the absent HESAPADI and IBAN fields. cardTextFields and cardTextNames test
    // that value to leave them out.
    s.card = {K::ID, K::DURUM, K::PBIRIM, K::KOD,   K::OKOD,   K::KASAADI, -1,
              -1,    K::RENK,  K::GELIR,  K::GIDER, K::BAKIYE, K::NOTE};
    s.loadCards = &TDM::LoadKasaCards;
    s.loadMovements = &TDM::LoadKasaMovements;
    s.loadMovementsBetween = &TDM::LoadKasaMovementsBetween;
    s.cardTotals = &TDM::KasaCardTotals;
    s.totalsBefore = &TDM::KasaTotalsBefore;
    s.computeForward = &TDM::ComputeKasaBalances;
    s.computeBackward = &TDM::ComputeKasaBalancesBackward;
    s.markCard = &TDM::SetKasaCardColour;
    s.markMovement = &TDM::SetKasaMovementColour;
    s.cardRecord = &TDM::KasaCardRecord;
    // Side::kind looks movements up by the letter of each entry. windowOf reads each entry's
    // withAccount and income flags, and the addKinds strings are made of these letters.
    s.kinds = {{u'C', true, false, "KCK", "KCA"},
               {u'T', true, true, "KTK", "KTA"},
               {u'D', false, false, "KDK", "KDA"},
               {u'O', false, true, "KOK", "KOA"}};
    // The movement kind filter puts "Tümü" in front of these items, so its index 1 refers to the
    // first item.
    s.kindItems = {"Genel Gelir", "Nakit Tahsilat", "Genel Gider", "Nakit Ödeme"};
    s.searchKindItems = s.kindItems;
    s.cardBalanceItems = {"Sadece Borçlu Kasa Hesapları", "Sadece Alacaklı Kasa Hesapları",
                          "Borçlu ve Alacaklı Kasa Hesapları"};
    // newMovementCommand indexes this list by add key, so it needs an entry for each key. The kind
    // of each addMenu item repeats the matching entry.
    s.addKinds = {"C", "T", "D", "O"};
    s.addMenu = {
        addItem("Genel Gelir", "F9",
                "Kasa için yeni bir gelir kaydı oluşturur.##Herhangi bir sebepten dolayı gelen "
                "paraları kasaya eklemek için kullanılır.",
                "C"),
        addItem("Tahsilat Yap", "F10",
                "Müşteriden alınan geri ödemeler için bir tahsilat kaydı oluşturur.##Örneğin, "
                "herhangi bir borç işlemine karşılık Nakit Tahsilat yapmak için kullanılır.",
                "T"),
        addItem("Genel Gider", "F11",
                "Kasa için yeni bir gider kaydı oluşturur.## Örneğin, yemek veya yakıt gibi "
                "harcamaları kasadan düşmek için kullanılır.",
                "D"),
        addItem("Ödeme Yap", "F12",
                "Tedarikçi veya personele yapılan ödemeler için bir ödeme kaydı oluşturur.##"
                "Örneğin, herhangi bir alacak işlemine karşılık Nakit Ödeme yapmak için "
                "kullanılır.",
                "O"),
    };
    // The bank side sets this to 5.
    s.slots = {3};
    return s;
}

Side makeBank() {
    // Starting from the cash Side means any member that is not reassigned below keeps the cash
    // value or its default.
    Side s = makeCash();
    s.bank = true;
    s.word = QStringLiteral("Banka");
    s.frameName = QStringLiteral("frm_Banka");
    s.heading = QStringLiteral("Banka Hesapları");
    s.cardPrefix = QStringLiteral("BK");
    s.movementPrefix = QStringLiteral("BH");
    s.nameField = QStringLiteral("BANKAADI");
    s.nameCaption = QStringLiteral("Banka Adı");
    // Clearing the hint makes setupCardGrid skip the title hint on the bank grid.
    s.cardGridHint.clear();
    s.cardMenuOffset = 199;
    s.cardFieldMenuOffset = 289;
    s.noteKind = QStringLiteral("BK");
    s.requestWord = QStringLiteral("bankakart");
    s.replyWord = QStringLiteral("banka");
    s.printCards = velor::printing::kind::BankaKart;
    s.printMovements = velor::printing::kind::BankaHesap;
    s.totalCards = velor::reports::TotalKind::BankaKart;
    s.totalMovements = velor::reports::TotalKind::BankaHesap;
    s.deleteCard = DeleteKind::BankaKart;
    s.deleteMovement = DeleteKind::BankaHareket;
    s.cards = &TDM::T_BankaKart;
    s.movements = &TDM::T_Banka;
    s.loadedId = &TDM::LoadedBankaID;
    s.cardCount = &TDM::BankaCardCount;
    s.balances = &TDM::BankaBalances;
    namespace B = fld::BankaKart;
    s.card = {B::ID,   B::DURUM, B::PBIRIM, B::KOD,   B::OKOD,   B::BANKAADI, B::HESAPADI,
              B::IBAN, B::RENK,  B::GELIR,  B::GIDER, B::BAKIYE, B::NOTE};
    s.loadCards = &TDM::LoadBankaCards;
    s.loadMovements = &TDM::LoadBankaMovements;
    s.loadMovementsBetween = &TDM::LoadBankaMovementsBetween;
    s.cardTotals = &TDM::BankaCardTotals;
    s.totalsBefore = &TDM::BankaTotalsBefore;
    s.computeForward = &TDM::ComputeBankaBalances;
    s.computeBackward = &TDM::ComputeBankaBalancesBackward;
    s.markCard = &TDM::SetBankaCardColour;
    s.markMovement = &TDM::SetBankaMovementColour;
    s.cardRecord = &TDM::BankaCardRecord;
    // Six kinds instead of four. U and V share the same flags, and so do P and R, which lets the
    // pairs "UV" and "PR" pass windowOf.
    s.kinds = {{u'C', true, false, "BCK", "BCA"}, {u'U', true, true, "BUK", "BUA"},
               {u'V', true, true, "BVK", "BVA"},  {u'D', false, false, "BDK", "BDA"},
               {u'P', false, true, "BPK", "BPA"}, {u'R', false, true, "BRK", "BRA"}};
    s.kindItems = {"Genel Gelir", "K.Kartı ile Tahsilat", "Gelen Hvl / Eft",
                   "Genel Gider", "K.Kartı ile Ödeme",    "Gönderilen Hvl / Eft"};
    s.searchKindItems = s.kindItems;
    s.cardBalanceItems = {"Sadece Borçlu Banka Hesapları", "Sadece Alacaklı Banka  Hesapları",
                          "Borçlu ve Alacaklı Banka Hesapları"};
    // Two of the four add keys carry a pair of kinds, for example key 1 gives "UV".
    s.addKinds = {"C", "UV", "D", "PR"};
    s.addMenu = {
        addItem("Genel Gelir", "F9",
                "Banka için yeni bir gelir kaydı oluşturur.##Herhangi bir sebepten dolayı gelen "
                "paraları bankaya eklemek için kullanılır.",
                "C"),
        addItem("Tahsilat Yap", "F10",
                "Müşteriden alınan geri ödemeler için bir tahsilat kaydı oluşturur.##Örneğin, "
                "herhangi bir borç işlemine karşılık Kredi Kartı veya Gelen#Havale / EFT "
                "şeklinde tahsilatlar yapmak için kullanılır.",
                "UV"),
        addItem("Genel Gider", "F11",
                "Banka için yeni bir gider kaydı oluşturur.## Örneğin, yemek veya yakıt gibi "
                "harcamaları bankadan düşmek için kullanılır.",
                "D"),
        addItem("Ödeme Yap", "F12",
                "Tedarikçi veya personele yapılan ödemeler için bir ödeme kaydı oluşturur.##"
                "Örneğin, herhangi bir alacak işlemine karşılık Kredi Kartı veya Gönderilen#"
                "Havale / EFT şeklinde ödemeler yapmak için kullanılır.",
                "PR"),
    };
    s.slots = {5};
    return s;
}

} // namespace

// Linear search: returns the first kind with this letter, or nullptr when none matches.
const MovementKind* Side::kind(QChar letter) const {
    for (const MovementKind& k : kinds)
        if (k.letter == letter)
            return &k;
    return nullptr;
}

// Traced through the cash kinds: "C" gives 1, "T" gives 2 and "X" gives 0. On the bank side "UV"
// gives 2, while "CU" gives 0 because C is not against an account. An empty string or one longer
// than two letters gives 0.
int Side::windowOf(const QString& k) const {
    if (k.size() == 1) {
        const MovementKind* found = kind(k[0]);
        return found ? (found->withAccount ? 2 : 1) : 0;
    }
    // A pair of kinds chosen in the window against an account.
    if (k.size() == 2 && kind(k[0]) && kind(k[1]) && kind(k[0])->withAccount &&
        kind(k[1])->withAccount && kind(k[0])->income == kind(k[1])->income)
        return 2;
    return 0;
}

// Cash has hesapadi -1 and gets three text fields. The bank side gets five.
QList<int> Side::cardTextFields() const {
    QList<int> f{card.kod, card.okod, card.name};
    if (card.hesapadi >= 0)
        f << card.hesapadi << card.iban;
    return f;
}

// Same order and same condition as cardTextFields, so the two lists stay index for index.
QStringList Side::cardTextNames() const {
    QStringList n{QStringLiteral("KOD"), QStringLiteral("OKOD"), nameField};
    if (card.hesapadi >= 0)
        n << QStringLiteral("HESAPADI") << QStringLiteral("IBAN");
    return n;
}

lists::ListDescription Side::cardList() const {
    lists::ListDescription d;
    d.prefix = cardPrefix;
    d.table = &cardTable();
    d.columns = cardColumns(*this);
    d.stretchedField = nameField;
    // Three search fields, matching the tags 0 to 2 that SelectCardSearchField accepts.
    d.searchFields = {QStringLiteral("Kod ile Hızlı Ara"), QStringLiteral("Özel Kod ile Hızlı Ara"),
                      nameCaption + QStringLiteral(" ile Hızlı Ara")};
    d.fieldMenuOffset = cardFieldMenuOffset;
    // The first combo is the status filter and the second is the balance filter. FilterCards reads
    // them in this order as Filters[0] and Filters[1].
    d.filters = {lists::FilterCombo{{QStringLiteral("Tümü"), QStringLiteral("Pasif Hesaplar"),
                                     QStringLiteral("Aktif Hesaplar")},
                                    150},
                 lists::FilterCombo{{QStringLiteral("Tümü"), QStringLiteral("Sadece Borçlu"),
                                     QStringLiteral("Sadece Alacaklı"),
                                     QStringLiteral("Borçlu ve Alacaklı")},
                                    170}};
    d.menuOffset = cardMenuOffset;
    return d;
}

lists::ListDescription Side::movementList() const {
    lists::ListDescription d;
    d.prefix = movementPrefix;
    d.table = &movementTable();
    d.columns = movementColumns();
    d.stretchedField = QStringLiteral("XACIKLAMA");
    d.searchFields = {QStringLiteral("Kod ile Hızlı Ara"), QStringLiteral("Özel Kod ile Hızlı Ara"),
                      QStringLiteral("Açıklama ile Hızlı Ara")};
    // Unlike the card list, the movement list uses the same menu offsets on both sides.
    d.fieldMenuOffset = 289;
    const QScreen* screen = QGuiApplication::primaryScreen();
    d.filters = {
        lists::FilterCombo{QStringList{QStringLiteral("Tümü")} + kindItems, 170},
        lists::FilterCombo{Periods, 140, screen && screen->size().height() <= 800 ? 13 : 15}};
    d.menuOffset = 164;
    return d;
}

QString Side::listFailure(const QString& what) const {
    // With word "Kasa" and what "Kart", the message starts "Bağlantı hatası nedeniyle Kasa Kart
    // listesi alınamadı."
    return QStringLiteral("Bağlantı hatası nedeniyle ") + word + u' ' + what +
           QStringLiteral(" listesi alınamadı. Lütfen internet bağlantınızı kontrol edin ve "
                          "tekrar deneyin.");
}

QString Side::listFailureTitle(const QString& what) const {
    // For the same input the title reads "Kasa Kart Listesi Alınamadı !".
    return word + u' ' + what + QStringLiteral(" Listesi Alınamadı !");
}

const Side& CashSide() {
    // Built on the first call only. The reference stays valid for the program's lifetime, which
    // the page's reference member and its grid lambdas rely on.
    static const Side side = makeCash();
    return side;
}

const Side& BankSide() {
    static const Side side = makeBank();
    return side;
}

} // namespace velor::cashbank
