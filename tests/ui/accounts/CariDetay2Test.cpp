// Collections and payments of an account on the signed-in main window against the real service,
// with the requests recorded on their way to it.

#include "ServiceRelay.h"

#include "core/AmountLimit.h"
#include "core/Clock.h"
#include "core/CommonUtils.h"
#include "core/SettingsFile.h"
#include "data/DataModule.h"
#include "data/Tables.h"
#include "platform/widgets/ButtonEdit.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/CurrencyEdit.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DateTimeEdit.h"
#include "support/CardItems.h"
#include "support/DriveModal.h"
#include "support/ModalAnswerer.h"
#include "support/Wait.h"
#include "ui/accounts/Cari.h"
#include "ui/accounts/CariDetay2.h"
#include "ui/cashbank/Banka.h"
#include "ui/cashbank/CashBankPage.h"
#include "ui/cashbank/Kasa.h"
#include "ui/cashbank/KasaDetay.h"
#include "ui/lists/CommandTable.h"
#include "ui/lists/ListParts.h"
#include "ui/shell/ShellFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTest>

#include <functional>
#include <memory>

namespace velor::accounts::test {
namespace {

namespace C = velor::data::fld::Cari;
namespace K = velor::data::fld::CariKart;
namespace KK = velor::data::fld::KasaKart;
namespace BK = velor::data::fld::BankaKart;
namespace M = velor::data::fld::KasaBanka;
namespace H = velor::data::fld::Hatirlatma;
namespace XH = velor::data::fld::XHatirlatma;
using velor::table::NoRecord;
using velor::table::RecordId;
using velor::table::RecordTable;
using velor::test::ModalAnswerer;
using velor::test::WaitUntil;

Amount amount(const char* text) {
    return *Amount::parse(text);
}

// The item names of a payload, in order.
QStringList keysOf(const QStringList& items) {
    QStringList keys;
    for (const QString& item : items)
        keys << item.section(u'=', 0, 0);
    return keys;
}

QString valueOf(const QStringList& items, const QString& key) {
    for (const QString& item : items)
        if (item.section(u'=', 0, 0) == key)
            return item.section(u'=', 1);
    return QStringLiteral("<none>");
}

// The demo company open on the account page of a signed-in main window whose requests pass
// the relay.
class CollectionTest : public velor::shell::test::MainWindowFixture {
protected:
    void SetUp() override {
        RegisterCariScreen();
        RegisterKasaScreen();
        RegisterBankaScreen();
        ASSERT_NO_FATAL_FAILURE(MainWindowFixture::SetUp());
        writeSetting(QStringLiteral("THEME"), QStringLiteral("Start"), QStringLiteral("1"));
        writeSetting(QStringLiteral("VELOR"), QStringLiteral("Hatirlatma"), QStringLiteral("0"));
        m_relay = std::make_unique<ServiceRelay>(m_server->baseUrl());
        qputenv("VELOR_SERVICE_URL", m_relay->url().toUtf8());
        signIn(velor::shell::test::DemoEmail, velor::shell::test::DemoPassword);
        ASSERT_TRUE(m_main->MainPanel->isVisible());
        m_main->InformationTimer.stop();
        m_main->ReminderTimer.stop();
        m_page = dynamic_cast<Tfrm_Cari*>(m_main->Screen(1));
        ASSERT_NE(m_page, nullptr);
    }
    void TearDown() override {
        MainWindowFixture::TearDown();
        m_relay.reset();
    }

    QString post(const QString& operation, const QStringList& items, const QString& more = {}) {
        QString reply;
        EXPECT_TRUE(DM->PostRequest(QStringLiteral("islem=") + operation +
                                        QStringLiteral("&data=") + EncodeDataParam(items) +
                                        QStringLiteral("&status=E") + more,
                                    reply))
            << operation.toStdString();
        return reply.trimmed();
    }

    // A new account of `currency`, loaded and shown with its movements.
    int addAccount(const QString& unvan, const QString& currency = QStringLiteral("TL")) {
        const int id = post(QStringLiteral("velor.add_set_carikart"),
                            velor::test::CariCardItems(
                                {.unvan = unvan, .kod = unvan.left(6), .pbirim = currency}))
                           .toInt();
        EXPECT_GT(id, 0);
        m_page->RefreshCards();
        m_page->OpenAccountMovements(id);
        EXPECT_EQ(DM->LoadedCariID, id);
        return id;
    }
    int addCashBox(const QString& name, const QString& currency) {
        const int id = post(QStringLiteral("velor.add_set_kasakart"),
                            {"id=0", "durum=1", "pbirim=" + currency, "kod=K" + name.left(4),
                             "okod=", "kasaadi=" + name})
                           .toInt();
        EXPECT_TRUE(DM->LoadKasaCards());
        return id;
    }
    static int cardId(const RecordTable& cards, int nameField, const QString& name) {
        for (const RecordId rec : cards.allRecords())
            if (cards.text(rec, nameField) == name)
                return cards.integer(rec, 0);
        return 0;
    }
    int kasa(const QString& name) { return cardId(DM->T_KasaKart, KK::KASAADI, name); }
    int banka(const QString& name) { return cardId(DM->T_BankaKart, BK::BANKAADI, name); }
    Amount cariAmount(int id, int field) {
        return DM->T_CariKart.amount(DM->CariCardRecord(id), field);
    }
    Amount kasaAmount(int id, int field) {
        return DM->T_KasaKart.amount(DM->KasaCardRecord(id), field);
    }
    Amount bankaAmount(int id, int field) {
        return DM->T_BankaKart.amount(DM->BankaCardRecord(id), field);
    }
    static RecordId rowWithId(const RecordTable& t, int id) {
        for (const RecordId rec : t.allRecords())
            if (t.integer(rec, 0) == id)
                return rec;
        return NoRecord;
    }

