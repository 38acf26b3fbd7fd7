// A year carried over end to end: the demo company's accounts, cash box and bank account with
// their movements and open reminders, carried into the next year by the service and loaded
// back through the data module's lists, as the program shows the new period.

#include "core/CommonUtils.h"
#include "data/DataModule.h"
#include "data/Tables.h"
#include "service/Database.h"
#include "service/Server.h"
#include "support/CardItems.h"
#include "support/DemoService.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QTemporaryDir>

#include <map>
#include <memory>
#include <tuple>

namespace {

namespace Firma = velor::data::fld::Firma;
namespace CK = velor::data::fld::CariKart;
namespace KK = velor::data::fld::KasaKart;
namespace BK = velor::data::fld::BankaKart;
namespace H = velor::data::fld::Hatirlatma;
namespace C = velor::data::fld::Cari;
namespace KB = velor::data::fld::KasaBanka;
using velor::Amount;
using velor::table::RecordId;
using velor::table::RecordTable;

// Card code → balance of one card list.
using Balances = std::map<QString, Amount>;
// An open reminder as the list shows it: account code, due day, type, amount, text.
using Reminder = std::tuple<QString, QDate, QString, Amount, QString>;

class CarryOverBalances : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_dbPath = m_dir.filePath(QStringLiteral("service.db"));
        ASSERT_NO_FATAL_FAILURE(velor::test::StartDemoService(m_dbPath, m_server));
        m_dm = std::make_unique<TDM>();
        ASSERT_EQ(m_dm->SignIn(QStringLiteral("demo@velor.test"), QStringLiteral("demo1234")),
                  velor::core::SignInResult::SignedIn);
        ASSERT_TRUE(m_dm->LoadCompanies());
        m_oldId = m_dm->T_Firma.integer(m_dm->T_Firma.currentRecord(), Firma::ID);
        ASSERT_NO_FATAL_FAILURE(openCompany(m_oldId));
    }
    void TearDown() override {
        m_dm.reset();
        qunsetenv("VELOR_SERVICE_URL");
        m_server.reset();
    }

    // Chooses the company on the service and loads its lists, as opening it does.
    void openCompany(int companyId) {
        ASSERT_TRUE(m_dm->T_Firma.locate(QStringLiteral("ID"), QVariant(companyId)));
        ASSERT_TRUE(m_dm->LoadNotes());
        ASSERT_TRUE(m_dm->LoadReminders());
        ASSERT_TRUE(m_dm->LoadCategories());
        ASSERT_TRUE(m_dm->LoadCariCards(QStringLiteral("ID DESC")));
        ASSERT_TRUE(m_dm->LoadKasaCards());
        ASSERT_TRUE(m_dm->LoadBankaCards());
    }

    QString post(const QString& body) {
        QString reply;
        EXPECT_TRUE(m_dm->PostRequest(body, reply)) << body.toStdString();
        return reply.trimmed();
    }
    // A movement as the entry windows send it; `debit` puts the amount on the debit/expense
    // side.
    void addMovement(int cid, int kid, int bid, const QString& tur, double amount, bool debit) {
        const QStringList items{
            "did=0",
            "cid=" + QString::number(cid),
            "kid=" + QString::number(kid),
            "bid=" + QString::number(bid),
            "tarih=" +
                QString::number(ToUnixSeconds(QDateTime(QDate(2026, 5, 2), QTime(9, ++m_minute)))),
            "kod=E" + QString::number(m_minute),
            "okod=",
            "tur=" + tur,
            "aciklama=Dönem sonu hareketi",
            "miktar=0",
            "bfiyat=0",
            QStringLiteral("borc=") + (debit ? AmountToWire(amount) : QStringLiteral("0")),
            QStringLiteral("alacak=") + (debit ? QStringLiteral("0") : AmountToWire(amount))};
        post(QStringLiteral("islem=velor.add_set_data&data=") + EncodeDataParam(items) +
             QStringLiteral("&status=E"));
    }
    int addAccount(const QString& kod, const QString& unvan, double opening) {
        const QStringList items = velor::test::CariCardItems(
            {.unvan = unvan, .kod = kod, .bakiye = AmountToWire(opening)});
        return post(QStringLiteral("islem=velor.add_set_carikart&data=") + EncodeDataParam(items) +
                    QStringLiteral("&status=E"))
            .toInt();
    }

    static Balances balances(const RecordTable& t, int kod, int bakiye) {
        Balances out;
        for (const RecordId id : t.allRecords())
            out[t.text(id, kod)] = t.amount(id, bakiye);
        return out;
    }
    std::vector<Reminder> openReminders() const {
        std::vector<Reminder> out;
        const RecordTable& t = m_dm->T_Hatirlatma;
        for (const RecordId id : t.allRecords()) {
            if (t.integer(id, H::DURUM) != 1 || t.integer(id, H::TODID) != 0)
                continue;
            const RecordId card = m_dm->CariCardRecord(t.integer(id, H::CID));
            out.emplace_back(card == velor::table::NoRecord ? QString()
                                                            : m_dm->T_CariKart.text(card, CK::KOD),
                             t.date(id, H::VADE), t.text(id, H::TUR), t.amount(id, H::TUTAR),
                             t.text(id, H::ACIKLAMA));
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    QTemporaryDir m_dir;
    QString m_dbPath;
    std::unique_ptr<velor::service::Server> m_server;
    std::unique_ptr<TDM> m_dm;
    int m_oldId = 0;
    int m_minute = 0;
};

// Guards against a balance carried inexactly or onto the wrong card, opening movements that do
// not add up to it, open reminders lost or settled ones carried, and an old period that still
// changes.
TEST_F(CarryOverBalances, EveryOpeningBalanceOfTheNewPeriodIsTheOldClosingBalance) {
    // More of the year on top of the demo data: a credit balance, cash and bank movements of
    // an account, and a bank account driven below zero.
    const int supplier = addAccount(QStringLiteral("TED-9"), QStringLiteral("TEDARİKÇİ"), -5234.56);
    ASSERT_GT(supplier, 0);
    ASSERT_GT(m_dm->T_KasaKart.recordCount(), 0);
    ASSERT_GT(m_dm->T_BankaKart.recordCount(), 0);
    const int kasa = m_dm->T_KasaKart.integer(m_dm->T_KasaKart.recordAt(0), KK::ID);
    const int banka = m_dm->T_BankaKart.integer(m_dm->T_BankaKart.recordAt(0), BK::ID);
    addMovement(supplier, kasa, 0, QStringLiteral("O"), 300.01, true); // cash payment
    addMovement(supplier, 0, banka, QStringLiteral("R"), 1000, true);  // bank transfer out
    addMovement(0, 0, banka, QStringLiteral("D"), 9999.99, true);      // bank expense
    addMovement(0, kasa, 0, QStringLiteral("C"), 0.0001, false);       // the smallest income
    {
        // A reminder already settled by a movement stays behind.
        velor::service::Database db(m_dbPath);
        velor::service::Statement st =
            db.prepare("SELECT MIN(id) FROM movement WHERE company_id = ?");
        st.bind(1, m_oldId);
        ASSERT_TRUE(st.next());
        db.prepare("INSERT INTO reminder (company_id, cid, durum, tarih, vade, tur, aciklama, "
                   "tutar, todid) VALUES (?1, ?2, 1, 0, 0, 'A', 'Tahsil edildi', 10000, ?3)")
            .bind(1, m_oldId)
            .bind(2, supplier)
            .bind(3, st.integer(0))
            .run();
    }
    ASSERT_NO_FATAL_FAILURE(openCompany(m_oldId));

    const Balances accounts = balances(m_dm->T_CariKart, CK::KOD, CK::BAKIYE);
    const Balances cash = balances(m_dm->T_KasaKart, KK::KOD, KK::BAKIYE);
    const Balances bank = balances(m_dm->T_BankaKart, BK::KOD, BK::BAKIYE);
    const std::vector<Reminder> reminders = openReminders();
    ASSERT_GE(accounts.size(), 5u);
    ASSERT_GE(reminders.size(), 3u);
    EXPECT_LT(accounts.at(QStringLiteral("TED-9")), Amount());
    const RecordId drivenBank = m_dm->BankaCardRecord(banka);
    ASSERT_NE(drivenBank, velor::table::NoRecord);
    EXPECT_LT(bank.at(m_dm->T_BankaKart.text(drivenBank, BK::KOD)), Amount());

    const int newId =
        post(QStringLiteral("islem=firma.firma_devir&fid=") + QString::number(m_oldId) +
             QStringLiteral("&ydonem=2027&hatirlatma=1&formdata=1"))
            .toInt();
    ASSERT_GT(newId, 0);
    ASSERT_TRUE(m_dm->LoadCompanies());
    ASSERT_NO_FATAL_FAILURE(openCompany(newId));

    EXPECT_EQ(balances(m_dm->T_CariKart, CK::KOD, CK::BAKIYE), accounts);
    EXPECT_EQ(balances(m_dm->T_KasaKart, KK::KOD, KK::BAKIYE), cash);
    EXPECT_EQ(balances(m_dm->T_BankaKart, BK::KOD, BK::BAKIYE), bank);
    EXPECT_EQ(openReminders(), reminders);

    // Each card's movements in the new period are its opening entries: they add up to the
    // balance the old period closed with, dated into the new year.
    const RecordTable& cards = m_dm->T_CariKart;
    for (const RecordId card : cards.allRecords()) {
        const QString kod = cards.text(card, CK::KOD);
        ASSERT_TRUE(m_dm->LoadCariMovements(cards.integer(card, CK::ID)));
        Amount sum;
        for (const RecordId row : m_dm->T_Cari.allRecords()) {
            sum += m_dm->T_Cari.amount(row, C::BORC) - m_dm->T_Cari.amount(row, C::ALACAK);
            EXPECT_EQ(m_dm->T_Cari.date(row, C::TARIH).year(), 2027) << kod.toStdString();
        }
        EXPECT_EQ(sum, accounts.at(kod)) << kod.toStdString();
    }
    const auto cashLike = [&](const RecordTable& list, int id, int kodField, const Balances& old,
                              bool isCash) {
        for (const RecordId card : list.allRecords()) {
            const QString kod = list.text(card, kodField);
            const int cardId = list.integer(card, id);
            ASSERT_TRUE(isCash ? m_dm->LoadKasaMovements(cardId)
                               : m_dm->LoadBankaMovements(cardId));
            const RecordTable& rows = isCash ? m_dm->T_Kasa : m_dm->T_Banka;
            Amount sum;
            for (const RecordId row : rows.allRecords())
                sum += rows.amount(row, KB::GELIR) - rows.amount(row, KB::GIDER);
            EXPECT_EQ(sum, old.at(kod)) << kod.toStdString();
        }
    };
    cashLike(m_dm->T_KasaKart, KK::ID, KK::KOD, cash, true);
    cashLike(m_dm->T_BankaKart, BK::ID, BK::KOD, bank, false);

    // The old period keeps its closing balances and takes no more changes.
    ASSERT_NO_FATAL_FAILURE(openCompany(m_oldId));
    EXPECT_EQ(balances(m_dm->T_CariKart, CK::KOD, CK::BAKIYE), accounts);
    EXPECT_NE(m_dm->T_Firma.integer(m_dm->T_Firma.currentRecord(), Firma::DEVIR), 0);
    QString reply;
    EXPECT_FALSE(m_dm->PostRequest(
        QStringLiteral("islem=velor.add_set_data&data=") +
            EncodeDataParam({"did=0", "cid=" + QString::number(supplier), "kid=0", "bid=0",
                             "tarih=0", "kod=X", "okod=", "tur=B", "aciklama=", "miktar=0",
                             "bfiyat=0", "borc=1", "alacak=0"}) +
            QStringLiteral("&status=E"),
        reply));
}

} // namespace
