// The reports page against the real service: the period fetch, the local boxes, the detailed
// search and the movement detail.
#include "ReportsFixture.h"

#include "ui/reports/RaporAra.h"
#include "ui/reports/RaporDetay.h"

#include "ui/accounts/Notes.h"

#include "core/Clock.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DateTimeEdit.h"
#include "platform/widgets/ShellDialog.h"
#include "ui/lists/ListPanel.h"
#include "ui/shell/Categories.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>

namespace velor::reports::test {
namespace {

namespace R = velor::data::fld::RaporCari;

class RaporTest : public ReportsTest {};

// "Son 12 Ay" asks for the twelve months that end today: a movement eleven months back comes,
// one thirteen months back and one tomorrow do not; "Bugün" shows today's alone.
TEST_F(RaporTest, PeriodPresetFetchesItsMonths) {
    const QDate today = velor::core::Today();
    const int cid = books().cari(QStringLiteral("DÖNEM CARİ"));
    books().movement(
        {cid, 0, 0, QStringLiteral("B"), QStringLiteral("1"), today, QStringLiteral("BUGÜNKÜ")});
    books().movement({cid, 0, 0, QStringLiteral("B"), QStringLiteral("2"), today.addMonths(-11),
                      QStringLiteral("ON BİR AY ÖNCE")});
    books().movement({cid, 0, 0, QStringLiteral("B"), QStringLiteral("3"), today.addMonths(-13),
                      QStringLiteral("ON ÜÇ AY ÖNCE")});
    books().movement({cid, 0, 0, QStringLiteral("B"), QStringLiteral("4"), today.addDays(1),
                      QStringLiteral("YARIN")});
    Tfrm_Rapor& page = raporPage();
    QStringList shown = reportDescriptions();
    EXPECT_TRUE(shown.contains(QStringLiteral("BUGÜNKÜ")));
    EXPECT_FALSE(shown.contains(QStringLiteral("ON BİR AY ÖNCE")));

    page.RP_ComboBox1->setCurrentIndex(13); // "Son 12 Ay"
    ASSERT_EQ(page.RP_ComboBox1->currentText(), QStringLiteral("Son 12 Ay"));
    shown = reportDescriptions();
    EXPECT_TRUE(shown.contains(QStringLiteral("BUGÜNKÜ")));
    EXPECT_TRUE(shown.contains(QStringLiteral("ON BİR AY ÖNCE")));
    EXPECT_FALSE(shown.contains(QStringLiteral("ON ÜÇ AY ÖNCE")));
    EXPECT_FALSE(shown.contains(QStringLiteral("YARIN")));
    // The newest row is current and the label counts the rows.
    const auto& t = m_dm->T_RaporCari;
    EXPECT_EQ(t.recNo(), t.rowCount());
    EXPECT_EQ(page.RP_Panel->CountLabel->text(), QString::number(t.rowCount()) + " Kayıt");
}

// The category and type boxes filter what was fetched without asking the service (which is
// gone by then: a request would fail with a message); "Tümü" in both switches the filter off.
TEST_F(RaporTest, CategoryAndTypeFilterLocally) {
    const QDate today = velor::core::Today();
    const int kid = books().category(QStringLiteral("RAPOR GRUBU"));
    const int inGroup = books().cari(QStringLiteral("GRUPTAKİ CARİ"), kid);
    const int other = books().cari(QStringLiteral("GRUPSUZ CARİ"));
    books().movement({inGroup, 0, 0, QStringLiteral("T"), QStringLiteral("5"), today,
                      QStringLiteral("GRUP TAHSİLAT")});
    books().movement({inGroup, 0, 0, QStringLiteral("V"), QStringLiteral("6"), today,
                      QStringLiteral("GRUP HAVALE")});
    books().movement({inGroup, 0, 0, QStringLiteral("B"), QStringLiteral("7"), today,
                      QStringLiteral("GRUP BORÇ")});
    books().movement({other, 0, 0, QStringLiteral("T"), QStringLiteral("8"), today,
                      QStringLiteral("DIŞARIDA TAHSİLAT")});
    ASSERT_TRUE(m_dm->LoadCategories());
    Tfrm_Rapor& page = raporPage();
    const int fetched = m_dm->T_RaporCari.rowCount();
    ASSERT_GE(fetched, 4);

    m_server.reset();
    ModalAnswerer answerer;
    SelectCategoryCombo(page.RP_ComboBox2, kid);
    ASSERT_EQ(page.RP_ComboBox2->currentText(), QStringLiteral("RAPOR GRUBU"));
    page.RP_ComboBox3->setCurrentIndex(11); // "Tüm Tahsilatlar"
    EXPECT_EQ(reportDescriptions(),
              (QStringList{QStringLiteral("GRUP TAHSİLAT"), QStringLiteral("GRUP HAVALE")}));
    EXPECT_EQ(page.RP_Panel->CountLabel->text(), QStringLiteral("2 Kayıt"));

    page.RP_ComboBox2->setCurrentIndex(0);
    page.RP_ComboBox3->setCurrentIndex(0);
    EXPECT_FALSE(m_dm->T_RaporCari.isFiltered());
    EXPECT_EQ(m_dm->T_RaporCari.rowCount(), fetched);
    EXPECT_TRUE(answerer.seen.empty()) << "a box asked the service";
}

// The detailed search: a currency alone is refused until both dates are given, a malformed date
// in this window's words; 367 days are
// refused, 366 accepted; the page then shows the search's banner. An empty search afterwards
// brings the quick boxes and today's movements back.
TEST_F(RaporTest, DetailedSearchChecksItsDates) {
    Tfrm_Rapor& page = raporPage();
    ModalAnswerer answerer(ModalAnswerer::Scope::MessageBoxes);
    answerer.then(Tfrm_Msg::Tamam);
    answerer.then(Tfrm_Msg::Tamam);
    answerer.then(Tfrm_Msg::Tamam);
    bool stayedOpen = true;
    ASSERT_TRUE(DriveModal<Tfrm_RaporAra>([&] { page.OpenSearch(); },
                                          [&](Tfrm_RaporAra* w) {
                                              w->ComboBox4->setCurrentIndex(2); // USD
                                              w->Button1Click();
                                              stayedOpen = stayedOpen && w->isVisible();
                                              w->DateTimeEdit1->setText("32.01.2024");
                                              w->DateTimeEdit2->setText("02.01.2025");
                                              w->Button1Click();
                                              stayedOpen = stayedOpen && w->isVisible();
                                              w->DateTimeEdit1->setText("01.01.2024");
                                              w->Button1Click();
                                              stayedOpen = stayedOpen && w->isVisible();
                                              w->DateTimeEdit2->setText("01.01.2025");
                                              w->Button1Click();
                                          }));
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(answerer.seen.size(), 3u);
    EXPECT_EQ(answerer.seen[0].title, QStringLiteral("İlk Tarih Yok"));
    EXPECT_EQ(answerer.seen[1].text,
              QStringLiteral("İlk Tarih bilgisi eksik veya hatalı. Lütfen kontrol edin."));
    EXPECT_EQ(answerer.seen[2].text,
              QStringLiteral("En Fazla 12 Ay Aralığında Sorgulama Yapabilirsiniz."));
    EXPECT_TRUE(page.RP_Panel->isDetailed());
    EXPECT_FALSE(page.RP_ComboBox1->isVisible());
    EXPECT_EQ(page.SearchCriteria[SlotPBirim], QStringLiteral("USD"));
    EXPECT_EQ(page.SearchCriteria[SlotSonTarih], QStringLiteral("01.01.2025"));

    ASSERT_TRUE(DriveModal<Tfrm_RaporAra>([&] { page.OpenSearch(); },
                                          [&](Tfrm_RaporAra* w) {
                                              // The stored criteria come back.
                                              EXPECT_EQ(w->ComboBox4->currentText(),
                                                        QStringLiteral("USD - Amerikan Doları"));
                                              w->Button2Click();
                                              w->Button1Click();
                                          }));
    EXPECT_FALSE(page.RP_Panel->isDetailed());
    EXPECT_TRUE(page.RP_ComboBox1->isVisible());
    EXPECT_EQ(page.RP_ComboBox1->currentIndex(), 0); // "Bugün"
    EXPECT_TRUE(page.SearchCriteria[SlotIlkTarih].isEmpty());
}

// A search that finds nothing: "0 Kayıt" and the banner without a count.
TEST_F(RaporTest, NothingFound) {
    Tfrm_Rapor& page = raporPage();
    const QString today = velor::core::Today().toString(QStringLiteral("dd.MM.yyyy"));
    ASSERT_TRUE(DriveModal<Tfrm_RaporAra>([&] { page.OpenSearch(); },
                                          [&](Tfrm_RaporAra* w) {
                                              w->DateTimeEdit1->setText(today);
                                              w->DateTimeEdit2->setText(today);
                                              w->Edit3->setText(
                                                  QStringLiteral("BÖYLE BİR ŞEY YOK"));
                                              w->Button1Click();
                                          }));
    ASSERT_TRUE(page.RP_Panel->isDetailed());
    EXPECT_EQ(m_dm->T_RaporCari.rowCount(), 0);
    EXPECT_EQ(page.RP_Panel->CountLabel->text(), QStringLiteral("0 Kayıt"));
    EXPECT_EQ(page.RP_Panel->DetailBanner->text(),
              QStringLiteral("Detaylı Arama Aktif -  Kayıt Bulunamadı"));
    // Nothing to show in detail, total or print.
    EXPECT_FALSE(page.commands()->isAvailable(QStringLiteral("PRPIslemDetayi")));
    EXPECT_FALSE(page.commands()->isAvailable(QStringLiteral("PRPListeyiTopla")));
}

// A cash collection: its amount in the "Alacak" column; the detail shows it as "İşlem Tutarı"
// with the cash box's name and no quantity.
TEST_F(RaporTest, CollectionDetailShowsAmountAndCashBox) {
    const QDate today = velor::core::Today();
    const int cid = books().cari(QStringLiteral("TAHSİLAT CARİ"));
    const int kasa = books().kasa(QStringLiteral("RAPOR KASASI"));
    ASSERT_TRUE(m_dm->LoadKasaCards());
    books().movement({cid, kasa, 0, QStringLiteral("T"), QStringLiteral("1250.5"), today,
                      QStringLiteral("NAKİT GELDİ")});
    Tfrm_Rapor& page = raporPage();
    auto& t = m_dm->T_RaporCari;
    ASSERT_TRUE(t.locate(QStringLiteral("ACIKLAMA"), QStringLiteral("NAKİT GELDİ")));
    const auto rec = t.currentRecord();
    EXPECT_EQ(t.displayText(rec, R::ALACAK), QStringLiteral("1.250,50 TL"));
    EXPECT_TRUE(t.displayText(rec, R::BORC).isEmpty());

    bool shown = false;
    ASSERT_TRUE(DriveModal<Tfrm_RaporDetay>(
        [&] { page.OpenDetail(); },
        [&](Tfrm_RaporDetay* w) {
            shown = true;
            EXPECT_EQ(w->caption(), QStringLiteral("Nakit Tahsilat"));
            EXPECT_EQ(w->EditTutar->text(), QStringLiteral("1.250,50 TL"));
            EXPECT_TRUE(w->EditKasa->isVisible());
            EXPECT_EQ(w->EditKasa->text(), QStringLiteral("RAPOR KASASI"));
            EXPECT_FALSE(w->EditBanka->isVisible());
            EXPECT_FALSE(w->EditMiktar->isVisible());
            EXPECT_EQ(w->height(), 545);
        }));
    EXPECT_TRUE(shown);
}

// A note added or removed from the page marks or clears its row at once, on that row alone,
// and the grid is told to draw it again.
TEST_F(RaporTest, NoteFromThePageMarksItsRow) {
    const QDate today = velor::core::Today();
    const int cid = books().cari(QStringLiteral("NOTLU CARİ"));
    for (const char* text : {"İLK HAREKET", "NOTLU HAREKET"})
        books().movement(
            {cid, 0, 0, QStringLiteral("B"), QStringLiteral("10"), today, QString::fromUtf8(text)});
    Tfrm_Rapor& page = raporPage();
    auto& t = m_dm->T_RaporCari;
    ASSERT_TRUE(t.locate(QStringLiteral("ACIKLAMA"), QStringLiteral("İLK HAREKET")));
    const auto other = t.currentRecord();
    ASSERT_TRUE(t.locate(QStringLiteral("ACIKLAMA"), QStringLiteral("NOTLU HAREKET")));
    const auto rec = t.currentRecord();
    ASSERT_EQ(t.integer(rec, R::NOTE), 0);

    struct Step {
        const char* text;
        int mark;
    };
    for (const Step step : {Step{"sözleşme notu", 1}, Step{"", 0}}) {
        SCOPED_TRACE(step.text);
        QSignalSpy repainted(page.RP_DBGrid->model(), &QAbstractItemModel::dataChanged);
        ASSERT_TRUE(velor::test::DriveModal<Tfrm_Notes>(
            [&] { page.HandleScreenCommand(velor::shell::ScreenCommand::Notes); },
            [&](Tfrm_Notes* w) {
                w->Memo1->setPlainText(QString::fromUtf8(step.text));
                w->Onayla();
            },
            velor::test::NotBusy<Tfrm_Notes>));
        EXPECT_EQ(t.integer(rec, R::NOTE), step.mark);
        EXPECT_EQ(t.integer(other, R::NOTE), 0);
        EXPECT_FALSE(repainted.isEmpty());
    }
    delete frm_Notes.data();
}

} // namespace
} // namespace velor::reports::test