    // Runs `inside` on the window once it shows and (for a new movement) its code arrived,
    // while `open` runs its modal loop; closes it afterwards if it is still open.
    bool drive(const std::function<void()>& open,
               const std::function<void(Tfrm_CariDetay2*)>& inside) {
        return velor::test::DriveModal<Tfrm_CariDetay2>(open, inside,
                                                        velor::test::CodeArrived<Tfrm_CariDetay2>);
    }
    bool openNew(const QString& kindSet, const std::function<void(Tfrm_CariDetay2*)>& inside,
                 CollectionSource source = CollectionSource::Cari) {
        return drive([&] { OpenCollectionPayment(m_page, kindSet, source); }, inside);
    }
    // On the chooser: pushes button `index` down and goes on.
    static void choose(Tfrm_CariDetay2* w, int index) {
        while (w->pushedButton() != index)
            QTest::keyClick(w->focusWidget(), Qt::Key_Down);
        QTest::keyClick(w->focusWidget(), Qt::Key_Return);
    }
    static void pick(Tfrm_CariDetay2* w, int cardId) {
        const int index = w->ComboBox1->findData(cardId);
        ASSERT_GE(index, 0) << cardId;
        w->ComboBox1->setCurrentIndex(index);
    }
    // A new collection or payment saved through the window; its number.
    int saveNew(const QString& kindSet, int button, int cardId, const char* value,
                CollectionSource source = CollectionSource::Cari) {
        int did = 0;
        EXPECT_TRUE(openNew(
            kindSet,
            [&](Tfrm_CariDetay2* w) {
                choose(w, button);
                if (cardId > 0)
                    pick(w, cardId);
                w->Edit3->setText(QStringLiteral("Ödeme alındı"));
                w->CurrencyEdit1->setValue(amount(value));
                QTest::keyClick(w->Edit3, Qt::Key_O, Qt::ControlModifier);
                EXPECT_FALSE(w->isVisible());
                did = w->movementId();
            },
            source));
        return did;
    }
    int rememberedSetting(const QString& section, const QString& key) {
        return readSetting(section, key).isEmpty() ? -1 : readSetting(section, key).toInt();
    }

    std::unique_ptr<ServiceRelay> m_relay;
    Tfrm_Cari* m_page = nullptr;
    ModalAnswerer m_msgs{ModalAnswerer::Scope::MessageBoxes};
};

// Guards the chooser: the captions of each set, the three buttons as one radio group whose
// arrow and Tab keys wrap round, and Enter going on with the pushed-down kind.
TEST_F(CollectionTest, ChooserKeysWrapAndChooseTheKind) {
    addAccount(QStringLiteral("SEÇİCİ"));
    struct Case {
        const char* set;
        const char* caption;
        const char* buttons[3];
        std::vector<int> keys;
        int pushed;
        const char* entryCaption;
    };
    const Case cases[] = {
        {"TUV",
         "Tahsilat Türünü Seçiniz",
         {"Nakit Tahsilat", "Kredi Kartı ile Tahsilat", "Gelen Havale / EFT"},
         {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down},
         0,
         "Nakit Tahsilat Ekle"},
        {"TUV", "Tahsilat Türünü Seçiniz", {}, {Qt::Key_Up}, 2, "Gelen Hvl / EFT Ekle"},
        {"OPR",
         "Ödeme Türünü Seçiniz",
         {"Nakit Ödeme", "Kredi Kartı ile Ödeme", "Gönderilen Havale / EFT"},
         {Qt::Key_Tab},
         1,
         "K.Kartı ile Ödeme Ekle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        ASSERT_TRUE(openNew(QString::fromLatin1(c.set), [&](Tfrm_CariDetay2* w) {
            EXPECT_EQ(w->panel(), Tfrm_CariDetay2::Panel::Chooser);
            EXPECT_EQ(w->caption(), QString::fromUtf8(c.caption));
            if (c.buttons[0]) {
                EXPECT_EQ(w->SButton1->text(), QString::fromUtf8(c.buttons[0]));
                EXPECT_EQ(w->SButton2->text(), QString::fromUtf8(c.buttons[1]));
                EXPECT_EQ(w->SButton3->text(), QString::fromUtf8(c.buttons[2]));
            }
            EXPECT_EQ(w->pushedButton(), 0);
            EXPECT_EQ(w->focusWidget(), w->SButton1);
            for (const int key : c.keys)
                QTest::keyClick(w->focusWidget(), Qt::Key(key));
            EXPECT_EQ(w->pushedButton(), c.pushed);
            EXPECT_EQ(w->panel(), Tfrm_CariDetay2::Panel::Chooser);
            QTest::keyClick(w->focusWidget(), Qt::Key_Return);
            EXPECT_EQ(w->panel(), Tfrm_CariDetay2::Panel::Entry);
            EXPECT_EQ(w->caption(), QString::fromUtf8(c.entryCaption));
            EXPECT_EQ(w->focusWidget(), w->Edit3);
        }));
    }
    // A click on a button chooses it and goes on at once.
    ASSERT_TRUE(openNew(QStringLiteral("TUV"), [&](Tfrm_CariDetay2* w) {
        QTest::mouseClick(w->SButton2, Qt::LeftButton);
        EXPECT_EQ(w->kind(), QStringLiteral("U"));
        EXPECT_EQ(w->panel(), Tfrm_CariDetay2::Panel::Entry);
    }));
}

