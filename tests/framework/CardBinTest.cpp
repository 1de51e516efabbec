#include "framework/CardBin.h"

#include "common/TestSupport.h"
#include "platform/ScriptedPrompt.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace qf;

namespace {

// Loads the small fixture table (622188 and 621098 share key 1001, 622199
// has key 2002 and blanks around its fields, 000000 has key 0000, and three
// lines of the wrong shape) into a fresh program folder.
class CardBinTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QFile::copy(test::FixturePath(QStringLiteral("cardbin/cardbin.txt")),
                                m_app.filePath(QStringLiteral("system/cardbin.txt"))));
        ClearCardBinTable();
        LoadCardBinTable();
    }
    void TearDown() override { ClearCardBinTable(); }

    test::TempAppDirectory m_app;
};

} // namespace

TEST_F(CardBinTest, LoadsEveryLineInFileOrder)
{
    const QList<CardBinEntry> entries = CardBinEntries();
    ASSERT_EQ(entries.size(), 7);
    EXPECT_EQ(entries[0], (CardBinEntry{QStringLiteral("622188"), QStringLiteral("1001")}));
    EXPECT_EQ(entries[1], (CardBinEntry{QStringLiteral("622199"), QStringLiteral("2002")})); // trimmed, no CR
    EXPECT_EQ(entries[6], (CardBinEntry{QStringLiteral("bogus line"), QString()}));
}

TEST_F(CardBinTest, LoadsOncePerProcess)
{
    QFile::remove(m_app.filePath(QStringLiteral("system/cardbin.txt")));
    LoadCardBinTable();
    EXPECT_EQ(CardBinEntries().size(), 7) << "a second load neither rereads nor clears";
}

TEST_F(CardBinTest, KnownBinsAndLookups)
{
    EXPECT_TRUE(IsKnownCardBin(QStringLiteral("6221881001234567871")));
    EXPECT_TRUE(IsKnownCardBin(QStringLiteral("622199")));
    EXPECT_FALSE(IsKnownCardBin(QStringLiteral("62218")));
    EXPECT_FALSE(IsKnownCardBin(QStringLiteral("1234567890")));  // "12345" is not six characters
    EXPECT_FALSE(IsKnownCardBin(QStringLiteral("bogus line")));

    EXPECT_EQ(LookupCardBin(QStringLiteral("100100000000")), QStringLiteral("622188")); // first of two with key 1001
    EXPECT_EQ(LookupCardBin(QStringLiteral("200200000000")), QStringLiteral("622199"));
    EXPECT_EQ(LookupCardBin(QStringLiteral("678900000000")), kDefaultCardBin); // key of a malformed line
    EXPECT_EQ(LookupCardBin(QStringLiteral("555500000000")), kDefaultCardBin);
}

TEST_F(CardBinTest, LuhnDigitUsesTheBinOfTheKey)
{
    EXPECT_EQ(CardLuhnDigit(QStringLiteral("100123456787")), 1);
    // Inner account of a 621098 card: the sum runs over 622188 (first BIN of
    // key 1001), giving 1; over its own BIN it would be 3.
    EXPECT_EQ(CardLuhnDigit(QStringLiteral("100198765437")), 1);
    EXPECT_EQ(CardLuhnDigit(QStringLiteral("000000000000")), 10); // all 18 digits zero: matches nothing
    EXPECT_EQ(CardLuhnDigit(QStringLiteral("10012345678")), -1);
    EXPECT_EQ(CardLuhnDigit(QStringLiteral("1001234567870")), -1);
}

