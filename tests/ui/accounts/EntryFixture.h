#pragma once

#include "core/CommonUtils.h"
#include "data/DataModule.h"
#include "data/Tables.h"
#include "platform/widgets/Msg.h"
#include "service/Server.h"
#include "support/CardItems.h"
#include "support/DriveModal.h"
#include "support/ModalAnswerer.h"
#include "ui/accounts/DemoCompany.h"
#include "ui/accounts/EntryWindowBase.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace velor::accounts::test {

using velor::test::ModalAnswerer;

// Runs `inside` once `window` shows as the modal window (and, when `waitForCode`, once its
// code has arrived), while `open` runs the window's modal loop; closes the window afterwards if
// it is still open.
inline bool Drive(EntryWindowBase* window, const std::function<void()>& open,
                  const std::function<void()>& inside, bool waitForCode = true) {
    return velor::test::DriveModal<EntryWindowBase>(
        open, [&](EntryWindowBase*) { inside(); },
        [&](EntryWindowBase* w) {
            return w == window && (!waitForCode || velor::test::CodeArrived(w));
        });
}

// The demo company's lists loaded in a data module against a real service on a fresh
// database.
class EntryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(OpenDemoCompany(m_dir, m_server, m_dm));
        ASSERT_TRUE(m_dm->LoadQuickTexts());
    }
    void TearDown() override {
        m_dm.reset();
        qunsetenv("VELOR_SERVICE_URL");
        m_server.reset();
    }

    // A card with a risk limit and an opening balance, made current and loaded.
    int addCard(const QString& unvan, const QString& limit, const QString& balance) {
        const QStringList items =
            velor::test::CariCardItems({.unvan = unvan,
                                        .kod = "K" + QString::number(++m_code),
                                        .limit = limit,
                                        .bakiye = balance});
        QString reply;
        EXPECT_TRUE(m_dm->PostRequest(QStringLiteral("islem=velor.add_set_carikart&data=") +
                                          EncodeDataParam(items) + QStringLiteral("&status=E"),
                                      reply));
        const int id = reply.trimmed().toInt();
        EXPECT_TRUE(m_dm->LoadCariCards(QStringLiteral("ID DESC")));
        EXPECT_TRUE(m_dm->T_CariKart.locate(QStringLiteral("ID"), QVariant(id)));
        EXPECT_TRUE(m_dm->LoadCariMovements(id));
        m_dm->LoadedCariID = id;
        return id;
    }

    Amount cardAmount(int field) {
        return m_dm->T_CariKart.amount(m_dm->T_CariKart.currentRecord(), field);
    }

    QTemporaryDir m_dir;
    std::unique_ptr<velor::service::Server> m_server;
    std::unique_ptr<TDM> m_dm;
    int m_code = 500;
};

} // namespace velor::accounts::test
