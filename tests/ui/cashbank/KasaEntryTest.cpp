/*
 * Drives the cash page's entry windows through their modal dialogs and checks what each confirmed
 * entry leaves behind: the service's stored row for the movement, and the cash card's and account
 * card's amounts in the loaded tables. The fixture helpers read the card open on the page, so the
 * movement tests open the page and then a card before opening an entry window. DriveModal gets two
 * lambdas: the first opens the window and the second works in it while it is open. A refusal is
 * proved three ways: the window stays visible, a ModalAnswerer records the message title, and
 * LastRequestTime, reset beforehand, is still invalid afterwards.
 */
#include "CashBankFixture.h"

#include "ui/cashbank/KasaDetay2.h"
#include "ui/cashbank/KasaKart.h"

#include "core/Clock.h"
#include "platform/widgets/ButtonEdit.h"
#include "platform/widgets/CurrencyEdit.h"
#include "platform/widgets/DateTimeEdit.h"

#include <QComboBox>
#include <QLineEdit>

namespace velor::cashbank::test {
namespace {

namespace K = velor::data::fld::KasaKart;
namespace C = velor::data::fld::CariKart;
using velor::Amount;

// Adds readers for the card open on the page and for the service's rows. The readers take
// LoadedKasaID, so openCard must run before any of them.
class KasaEntryTest : public CashBankTest {
protected:
    // The value comes from the loaded T_KasaKart record, not from a new request. A change that
    // shows up here was therefore applied to the list in place.
    Amount cardAmount(int field) {
        return m_dm->T_KasaKart.amount(m_dm->KasaCardRecord(m_dm->LoadedKasaID), field);
    }
    // Reads a field of the account card with this id from the loaded T_CariKart. The amount
    // changes below are checked against values read before the entry.
    Amount accountAmount(int id, int field) {
        return m_dm->T_CariKart.amount(m_dm->CariCardRecord(id), field);
    }
    // The service's row of a movement of the open cash box.
    QStringList serviceRow(int did) {
        // Column 0 of each service row is the movement id. The loop returns the first row with a
        // matching id.
        for (const QStringList& row : serviceRows(QStringLiteral("get_kasa_data_ara"),
                                                  QStringLiteral("kid"), m_dm->LoadedKasaID))
            if (row.value(0).toInt() == did)
                return row;
        // When no row matches, the result is an empty list. Callers check isEmpty before reading
        // columns.
        return {};
    }
    // Puts the T_Kasa cursor on the first movement of this kind, so that the PKH commands act on
    // it. The function returns void so that ASSERT_TRUE can stop it. Callers wrap it in
    // ASSERT_NO_FATAL_FAILURE so the test also stops.
    void selectMovement(const QString& tur) {
        auto& t = m_dm->T_Kasa;
        ASSERT_TRUE(t.locate(QStringLiteral("TUR"), tur)) << tur.toStdString();
    }
};

// Guards a cash collection against an account: the sent fields, the cash box's income and the
// account's credit and balance, changed where the account list reads them without a reload.
TEST_F(KasaEntryTest, CollectionAgainstAnAccount) {
    Tfrm_Kasa& f = page();
    ASSERT_NO_FATAL_FAILURE(openCard(QStringLiteral("MERKEZ KASA")));
    const int cid = cariId(QStringLiteral("GÜNEŞ KIRTASİYE"));
    const Amount income = cardAmount(K::GELIR);
    const Amount credit = accountAmount(cid, C::ALACAK);
    const Amount balance = accountAmount(cid, C::BAKIYE);
    // The account card count is kept so the test can show the account list was not loaded again
    // after the entry.
    const int accountsLoaded = m_dm->CariCardCount;
    int did = 0;
    ASSERT_TRUE(DriveModal<Tfrm_KasaDetay2>(
        [&] { f.OpenMovementEntry(QStringLiteral("T")); },
        [&](Tfrm_KasaDetay2* w) {
            EXPECT_EQ(w->caption(), QStringLiteral("Nakit Tahsilat Ekle"));
            EXPECT_TRUE(w->Edit3->hasFocus());
            w->Edit3->setText(QStringLiteral("GÜNEŞ KIRTASİYE"));
            // The account is picked by its text plus the "tag" property, which carries the id.
            // That id is what reaches column 1 of the service row.
            w->Edit3->setProperty("tag", cid);
            w->Edit4->setText(QStringLiteral("Elden"));
            w->CurrencyEdit1->setValue(Amount::fromDouble(100));
            // Confirming must save the entry, close the window and leave the new id in movementId.
            w->Onayla();
            did = w->movementId();
            EXPECT_FALSE(w->isVisible());
        }));
    ASSERT_GT(did, 0);
    const QStringList row = serviceRow(did);
    ASSERT_FALSE(row.isEmpty());
    // Columns 1 to 3 hold the account, the cash box and the bank. A cash collection has no bank,
    // so column 3 is "0".
    EXPECT_EQ(row.mid(1, 3),
              (QStringList{QString::number(cid), QString::number(m_dm->LoadedKasaID), "0"}));
    EXPECT_EQ(row.value(7), "T");
    EXPECT_EQ(row.value(11), "0");   // expense
    // Both columns are checked because a collection of 100 is stored as income 100 with an expense
    // of "0".
    EXPECT_EQ(row.value(12), "100"); // income
    EXPECT_EQ(cardAmount(K::GELIR), income + Amount::fromDouble(100));
    EXPECT_EQ(accountAmount(cid, C::ALACAK), credit + Amount::fromDouble(100));
    // The account's credit grows by the amount and its balance falls by the same amount. For
    // example, a balance of B becomes B − 100.
    EXPECT_EQ(accountAmount(cid, C::BAKIYE), balance - Amount::fromDouble(100));
    EXPECT_EQ(m_dm->CariCardCount, accountsLoaded);
    // The new row is selected, its running balance the card's.
    const auto& t = m_dm->T_Kasa;
    EXPECT_EQ(t.integer(t.currentRecord(), M::ID), did);
    EXPECT_EQ(t.amount(t.currentRecord(), M::XBAKIYE), cardAmount(K::BAKIYE));
    // MERKEZ KASA held three movements before this entry, so the count now reads four.
    EXPECT_EQ(f.movementPanel()->CountLabel->text(), QStringLiteral("4 Kayıt"));
}

// Guards a general expense: no account, the open cash box, no bank, the amount as expense.
TEST_F(KasaEntryTest, GeneralExpense) {
    Tfrm_Kasa& f = page();
    ASSERT_NO_FATAL_FAILURE(openCard(QStringLiteral("MERKEZ KASA")));
    const Amount expense = cardAmount(K::GIDER);
    int did = 0;
    ASSERT_TRUE(DriveModal<Tfrm_KasaDetay>([&] { f.OpenMovementEntry(QStringLiteral("D")); },
                                           [&](Tfrm_KasaDetay* w) {
                                               // A general movement is always booked on the open
                                               // box. The box field is therefore filled with the
                                               // currency and box name, and it is locked.
                                               EXPECT_EQ(w->Edit3->text(),
                                                         QStringLiteral("TL - MERKEZ KASA"));
                                               EXPECT_FALSE(w->Edit3->isEnabled());
                                               w->Edit4->setText(QStringLiteral("Yakıt"));
                                               w->CurrencyEdit1->setValue(Amount::fromDouble(40.5));
                                               w->Onayla();
                                               did = w->movementId();
                                           }));
    const QStringList row = serviceRow(did);
    ASSERT_FALSE(row.isEmpty());
    // A general expense has no account and no bank, so columns 1 and 3 are "0".
    EXPECT_EQ(row.mid(1, 3), (QStringList{"0", QString::number(m_dm->LoadedKasaID), "0"}));
    EXPECT_EQ(row.value(7), "D");
    EXPECT_EQ(row.value(8), "Yakıt");
    // The fractional amount is stored as "40.5" in the expense column.
    EXPECT_EQ(row.value(11), "40.5");
    EXPECT_EQ(cardAmount(K::GIDER), expense + Amount::fromDouble(40.5));
    // The header balance must show the card's new balance without a reload.
    EXPECT_EQ(f.HeaderBalance->text(),
              m_dm->T_KasaKart.displayText(m_dm->KasaCardRecord(m_dm->LoadedKasaID), K::BAKIYE));
}

// Guards a change of the description alone (status "D", the same number) and "Onayla" without
// a change, which closes without a request.
TEST_F(KasaEntryTest, DescriptionOnlyChangeAndNoChange) {
    page();
    ASSERT_NO_FATAL_FAILURE(openCard(QStringLiteral("MERKEZ KASA")));
    ASSERT_NO_FATAL_FAILURE(selectMovement(QStringLiteral("D")));
    const int did = m_dm->T_Kasa.integer(m_dm->T_Kasa.currentRecord(), M::ID);
    // The row count taken before the change proves that the change edits the existing row instead
    // of adding one.
    const qsizetype before =
        serviceRows(QStringLiteral("get_kasa_data_ara"), QStringLiteral("kid"), m_dm->LoadedKasaID)
            .size();
    ASSERT_TRUE(
        DriveModal<Tfrm_KasaDetay>([&] { run(QStringLiteral("PKHDegistir")); },
                                   [&](Tfrm_KasaDetay* w) {
                                       EXPECT_EQ(w->mode(), QStringLiteral("D"));
                                       EXPECT_EQ(w->caption(), QStringLiteral("Genel Gider"));
                                       w->Edit4->setText(QStringLiteral("Kırtasiye, kağıt"));
                                       w->Onayla();
                                       EXPECT_EQ(w->movementId(), did);
                                   }));
    const QStringList row = serviceRow(did);
    EXPECT_EQ(row.value(8), QStringLiteral("Kırtasiye, kağıt"));
    // Only the description changed, so the stored amount stays 850.
    EXPECT_EQ(row.value(11), "850");
    EXPECT_EQ(
        serviceRows(QStringLiteral("get_kasa_data_ara"), QStringLiteral("kid"), m_dm->LoadedKasaID)
            .size(),
        before);
    // The cursor stays on the changed movement.
    EXPECT_EQ(m_dm->T_Kasa.integer(m_dm->T_Kasa.currentRecord(), M::ID), did);

    // LastRequestTime is cleared here. If it is still invalid after the second confirm, no request
    // was sent for a confirm without changes.
    m_dm->LastRequestTime = QDateTime();
    bool closed = false;
    ASSERT_TRUE(DriveModal<Tfrm_KasaDetay>([&] { run(QStringLiteral("PKHDegistir")); },
                                           [&](Tfrm_KasaDetay* w) {
                                               w->Onayla();
                                               closed = !w->isVisible();
                                           }));
    EXPECT_TRUE(closed);
    EXPECT_FALSE(m_dm->LastRequestTime.isValid());
}

// Guards the date check: 29 February only in a leap year.
TEST_F(KasaEntryTest, TwentyNinthOfFebruary) {
    Tfrm_Kasa& f = page();
    ASSERT_NO_FATAL_FAILURE(openCard(QStringLiteral("MERKEZ KASA")));
    // The answerer presses Tamam on each message box and records its title, so the refused date
    // does not block the test.
    ModalAnswerer answerer(ModalAnswerer::Scope::MessageBoxes);
    answerer.then(Tfrm_Msg::Tamam);
    int did = 0;
    bool stayed = false;
    ASSERT_TRUE(
        DriveModal<Tfrm_KasaDetay>([&] { f.OpenMovementEntry(QStringLiteral("C")); },
                                   [&](Tfrm_KasaDetay* w) {
                                       w->CurrencyEdit1->setValue(Amount::fromDouble(5));
                                       // 2026 is not a leap year, so this date is refused. The
                                       // window stays open and movementId stays 0. The same window
                                       // then accepts 29.02.2024.
                                       w->DateTimeEdit1->setText(QStringLiteral("29.02.2026"));
                                       w->Onayla();
                                       stayed = w->isVisible() && w->movementId() == 0;
                                       w->DateTimeEdit1->setText(QStringLiteral("29.02.2024"));
                                       w->Onayla();
                                       did = w->movementId();
                                   }));
    EXPECT_TRUE(stayed);
    // There is exactly one title, which shows that the 2024 date passed without any message.
    EXPECT_EQ(answerer.titles(), QStringList{QStringLiteral("Tarih Eksik veya Hatalı")});
    ASSERT_GT(did, 0);
    // Column 4 holds the date as Unix seconds. Converting it back must give 29.02.2024.
    EXPECT_EQ(FromUnixSeconds(serviceRow(did).value(4).toLongLong()).date(), QDate(2024, 2, 29));
}

// Guards a copy: today, a new code, the amount and description kept, the account open to
// another choice; a change keeps the account it was booked against.
TEST_F(KasaEntryTest, CopyAndChangeOfACollection) {
    page();
    ASSERT_NO_FATAL_FAILURE(openCard(QStringLiteral("MERKEZ KASA")));
    // A change of a movement against an account keeps the account it was booked on. The account
    // field is therefore locked and shows that account's name.
    ASSERT_NO_FATAL_FAILURE(selectMovement(QStringLiteral("O")));
    bool accountFixed = false;
    ASSERT_TRUE(DriveModal<Tfrm_KasaDetay2>([&] { run(QStringLiteral("PKHDegistir")); },
                                            [&](Tfrm_KasaDetay2* w) {
                                                accountFixed = !w->Edit3->isEnabled() &&
                                                               w->Edit3->text() ==
                                                                   QStringLiteral("ELİF ŞAHİN");
                                            }));
    EXPECT_TRUE(accountFixed);

    // The collection selected here is the source of the copy.
    ASSERT_NO_FATAL_FAILURE(selectMovement(QStringLiteral("T")));
    const auto& t = m_dm->T_Kasa;
    const QString code = t.text(t.currentRecord(), M::KOD);
    const int other = cariId(QStringLiteral("ÖZTÜRK AMBALAJ LTD. ŞTİ."));
    int did = 0;
    ASSERT_TRUE(DriveModal<Tfrm_KasaDetay2>(
        [&] { run(QStringLiteral("PKHKopyala")); },
        [&](Tfrm_KasaDetay2* w) {
            EXPECT_EQ(w->caption(), QStringLiteral("Nakit Tahsilat - Kopyala"));
            EXPECT_EQ(w->DateTimeEdit1->date(), velor::core::Today());
            EXPECT_NE(w->Edit1->text(), code);
            // The copy gets the code that follows lastCode, not the source's code.
            EXPECT_EQ(w->Edit1->text(), NextCode(w->lastCode()));
            // The amount 5000 and the description are taken over from the source row.
            EXPECT_EQ(w->CurrencyEdit1->value(), Amount::fromDouble(5000));
            EXPECT_EQ(w->Edit4->text(), QStringLiteral("Nakit tahsilat"));
            EXPECT_TRUE(w->Edit3->isEnabled());
            w->Edit3->setText(QStringLiteral("ÖZTÜRK AMBALAJ LTD. ŞTİ."));
            w->Edit3->setProperty("tag", other);
            // The copy is booked on the newly chosen account, which column 1 of its row must show.
            w->Onayla();
            did = w->movementId();
        }));
    const QStringList row = serviceRow(did);
    EXPECT_EQ(row.value(1), QString::number(other));
    EXPECT_EQ(row.value(12), "5000");
    // Three rows plus one gives four. The copy added a row, while the earlier change window, which
    // was only opened and never confirmed, added none.
    EXPECT_EQ(m_dm->T_Kasa.rowCount(), 4);
}

// Guards the collection window's refusal without an account.
TEST_F(KasaEntryTest, CollectionNeedsAnAccount) {
    Tfrm_Kasa& f = page();
    ASSERT_NO_FATAL_FAILURE(openCard(QStringLiteral("MERKEZ KASA")));
    ModalAnswerer answerer(ModalAnswerer::Scope::MessageBoxes);
    answerer.then(Tfrm_Msg::Tamam);
    m_dm->LastRequestTime = QDateTime();
    bool stayed = false;
    // Kind "O" also opens the window with an account field, and that window refuses to save
    // without an account.
    ASSERT_TRUE(DriveModal<Tfrm_KasaDetay2>([&] { f.OpenMovementEntry(QStringLiteral("O")); },
                                            [&](Tfrm_KasaDetay2* w) {
                                                // The flag is cleared again once the window is open,
                                                // so anything sent while the window opened does not
                                                // count. Only what Onayla sends is measured.
                                                m_dm->LastRequestTime = QDateTime();
                                                w->CurrencyEdit1->setValue(Amount::fromDouble(7));
                                                w->Onayla();
                                                stayed = w->isVisible();
                                            }));
    EXPECT_TRUE(stayed);
    EXPECT_EQ(answerer.titles(), QStringList{QStringLiteral("Cari Yok")});
    EXPECT_FALSE(m_dm->LastRequestTime.isValid());
}

// Guards the card editor: names and codes in Turkish upper case (i to İ, ı to I), a change of
// the status alone sent, and "Onayla" without a change closing without a request.
TEST_F(KasaEntryTest, CardEditorUpperCaseAndStatusChange) {
    Tfrm_Kasa& f = page();
    int id = 0;
    ASSERT_TRUE(
        DriveModal<Tfrm_KasaKart>([&] { run(QStringLiteral("PKKEkle")); },
                                  [&](Tfrm_KasaKart* w) {
                                      EXPECT_EQ(w->caption(), QStringLiteral("Kasa Kart Ekle"));
                                      // Two cards already exist, so the suggested code for a new
                                      // card is K0003.
                                      EXPECT_EQ(w->Edit1->text(), QStringLiteral("K0003"));
                                      w->Edit2->setText(QStringLiteral("iç"));
                                      w->Edit3->setText(QStringLiteral(" ıslak iğdır kasası "));
                                      w->Onayla();
                                      id = w->savedId();
                                  }));
    ASSERT_GT(id, 0);
    auto& cards = m_dm->T_KasaKart;
    const auto rec = m_dm->KasaCardRecord(id);
    ASSERT_NE(rec, velor::table::NoRecord);
    EXPECT_EQ(cards.text(rec, K::KASAADI), QStringLiteral("ISLAK İĞDIR KASASI"));
    EXPECT_EQ(cards.text(rec, K::OKOD), QStringLiteral("İÇ"));
    // The new card is counted in the card list without a reload.
    EXPECT_EQ(f.cardPanel()->CountLabel->text(), QStringLiteral("3 / 3"));
    // Loading the cards again from the service proves the name was stored. It also proves the new
    // card was saved with DURUM 1.
    ASSERT_TRUE(m_dm->LoadKasaCards());
    const auto fresh = m_dm->KasaCardRecord(id);
    EXPECT_EQ(cards.text(fresh, K::KASAADI), QStringLiteral("ISLAK İĞDIR KASASI"));
    EXPECT_EQ(cards.integer(fresh, K::DURUM), 1);

    ASSERT_TRUE(cards.locate(QStringLiteral("ID"), id));
    ASSERT_TRUE(DriveModal<Tfrm_KasaKart>([&] { run(QStringLiteral("PKKDegistir")); },
                                          [&](Tfrm_KasaKart* w) {
                                              // While an existing card is being changed, this
                                              // field stays locked.
                                              EXPECT_FALSE(w->ComboBox2->isEnabled());
                                              // Only the status changes here. The new DURUM of 0
                                              // must hold both locally and after a fresh load.
                                              w->ComboBox1->setCurrentIndex(1); // Pasif Hesap
                                              w->Onayla();
                                          }));
    EXPECT_EQ(cards.integer(m_dm->KasaCardRecord(id), K::DURUM), 0);
    ASSERT_TRUE(m_dm->LoadKasaCards());
    EXPECT_EQ(cards.integer(m_dm->KasaCardRecord(id), K::DURUM), 0);

    ASSERT_TRUE(cards.locate(QStringLiteral("ID"), id));
    // The flag is cleared so that confirming without a change can be shown to send nothing.
    m_dm->LastRequestTime = QDateTime();
    bool closed = false;
    ASSERT_TRUE(DriveModal<Tfrm_KasaKart>([&] { run(QStringLiteral("PKKDegistir")); },
                                          [&](Tfrm_KasaKart* w) {
                                              w->Onayla();
                                              closed = !w->isVisible();
                                          }));
    EXPECT_TRUE(closed);
    EXPECT_FALSE(m_dm->LastRequestTime.isValid());
}

} // namespace
} // namespace velor::cashbank::test