// Guards the payload of each kind: cash kinds send "kid=" (0 for the empty entry) and no
// "bid=", the bank kinds "bid=" and no "kid=", the amount on the kind's side, "hid=0" last;
// the movement lands on the account and on the card chosen.
TEST_F(CollectionTest, EachKindSendsOnlyItsCard) {
    const int cid = addAccount(QStringLiteral("YÜK TAŞIMA"));
    const int box = kasa(QStringLiteral("MERKEZ KASA"));
    const int bank = banka(QStringLiteral("ZİRAAT BANKASI"));
    struct Case {
        const char* set;
        int button;
        bool cash;
        bool withCard;
        const char* side;
    };
    const Case cases[] = {
        {"TUV", 0, true, false, "alacak"}, {"TUV", 0, true, true, "alacak"},
        {"TUV", 1, false, true, "alacak"}, {"TUV", 1, false, false, "alacak"},
        {"OPR", 2, false, true, "borc"},   {"OPR", 0, true, true, "borc"},
    };
    const QStringList cashKeys{"did",      "cid",    "kid",    "tarih", "kod",    "okod", "tur",
                               "aciklama", "miktar", "bfiyat", "borc",  "alacak", "hid"};
    QStringList bankKeys = cashKeys;
    bankKeys[2] = QStringLiteral("bid");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.set) + " " + std::to_string(c.button) + " " +
                     std::to_string(c.withCard));
        const int card = c.withCard ? (c.cash ? box : bank) : 0;
        const Amount before =
            c.withCard ? (c.cash ? kasaAmount(box, KK::BAKIYE) : bankaAmount(bank, BK::BAKIYE))
                       : Amount();
        const int did = saveNew(QString::fromLatin1(c.set), c.button, card, "40,5");
        ASSERT_GT(did, 0);
        const QStringList sent = m_relay->sentData("velor.add_set_data").back();
        EXPECT_EQ(keysOf(sent), c.cash ? cashKeys : bankKeys) << sent.join(u'&').toStdString();
        EXPECT_EQ(valueOf(sent, c.cash ? "kid" : "bid"), QString::number(card));
        EXPECT_EQ(valueOf(sent, "cid"), QString::number(cid));
        EXPECT_EQ(valueOf(sent, "hid"), QStringLiteral("0"));
        EXPECT_EQ(valueOf(sent, c.side), QStringLiteral("40,5"));
        EXPECT_EQ(valueOf(sent, "miktar"), QStringLiteral("0"));
        const RecordTable& t = DM->T_Cari;
        const RecordId row = rowWithId(t, did);
        ASSERT_NE(row, NoRecord);
        EXPECT_EQ(t.integer(row, c.cash ? C::KID : C::BID), card);
        EXPECT_EQ(t.amount(row, QByteArray(c.side) == "borc" ? C::BORC : C::ALACAK),
                  amount("40.5"));
        if (c.withCard) {
            const Amount after =
                c.cash ? kasaAmount(box, KK::BAKIYE) : bankaAmount(bank, BK::BAKIYE);
            EXPECT_EQ(after - before,
                      QByteArray(c.side) == "borc" ? amount("-40.5") : amount("40.5"));
        }
    }
    EXPECT_EQ(cariAmount(cid, K::ALACAK), amount("162"));
    EXPECT_EQ(cariAmount(cid, K::BORC), amount("81"));
    EXPECT_EQ(DM->T_Cari.amount(DM->T_Cari.rows().back(), C::XBAKIYE), amount("-81"));
}

