// The account page driven by keys and clicks against the service with the demo company.

#include "AccountsFixture.h"
#include "support/Wait.h"

#include "ui/accounts/CariAra.h"
#include "ui/accounts/CariKartAra.h"
#include "ui/accounts/CariKartSec.h"
#include "ui/lists/ListParts.h"

#include "core/Clock.h"
#include "data/Tables.h"
#include "platform/table/RecordTableModel.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/CurrencyEdit.h"
#include "platform/widgets/DBGrid.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>

using velor::Amount;
using velor::accounts::test::AccountsTest;
using velor::accounts::test::ModalAnswerer;
namespace fld = velor::data::fld;

namespace {

QStringList titles(const velor::table::RecordTable& t) {
    QStringList out;
    for (auto rec : t.rows())
        out << t.text(rec, fld::CariKart::UNVAN);
    return out;
}

// Types character by character, Turkish letters included (keyClicks knows ASCII only).
void typeInto(QWidget* edit, const QString& text) {
    edit->setFocus();
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

class CariTest : public AccountsTest {};

// Guards against the title search matching words only in order, or ignoring "FTSArama".
TEST_F(CariTest, QuickTitleSearchFollowsTheMatchSetting) {
    addCard(QStringLiteral("GIDA KURU TİCARET"), 0, 1, QStringLiteral("G1"));
    addCard(QStringLiteral("KURU GIDA PAZARI"), 0, 1, QStringLiteral("G2"));
    reloadCards();
    for (const int fts : {0, 1}) {
        velor::shell::GeneralSettings s;
        s.FTSArama = fts;
        Tfrm_Cari& f = frame(s);
        QAbstractItemModelTester tester(f.CK_DBGrid->model(),
                                        QAbstractItemModelTester::FailureReportingMode::Warning);
        typeInto(f.CK_Edit1, QStringLiteral("kuru gıda"));
        const QStringList found = titles(m_dm->T_CariKart);
        if (fts == 0)
            EXPECT_EQ(found.size(), 2) << found.join(u',').toStdString();
        else
            EXPECT_EQ(found, QStringList{QStringLiteral("KURU GIDA PAZARI")});
        EXPECT_TRUE(f.CK_Edit1->isClearVisible());
        EXPECT_EQ(f.CK_LabelKayit->text(), QString::number(found.size()) + QStringLiteral(" / 6"));
    }
}

// Guards the abandoning of stale searches in the window: letters typed before the window reads
// its events each start a search that the next one stops; the grid and the counts keep the
// last applied result until the search of the whole text has ended, then show its cards.
TEST_F(CariTest, FastTypingShowsOnlyTheLastSearch) {
    addCard(QStringLiteral("GIDA KURU TİCARET"), 0, 1, QStringLiteral("G1"));
    addCard(QStringLiteral("KURU GIDA PAZARI"), 0, 1, QStringLiteral("G2"));
    reloadCards();
    Tfrm_Cari& f = frame();
    velor::accounts::CardSearchRun& run = f.cardSearches();
    run.setSliceRows(1); // every card a slice, as a million cards in slices of thousands
    const velor::accounts::CardSearchRun::Counts before = run.counts();
    const QStringList all = titles(m_dm->T_CariKart);
    ASSERT_EQ(all.size(), 6);
    typeInto(f.CK_Edit1, QStringLiteral("kuru gıda"));
    EXPECT_TRUE(run.scanning());
    EXPECT_EQ(titles(m_dm->T_CariKart), all);
    EXPECT_EQ(f.CK_LabelKayit->text(), QStringLiteral("6 / 6"));
    ASSERT_TRUE(velor::test::WaitUntil([&] { return !run.scanning(); }));
    const QStringList found = titles(m_dm->T_CariKart);
    EXPECT_EQ(found.size(), 2) << found.join(u',').toStdString();
    EXPECT_EQ(f.CK_LabelKayit->text(), QStringLiteral("2 / 6"));
    EXPECT_EQ(run.counts().applied - before.applied, 1);
    EXPECT_EQ(run.counts().abandoned - before.abandoned, 8);
}

// Guards against the placeholder caption being searched for as text.
TEST_F(CariTest, PlaceholderTypedAsTextFiltersNothing) {
    Tfrm_Cari& f = frame();
    EXPECT_EQ(f.CK_Edit1->text(), QStringLiteral("Unvan ile Hızlı Ara"));
    typeInto(f.CK_Edit1, QStringLiteral("Unvan ile Hızlı Ara"));
    EXPECT_EQ(m_dm->T_CariKart.rowCount(), 4);
    EXPECT_FALSE(f.CK_Edit1->isClearVisible());
    // Choosing another field puts its caption in and searches that field.
    f.SelectCardSearchField(0);
    f.CK_DBGrid->setFocus();
    EXPECT_EQ(f.CK_Edit1->text(), QStringLiteral("Kod ile Hızlı Ara"));
    typeInto(f.CK_Edit1, QStringLiteral("c0002"));
    EXPECT_EQ(titles(m_dm->T_CariKart), QStringList{QStringLiteral("GÜNEŞ KIRTASİYE")});
}

// Guards against the detailed balance search keeping the wrong cards, and against the
// detailed state not showing its count.
TEST_F(CariTest, DetailedBalanceSearch) {
    addCard(QStringLiteral("BİN BORÇLU"), 1000);
    addCard(QStringLiteral("BİN ALACAKLI"), -1000);
    addCard(QStringLiteral("AZ BORÇLU"), 999.5);
    addCard(QStringLiteral("ÇOK ALACAKLI"), -25000);
    reloadCards();
    Tfrm_Cari& f = frame();
    struct Case {
        int compare; // 0 none, 2 "Altı"
        std::vector<double> expected;
    };
    for (const Case& c :
         {Case{0, {-25000, -1000, 1000, 13500, -3200, 2500}}, Case{2, {-1000, 999.5, 1000}}}) {
        ModalAnswerer answers;
        answers.then([&c](QWidget* modal) {
            auto* w = qobject_cast<Tfrm_CariKartAra*>(modal);
            ASSERT_TRUE(w);
            w->ComboBox5->setCurrentIndex(3);
            w->CurrencyEdit1->setValue(Amount::fromDouble(1000));
            w->ComboBox4->setCurrentIndex(c.compare);
            w->Button1->click();
        });
        f.CK_Button1->click();
        std::vector<double> balances;
        for (auto rec : m_dm->T_CariKart.rows())
            balances.push_back(m_dm->T_CariKart.amount(rec, fld::CariKart::BAKIYE).toDouble());
        std::sort(balances.begin(), balances.end());
        auto expected = c.expected;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(balances, expected) << "compare " << c.compare;
        EXPECT_TRUE(f.CK_DButton1->isVisible());
        EXPECT_FALSE(f.CK_Edit1->isVisible());
        EXPECT_EQ(f.CK_DButton1->text(), QStringLiteral("Detaylı Arama Aktif - ") +
                                             QString::number(expected.size()) +
                                             QStringLiteral(" Kayıt Bulundu"));
        EXPECT_EQ(f.SearchCriteria[velor::accounts::SlotTaraf], QStringLiteral("3"));
        EXPECT_EQ(answers.answered(), 1);
        EXPECT_EQ(answers.unexpected, 0);
    }
    f.CK_DButton2->click();
    EXPECT_TRUE(f.CK_Edit1->isVisible());
    EXPECT_EQ(m_dm->T_CariKart.rowCount(), 8);
    EXPECT_TRUE(f.SearchCriteria[velor::accounts::SlotTutar].isEmpty());
}

// Guards against "PasifHesap" hiding passive cards from the detailed search too.
TEST_F(CariTest, HiddenPassiveCardsStillFoundByDetailedSearch) {
    addCard(QStringLiteral("PASİF MÜŞTERİ"), 0, 0);
    reloadCards();
    velor::shell::GeneralSettings s;
    s.PasifHesap = 1;
    Tfrm_Cari& f = frame(s);
    EXPECT_FALSE(titles(m_dm->T_CariKart).contains(QStringLiteral("PASİF MÜŞTERİ")));
    EXPECT_EQ(m_dm->T_CariKart.rowCount(), 4);
    ModalAnswerer answers;
    answers.then([](QWidget* modal) {
        auto* w = qobject_cast<Tfrm_CariKartAra*>(modal);
        ASSERT_TRUE(w);
        w->ComboBox3->setCurrentIndex(2); // "Pasif Hesaplar"
        w->Button1->click();
    });
    f.OpenCardSearch();
    EXPECT_EQ(answers.answered(), 1);
    EXPECT_EQ(titles(m_dm->T_CariKart), QStringList{QStringLiteral("PASİF MÜŞTERİ")});
    // Turning the setting off in "Genel Ayarlar" shows them in the quick list again.
    f.EndCardSearch();
    s.PasifHesap = 0;
    f.ApplySettings(s);
    EXPECT_EQ(m_dm->T_CariKart.rowCount(), 5);
}

// Guards against the title click not toggling the direction, or sorting the category by name.
TEST_F(CariTest, TitleClicksSort) {
    Tfrm_Cari& f = frame();
    QHeaderView* header = f.CK_DBGrid->horizontalHeader();
    auto click = [&](const char* field) {
        const int section = f.CK_DBGrid->tableModel()->columnOfField(QString::fromLatin1(field));
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(section) + 5, 5));
    };
    click("BAKIYE");
    EXPECT_EQ(m_dm->T_CariKart.indexFieldNames(), QStringLiteral("BAKIYE ASC"));
    EXPECT_EQ(m_dm->T_CariKart.recNo(), 1);
    const auto first = m_dm->T_CariKart.amount(m_dm->T_CariKart.recordAt(0), fld::CariKart::BAKIYE);
    const auto last = m_dm->T_CariKart.amount(m_dm->T_CariKart.recordAt(3), fld::CariKart::BAKIYE);
    EXPECT_LT(first, last);
    click("BAKIYE");
    EXPECT_EQ(m_dm->T_CariKart.indexFieldNames(), QStringLiteral("BAKIYE DESC"));
    click("XKATEGORI");
    EXPECT_EQ(m_dm->T_CariKart.indexFieldNames(), QStringLiteral("KID ASC"));
}

