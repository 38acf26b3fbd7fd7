/*
 * Drives the bank page of the cash and bank screen against the fixture's demo company and live
 * service. Each test builds a Tfrm_Banka page, then hands DriveModal an opener that triggers a
 * command and a body that works the modal window while it is up. Afterwards it checks the window's
 * own state, the service's movement rows, the loaded card and account amounts, or the filtered
 * card table.
 */
#include "CashBankFixture.h"

#include "ui/cashbank/KasaAra.h"
#include "ui/cashbank/KasaDetay2.h"
#include "ui/cashbank/KasaKart.h"

#include "platform/widgets/ButtonEdit.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/CurrencyEdit.h"

#include <QLineEdit>
#include <QRadioButton>

namespace velor::cashbank::test {
namespace {

namespace B = velor::data::fld::BankaKart;
namespace C = velor::data::fld::CariKart;
using velor::Amount;

class BankaTest : public CashBankTest {
protected:
    // Reads the field from the card whose movements are open (LoadedBankaID), so it is only
    // meaningful after openCard; it reads afresh on each call, so two calls bracket a change.
    Amount cardAmount(int field) {
        return m_dm->T_BankaKart.amount(m_dm->BankaCardRecord(m_dm->LoadedBankaID), field);
    }
};

// Guards F10 in the bank movements: the choice of a collection, then "Gelen Havale / EFT"
// booked as kind V with the amount as income, on both the bank card and the account's.
TEST_F(BankaTest, IncomingTransferAgainstAnAccount) {
    Tfrm_Banka& f = page<Tfrm_Banka>();
    ASSERT_NO_FATAL_FAILURE(openCard(QStringLiteral("ZİRAAT BANKASI")));
    const int cid = cariId(QStringLiteral("GÜNEŞ KIRTASİYE"));
    // Balances are taken before the movement so the checks compare a rise of 250 rather than the
    // demo data's absolute values.
    const Amount credit = m_dm->T_CariKart.amount(m_dm->CariCardRecord(cid), C::ALACAK);
    const Amount income = cardAmount(B::GELIR);
    // Stays 0 if the window never saves, which the ASSERT_GT below turns into a failure.
    int did = 0;
    ASSERT_TRUE(DriveModal<Tfrm_BankaDetay2>(
        [&] { f.HandleScreenCommand(velor::shell::ScreenCommand::NewMovementF10); },
        [&](Tfrm_BankaDetay2* w) {
            EXPECT_TRUE(w->choosing());
            EXPECT_EQ(w->caption(), QStringLiteral("Tahsilat Türünü Seçiniz"));
            EXPECT_EQ(w->Choice1->text(), QStringLiteral("Kredi Kartı ile Tahsilat"));
            EXPECT_TRUE(w->Choice1->isChecked());
            // Down moves the checked radio from the first choice to the second; Return on it
            // confirms and leaves the choosing state.
            QTest::keyClick(w->Choice1, Qt::Key_Down);
            EXPECT_TRUE(w->Choice2->isChecked());
            EXPECT_EQ(w->Choice2->text(), QStringLiteral("Gelen Havale / EFT"));
            QTest::keyClick(w->Choice2, Qt::Key_Return);
            EXPECT_FALSE(w->choosing());
            EXPECT_TRUE(w->Edit3->hasFocus());
            EXPECT_EQ(w->kind(), QStringLiteral("V"));
            EXPECT_EQ(w->caption(), QStringLiteral("Gelen Hvl / EFT Ekle"));
            EXPECT_EQ(w->Button4->text(), QStringLiteral("Geri"));
            w->Edit3->setText(QStringLiteral("GÜNEŞ KIRTASİYE"));
            // The account is given both by its title and by its id in the "tag" property.
            w->Edit3->setProperty("tag", cid);
            w->CurrencyEdit1->setValue(Amount::fromDouble(250));
            w->Onayla();
            // Read inside the body, while the window still exists.
            did = w->movementId();
        }));
    ASSERT_GT(did, 0);
    // Left empty when no row carries the new id, so value() and mid() yield empty strings and the
    // checks fail instead of crashing.
    QStringList row;
    for (const QStringList& r : serviceRows(QStringLiteral("get_banka_data_ara"),
                                            QStringLiteral("bid"), m_dm->LoadedBankaID))
        if (r.value(0).toInt() == did)
            row = r;
    // Fields 1 to 3 are the account id, 0 and the bank id; mid(1, 3) takes exactly those three.
    EXPECT_EQ(row.mid(1, 3),
              (QStringList{QString::number(cid), "0", QString::number(m_dm->LoadedBankaID)}));
    EXPECT_EQ(row.value(7), "V");
    EXPECT_EQ(row.value(12), "250");
    // One income of 250 raises both the bank's GELIR and the account's ALACAK by 250.
    EXPECT_EQ(cardAmount(B::GELIR), income + Amount::fromDouble(250));
    EXPECT_EQ(m_dm->T_CariKart.amount(m_dm->CariCardRecord(cid), C::ALACAK),
              credit + Amount::fromDouble(250));
}

// Guards "Geri" on a new payment (back to the choice, the pair restored) and the same button
// closing the window for a change.
TEST_F(BankaTest, BackToTheChoiceOnlyForANewMovement) {
    Tfrm_Banka& f = page<Tfrm_Banka>();
    ASSERT_NO_FATAL_FAILURE(openCard(QStringLiteral("ZİRAAT BANKASI")));
    ASSERT_TRUE(DriveModal<Tfrm_BankaDetay2>(
        [&] { f.HandleScreenCommand(velor::shell::ScreenCommand::NewMovementF12); },
        [&](Tfrm_BankaDetay2* w) {
            EXPECT_EQ(w->caption(), QStringLiteral("Ödeme Türünü Seçiniz"));
            // Advances with the default first choice, which for F12 is the credit card payment,
            // kind P.
            w->Ileri();
            EXPECT_EQ(w->kind(), QStringLiteral("P"));
            EXPECT_EQ(w->caption(), QStringLiteral("K.Kartı ile Ödeme Ekle"));
            // On a new movement this button returns to the choice instead of closing, and the kind
            // pair goes back to "PR".
            w->Button4->click();
            EXPECT_TRUE(w->isVisible());
            EXPECT_TRUE(w->choosing());
            EXPECT_EQ(w->pair(), QStringLiteral("PR"));
            EXPECT_EQ(w->caption(), QStringLiteral("Ödeme Türünü Seçiniz"));
        }));
    // Makes an R movement current so PBHDegistir opens it as a change, where the same button reads
    // "Kapat".
    ASSERT_TRUE(m_dm->T_Banka.locate(QStringLiteral("TUR"), QStringLiteral("R")));
    bool closed = false;
    ASSERT_TRUE(DriveModal<Tfrm_BankaDetay2>([&] { run(QStringLiteral("PBHDegistir")); },
                                             [&](Tfrm_BankaDetay2* w) {
                                                 EXPECT_FALSE(w->choosing());
                                                 EXPECT_EQ(w->Button4->text(),
                                                           QStringLiteral("Kapat"));
                                                 w->Button4->click();
                                                 // Captured inside the body, since the window is gone
                                                 // once DriveModal returns.
                                                 closed = !w->isVisible();
                                             }));
    EXPECT_TRUE(closed);
}

// Guards the bank card's texts: the bank name in upper case, the account name as typed; an IBAN
// that fails its check asks, and is kept only when the user says so.
TEST_F(BankaTest, CardKeepsTheAccountNameAndAsksAboutAWrongIban) {
    page<Tfrm_Banka>();
    // Answers message boxes in order: Hayir to the first, Evet to the second.
    ModalAnswerer answerer(ModalAnswerer::Scope::MessageBoxes);
    answerer.then(Tfrm_Msg::Hayir);
    answerer.then(Tfrm_Msg::Evet);
    int id = 0;
    bool keptOpen = false;
    ASSERT_TRUE(DriveModal<Tfrm_BankaKart>([&] { run(QStringLiteral("PBKEkle")); },
                                           [&](Tfrm_BankaKart* w) {
                                               EXPECT_EQ(w->caption(),
                                                         QStringLiteral("Banka Kart Ekle"));
                                               w->Edit3->setText(QStringLiteral("garanti bankası"));
                                               w->Edit4->setText(QStringLiteral("Maaş Hesabı"));
                                               // Far short of Turkey's 26 characters, so the IBAN
                                               // check fails and a question comes up.
                                               w->Edit5->setText(QStringLiteral("TR12 0006 2"));
                                               // Hayir here leaves the window open with nothing
                                               // saved; the second Onayla gets Evet and saves.
                                               w->Onayla();
                                               keptOpen = w->isVisible() && w->savedId() == 0;
                                               w->Onayla();
                                               id = w->savedId();
                                           }));
    EXPECT_TRUE(keptOpen);
    EXPECT_EQ(answerer.titles(),
              (QStringList{QStringLiteral("Iban No Hatalı"), QStringLiteral("Iban No Hatalı")}));
    ASSERT_GT(id, 0);
    // Reloads the cards so the new one is present in T_BankaKart.
    ASSERT_TRUE(m_dm->LoadBankaCards());
    const auto rec = m_dm->BankaCardRecord(id);
    ASSERT_NE(rec, velor::table::NoRecord);
    // Upper case follows Turkish rules, so "i" becomes "İ".
    EXPECT_EQ(m_dm->T_BankaKart.text(rec, B::BANKAADI), QStringLiteral("GARANTİ BANKASI"));
    EXPECT_EQ(m_dm->T_BankaKart.text(rec, B::HESAPADI), QStringLiteral("Maaş Hesabı"));
    EXPECT_EQ(m_dm->T_BankaKart.text(rec, B::IBAN), QStringLiteral("TR12 0006 2"));
}

// Guards the detailed card search by an IBAN fragment: contained anywhere, or at the start
// with "FTSArama" 1.
TEST_F(BankaTest, CardSearchByIbanFragment) {
    // With fts 0 the fragment may sit anywhere in the IBAN; with fts 1 it must open it, so "1005"
    // matches VAKIFBANK only in the first mode.
    const struct {
        int fts;
        const char* fragment;
        QStringList found;
    } cases[] = {{0, "1005", {QStringLiteral("VAKIFBANK")}},
                 {0, "TR", {QStringLiteral("ZİRAAT BANKASI"), QStringLiteral("VAKIFBANK")}},
                 {1, "TR33", {QStringLiteral("VAKIFBANK")}},
                 {1, "1005", {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fragment);
        velor::shell::GeneralSettings settings;
        settings.FTSArama = c.fts;
        // A fresh page per case carries that case's settings; it replaces the previous page.
        Tfrm_Banka& f = page<Tfrm_Banka>(settings);
        // Its result is not checked, so a window that never opens shows up only in the name
        // comparison below.
        DriveModal<Tfrm_BankaKartAra>([&] { run(QStringLiteral("PBKDetayliAra")); },
                                      [&](Tfrm_BankaKartAra* w) {
                                          // A failure here returns from the body only, leaving the
                                          // window to the driver.
                                          ASSERT_EQ(w->Edits.size(), 5);
                                          // Slot 4 is the bank side's IBAN slot.
                                          w->Edits[4]->setText(QString::fromLatin1(c.fragment));
                                          w->Button1Click();
                                      });
        // The page keeps what was entered in the same slot of its criteria.
        EXPECT_EQ(f.SearchCriteria[4], QString::fromLatin1(c.fragment));
        QStringList names;
        const auto& t = m_dm->T_BankaKart;
        // After the search the card table holds only the matching cards, listed in the table's own
        // row order.
        for (const auto rec : t.rows())
            names << t.text(rec, B::BANKAADI);
        EXPECT_EQ(names, c.found);
    }
}

} // namespace
} // namespace velor::cashbank::test