// Guards the remembered choice: ticking "Seçimi Hatırla" stores the box under the company's
// section and the currency; the next collection of a "TL" account starts on it, ticked; a
// "USD" account lists its own boxes and starts on none; unticking forgets it.
TEST_F(CollectionTest, RememberedChoiceIsPerCurrency) {
    const int box = kasa(QStringLiteral("MERKEZ KASA"));
    const int usdBox = addCashBox(QStringLiteral("DÖVİZ KASASI"), QStringLiteral("USD"));
    const QString section = QStringLiteral("VKasa-") + QString::number(m_main->CompanyID);
    addAccount(QStringLiteral("BİRİNCİ"));
    ASSERT_TRUE(openNew(QStringLiteral("TUV"), [&](Tfrm_CariDetay2* w) {
        choose(w, 0);
        EXPECT_EQ(w->LabelKasaBanka->text(), QStringLiteral("TL Kasa"));
        EXPECT_EQ(w->LabelBilgi->text(),
                  QStringLiteral("Eğer seçili ise bu işlemi kasaya aktarır"));
        EXPECT_EQ(w->ComboBox1->itemText(0), QString());
        EXPECT_EQ(w->ComboBox1->findData(usdBox), -1);
        EXPECT_EQ(w->ComboBox1->itemText(w->ComboBox1->findData(box)),
                  QStringLiteral("TL - MERKEZ KASA"));
        EXPECT_EQ(w->selectedCard(), 0);
        EXPECT_FALSE(w->CheckBox1->isChecked());
        pick(w, box);
        w->CheckBox1->click();
        EXPECT_TRUE(w->CheckBox1->isChecked());
    }));
    EXPECT_EQ(rememberedSetting(section, QStringLiteral("TL")), box);
    addAccount(QStringLiteral("İKİNCİ"));
    ASSERT_TRUE(openNew(QStringLiteral("TUV"), [&](Tfrm_CariDetay2* w) {
        choose(w, 0);
        EXPECT_EQ(w->selectedCard(), box);
        EXPECT_TRUE(w->CheckBox1->isChecked());
        // Another entry unticks the box without forgetting anything.
        w->ComboBox1->setCurrentIndex(0);
        EXPECT_FALSE(w->CheckBox1->isChecked());
        pick(w, box);
        EXPECT_TRUE(w->CheckBox1->isChecked());
    }));
    EXPECT_EQ(rememberedSetting(section, QStringLiteral("TL")), box);
    addAccount(QStringLiteral("DOLAR HESABI"), QStringLiteral("USD"));
    ASSERT_TRUE(openNew(QStringLiteral("OPR"), [&](Tfrm_CariDetay2* w) {
        choose(w, 0);
        EXPECT_EQ(w->LabelKasaBanka->text(), QStringLiteral("USD Kasa"));
        EXPECT_EQ(w->ComboBox1->count(), 2);
        EXPECT_EQ(w->ComboBox1->itemData(1).toInt(), usdBox);
        EXPECT_EQ(w->selectedCard(), 0);
        EXPECT_FALSE(w->CheckBox1->isChecked());
    }));
    addAccount(QStringLiteral("ÜÇÜNCÜ"));
    ASSERT_TRUE(openNew(QStringLiteral("OPR"), [&](Tfrm_CariDetay2* w) {
        choose(w, 0);
        EXPECT_EQ(w->selectedCard(), box); // payments share the cash section
        w->CheckBox1->click();
    }));
    EXPECT_EQ(rememberedSetting(section, QStringLiteral("TL")), -1);
}

// Guards going back: the chooser returns with its caption and the button pushed before;
// another kind rebuilds the list for its target with its own remembered choice; the code
// fetched once stays.
TEST_F(CollectionTest, BackToTheChooserRebuildsTheListAndKeepsTheCode) {
    addAccount(QStringLiteral("GERİ DÖNÜŞ"));
    const int bank = banka(QStringLiteral("VAKIFBANK"));
    writeSetting(QStringLiteral("VBanka-KK-") + QString::number(m_main->CompanyID),
                 QStringLiteral("TL"), QString::number(bank));
    ASSERT_TRUE(openNew(QStringLiteral("TUV"), [&](Tfrm_CariDetay2* w) {
        choose(w, 0);
        const QString code = w->Edit1->text();
        EXPECT_FALSE(code.isEmpty());
        EXPECT_EQ(w->Button6->text(), QStringLiteral("Geri"));
        QTest::keyClick(w->Edit3, Qt::Key_G, Qt::ControlModifier);
        EXPECT_EQ(w->panel(), Tfrm_CariDetay2::Panel::Chooser);
        EXPECT_EQ(w->caption(), QStringLiteral("Tahsilat Türünü Seçiniz"));
        EXPECT_EQ(w->kind(), QStringLiteral("TUV"));
        EXPECT_EQ(w->pushedButton(), 0);
        choose(w, 1);
        EXPECT_EQ(w->caption(), QStringLiteral("K.Kartı ile Tahsilat Ekle"));
        EXPECT_EQ(w->LabelKasaBanka->text(), QStringLiteral("TL Banka"));
        EXPECT_EQ(w->LabelBilgi->text(),
                  QStringLiteral("Eğer seçili ise bu işlemi bankaya aktarır"));
        EXPECT_GE(w->ComboBox1->findData(banka(QStringLiteral("ZİRAAT BANKASI"))), 1);
        EXPECT_EQ(w->ComboBox1->findText(QStringLiteral("TL - MERKEZ KASA")), -1);
        EXPECT_EQ(w->selectedCard(), bank);
        EXPECT_TRUE(w->CheckBox1->isChecked());
        EXPECT_EQ(w->Edit1->text(), code);
        // Transfers keep their own section: nothing remembered there.
        w->Button6->click();
        choose(w, 2);
        EXPECT_EQ(w->selectedCard(), 0);
        EXPECT_FALSE(w->CheckBox1->isChecked());
        EXPECT_EQ(w->Edit1->text(), code);
    }));
}

