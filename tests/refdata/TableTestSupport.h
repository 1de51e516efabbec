/*
 * Gives each reference-table test its own temporary program folder, and starts and ends it with
 * the bank, own-bank and member-code tables empty. The shared loader has no pre-wait, so loads
 * begin at once.
 */
#pragma once

#include "common/TestSupport.h"
#include "refdata/BankTable.h"
#include "refdata/TableLoader.h"

#include <gtest/gtest.h>

#include <QFile>

#include <memory>

namespace qf::test {

// A program folder of its own, empty tables, an idle loader without pre-wait.
class RefTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_app = std::make_unique<TempAppDirectory>();
        RefTableLoader::instance().setPreWaitMs(0);
        clearAll();
    }

    void TearDown() override
    {
        RefTableLoader& loader = RefTableLoader::instance();
        // Waiting comes before clearing, since a load still running could refill the tables after
        // clearAll or touch the folder that m_app.reset deletes.
        EXPECT_TRUE(loader.waitUntilIdle(10000)) << "the loader must end every run";
        loader.setLineHook(nullptr);
        clearAll();
        m_app.reset();
    }

    static void clearAll()
    {
        BankTable().clear();
        OwnBankTable().clear();
        MemberCodeTable().clear();
    }

    void installFixture(const QString& fixture, const QString& target)
    {
        // The old copy is removed first because QFile::copy does not overwrite an existing file.
        QFile::remove(m_app->filePath(target));
        ASSERT_TRUE(QFile::copy(FixturePath(fixture), m_app->filePath(target)));
    }

    void installTables()
    {
        installFixture(QStringLiteral("refdata/roleid.txt"), QStringLiteral("system/roleid.txt"));
        installFixture(QStringLiteral("refdata/vipcode.txt"), QStringLiteral("system/vipcode.txt"));
    }

    std::unique_ptr<TempAppDirectory> m_app;
};

} // namespace qf::test
