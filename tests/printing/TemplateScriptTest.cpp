#include "SampleData.h"

#include "platform/report/Units.h"
#include "printing/TemplateScripts.h"

#include <gtest/gtest.h>

using namespace velor::report;
using namespace velor::printing;
namespace t = velor::printing::test;

namespace {

QStringList texts(const PreparedReport& r) {
    QStringList out;
    for (const PreparedPage& page : r.pages)
        for (const PreparedItem& item : page.items)
            if (const auto* text = std::get_if<PreparedText>(&item); text && !text->text.isEmpty())
                out << text->text;
    return out;
}

const PreparedText* find(const PreparedReport& r, const QString& text) {
    for (const PreparedPage& page : r.pages)
        for (const PreparedItem& item : page.items)
            if (const auto* t = std::get_if<PreparedText>(&item); t && t->text == text)
                return t;
    return nullptr;
}

// Guards against the contact rules: joins only between present parts, the telephone line
// moving down when there is no e-mail or web line, empty lines left out of the blocks.
TEST(ContactLines, FollowTheCompanyRecord) {
    struct Case {
        CompanyContact in;
        QString fline1, fline2, fline3, bottom, roll;
    };
    const Case cases[] = {
        {{"0212 1", "0532 2", "a@b.c", "www.b.c", "İstanbul", "Şişli", "Cad. 1"},
         "0212 1  -  0532 2",
         "a@b.c  -  www.b.c",
         "Cad. 1 - Şişli İstanbul",
         "Cad. 1 - Şişli İstanbul\nTelefon : 0212 1  -  Gsm : 0532 2\n"
         "E-Posta : a@b.c  -  Web : www.b.c",
         "Tel : 0212 1  -  Gsm : 0532 2\nŞişli - İstanbul\na@b.c - www.b.c"},
        // No e-mail and web: the telephone line is printed second, the first stays empty.
        {{"0212 1", "", "", "", "", "", ""}, "", "0212 1", "", "Telefon : 0212 1", "Tel : 0212 1"},
        {{"", "0532 2", "", "www.b.c", "Ankara", "", ""},
         "0532 2",
         "www.b.c",
         "Ankara",
         "Ankara\nGsm : 0532 2\nWeb : www.b.c",
         "Gsm : 0532 2\nAnkara\nwww.b.c"},
        {{"", "", "", "", "", "", "Cad. 1"}, "", "", "Cad. 1", "Cad. 1", ""},
        {{}, "", "", "", "", ""},
    };
    for (const Case& c : cases) {
        const ContactLines l = CompanyContactLines(c.in);
        EXPECT_EQ(l.memoFLine1, c.fline1);
        EXPECT_EQ(l.memoFLine2, c.fline2);
        EXPECT_EQ(l.memoFLine3, c.fline3);
        EXPECT_EQ(l.bottom, c.bottom);
        EXPECT_EQ(l.roll, c.roll);
    }
    // Through a real template: the company without e-mail shows its phone on the second line.
    t::SampleOptions o;
    o.eposta = false;
    const auto report = t::SampleEngine(QStringLiteral("CARIKART_A4"), o)->prepare();
    const PreparedText* phone = find(*report, QStringLiteral("0212 555 12 34  -  0532 123 45 67"));
    ASSERT_NE(phone, nullptr);
    EXPECT_NEAR(phone->rect.top(), mmToPx(10 + 11.5), 0.01); // MemoFLine2's place
}

// The separator lines under the list totals: light grey lines in the totals band.
int totalsSeparators(const PreparedReport& r) {
    int n = 0;
    for (const PreparedPage& page : r.pages)
        for (const PreparedItem& item : page.items)
            if (const auto* l = std::get_if<PreparedLine>(&item);
                l && l->color == QColor(0xA0, 0xA0, 0xA0))
                ++n;
    return n;
}

// Guards against a separator under the last totals block, or none between blocks.
TEST(ListTotals, SeparatorsOnlyBetweenCurrencyBlocks) {
    for (const auto& [currencies, lines] : {std::pair{1, 0}, std::pair{2, 1}, std::pair{3, 2}}) {
        t::SampleOptions o;
        o.currencies = currencies;
        for (const char* name : {"CARIKART_A4", "HATIRLATMA_A4"}) {
            const auto report = t::SampleEngine(QString::fromLatin1(name), o)->prepare();
            EXPECT_EQ(totalsSeparators(*report), lines) << name << " " << currencies;
        }
    }
    EXPECT_TRUE(TotalsSeparatorVisible(1, 3));
    EXPECT_TRUE(TotalsSeparatorVisible(2, 3));
    EXPECT_FALSE(TotalsSeparatorVisible(3, 3));
    EXPECT_FALSE(TotalsSeparatorVisible(1, 1));
}

// Guards against the statement boxes: bank details take the footer box, notes then go to the
// summary above the contact block; notes alone use the footer box; neither shows nothing.
TEST(StatementBoxes, ChosenByBankDetailsAndNotes) {
    const QString note = QStringLiteral("Vadesi geçen borç");
    struct Case {
        bool bank;
        QString notes;
        bool bankBox, notesInFooter, notesInSummary;
    };
    const Case cases[] = {{true, note, true, false, true},
                          {false, note, false, true, false},
                          {true, "", true, false, false},
                          {false, "", false, false, false}};
    for (const char* name : {"CARIHESAP_A4", "KASAHESAP_A4", "BANKAHESAP_A4"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(name) + (c.bank ? " bank" : "") +
                         (c.notes.isEmpty() ? "" : " notes"));
            t::SampleOptions o;
            o.bank = c.bank;
            o.notes = c.notes;
            const auto report = t::SampleEngine(QString::fromLatin1(name), o)->prepare();
            const QStringList all = texts(*report);
            EXPECT_EQ(all.contains(QStringLiteral("Banka Bilgileri")), c.bankBox);
            EXPECT_EQ(all.contains(QStringLiteral("Ziraat Bankası\nTicari Hesap - Şişli "
                                                  "Şubesi\nTR33 0006 1005 1978 6457 8413 26")),
                      c.bankBox);
            EXPECT_EQ(all.count(QStringLiteral("Notlar")), c.notesInFooter || c.notesInSummary);
            EXPECT_EQ(all.count(note), c.notesInFooter || c.notesInSummary);
            const PreparedText* bottom = find(*report, report->pages.back().items.empty()
                                                           ? QString()
                                                           : all.filter("Telefon : ").value(0));
            ASSERT_NE(bottom, nullptr);
            const PreparedText* noteText = find(*report, note);
            if (c.notesInSummary) {
                // Summary of 136 px with the contact block at 76 px, notes above it.
                EXPECT_LT(noteText->rect.bottom(), bottom->rect.top());
                EXPECT_NEAR(bottom->rect.top() - noteText->rect.top(), 76 - mmToPx(5), 0.5);
            }
            if (c.notesInFooter) {
                // In the footer box, beside the totals.
                const PreparedText* total = find(*report, QStringLiteral("Toplam Bakiye"));
                EXPECT_LT(noteText->rect.top(), total->rect.bottom());
                EXPECT_LT(noteText->rect.bottom(), bottom->rect.top() - 20);
            }
        }
    }
    EXPECT_EQ(ChooseStatementBox(QStringLiteral("  "), QStringLiteral("x")), StatementBox::Notes);
    EXPECT_EQ(ChooseStatementBox(QStringLiteral("Banka"), QString()), StatementBox::Bank);
}

