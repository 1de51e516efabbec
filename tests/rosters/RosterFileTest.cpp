// The roster file engine: what each format loads, refuses and writes.
#include "rosters/RosterFile.h"

#include "common/TestSupport.h"
#include "framework/ReadFileLine.h"
#include "platform/AnsiCodec.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Error = qf::RosterLoad::Error;

// headPipeCounts lists the '|' counts a line may have. Five gives all four fields. Four drops
// whatever follows the last '|', so "|2|d|e|f" loads as 2, d, e and an empty field.
qf::RosterFormat BillFormat()
{
    qf::RosterFormat f;
    f.fieldCount = 4;
    f.headPipeCounts = {5, 4};
    return f;
}

// Six '|' are accepted here, and only the first four fields are kept. Seven are refused, as is a
// line without its closing '|'.
qf::RosterFormat ChooserFormat()
{
    qf::RosterFormat f = BillFormat();
    f.headPipeCounts = {5, 6};
    f.closingPipeRequired = true;
    return f;
}

// With codes set, fields 5, 6 and 8 are decoded. In field 5, 0 means 他行 and 1 means 本行. In field
// 6, 0 means 企业 and 1 means 个人. In field 8, 1 means 超级网银. Codes not in the table, such as 2 or 7,
// load as empty text.
qf::RosterFormat PayeeFormat()
{
    qf::RosterFormat f;
    f.fieldCount = 8;
    f.headPipeCounts = {9, 8};
    f.codes = qf::PayeeFieldCodes();
    return f;
}

// No headPipeCounts are set. The cases show that both four and six '|' are refused on a later
// line, so only the exact five load.
qf::RosterFormat PayrollFormat()
{
    qf::RosterFormat f;
    f.fieldCount = 4;
    f.closingPipeRequired = true;
    return f;
}

class RosterFileTest : public ::testing::Test {
protected:
    // Every call writes the same path, so each case replaces the previous file.
    QString write(const QByteArray& bytes)
    {
        const QString path = m_app.filePath(QStringLiteral("system/roster.txt"));
        qf::test::WriteBytes(path, bytes);
        return path;
    }
    qf::test::TempAppDirectory m_app;
};

