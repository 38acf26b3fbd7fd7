#pragma once

#include "data/DataModule.h"
#include "service/Server.h"
#include "support/DemoService.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>

// Starts the service on a fresh database in `dir` with the demo data, points the program at it,
// signs the demo account in and loads the company lists every account window relies on.
// Call through ASSERT_NO_FATAL_FAILURE.
inline void OpenDemoCompany(const QTemporaryDir& dir,
                            std::unique_ptr<velor::service::Server>& server,
                            std::unique_ptr<TDM>& dm) {
    ASSERT_TRUE(dir.isValid());
    ASSERT_NO_FATAL_FAILURE(
        velor::test::StartDemoService(dir.filePath(QStringLiteral("service.db")), server));
    dm = std::make_unique<TDM>();
    ASSERT_EQ(dm->SignIn(QStringLiteral("demo@velor.test"), QStringLiteral("demo1234")),
              velor::core::SignInResult::SignedIn);
    ASSERT_TRUE(dm->LoadCompanies());
    ASSERT_TRUE(dm->LoadNotes());
    ASSERT_TRUE(dm->LoadReminders());
    ASSERT_TRUE(dm->LoadCategories());
    ASSERT_TRUE(dm->LoadCariCards(QStringLiteral("ID DESC")));
}