// Guards a change that takes a cash payment off its box: the box the payment left takes its
// totals from the reply ("old_kid"), the cash page's open list of that box loses the row and
// its balance follows; the account's row names no box any more.
TEST_F(CollectionTest, ChangeOffTheCashBoxCorrectsThePreviousBox) {
    const int box = kasa(QStringLiteral("MERKEZ KASA"));
    const Amount expense = kasaAmount(box, KK::GIDER);
    // The cash page shows the box's movements.
    m_main->ShowScreen(2, false);
    auto* cash = dynamic_cast<velor::cashbank::CashBankPage*>(m_main->Screen(2));
    ASSERT_NE(cash, nullptr);
    ASSERT_TRUE(DM->T_KasaKart.locate(QStringLiteral("ID"), box));
    cash->OpenCurrentMovements();
    ASSERT_TRUE(cash->movementsShown());
    m_main->ShowScreen(1, false);

    const int cid = addAccount(QStringLiteral("AVANS ALAN"));
    const int did = saveNew(QStringLiteral("OPR"), 0, box, "300");
    ASSERT_GT(did, 0);
    EXPECT_EQ(kasaAmount(box, KK::GIDER), expense + amount("300"));
    EXPECT_NE(rowWithId(DM->T_Kasa, did), NoRecord);

    ASSERT_TRUE(DM->T_Cari.locate(QStringLiteral("ID"), did));
    ASSERT_TRUE(drive([&] { m_page->movementCommands()->run(QStringLiteral("PCHDegistir")); },
                      [&](Tfrm_CariDetay2* w) {
                          EXPECT_FALSE(w->isNew());
                          EXPECT_EQ(w->caption(), QStringLiteral("Nakit Ödeme"));
                          EXPECT_EQ(w->selectedCard(), box);
                          EXPECT_TRUE(w->CheckBox1->isHidden());
                          EXPECT_EQ(w->Button6->text(), QStringLiteral("Kapat"));
                          EXPECT_EQ(w->focusWidget(), w->Button6);
                          w->ComboBox1->setCurrentIndex(0);
                          w->Onayla();
                          EXPECT_FALSE(w->isVisible());
                      }));
    const QStringList sent = m_relay->sentData("velor.add_set_data").back();
    EXPECT_EQ(valueOf(sent, "did"), QString::number(did));
    EXPECT_EQ(valueOf(sent, "kid"), QStringLiteral("0"));
    EXPECT_EQ(kasaAmount(box, KK::GIDER), expense);
    EXPECT_EQ(kasaAmount(box, KK::BAKIYE), kasaAmount(box, KK::GELIR) - expense);
    EXPECT_EQ(rowWithId(DM->T_Kasa, did), NoRecord);
    const RecordTable& k = DM->T_Kasa;
    EXPECT_EQ(k.amount(k.rows().back(), M::XBAKIYE), kasaAmount(box, KK::BAKIYE));
    EXPECT_EQ(DM->T_Cari.integer(rowWithId(DM->T_Cari, did), C::KID), 0);
    EXPECT_EQ(cariAmount(cid, K::BORC), amount("300"));
    // Nothing changed: no request.
    const std::size_t requests = m_relay->sentData("velor.add_set_data").size();
    ASSERT_TRUE(drive([&] { m_page->movementCommands()->run(QStringLiteral("PCHDegistir")); },
                      [&](Tfrm_CariDetay2* w) {
                          w->Onayla();
                          EXPECT_FALSE(w->isVisible());
                      }));
    EXPECT_EQ(m_relay->sentData("velor.add_set_data").size(), requests);
}