// Guards against Enter with nothing found doing anything but asking, and "no" changing state.
TEST_F(CariTest, EnterWithoutMatchAsksToCreate) {
    Tfrm_Cari& f = frame();
    typeInto(f.CK_Edit1, QStringLiteral("yokboyle"));
    ASSERT_EQ(m_dm->T_CariKart.rowCount(), 0);
    ModalAnswerer answers;
    answers.then(ModalAnswerer::click(QStringLiteral("&Hayır")));
    QTest::keyClick(f.CK_Edit1, Qt::Key_Return);
    EXPECT_EQ(answers.titles(), QStringList{QStringLiteral("Kayıt Listede Bulunamadı")});
    EXPECT_EQ(f.CK_Edit1->text(), QStringLiteral("yokboyle"));
    EXPECT_EQ(m_dm->T_CariKart.rowCount(), 0);
    EXPECT_FALSE(f.movementsShown());
    EXPECT_EQ(answers.unexpected, 0);
}

// Guards against the carry-over row, running balances and totals of a period being wrong.
TEST_F(CariTest, PeriodCarryOverAndRunningBalances) {
    const QDate today = velor::core::Today();
    const QDate monthStart(today.year(), today.month(), 1);
    const int cid = addCard(QStringLiteral("DÖNEM TEST"), 0, 1, QStringLiteral("D1"));
    addMovement(cid, monthStart.addDays(-20), QStringLiteral("Y"), 250);
    addMovement(cid, monthStart.addDays(-10), QStringLiteral("B"), 100);
    addMovement(cid, monthStart, QStringLiteral("B"), 40, QStringLiteral("bu ay"));
    reloadCards();
    Tfrm_Cari& f = frame();
    f.OpenAccountMovements(cid);
    ASSERT_TRUE(f.movementsShown());
    auto& t = m_dm->T_Cari;
    ASSERT_EQ(t.rowCount(), 3);
    // Running balances over every movement: -250, -150, -110.
    const double expected[] = {-250, -150, -110};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(m_dm->CariBalanceOf(t.integer(t.recordAt(i), fld::Cari::ID)),
                  Amount::fromDouble(expected[i]));
    EXPECT_EQ(f.CH_LabelKayit->text(), QStringLiteral("3 / 3"));

    f.CH_ComboBox2->setCurrentIndex(5); // "Bu Ay"
    ASSERT_EQ(t.rowCount(), 2);
    const auto z = t.row(t.recordAt(0));
    EXPECT_EQ(z.text(fld::Cari::KOD), QStringLiteral("Devir"));
    EXPECT_EQ(z.text(fld::Cari::TUR), QStringLiteral("Z"));
    EXPECT_EQ(z.date(fld::Cari::TARIH), monthStart);
    EXPECT_EQ(z.text(fld::Cari::ACIKLAMA), monthStart.toString(QStringLiteral("dd.MM.yyyy")) +
                                               QStringLiteral(" - Önceki DEVİR"));
    EXPECT_EQ(z.amount(fld::Cari::BORC), Amount::fromDouble(100));
    EXPECT_EQ(z.amount(fld::Cari::ALACAK), Amount::fromDouble(250));
    EXPECT_EQ(m_dm->CariBalanceOf(99999999), Amount::fromDouble(-150));
    EXPECT_EQ(f.CH_LabelKayit->text(), QStringLiteral("1 / 3"));
    EXPECT_EQ(f.CH_PanelTotal->PlusValue->text(), QStringLiteral("140,00 TL"));
    EXPECT_EQ(f.CH_PanelTotal->MinusValue->text(), QStringLiteral("250,00 TL"));
    EXPECT_EQ(f.CH_PanelTotal->BalanceValue->text(), QStringLiteral("-110,00 TL"));

    // A type with the period: no carry-over row, totals of the matching rows only.
    f.CH_ComboBox1->setCurrentIndex(1); // "Borç"
    ASSERT_EQ(t.rowCount(), 1);
    EXPECT_EQ(t.current().text(fld::Cari::TUR), QStringLiteral("B"));
    EXPECT_EQ(f.CH_PanelTotal->BalanceValue->text(), QStringLiteral("40,00 TL"));
    // Back to everything: the carry-over row is gone.
    f.CH_ComboBox1->setCurrentIndex(0);
    f.CH_ComboBox2->setCurrentIndex(0);
    EXPECT_EQ(t.rowCount(), 3);
    EXPECT_EQ(t.totalCount(), 3);
}

