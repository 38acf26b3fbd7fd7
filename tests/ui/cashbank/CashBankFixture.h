#pragma once

#include "platform/widgets/Buttons.h"
#include "ui/cashbank/Banka.h"
#include "ui/cashbank/Kasa.h"
#include "ui/cashbank/KasaDetay.h"
#include "ui/lists/CommandTable.h"
#include "ui/lists/ListPanel.h"
#include "ui/lists/ListParts.h"

#include "core/CommonUtils.h"
#include "data/DataModule.h"
#include "data/Tables.h"
#include "service/Server.h"
#include "support/DriveModal.h"
#include "support/ModalAnswerer.h"
#include "support/Wait.h"
#include "ui/accounts/DemoCompany.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace velor::cashbank::test {

using velor::test::ModalAnswerer;
namespace M = velor::data::fld::KasaBanka;

// The shared driver; an entry window for a new record is used once its code has arrived.
template <class W>
bool DriveModal(const std::function<void()>& open, const std::function<void(W*)>& inside) {
    std::function<bool(W*)> ready;
    if constexpr (std::is_base_of_v<velor::accounts::EntryWindowBase, W>)
        ready = velor::test::CodeArrived<W>;
    return velor::test::DriveModal<W>(open, inside, ready);
}

// The demo company open against a real service on a fresh database, with its cash and bank
// cards loaded, and the page of one side.
class CashBankTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(OpenDemoCompany(m_dir, m_server, m_dm));
        ASSERT_TRUE(m_dm->LoadKasaCards());
        ASSERT_TRUE(m_dm->LoadBankaCards());
        ASSERT_TRUE(m_dm->LoadQuickTexts());
    }
    void TearDown() override {
        m_page.reset();
        m_dm.reset();
        qunsetenv("VELOR_SERVICE_URL");
        m_server.reset();
    }

    template <class Page = Tfrm_Kasa>
    Page& page(const velor::shell::GeneralSettings& settings = {}) {
        m_page = std::make_unique<Page>(nullptr, settings, QString());
        m_page->resize(1100, 700);
        m_page->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_page.get()));
        return static_cast<Page&>(*m_page);
    }

    // Opens the movements of the card with that name.
    void openCard(const QString& name) {
        const Side& s = m_page->side();
        auto& cards = s.cardTable();
        ASSERT_TRUE(cards.locate(s.nameField, name)) << name.toStdString();
        m_page->OpenCurrentMovements();
        ASSERT_TRUE(m_page->movementsShown());
    }

    bool run(const QString& id) {
        return (m_page->movementsShown() ? m_page->movementCommands() : m_page->cardCommands())
            ->run(id);
    }

    int cariId(const QString& unvan) {
        EXPECT_TRUE(m_dm->T_CariKart.locate(QStringLiteral("UNVAN"), unvan));
        return m_dm->T_CariKart.integer(m_dm->T_CariKart.currentRecord(),
                                        velor::data::fld::CariKart::ID);
    }

    // The card's rows as the service lists them for a period that holds everything.
    QList<QStringList> serviceRows(const QString& list, const QString& key, int id) {
        QString reply;
        EXPECT_TRUE(m_dm->PostRequest(QStringLiteral("islem=velor.") + list +
                                          QStringLiteral("&ilktarih=0&sontarih=99999999999&") +
                                          key + u'=' + QString::number(id),
                                      reply));
        QList<QStringList> rows;
        for (const QString& line : SplitByChar(reply, RowSeparator))
            if (!line.isEmpty())
                rows << SplitByChar(line, FieldSeparator);
        return rows;
    }

    // Rows of the movement table in date order, as the grid shows them.
    QList<velor::table::RecordId> rows() const {
        const auto& r = m_page->side().movementTable().rows();
        return {r.begin(), r.end()};
    }
    bool hasCarryOverRow() const {
        const auto& t = m_page->side().movementTable();
        for (const auto rec : t.rows())
            if (t.text(rec, M::TUR) == u"Z")
                return true;
        return false;
    }

    QTemporaryDir m_dir;
    std::unique_ptr<velor::service::Server> m_server;
    std::unique_ptr<TDM> m_dm;
    std::unique_ptr<CashBankPage> m_page;
};

} // namespace velor::cashbank::test