// Guards the copy: today's date and a fresh code, the rest of the row (special code, card,
// description, amount) copied; saving adds a second movement.
TEST_F(CollectionTest, CopyTakesTodayAndAFreshCode) {
    const int cid = addAccount(QStringLiteral("KOPYA"));
    const int bank = banka(QStringLiteral("ZİRAAT BANKASI"));
    const QDate old = velor::core::Today().addDays(-10);
    const QString oldDid =
        ReplyValue(post(QStringLiteral("velor.add_set_data"),
                        {"did=0", "cid=" + QString::number(cid), "bid=" + QString::number(bank),
                         "tarih=" + QString::number(ToUnixSeconds(QDateTime(old, QTime(9, 0)))),
                         "kod=ESKİ-1", "okod=ÖZEL", "tur=V", "aciklama=Eski havale", "miktar=0",
                         "bfiyat=0", "borc=0", "alacak=75", "hid=0"}),
                   QStringLiteral("did"));
    m_page->OpenAccountMovements(cid);
    ASSERT_TRUE(DM->T_Cari.locate(QStringLiteral("ID"), oldDid.toInt()));
    const QString last =
        ReplyValue(post(QStringLiteral("velor.get_data_kod"), {}), QStringLiteral("kod"));
    int did = 0;
    ASSERT_TRUE(drive([&] { m_page->movementCommands()->run(QStringLiteral("PCHKopyala")); },
                      [&](Tfrm_CariDetay2* w) {
                          EXPECT_TRUE(w->isCopy());
                          EXPECT_EQ(w->caption(), QStringLiteral("Gelen Hvl / EFT - Kopyala"));
                          EXPECT_EQ(w->DateTimeEdit1->date(), velor::core::Today());
                          EXPECT_EQ(w->Edit1->text(), NextCode(last));
                          EXPECT_EQ(w->Edit2->text(), QStringLiteral("ÖZEL"));
                          EXPECT_EQ(w->Edit3->text(), QStringLiteral("Eski havale"));
                          EXPECT_EQ(w->CurrencyEdit1->value(), amount("75"));
                          EXPECT_EQ(w->selectedCard(), bank);
                          EXPECT_EQ(w->focusWidget(), w->Edit3);
                          w->Onayla();
                          EXPECT_FALSE(w->isVisible());
                          did = w->movementId();
                      }));
    ASSERT_GT(did, oldDid.toInt());
    const RecordTable& t = DM->T_Cari;
    const RecordId row = rowWithId(t, did);
    ASSERT_NE(row, NoRecord);
    EXPECT_EQ(t.date(row, C::TARIH), velor::core::Today());
    EXPECT_EQ(t.text(row, C::KOD), NextCode(last));
    EXPECT_EQ(t.integer(row, C::BID), bank);
    EXPECT_EQ(cariAmount(cid, K::ALACAK), amount("150"));
}