// Guards against the type groups of the movement list.
TEST_F(CariTest, CollectionAndPaymentGroups) {
    Tfrm_Cari& f = frame();
    const int demo = m_dm->T_CariKart.integer(m_dm->T_CariKart.recordAt(3), fld::CariKart::ID);
    f.OpenAccountMovements(demo); // ÇAĞDAŞ GIDA: X, B, T, U
    auto& t = m_dm->T_Cari;
    ASSERT_EQ(t.rowCount(), 4);
    f.CH_ComboBox1->setCurrentIndex(11); // "Tüm Tahsilatlar"
    QStringList types;
    for (auto rec : t.rows())
        types << t.text(rec, fld::Cari::TUR);
    EXPECT_EQ(types, (QStringList{"T", "U"}));
    f.CH_ComboBox1->setCurrentIndex(12); // "Tüm Ödemeler"
    EXPECT_EQ(t.rowCount(), 0);
    EXPECT_EQ(f.CH_LabelKayit->text(), QStringLiteral("0 / 4"));
}

// Guards against "AltToplam" not hiding the totals, or the totals not returning.
TEST_F(CariTest, TotalsFollowTheSetting) {
    velor::shell::GeneralSettings s;
    Tfrm_Cari& f = frame(s);
    const int demo = m_dm->T_CariKart.integer(m_dm->T_CariKart.recordAt(3), fld::CariKart::ID);
    f.OpenAccountMovements(demo);
    EXPECT_TRUE(f.CH_PanelTotal->isVisible());
    EXPECT_FALSE(f.CH_TotalDivider->isVisible());
    s.AltToplam = 1;
    f.ApplySettings(s);
    EXPECT_FALSE(f.CH_PanelTotal->isVisible());
    EXPECT_TRUE(f.CH_TotalDivider->isVisible());
    s.AltToplam = 0;
    f.ApplySettings(s);
    EXPECT_TRUE(f.CH_PanelTotal->isVisible());
}