TEST_F(CardBinTest, ClassifiesAccounts)
{
    const struct {
        const char* account;
        bool verify;
        bool card;
        bool account15;
        bool passbook;
    } cases[] = {
        {"6221881001234567871", true, true, false, false},
        {"6210981001987654371", true, true, false, false},  // Luhn over the key's BIN
        {"6210981001987654373", false, false, false, false}, // Luhn over its own BIN is wrong
        {"6221992002000001737", true, true, false, false},
        {"6221885555123456726", true, true, false, false},  // unknown key: default BIN in the sum
        {"6221881001234567872", false, false, false, false}, // wrong 19th digit
        {"6221881001234567861", false, false, false, false}, // inner check digit wrong
        {"123456789012345", true, false, true, false},
        {"320100000000017", true, false, true, false},
        {"320100000000018", false, false, false, false},
        {"12345678901234", false, false, false, false},
        {"1234567890123455", false, false, false, false},
        {"3210000103001234560", true, false, false, true},
        {"1234567804040000123", true, false, false, true},
        {"3210000103031234569", true, false, false, false}, // subject 0303
        {"9999991203007654323", true, false, false, true}, // unknown BIN: checked as a whole
        {"", false, false, false, false},
        {"1", true, false, false, false}, // one character is checked against 1
        {"2", false, false, false, false},
    };
    for (const auto& c : cases) {
        const QString account = QString::fromLatin1(c.account);
        EXPECT_EQ(VerifyAccountCheckDigit(account), c.verify) << c.account;
        EXPECT_EQ(IsCardAccount19(account), c.card) << c.account;
        EXPECT_EQ(IsAccount15(account), c.account15) << c.account;
        EXPECT_EQ(IsPassbookAccount19(account), c.passbook) << c.account;
    }
}

TEST_F(CardBinTest, PassbookNumberWithKnownBinIsNeither)
{
    // Same digits as a valid passbook account but beginning with a known BIN:
    // checked as a card, and no passbook.
    const QString account = QStringLiteral("6221880103001234561");
    EXPECT_FALSE(IsPassbookAccount19(account));
}

TEST(CardBin, MissingFileGivesAnEmptyTable)
{
    test::TempAppDirectory app;
    ClearCardBinTable();
    LoadCardBinTable();
    EXPECT_TRUE(CardBinEntries().isEmpty());
    EXPECT_FALSE(IsKnownCardBin(QStringLiteral("6221881001234567871")));
    EXPECT_FALSE(IsCardAccount19(QStringLiteral("6221881001234567871")));
    EXPECT_EQ(LookupCardBin(QStringLiteral("100100000000")), kDefaultCardBin);
    // Every 19-digit number is then checked as a whole.
    EXPECT_TRUE(IsPassbookAccount19(QStringLiteral("3210000103001234560")));
    ClearCardBinTable();
}

// A table that is there but cannot be read is told, never taken for an
// empty one in silence.
TEST(CardBin, ATableThatCannotBeReadIsTold)
{
    test::TempAppDirectory app;
    ScopedScriptedPrompt prompt;
    const QString path = app.filePath(QStringLiteral("system/cardbin.txt"));
    const test::ScopedFifo fifo(path);
    ASSERT_TRUE(fifo.made());
    ClearCardBinTable();
    LoadCardBinTable();
    EXPECT_TRUE(CardBinEntries().isEmpty());
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("卡BIN文件%1无法读取（不是普通文件）").arg(path)});
    EXPECT_FALSE(fifo.waited());
    ClearCardBinTable();
}

// A system folder that cannot be searched hides a table that is there: it
// cannot be read, which is not the same as missing.
TEST(CardBin, ATableInAFolderThatCannotBeSearchedIsTold)
{
    test::TempAppDirectory app;
    ScopedScriptedPrompt prompt;
    const QString path = app.filePath(QStringLiteral("system/cardbin.txt"));
    test::WriteBytes(path, "622188,0001\r\n");
    const QString system = app.filePath(QStringLiteral("system"));
    ASSERT_TRUE(QFile::setPermissions(system, QFile::ReadOwner | QFile::WriteOwner));
    ClearCardBinTable();
    {
        const test::NoRootFileRights plainUser;
        LoadCardBinTable();
    }
    QFile::setPermissions(system, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_TRUE(CardBinEntries().isEmpty());
    EXPECT_EQ(prompt->messages(), QStringList{QStringLiteral("卡BIN文件%1无法读取（没有权限）").arg(path)});
    ClearCardBinTable();
}

TEST(CardBin, ExactlyOneFinalDigitPassesMod11_10)
{
    // For any 14-digit prefix one and only one check digit makes a valid
    // 15-digit account. Prefixes spread over the whole range.
    ClearCardBinTable();
    quint64 prefix = 0;
    for (int n = 0; n < 2000; ++n) {
        prefix = (prefix * 6364136223846793005ULL + 1442695040888963407ULL);
        const QString head = QStringLiteral("%1").arg(prefix % 100000000000000ULL, 14, 10, QLatin1Char('0'));
        int passing = 0;
        for (char last = '0'; last <= '9'; ++last)
            passing += IsAccount15(head + QLatin1Char(last)) ? 1 : 0;
        ASSERT_EQ(passing, 1) << head.toStdString();
    }
}