// Guards the reminder sources: the description and amount come from the reminder (a single
// one and the third of twelve instalments), the movement settles it (TODID) in both reminder
// tables and on the service, and the account's reminder mark goes when none is left.
TEST_F(CollectionTest, ReminderSourcesPrefillAndSettleTheReminder) {
    const int cid = addAccount(QStringLiteral("HATIRLATILAN"));
    const QStringList reminder{
        "cid=" + QString::number(cid), "durum=1",    "tarih=1700000000", "vade=1700000000", "tur=A",
        "aciklama=Fatura 12",          "tutar=1200", "caridid=0",        "todid=0"};
    const QStringList ids =
        SplitAtHash(post(QStringLiteral("velor.add_set_hatirlatma"), reminder, "&taksit=12"));
    ASSERT_EQ(ids.size(), 12);
    QStringList single = reminder;
    single[5] = QStringLiteral("aciklama=Tek ödeme");
    single[6] = QStringLiteral("tutar=99,5");
    const QString singleId = post(QStringLiteral("velor.add_set_hatirlatma"), single, "&taksit=0");
    ASSERT_TRUE(DM->LoadReminders());
    m_page->RefreshCards();

    struct Case {
        CollectionSource source;
        QString id;
        const char* text;
        const char* value;
    };
    const Case cases[] = {
        {CollectionSource::Hatirlatma, ids[2], "3/12 - Tahsilat - Fatura 12", "100"},
        {CollectionSource::HTCari, singleId, "Tahsilat - Tek ödeme", "99.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const bool full = c.source == CollectionSource::Hatirlatma;
        RecordTable& r = full ? DM->T_Hatirlatma : DM->X_Hatirlatma;
        r.setFiltered(false);
        ASSERT_TRUE(r.locate(QStringLiteral("ID"), c.id.toInt()));
        const int rowsBefore = DM->T_Cari.totalCount();
        int did = 0;
        ASSERT_TRUE(openNew(
            QStringLiteral("TUV"),
            [&](Tfrm_CariDetay2* w) {
                EXPECT_EQ(w->reminderId(), c.id.toInt());
                choose(w, 0);
                EXPECT_EQ(w->Edit3->text(), QString::fromUtf8(c.text));
                EXPECT_EQ(w->CurrencyEdit1->value(), amount(c.value));
                w->Onayla();
                EXPECT_FALSE(w->isVisible());
                did = w->movementId();
            },
            c.source));
        ASSERT_GT(did, 0);
        EXPECT_EQ(valueOf(m_relay->sentData("velor.add_set_data").back(), "hid"), c.id);
        const RecordId full_ = rowWithId(DM->T_Hatirlatma, c.id.toInt());
        const RecordId copy = rowWithId(DM->X_Hatirlatma, c.id.toInt());
        ASSERT_NE(full_, NoRecord);
        ASSERT_NE(copy, NoRecord);
        EXPECT_EQ(DM->T_Hatirlatma.integer(full_, H::TODID), did);
        EXPECT_EQ(DM->X_Hatirlatma.integer(copy, XH::TODID), did);
        // The account shows its movements, so its list takes the movement from either source.
        EXPECT_EQ(DM->T_Cari.totalCount(), rowsBefore + 1);
        EXPECT_NE(rowWithId(DM->T_Cari, did), NoRecord);
    }
    // The service holds the same settlements.
    ASSERT_TRUE(DM->LoadReminders());
    EXPECT_EQ(DM->T_Hatirlatma.integer(rowWithId(DM->T_Hatirlatma, ids[2].toInt()), H::TODID),
              DM->X_Hatirlatma.integer(rowWithId(DM->X_Hatirlatma, ids[2].toInt()), XH::TODID));
    EXPECT_GT(DM->T_Hatirlatma.integer(rowWithId(DM->T_Hatirlatma, singleId.toInt()), H::TODID), 0);
    EXPECT_EQ(DM->T_CariKart.integer(DM->CariCardRecord(cid), K::HATIRLATMA),
              1); // eleven instalments still wait
}

// End to end: a collection of 250 by transfer into a bank account, from F10 on the account
// page, changes the account's credit, the bank account's income and both pages' running
// balances at once, and all of it equals what the service gives on a reload.
TEST_F(CollectionTest, TransferCollectionShowsOnTheAccountAndTheBankAtOnce) {
    const int bank = banka(QStringLiteral("ZİRAAT BANKASI"));
    m_main->ShowScreen(3, false);
    auto* bankPage = dynamic_cast<velor::cashbank::CashBankPage*>(m_main->Screen(3));
    ASSERT_NE(bankPage, nullptr);
    ASSERT_TRUE(DM->T_BankaKart.locate(QStringLiteral("ID"), bank));
    bankPage->OpenCurrentMovements();
    ASSERT_TRUE(bankPage->movementsShown());
    const Amount income = bankaAmount(bank, BK::GELIR);
    const int bankRows = DM->T_Banka.totalCount();
    m_main->ShowScreen(1, true);

    const int cid = cardId(DM->T_CariKart, K::UNVAN, QStringLiteral("GÜNEŞ KIRTASİYE"));
    m_page->OpenAccountMovements(cid);
    const Amount credit = cariAmount(cid, K::ALACAK);
    const Amount balance = cariAmount(cid, K::BAKIYE);
    int did = 0;
    ASSERT_TRUE(drive([&] { QTest::keyClick(m_page->CH_DBGrid, Qt::Key_F10); },
                      [&](Tfrm_CariDetay2* w) {
                          choose(w, 2);
                          EXPECT_EQ(w->kind(), QStringLiteral("V"));
                          pick(w, bank);
                          w->CurrencyEdit1->setValue(amount("250"));
                          QTest::mouseClick(w->Button3, Qt::LeftButton);
                          EXPECT_FALSE(w->isVisible());
                          did = w->movementId();
                      }));
    ASSERT_GT(did, 0);
    // The account: its credit, the balance label and the running balance of the new row.
    EXPECT_EQ(cariAmount(cid, K::ALACAK), credit + amount("250"));
    EXPECT_EQ(cariAmount(cid, K::BAKIYE), balance - amount("250"));
    const RecordTable& t = DM->T_Cari;
    EXPECT_EQ(t.integer(t.currentRecord(), C::ID), did);
    EXPECT_EQ(t.amount(t.currentRecord(), C::XBAKIYE), cariAmount(cid, K::BAKIYE));
    EXPECT_EQ(m_page->CH_LabelBakiye->text(),
              DM->T_CariKart.displayText(DM->CariCardRecord(cid), K::BAKIYE));
    // The bank account: its income, the page's list, header and running balance.
    EXPECT_EQ(bankaAmount(bank, BK::GELIR), income + amount("250"));
    const RecordTable& b = DM->T_Banka;
    EXPECT_EQ(b.totalCount(), bankRows + 1);
    const RecordId bankRow = rowWithId(b, did);
    ASSERT_NE(bankRow, NoRecord);
    EXPECT_EQ(b.amount(bankRow, M::GELIR), amount("250"));
    EXPECT_EQ(b.amount(b.rows().back(), M::XBAKIYE), bankaAmount(bank, BK::BAKIYE));
    EXPECT_EQ(bankPage->HeaderBalance->text(),
              DM->T_BankaKart.displayText(DM->BankaCardRecord(bank), BK::BAKIYE));

    // What the service gives on a reload is the same.
    const Amount shownCredit = cariAmount(cid, K::ALACAK);
    const Amount shownIncome = bankaAmount(bank, BK::GELIR);
    const Amount shownBankBalance = b.amount(b.rows().back(), M::XBAKIYE);
    ASSERT_TRUE(DM->LoadCariCards(QStringLiteral("ID DESC")));
    ASSERT_TRUE(DM->LoadBankaCards());
    ASSERT_TRUE(DM->LoadBankaMovements(bank));
    ASSERT_TRUE(DM->LoadCariMovements(cid));
    EXPECT_EQ(cariAmount(cid, K::ALACAK), shownCredit);
    EXPECT_EQ(bankaAmount(bank, BK::GELIR), shownIncome);
    EXPECT_EQ(DM->T_Cari.amount(rowWithId(DM->T_Cari, did), C::ALACAK), amount("250"));
    EXPECT_EQ(DM->T_Banka.amount(rowWithId(DM->T_Banka, did), M::GELIR), amount("250"));
    EXPECT_EQ(bankaAmount(bank, BK::BAKIYE), shownBankBalance);
}

// Guards the amount limit: an amount the ledger cannot hold is refused with the message before
// any request; the window stays open with the input.
TEST_F(CollectionTest, AmountBeyondTheLimitIsRefused) {
    addAccount(QStringLiteral("SINIR"));
    const std::size_t requests = m_relay->sentData("velor.add_set_data").size();
    ASSERT_TRUE(openNew(QStringLiteral("TUV"), [&](Tfrm_CariDetay2* w) {
        choose(w, 0);
        w->CurrencyEdit1->setValue(Amount::fromUnits(MaxAmount.units() + 1));
        w->Onayla();
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->panel(), Tfrm_CariDetay2::Panel::Entry);
    }));
    EXPECT_EQ(m_msgs.titles(), QStringList{QStringLiteral("Tutar Çok Büyük")});
    EXPECT_EQ(m_relay->sentData("velor.add_set_data").size(), requests);
}

