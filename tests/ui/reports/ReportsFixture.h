#pragma once

#include "ui/cashbank/CashBankFixture.h"

#include "ui/accounts/Cari.h"
#include "ui/reports/Rapor.h"

#include "data/ServiceBooks.h"

#include <memory>

namespace velor::reports::test {

using velor::cashbank::test::DriveModal;
using velor::test::ModalAnswerer;
using velor::test::ServiceBooks;

// The demo company open against a real service on a fresh database, as the cash and bank
// tests have it, with the account page and the reports page at hand.
class ReportsTest : public velor::cashbank::test::CashBankTest {
protected:
    void TearDown() override {
        m_rapor.reset();
        m_cari.reset();
        m_books.reset();
        CashBankTest::TearDown();
    }

    ServiceBooks& books() {
        if (!m_books)
            m_books = std::make_unique<ServiceBooks>(*m_dm);
        return *m_books;
    }

    Tfrm_Cari& cariPage() {
        m_cari = std::make_unique<Tfrm_Cari>(nullptr, velor::shell::GeneralSettings{}, QString());
        m_cari->resize(1100, 700);
        m_cari->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_cari.get()));
        return *m_cari;
    }

    // The reports page as the main window shows it: reset and fetched ("Bugün").
    Tfrm_Rapor& raporPage() {
        m_rapor = std::make_unique<Tfrm_Rapor>(nullptr, QString());
        m_rapor->resize(1100, 700);
        m_rapor->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_rapor.get()));
        m_rapor->ScreenShown(true);
        return *m_rapor;
    }

    // The descriptions of the report rows shown, in order.
    QStringList reportDescriptions() const {
        namespace R = velor::data::fld::RaporCari;
        QStringList out;
        const auto& t = m_dm->T_RaporCari;
        for (const auto rec : t.rows())
            out << t.text(rec, R::ACIKLAMA);
        return out;
    }

    std::unique_ptr<ServiceBooks> m_books;
    std::unique_ptr<Tfrm_Cari> m_cari;
    std::unique_ptr<Tfrm_Rapor> m_rapor;
};

} // namespace velor::reports::test