TEST_F(RosterFileTest, LoadTablePerFormat)
{
    struct Case {
        const char* name;
        qf::RosterFormat format;
        QByteArray bytes;
        int result;
        QList<QStringList> rows;
        // The general refusal message. Only a line with a field too many is named by its number
        // instead.
        QString message = QStringLiteral("导入文件格式错误，导入失败！");
    };
    // Six '|' make five fields, one more than the four-field formats hold.
    const QByteArray six = "|1|a|b|c|x|\r\n";
    const QList<Case> cases{
        {"bill: five and four '|' on lines 1-2", BillFormat(), "|1|a|b|c|\r\n|2|d|e|f\r\n", 2,
         {{"1", "a", "b", "c"}, {"2", "d", "e", ""}}},
        {"bill: six '|' on line 1", BillFormat(), six, -4, {}},
        // A field more would be lost at the next rewrite: the line is named.
        {"bill: six '|' on line 3", BillFormat(), "|1|a|b|c|\r\n|2|a|b|c|\r\n" + six, -4,
         {{"1", "a", "b", "c"}, {"2", "a", "b", "c"}}, QStringLiteral("第3行文件格式错误,导入失败!")},
        {"bill: three '|' on line 3", BillFormat(), "|1|a|b|c|\r\n|2|a|b|c|\r\n|3|a|b\r\n", -4,
         {{"1", "a", "b", "c"}, {"2", "a", "b", "c"}}},
        {"bill: no leading '|', fields from the first text", BillFormat(), "1|a|b|c|\r\n2|d|e|f\r\n", 2,
         {{"1", "a", "b", "c"}, {"2", "d", "e", ""}}},
        {"payroll: six '|' on line 4", PayrollFormat(), "|1|a|1|5017|\r\n\r\n|2|a|1|5017|\r\n|3|a|1|5017|x|\r\n", -4,
         {{"1", "a", "1", "5017"}, {"2", "a", "1", "5017"}}, QStringLiteral("第4行文件格式错误,导入失败!")},
        {"payroll: four '|' on line 3", PayrollFormat(), "|1|a|1|5017|\r\n|2|a|1|5017|\r\n|3|a|1|5017\r\n", -4,
         {{"1", "a", "1", "5017"}, {"2", "a", "1", "5017"}}},
        {"blank and LF-only lines are skipped", BillFormat(), "|1|a|||\r\n\r\n\n|2|b|||\n", 2,
         {{"1", "a", "", ""}, {"2", "b", "", ""}}},
        {"chooser: six '|' on line 1", ChooserFormat(), six, 1, {{"1", "a", "b", "c"}}},
        {"chooser: no closing '|'", ChooserFormat(), "|1|a|b|c\r\n", -4, {}},
        {"chooser: seven '|' on line 1", ChooserFormat(), "|1|a|b|c|x|y|\r\n", -4, {}},
        {"payee: codes decoded, unknown codes empty", PayeeFormat(),
         qf::AnsiCodec::encode(QStringLiteral("|1|甲|行|102|0|1|103|1|\r\n|2|乙|行||2|7|||\r\n")), 2,
         {{"1", "甲", "行", "102", "他行", "个人", "103", "超级网银"}, {"2", "乙", "行", "", "", "", "", ""}}},
        {"payee: ten '|' on line 1", PayeeFormat(), "|1|a|b||1|0|||x|\r\n", -4, {}},
        {"payee: ten '|' on line 3", PayeeFormat(), "|1|a|b||1|0|||\r\n|2|a|b||1|0||\r\n|3|a|b||1|0|||x|\r\n", -4,
         {{"1", "a", "b", "", "本行", "企业", "", ""}, {"2", "a", "b", "", "本行", "企业", "", ""}},
         QStringLiteral("第3行文件格式错误,导入失败!")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Result() is the row count on success, or a negative code such as -4 or -5. rows still
        // holds the rows read before the refused line.
        const qf::RosterLoad load = qf::LoadRosterFile(c.format, write(c.bytes));
        EXPECT_EQ(load.Result(), c.result);
        EXPECT_EQ(load.rows, c.rows);
        EXPECT_EQ(load.Complete(), c.result >= 0);
        // Only -4 is checked against the message, because it is the only failing result among
        // these cases.
        if (c.result == -4) {
            EXPECT_EQ(load.Message(), c.message);
        }
    }
}

TEST_F(RosterFileTest, OverLongLineStopsTheLoadNamingItsLine)
{
    // "|1|" is 3 bytes, the 'a's are 1017 and "|||" is 3, so the line is 1023 bytes, and 1025 with
    // CRLF. 1023 bytes is the longest line the load takes.
    const QByteArray fits = "|1|" + QByteArray(1023 - 6, 'a') + "|||\r\n";
    ASSERT_EQ(fits.size(), 1025);
    qf::RosterLoad load = qf::LoadRosterFile(BillFormat(), write(fits + "\r\n|2|" + QByteArray(1020, 'b') + "|||\r\n"));
    EXPECT_EQ(load.Result(), -4);
    EXPECT_EQ(load.rows.size(), 1);
    EXPECT_EQ(load.Message(), QStringLiteral("第3行文件格式错误,导入失败!"));
    EXPECT_FALSE(load.Complete());
}

TEST_F(RosterFileTest, StopsAfterTenThousandRows)
{
    QByteArray bytes;
    for (int i = 0; i < qf::kRosterRowLimit; ++i)
        bytes += "|" + QByteArray::number(i) + "|n|||\r\n";
    qf::RosterLoad load = qf::LoadRosterFile(BillFormat(), write(bytes));
    EXPECT_EQ(load.Result(), 10000);
    EXPECT_TRUE(load.Complete());
    // One line past the limit gives -5. The 10000 rows read so far stay in rows.
    load = qf::LoadRosterFile(BillFormat(), write(bytes + "|x|n|||\r\n"));
    EXPECT_EQ(load.Result(), -5);
    EXPECT_EQ(load.rows.size(), 10000);
    EXPECT_EQ(load.Message(), QStringLiteral("已超过代发工具上限一万条!导入终止"));
    EXPECT_FALSE(load.Complete());
}

TEST_F(RosterFileTest, WritesGbkLinesWithCodesAndRefusesWhatItCannotReadBack)
{
    const QString path = m_app.filePath(QStringLiteral("system/recacc.txt"));
    // The newline inside 行\n名 is written as 行名. Decoded texts go back as codes: 本行 becomes 1, 企业
    // 0, 他行 0, 个人 1 and 超级网银 1.
    ASSERT_TRUE(qf::WriteRosterFile(PayeeFormat(), path,
                                    {{"1", "甲", "行\n名", "", "本行", "企业", "", ""},
                                     {"2", "乙", "他", "102", "他行", "个人", "103", "超级网银"}})
                    .ok);
    EXPECT_EQ(qf::test::ReadBytes(path),
              qf::AnsiCodec::encode(QStringLiteral("|1|甲|行名||1|0|||\r\n|2|乙|他|102|0|1|103|1|\r\n")));
    // An empty row list writes an empty file, not one holding a bare line end.
    ASSERT_TRUE(qf::WriteRosterFile(BillFormat(), path, {}).ok);
    EXPECT_EQ(qf::test::ReadBytes(path), QByteArray());

    const QStringList names{"账号", "名称", "开户行", "开户行行号"};
    // The message uses the record number passed in and the field's name from names, which is 名称
    // for field 2.
    EXPECT_EQ(qf::CheckRosterRow(BillFormat(), {"1", "a|b", "", ""}, names, 3),
              QStringLiteral("第3条数据，名称不能包含'|'或换行符"));
    // A character GBK cannot encode is refused, and the message names the character and its code
    // point.
    EXPECT_EQ(qf::CheckRosterRow(BillFormat(), {"1", QStringLiteral("\u0E01"), "", ""}, names, 2),
              QStringLiteral("第2条数据，名称含有无法保存的字符“ก”(U+0E01)"));
    // The same 1023-byte line limit: 1017 characters of 'a' make 3 + 1017 + 3 = 1023 bytes and
    // pass. 1018 characters make 1024 bytes and are refused.
    EXPECT_TRUE(qf::CheckRosterRow(BillFormat(), {"1", QString(1023 - 6, 'a'), "", ""}, names, 1).isEmpty());
    EXPECT_EQ(qf::CheckRosterRow(BillFormat(), {"1", QString(1023 - 5, 'a'), "", ""}, names, 1),
              QStringLiteral("第1条数据，记录过长，名册文件的一行不能超过1023个字节"));
}

// A row the program did not change goes back with the bytes it was read
// with, even bytes GBK cannot decode; only the rows that changed are encoded.
TEST_F(RosterFileTest, RewriteKeepsUntouchedLinesByteForByte)
{
    // The literal is split after \xFF so that B is not read as a further hex digit of the escape.
    // \xFF is the byte GBK cannot decode.
    const QByteArray odd = "|111|A\xFF" "B|bank|123|\r\n";
    const QByteArray oddPayee = "|111|A\xFF" "B|bank||1|0|||\r\n";
    struct Case {
        const char* name;
        qf::RosterFormat format;
        QByteArray file;
        // The change made to the rows; a row changed or added has no line.
        std::function<void(QList<QStringList>&, QList<QByteArray>&)> change;
        QByteArray written;
    };
    const QList<Case> cases{
        {"bill: a row added", BillFormat(), odd + "|2|b|||\r\n",
         [](QList<QStringList>& rows, QList<QByteArray>&) { rows.append({"3", "c", "", ""}); },
         odd + "|2|b|||\r\n|3|c|||\r\n"},
        {"bill: another row changed", BillFormat(), odd + "|2|b|||\r\n",
         [](QList<QStringList>& rows, QList<QByteArray>& lines) {
             rows[1][1] = "x";
             // Clearing the line marks row 1 as changed, so it is encoded from rows. Row 0 keeps
             // its undecodable bytes.
             lines[1] = QByteArray();
         },
         odd + "|2|x|||\r\n"},
        {"bill: another row deleted, no closing '|' kept as read", BillFormat(), "|2|b||\r\n" + QByteArray("|111|A\xFF" "B|bank|123\r\n"),
         [](QList<QStringList>& rows, QList<QByteArray>& lines) {
             rows.removeFirst();
             lines.removeFirst();
         },
         "|111|A\xFF" "B|bank|123\r\n"},
        {"bill: lines without the leading '|' and LF ends", BillFormat(), "111|A\xFF" "B|bank|123|\n",
         [](QList<QStringList>& rows, QList<QByteArray>&) { rows.append({"2", "b", "", ""}); },
         "111|A\xFF" "B|bank|123|\r\n|2|b|||\r\n"},
        {"payee: a row added", PayeeFormat(), oddPayee,
         [](QList<QStringList>& rows, QList<QByteArray>&) { rows.append({"2", "b", "c", "", "本行", "个人", "", ""}); },
         oddPayee + "|2|b|c||1|1|||\r\n"},
        {"payroll: a row deleted", PayrollFormat(), "|1|a|1.00|5017|\r\n|2|A\xFF" "B|2.00|5017|\r\n",
         [](QList<QStringList>& rows, QList<QByteArray>& lines) {
             rows.removeFirst();
             lines.removeFirst();
         },
         "|2|A\xFF" "B|2.00|5017|\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = write(c.file);
        const qf::RosterLoad load = qf::LoadRosterFile(c.format, path);
        ASSERT_TRUE(load.Complete());
        // lines runs parallel to rows, one saved byte line per row. The changes below keep the two
        // aligned by index.
        ASSERT_EQ(load.lines.size(), load.rows.size());
        QList<QStringList> rows = load.rows;
        QList<QByteArray> lines = load.lines;
        c.change(rows, lines);
        ASSERT_TRUE(qf::WriteRosterFile(c.format, path, rows, lines).ok);
        EXPECT_EQ(qf::test::ReadBytes(path), c.written);
    }

    // The undecodable row edited is encoded anew: refused, never a '?'.
    const QString path = write(odd);
    const qf::RosterLoad load = qf::LoadRosterFile(BillFormat(), path);
    QList<QStringList> rows = load.rows;
    rows[0][2] = "other";
    // The empty line forces row 0 to be encoded from its text. Its decoded field now holds U+FFFD,
    // which GBK cannot store, so the whole write is refused and the file stays as it was.
    const qf::RosterWrite refused = qf::WriteRosterFile(BillFormat(), path, rows, {QByteArray()});
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.message, QStringLiteral("第1条数据，含有无法保存的字符“\uFFFD”(U+FFFD)"));
    EXPECT_EQ(qf::test::ReadBytes(path), odd);

    // Two lines that decode alike (unknown codes) each keep their own bytes.
    const QByteArray alike = "|1|a|b||2|0|||\r\n|1|a|b||3|0|||\r\n";
    const qf::RosterLoad both = qf::LoadRosterFile(PayeeFormat(), write(alike));
    ASSERT_EQ(both.rows.size(), 2);
    ASSERT_TRUE(qf::WriteRosterFile(PayeeFormat(), path, both.rows, both.lines).ok);
    EXPECT_EQ(qf::test::ReadBytes(path), alike);
}

// A roster a Linux editor saved (UTF-8, its mark, LF ends) reads as typed;
// written back, every line is GBK, the untouched ones re-encoded exactly.
TEST_F(RosterFileTest, AUtf8RosterReadsAsWrittenAndIsWrittenBackWholeInGbk)
{
    // The file starts with the UTF-8 byte-order mark and uses LF ends, as the test's comment
    // describes.
    const QString path = write("\xEF\xBB\xBF"
                               + QStringLiteral("|6222001|张三|杭州分行|307|\n|6222002|李四|上海分行||\n|6222003|王五|||\n")
                                     .toUtf8());
    const qf::RosterLoad load = qf::LoadRosterFile(BillFormat(), path);
    ASSERT_TRUE(load.Complete()) << load.Message().toStdString();
    ASSERT_EQ(load.rows.size(), 3);
    EXPECT_EQ(load.rows.at(0), QStringList({"6222001", QStringLiteral("张三"), QStringLiteral("杭州分行"), "307"}));
    EXPECT_EQ(load.file.encoding, qf::TextEncoding::Utf8);
    // 删除 of the first row.
    ASSERT_TRUE(qf::WriteRosterFile(BillFormat(), path, load.rows.mid(1), load.lines.mid(1)).ok);
    // After the write, the mark is gone and each remaining line is GBK with CRLF. The untouched
    // rows are re-encoded rather than copied, because their read bytes were UTF-8.
    EXPECT_EQ(qf::test::ReadBytes(path), QByteArray("|6222002|\xC0\xEE\xCB\xC4|\xC9\xCF\xBA\xA3\xB7\xD6\xD0\xD0||\r\n"
                                                    "|6222003|\xCD\xF5\xCE\xE5|||\r\n"));
    // The notice is produced only for a file read as UTF-8. Once reloaded as GBK, the same call
    // returns empty.
    EXPECT_EQ(qf::RosterRewrittenInGbkMessage(path, load.file.encoding),
              QStringLiteral("名册文件%1原为UTF-8编码，已按UTF-8读入；本次保存已将整个文件改存为GBK编码").arg(path));
    EXPECT_EQ(qf::LoadRosterFile(BillFormat(), path).file.encoding, qf::TextEncoding::Gbk);
    EXPECT_TRUE(qf::RosterRewrittenInGbkMessage(path, qf::TextEncoding::Gbk).isEmpty());
}

// Past the limit every line is kept as it stands, whatever the row check or
// the line's form would say of it: the rows read can still be changed, and
// what a kept line holds is read where it reads as a row.
TEST_F(RosterFileTest, LinesPastTheLimitAreKeptAsTheyStand)
{
    // A limit of 2 lets four lines fall past it without building a large file.
    qf::RosterFormat format = BillFormat();
    format.rowLimit = 2;
    format.keepsUnread = true;
    const QList<QByteArray> past{"|3|c|||", "|X4|d|||", "|faulty|", "|5|e|||"};
    const QString path = write("|1|a|||\r\n|2|b|||\r\n" + past.join("\r\n") + "\r\n");
    // The check refuses accounts beginning with X. X4 lies past the limit, so it is kept unchecked
    // rather than refused.
    const qf::RosterRowCheck check = [](QStringList& fields) {
        return fields.at(0).startsWith('X') ? qf::RecordResult::Refuse(QStringLiteral("账号请输入数字"))
                                            : qf::RecordResult(qf::RecordVerdict::Taken);
    };
    const qf::RosterLoad load = qf::LoadRosterFile(format, path, check);
    EXPECT_EQ(load.rows.size(), 2);
    EXPECT_EQ(load.unread, past);
    // unreadRows runs parallel to unread. A line that does not read as a row, such as "|faulty|",
    // has an empty list in its place.
    EXPECT_EQ(load.unreadRows, QList<QStringList>({{"3", "c", "", ""}, {"X4", "d", "", ""}, {}, {"5", "e", "", ""}}));
    EXPECT_TRUE(load.WholeButUnread());
    EXPECT_EQ(load.Message(), QStringLiteral("已超过代发工具上限一万条!导入终止\n名册文件中其后的4条记录未读入，已原样保留在文件中"));
    // 删除 of the first row keeps them byte for byte.
    ASSERT_TRUE(qf::WriteRosterFile(format, path, load.rows.mid(1) + load.unreadRows, load.lines.mid(1) + load.unread).ok);
    EXPECT_EQ(qf::test::ReadBytes(path), "|2|b|||\r\n" + past.join("\r\n") + "\r\n");
}

TEST_F(RosterFileTest, FailedSavesKeepTheFileAndSayWhy)
{
    // A file where the folder should be: no permission question, the path named.
    const QString path = m_app.filePath(QStringLiteral("blocked/roster.txt"));
    // A plain file named "blocked" makes the target's parent path something other than a folder.
    // The message names the path in both of its parts.
    qf::test::WriteBytes(m_app.filePath(QStringLiteral("blocked")), "x");
    const qf::RosterWrite write = qf::WriteRosterFile(BillFormat(), path, {{"1", "a", "", ""}});
    EXPECT_FALSE(write.ok);
    EXPECT_EQ(write.message, QStringLiteral("创建文件%1失败\n\n无法保存文件%1：路径中有一项不是文件夹").arg(path));
}

} // namespace