// Guards the other direction: a cash collection entered on the cash page against the account
// the account page shows lands in that account's list and balance at once.
TEST_F(CollectionTest, CashPageCollectionShowsOnTheOpenAccount) {
    const int cid = addAccount(QStringLiteral("KASADAN"));
    const int box = kasa(QStringLiteral("MERKEZ KASA"));
    m_main->ShowScreen(2, false);
    auto* cash = dynamic_cast<velor::cashbank::CashBankPage*>(m_main->Screen(2));
    ASSERT_NE(cash, nullptr);
    ASSERT_TRUE(DM->T_KasaKart.locate(QStringLiteral("ID"), box));
    cash->OpenCurrentMovements();
    int did = 0;
    using velor::cashbank::MovementEntry;
    ASSERT_TRUE(velor::test::DriveModal<MovementEntry>(
        [&] { cash->OpenMovementEntry(QStringLiteral("T")); },
        [&](MovementEntry* w) {
            w->Edit3->setText(QStringLiteral("KASADAN"));
            w->Edit3->setProperty("tag", cid);
            w->CurrencyEdit1->setValue(amount("60"));
            w->Onayla();
            did = w->movementId();
        },
        velor::test::CodeArrived<MovementEntry>));
    ASSERT_GT(did, 0);
    const RecordId row = rowWithId(DM->T_Cari, did);
    ASSERT_NE(row, NoRecord);
    EXPECT_EQ(DM->T_Cari.integer(row, C::KID), box);
    EXPECT_EQ(DM->T_Cari.amount(row, C::ALACAK), amount("60"));
    EXPECT_EQ(cariAmount(cid, K::ALACAK), amount("60"));
    const RecordTable& t = DM->T_Cari;
    EXPECT_EQ(t.amount(t.rows().back(), C::XBAKIYE), amount("-60"));
    EXPECT_EQ(m_page->CH_LabelBakiye->text(),
              DM->T_CariKart.displayText(DM->CariCardRecord(cid), K::BAKIYE));
}

// Guards the account page's commands: "Tahsilat Yap" and "Ödeme Yap" open the chooser of
// their set, and change and copy are offered on collection and payment rows.
TEST_F(CollectionTest, AccountPageCommandsOpenTheWindow) {
    addAccount(QStringLiteral("KOMUTLAR"));
    for (const char* id : {"AddTUV", "AddOPR"}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(m_page->movementCommands()->isAvailable(QString::fromLatin1(id)));
        ASSERT_TRUE(drive(
            [&] { m_page->movementCommands()->run(QString::fromLatin1(id)); },
            [&](Tfrm_CariDetay2* w) { EXPECT_EQ(w->kind(), QString::fromLatin1(id).mid(3)); }));
    }
    const int did = saveNew(QStringLiteral("OPR"), 1, 0, "10");
    ASSERT_TRUE(DM->T_Cari.locate(QStringLiteral("ID"), did));
    EXPECT_TRUE(m_page->movementCommands()->isAvailable(QStringLiteral("PCHDegistir")));
    EXPECT_TRUE(m_page->movementCommands()->isAvailable(QStringLiteral("PCHKopyala")));
}

} // namespace
} // namespace velor::accounts::test