// Guards against F9 adding a debit to a passive account, and Backspace not leaving the view.
TEST_F(CariTest, PassiveAccountRefusesDebitAndBackspaceLeaves) {
    const int cid = addCard(QStringLiteral("PASİF HESAP"), 0, 0);
    reloadCards();
    Tfrm_Cari& f = frame();
    f.CK_Edit1->setFocus();
    f.OpenAccountMovements(cid);
    EXPECT_TRUE(f.CH_PanelPasif->isVisible());
    ModalAnswerer answers;
    answers.then(ModalAnswerer::click(QStringLiteral("&Tamam")));
    EXPECT_TRUE(f.HandleScreenCommand(velor::shell::ScreenCommand::NewMovementF9));
    EXPECT_EQ(answers.titles(), QStringList{QStringLiteral("Pasif Hesap")});
    f.CH_DBGrid->setFocus();
    QTest::keyClick(f.CH_DBGrid, Qt::Key_Backspace);
    EXPECT_FALSE(f.movementsShown());
    EXPECT_EQ(answers.unexpected, 0);
}

} // namespace

namespace {

// Guards against the picker's key translation, its active-only filter and its height rule.
TEST_F(CariTest, AccountPickerFiltersAndSizes) {
    addCard(QStringLiteral("ŞİRİN PASİF"), 0, 0); // passive: never offered
    reloadCards();
    QWidget owner;
    QLineEdit target(&owner);
    target.setReadOnly(true);
    target.resize(400, 30);
    owner.show();
    ShowAccountPicker(&owner, &target, QString(), 186);
    Tfrm_CariKartSec* picker = AccountPicker();
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->Edit1->text(), QStringLiteral("Ş"));
    // ÇAĞDAŞ GIDA, GÜNEŞ KIRTASİYE, ÖZTÜRK AMBALAJ LTD. ŞTİ., ELİF ŞAHİN
    EXPECT_EQ(m_dm->X_CariKart.rowCount(), 4);
    EXPECT_EQ(picker->height(), 4 * 33 + 59);
    for (int i = 0; i < 9; ++i)
        addCard(QStringLiteral("ŞUBE %1").arg(i), 0, 1, QStringLiteral("S%1").arg(i));
    reloadCards();
    picker->Filter();
    EXPECT_EQ(m_dm->X_CariKart.rowCount(), 13);
    EXPECT_EQ(picker->height(), 389);
    // Enter chooses the current account into the read-only box.
    QTest::keyClick(picker->Edit1, Qt::Key_Return);
    EXPECT_FALSE(picker->isVisible());
    EXPECT_GT(target.property("tag").toInt(), 0);
    EXPECT_FALSE(target.text().isEmpty());
}

} // namespace
