// The delete confirmation over the real service, opened the way the screens open it.

#include "RecordsFixture.h"

#include "platform/widgets/Buttons.h"
#include "platform/widgets/DBGrid.h"

namespace velor::records::test {
namespace {

namespace fld = velor::data::fld;
using velor::Amount;
using velor::table::RecordTable;

using SilTest = RecordsTest;

struct RuleCase {
    const char* name;
    DeleteKind kind;
    int setting;          // SilSifreSor
    const char* password; // null: the row is expected hidden and left alone
    bool tick;
    const char* refusal; // title of the box that stops the deletion; null when it goes ahead
    const char* refusalText;
};

// Guards the password and tick rules: cards always ask for the password, other kinds only
// with "SilSifreSor" 0; the typed password is trimmed; a missing required tick stops the
// deletion before any request, even with the right password.
TEST_F(SilTest, PasswordAndTickRules) {
    const RuleCase cases[] = {
        {"cash card without the tick", DeleteKind::KasaKart, 0, "demo1234", false, "İşlemi Onayla",
         "\"Kasa ve içerisindeki tüm hareketleri sil\" seçeneğini onaylamanız gerekmektedir."},
        {"bank card without the tick", DeleteKind::BankaKart, 1, "demo1234", false, "İşlemi Onayla",
         "\"Banka ve içerisindeki tüm hareketleri sil\" seçeneğini onaylamanız gerekmektedir."},
        {"cash card with the tick", DeleteKind::KasaKart, 0, "demo1234", true, nullptr, nullptr},
        {"cash movement with the setting 1: no password", DeleteKind::KasaHareket, 1, nullptr,
         false, nullptr, nullptr},
        {"account card with the setting 1 still asks", DeleteKind::CariKart, 1, "", false,
         "Şifre Yok", "Lütfen Şifre alanını boş bırakmayınız."},
        {"wrong password", DeleteKind::CariHareket, 0, "demo12345", false, "Şifre Yanlış !",
         "Girilen şifre yanlış. Lütfen kontrol edip tekrar deneyin."},
        {"password with blanks around it", DeleteKind::CariKart, 0, "  demo1234 ", false, nullptr,
         nullptr},
        {"account movement with the setting 0 asks", DeleteKind::CariHareket, 0, "demo1234", false,
         nullptr, nullptr},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int cid = m_books->cari(QStringLiteral("SİLİNECEK HESAP"));
        const int kid = m_books->kasa(QStringLiteral("SİLİNECEK KASA"));
        const int bid = m_books->banka(QStringLiteral("SİLİNECEK BANKA"));
        const int did = m_books->movement({.cid = cid, .kid = kid, .tur = "T", .amount = "25"});
        ASSERT_NO_FATAL_FAILURE(reload());
        ASSERT_TRUE(m_dm->LoadKasaMovements(kid));
        ASSERT_TRUE(m_dm->LoadCariMovements(cid));
        RecordTable* table = nullptr;
        int id = 0;
        switch (c.kind) {
        case DeleteKind::KasaKart:
            table = &m_dm->T_KasaKart, id = kid;
            break;
        case DeleteKind::BankaKart:
            table = &m_dm->T_BankaKart, id = bid;
            break;
        case DeleteKind::KasaHareket:
            table = &m_dm->T_Kasa, id = did;
            break;
        case DeleteKind::CariHareket:
            table = &m_dm->T_Cari, id = did;
            break;
        default:
            table = &m_dm->T_CariKart, id = cid;
        }
        ASSERT_TRUE(table->locate(QStringLiteral("ID"), id));
        m_main->Settings.SilSifreSor = c.setting;

        Shown shown;
        Boxes boxes;
        ModalAnswerer answers;
        answers.then(look(shown, confirm(c.password, c.tick, &boxes)));
        if (c.refusal)
            answers.then(ModalAnswerer::escape());
        const bool deleted = DeleteCurrentRecord(m_page, c.kind);

        EXPECT_EQ(shown.caption, DeleteKindName(c.kind) + QStringLiteral(" Sil"));
        EXPECT_EQ(shown.password, c.password != nullptr);
        EXPECT_EQ(deleted, c.refusal == nullptr);
        EXPECT_EQ(table->findRow(u"ID", {id}) == -1, c.refusal == nullptr);
        EXPECT_EQ(answers.unexpected, 0);
        EXPECT_EQ(boxes.titles,
                  c.refusal ? QStringList{QString::fromUtf8(c.refusal)} : QStringList());
        EXPECT_EQ(boxes.texts,
                  c.refusal ? QStringList{QString::fromUtf8(c.refusalText)} : QStringList());
        // The service agrees with the table.
        ASSERT_NO_FATAL_FAILURE(reload());
        if (c.kind == DeleteKind::KasaHareket) {
            ASSERT_TRUE(m_dm->LoadKasaMovements(kid));
        }
        if (c.kind == DeleteKind::CariHareket) {
            ASSERT_TRUE(m_dm->LoadCariMovements(cid));
        }
        EXPECT_EQ(table->findRow(u"ID", {id}) == -1, c.refusal == nullptr);
    }
}

// Guards the cash screen's deletion of a cash collection: the account list shows the account's
// lower credit at once, the reminder the collection settled waits again and marks the account,
// the cash box's totals follow.
TEST_F(SilTest, CashCollectionLowersTheAccountsCreditAndReopensItsReminder) {
    const int cid = m_books->cari(QStringLiteral("TAHSİLATLI MÜŞTERİ"));
    const int kid = m_books->kasa(QStringLiteral("MERKEZ KASA"));
    m_books->movement({.cid = cid, .tur = "B", .amount = "500"});
    const int did = m_books->movement(
        {.cid = cid, .kid = kid, .tur = "T", .amount = "200", .aciklama = "PEŞİNAT"});
    const int reminder = m_books->reminder(cid, "200", 0, did);
    ASSERT_NO_FATAL_FAILURE(reload());
    ASSERT_TRUE(m_dm->LoadKasaMovements(kid));
    ASSERT_TRUE(m_dm->T_Kasa.locate(QStringLiteral("ID"), did));
    const velor::table::RecordId card = m_dm->CariCardRecord(cid);
    ASSERT_EQ(m_dm->T_CariKart.amount(card, fld::CariKart::ALACAK), Amount::fromUnits(2000000));
    ASSERT_EQ(m_dm->T_CariKart.integer(card, fld::CariKart::HATIRLATMA), 0);
    m_main->Settings.SilSifreSor = 1;

    Shown shown;
    ModalAnswerer answers;
    answers.then(look(shown, confirm(nullptr)));
    ASSERT_TRUE(DeleteCurrentRecord(m_page, DeleteKind::KasaHareket));

    EXPECT_TRUE(shown.record.contains(QStringLiteral(" - Nakit Tahsilat - PEŞİNAT")))
        << shown.record.toStdString();
    EXPECT_EQ(m_dm->T_CariKart.amount(card, fld::CariKart::ALACAK), Amount());
    EXPECT_EQ(m_dm->T_CariKart.amount(card, fld::CariKart::BAKIYE), Amount::fromUnits(5000000));
    EXPECT_EQ(m_dm->T_CariKart.integer(card, fld::CariKart::HATIRLATMA), 1);
    const int row = m_dm->X_Hatirlatma.findRow(u"ID", {reminder});
    ASSERT_GE(row, 0);
    EXPECT_EQ(m_dm->X_Hatirlatma.integer(m_dm->X_Hatirlatma.recordAt(row), fld::XHatirlatma::TODID),
              0);
    EXPECT_EQ(m_dm->T_KasaKart.amount(m_dm->KasaCardRecord(kid), fld::KasaKart::GELIR), Amount());
    EXPECT_EQ(m_dm->T_Kasa.findRow(u"ID", {did}), -1);
}

// Guards the account page's delete commands: Ctrl+S on a movement and "Sil" on a card delete
// and show the consequences in the page's labels; in a carried-over company the refusal shows
// and the delete window does not open.
TEST_F(SilTest, AccountPageCommandsDeleteAndRefuseInACarriedOverCompany) {
    const int cid = m_books->cari(QStringLiteral("HAREKETLİ"));
    const int kid = m_books->kasa(QStringLiteral("ŞUBE KASA"));
    m_books->movement({.cid = cid, .tur = "B", .amount = "100"});
    m_books->movement({.cid = cid, .kid = kid, .tur = "T", .amount = "40"});
    const int credit = m_books->movement({.cid = cid, .tur = "A", .amount = "30"});
    ASSERT_NO_FATAL_FAILURE(reload());
    m_main->Settings.SilSifreSor = 1;

    m_page->OpenAccountMovements(cid);
    ASSERT_TRUE(m_page->movementsShown());
    ASSERT_TRUE(m_dm->T_Cari.locate(QStringLiteral("ID"), credit));
    const QString countsBefore = m_page->CH_LabelKayit->text();
    {
        Boxes boxes;
        ModalAnswerer answers;
        answers.then(confirm(nullptr, false, &boxes));
        m_page->CH_DBGrid->setFocus();
        QTest::keyClick(m_page->CH_DBGrid, Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(answers.answered(), 1);
        EXPECT_EQ(answers.unexpected, 0);
        EXPECT_TRUE(boxes.titles.isEmpty());
    }
    EXPECT_EQ(m_dm->T_Cari.findRow(u"ID", {credit}), -1);
    EXPECT_EQ(countsBefore, QStringLiteral("3 / 3"));
    EXPECT_EQ(m_page->CH_LabelKayit->text(), QStringLiteral("2 / 2"));
    EXPECT_EQ(m_dm->T_CariKart.amount(m_dm->CariCardRecord(cid), fld::CariKart::BAKIYE),
              Amount::fromUnits(600000));

    m_page->LeaveMovements();
    ASSERT_TRUE(m_dm->T_CariKart.locate(QStringLiteral("ID"), cid));
    const int loaded = m_dm->CariCardCount;
    {
        ModalAnswerer answers;
        answers.then(confirm("demo1234"));
        m_page->CK_Button6->click();
        EXPECT_EQ(answers.answered(), 1);
    }
    EXPECT_EQ(m_dm->CariCardRecord(cid), velor::table::NoRecord);
    EXPECT_EQ(m_dm->CariCardCount, loaded - 1);
    EXPECT_EQ(m_page->CK_LabelKayit->text(), QString::number(m_dm->T_CariKart.rowCount()) +
                                                 QStringLiteral(" / ") +
                                                 QString::number(loaded - 1));
    // The account's cash collection went with it; the cash box's income follows.
    EXPECT_EQ(m_dm->T_KasaKart.amount(m_dm->KasaCardRecord(kid), fld::KasaKart::GELIR), Amount());

    m_main->CompanyCarriedOver = 1;
    m_dm->T_CariKart.first();
    const int before = m_dm->T_CariKart.totalCount();
    {
        ModalAnswerer answers;
        answers.then(Tfrm_Msg::Tamam);
        m_page->CK_DBGrid->setFocus();
        QTest::keyClick(m_page->CK_DBGrid, Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(answers.titles(), QStringList{QStringLiteral("Devredilen Firma")});
        EXPECT_EQ(answers.seen.size(), 1u);
    }
    EXPECT_EQ(m_dm->T_CariKart.totalCount(), before);
}

// Guards the instalment tick: shown only for a reminder of a series; ticked, the whole series
// goes even when a later instalment was selected; not shown, the one reminder goes.
TEST_F(SilTest, ReminderSeriesGoesWithTheTick) {
    const int cid = m_books->cari(QStringLiteral("TAKSİTLİ"));
    const QStringList series = m_books->reminders(cid, "900", 3);
    ASSERT_EQ(series.size(), 3);
    const int single = m_books->reminder(cid, "15");
    ASSERT_NO_FATAL_FAILURE(reload());
    m_main->Settings.SilSifreSor = 1;

    ASSERT_TRUE(m_dm->T_Hatirlatma.locate(QStringLiteral("ID"), series[1].toInt()));
    Shown shown;
    {
        ModalAnswerer answers;
        answers.then(look(shown, confirm(nullptr, true)));
        ASSERT_TRUE(DeleteCurrentRecord(m_main.get(), DeleteKind::Hatirlatma));
    }
    EXPECT_TRUE(shown.tick);
    EXPECT_EQ(shown.tickCaption, QStringLiteral("Bu hatırlatma ile ilişkili tüm taksitleri sil"));
    EXPECT_TRUE(shown.record.startsWith(QStringLiteral("01.07.2026 - ")))
        << shown.record.toStdString();
    EXPECT_TRUE(shown.record.endsWith(QStringLiteral(" - TAKSİTLİ"))) << shown.record.toStdString();
    for (const QString& id : series)
        EXPECT_EQ(m_dm->T_Hatirlatma.findRow(u"ID", {id.toInt()}), -1) << id.toStdString();

    ASSERT_TRUE(m_dm->T_Hatirlatma.locate(QStringLiteral("ID"), single));
    {
        ModalAnswerer answers;
        answers.then(look(shown, confirm(nullptr, true)));
        ASSERT_TRUE(DeleteCurrentRecord(m_main.get(), DeleteKind::Hatirlatma));
    }
    EXPECT_FALSE(shown.tick);
    ASSERT_NO_FATAL_FAILURE(reload());
    for (const QString& id : series + QStringList{QString::number(single)})
        EXPECT_EQ(m_dm->T_Hatirlatma.findRow(u"ID", {id.toInt()}), -1) << id.toStdString();
}

// Guards a refused request: the connection message, the window open for another try, the
// local row untouched.
TEST_F(SilTest, RefusedRequestKeepsTheWindowAndTheRow) {
    const int id = m_books->category(QStringLiteral("ESKİ"));
    ASSERT_NO_FATAL_FAILURE(reload());
    QString reply;
    ASSERT_TRUE(m_dm->PostRequest(
        QStringLiteral("islem=velor.del_kategori&id=") + QString::number(id), reply));
    ASSERT_TRUE(m_dm->T_Kategori.locate(QStringLiteral("ID"), id));
    m_main->Settings.SilSifreSor = 1;

    bool stillOpen = false;
    Boxes boxes;
    ModalAnswerer answers;
    answers.then(confirm(nullptr, false, &boxes));
    answers.then([&stillOpen](QWidget* modal) {
        auto* sil = qobject_cast<Tfrm_Sil*>(modal);
        stillOpen = sil && !sil->isBusy() && sil->Button1->isVisible();
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    EXPECT_FALSE(DeleteCurrentRecord(m_page, DeleteKind::Kategori));
    EXPECT_EQ(boxes.titles, QStringList{QStringLiteral("Bağlantı Kurulamadı")});
    EXPECT_EQ(answers.unexpected, 0);
    EXPECT_TRUE(stillOpen);
    EXPECT_GE(m_dm->T_Kategori.findRow(u"ID", {id}), 0);
}

// Guards the window's keys: Enter in the password moves to "Evet", Esc closes without a
// deletion, Ctrl+E in the password edit confirms (the edit would take it as end-of-line).
TEST_F(SilTest, KeysMoveConfirmAndClose) {
    const int cid = m_books->cari(QStringLiteral("TUŞLA SİLİNEN"));
    ASSERT_NO_FATAL_FAILURE(reload());
    ASSERT_TRUE(m_dm->T_CariKart.locate(QStringLiteral("ID"), cid));

    bool evetFocused = false;
    {
        ModalAnswerer answers;
        answers.then([&evetFocused](QWidget* modal) {
            auto* sil = qobject_cast<Tfrm_Sil*>(modal);
            ASSERT_NE(sil, nullptr);
            QTest::keyClicks(sil->Edit1, QStringLiteral("demo1234"));
            QTest::keyClick(sil->Edit1, Qt::Key_Return);
            evetFocused = sil->Button1->hasFocus();
            QTest::keyClick(sil->Button1, Qt::Key_Escape);
        });
        EXPECT_FALSE(DeleteCurrentRecord(m_page, DeleteKind::CariKart));
    }
    EXPECT_TRUE(evetFocused);
    EXPECT_NE(m_dm->CariCardRecord(cid), velor::table::NoRecord);

    ModalAnswerer answers;
    answers.then([](QWidget* modal) {
        auto* sil = qobject_cast<Tfrm_Sil*>(modal);
        ASSERT_NE(sil, nullptr);
        // Opened again: the password typed before is gone.
        EXPECT_TRUE(sil->Edit1->text().isEmpty());
        QTest::keyClicks(sil->Edit1, QStringLiteral("demo1234"));
        QTimer::singleShot(0, sil,
                           [sil] { QTest::keyClick(sil->Edit1, Qt::Key_E, Qt::ControlModifier); });
    });
    EXPECT_TRUE(DeleteCurrentRecord(m_page, DeleteKind::CariKart));
    EXPECT_EQ(m_dm->CariCardRecord(cid), velor::table::NoRecord);
}

} // namespace
} // namespace velor::records::test