// Guards against the receipt card block and optional lines ignoring `DEP`, the quantity and
// the cash box or bank texts.
TEST(Receipts, CardBlockAndLinesFollowTheMovement) {
    struct Case {
        const char* name;
        QString dep;
        double quantity;
        QString cash, bank;
        QStringList present, absent;
    };
    const Case cases[] = {
        {"DATADETAY_A5",
         "CARI",
         3,
         "",
         "",
         {"Kod", "C0007", "Unvan", "GÜNEŞ OFİS MOBİLYALARI", "Yetkili",
          "Mehmet Öztürk   0533 444 55 66", "Miktar", "3", "Birim Fiyat", "1.250,00 TL"},
         {"Kasa", "Banka"}},
        {"DATADETAY_A5",
         "KASA",
         0,
         "USD - Döviz Kasası",
         "",
         {"Kasa", "Döviz Kasası", "P. Birim", "USD", "USD - Döviz Kasası"},
         {"Miktar", "Birim Fiyat", "Banka", "Unvan"}},
        {"DATADETAY_80MM",
         "KASA",
         0,
         "",
         "",
         {"Kasa", "P.Birim", "Döviz Kasası"},
         {"P. Birim", "Miktar"}},
        {"DATADETAY_80MM",
         "BANKA",
         0,
         "",
         "TL - Garanti BBVA",
         {"Banka", "Garanti BBVA", "Hesap", "Ticari Hesap", "TL - Garanti BBVA"},
         {"Miktar", "Kasa"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.dep.toStdString());
        t::SampleOptions o;
        o.dep = c.dep;
        o.quantity = c.quantity;
        o.cashBox = c.cash;
        o.bankText = c.bank;
        const auto report = t::SampleEngine(QString::fromLatin1(c.name), o)->prepare();
        const QStringList all = texts(*report);
        for (const QString& p : c.present)
            EXPECT_TRUE(all.contains(p)) << p.toStdString();
        for (const QString& a : c.absent)
            EXPECT_FALSE(all.contains(a)) << a.toStdString();
        // The amount line follows directly under the last shown optional line.
        const PreparedText* amount = find(*report, QStringLiteral("İşlem Tutarı"));
        const PreparedText* number = find(*report, QStringLiteral("İşlem No"));
        if (!number)
            number = find(*report, QStringLiteral("Kod"));
        ASSERT_NE(amount, nullptr);
        ASSERT_NE(number, nullptr);
    }
    // The A5 line positions: with quantity the amount sits two lines below the first
    // optional line, with one cash line one line below it.
    const auto place = [](double quantity, const QString& cash) {
        t::SampleOptions o;
        o.quantity = quantity;
        o.cashBox = cash;
        const auto report = t::SampleEngine(QStringLiteral("DATADETAY_A5"), o)->prepare();
        return find(*report, QStringLiteral("İşlem Tutarı"))->rect.top() -
               find(*report, QStringLiteral("İşlem No"))->rect.top();
    };
    EXPECT_NEAR(place(3, {}), mmToPx(3 * 4.5 + 0.5), 0.01);
    EXPECT_NEAR(place(0, QStringLiteral("K")), mmToPx(2 * 4.5 + 0.5), 0.01);
    EXPECT_NEAR(place(0, {}), mmToPx(1 * 4.5 + 0.5), 0.01);
}

// Guards against the roll logo band printing an empty gap, and the notes and bank blocks of
// the roll statements showing without content.
TEST(RollStatements, LogoNotesAndBankOnlyWhenSet) {
    for (const bool full : {false, true}) {
        t::SampleOptions o;
        o.logo = full;
        o.bank = full;
        o.notes = full ? QStringLiteral("Not metni") : QString();
        const auto report = t::SampleEngine(QStringLiteral("CARIHESAP_80MM"), o)->prepare();
        const QStringList all = texts(*report);
        EXPECT_EQ(all.contains(QStringLiteral("Notlar")), full);
        EXPECT_EQ(all.contains(QStringLiteral("Not metni")), full);
        EXPECT_EQ(all.contains(QStringLiteral("Banka Bilgileri")), full);
        bool picture = false;
        for (const PreparedItem& item : report->pages[0].items)
            picture = picture || std::holds_alternative<PreparedPicture>(item);
        EXPECT_EQ(picture, full);
        // Without the logo band the company title starts at the top margin.
        const PreparedText* title =
            find(*report, QStringLiteral("ÖRNEK BİLİŞİM TİCARET LTD. ŞTİ."));
        ASSERT_NE(title, nullptr);
        EXPECT_NEAR(title->rect.top(), mmToPx(full ? 7 + 20 : 7), 0.01);
    }
}

} // namespace
