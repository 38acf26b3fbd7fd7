#pragma once

#include "ui/shell/ShellFixture.h"

#include "core/Clock.h"
#include "core/CommonUtils.h"
#include "data/DataModule.h"
#include "data/Tables.h"
#include "platform/widgets/ButtonEdit.h"
#include "platform/widgets/Buttons.h"
#include "service/Database.h"
#include "support/DriveModal.h"
#include "support/ModalAnswerer.h"
#include "support/Wait.h"
#include "ui/accounts/Cari.h"
#include "ui/lists/CommandTable.h"
#include "ui/lists/ListPanel.h"
#include "ui/reminders/Hatirlatma.h"
#include "ui/shell/Main.h"

#include <QApplication>
#include <QDateTime>
#include <QTest>
#include <QTimer>

#include <functional>

namespace velor::reminders::test {

namespace H = velor::data::fld::Hatirlatma;
using velor::test::ModalAnswerer;
using velor::test::WaitUntil;

// The program's main window on a fresh demo database with the account and reminder screens
// registered, signed in to the demo company; the first-run windows marked as seen.
class RemindersTest : public velor::shell::test::MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        writeSetting(QStringLiteral("THEME"), QStringLiteral("Start"), QStringLiteral("1"));
        RegisterCariScreen();
        RegisterReminderScreens(m_main.get());
    }

    // The account card id of the demo account with that position in the card list's id order.
    int account(int index) {
        QList<int> ids;
        for (const auto rec : DM->T_CariKart.allRecords())
            ids << DM->T_CariKart.integer(rec, velor::data::fld::CariKart::ID);
        std::sort(ids.begin(), ids.end());
        return ids.value(index);
    }

    // Adds a reminder on the service (straight to the store: state and settlement too) and
    // returns its number; reloadReminders() brings it into the tables.
    qint64 addReminder(int cid, const QString& tur, int dueInDays, double amount, int durum = 1,
                       const QString& aciklama = QStringLiteral("Not"), bool settled = false) {
        velor::service::Database db(m_dbPath);
        const QDate due = velor::core::Today().addDays(dueInDays);
        velor::service::Statement company =
            db.prepare("SELECT company_id FROM cari_card WHERE id = ?");
        company.bind(1, cid);
        EXPECT_TRUE(company.next());
        qint64 todid = 0;
        if (settled) {
            velor::service::Statement m = db.prepare("SELECT MIN(id) FROM movement");
            EXPECT_TRUE(m.next());
            todid = m.integer(0);
        }
        db.prepare("INSERT INTO reminder (company_id, cid, durum, tarih, vade, tur, aciklama, "
                   "tutar, todid) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)")
            .bind(1, company.integer(0))
            .bind(2, cid)
            .bind(3, durum)
            .bind(4, ToUnixSeconds(velor::core::Now()))
            .bind(5, ToUnixSeconds(QDateTime(due, QTime(0, 0))))
            .bind(6, tur)
            .bind(7, aciklama)
            .bind(8, qint64(amount * 10000))
            .bindRef(9, todid)
            .run();
        return db.lastInsertId();
    }

    // The account page with a quick search typed that no card matches.
    Tfrm_Cari* hideEveryCard() {
        auto* cari = dynamic_cast<Tfrm_Cari*>(m_main->Screen(1));
        if (!cari)
            return nullptr;
        cari->CK_Edit1->setFocus();
        cari->CK_Edit1->setText(QStringLiteral("zzzz yok"));
        EXPECT_EQ(DM->T_CariKart.rowCount(), 0);
        return cari;
    }

    void reloadReminders() { ASSERT_TRUE(DM->LoadReminders()); }

    Tfrm_Hatirlatma* page() {
        m_main->ShowScreen(4, true);
        return dynamic_cast<Tfrm_Hatirlatma*>(m_main->Screen(4));
    }

    QStringList shownTypes() {
        QStringList types;
        const auto& t = DM->T_Hatirlatma;
        for (const auto rec : t.rows())
            types << t.text(rec, H::TUR);
        types.sort();
        return types;
    }

    bool locateReminder(qint64 id) {
        return DM->T_Hatirlatma.locate(QStringLiteral("ID"), QVariant(id));
    }

    // Runs `inside` on the modal window W once it shows while `open` runs its loop; closes it
    // afterwards when still open. False when the window never showed.
    template <class W>
    static bool Drive(const std::function<void()>& open, const std::function<void(W&)>& inside) {
        return velor::test::DriveModal<W>(open, [&inside](W* w) { inside(*w); });
    }
};

} // namespace velor::reminders::test
