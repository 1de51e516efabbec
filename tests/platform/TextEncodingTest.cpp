#include "platform/TextEncoding.h"

#include "platform/AnsiCodec.h"

#include "common/FailingRead.h"
#include "common/TestSupport.h"

#include <QBuffer>
#include <QFile>

#include <gtest/gtest.h>

#include <optional>

using qf::TextEncoding;
using Line = qf::TextFileLines::Line;

namespace {

QByteArray Utf16(const QString& text, bool littleEndian)
{
    QByteArray bytes(littleEndian ? "\xFF\xFE" : "\xFE\xFF");
    for (const QChar c : text) {
        const char low = char(c.unicode() & 0xFF), high = char(c.unicode() >> 8);
        bytes += littleEndian ? QByteArray{&low, 1} + QByteArray{&high, 1} : QByteArray{&high, 1} + QByteArray{&low, 1};
    }
    return bytes;
}

} // namespace

// One rule for every file: a mark says it; otherwise the reading that makes
// a clerk's text of the bytes, weighed over every line; where the lines
// disagree, or the readings are close, the file is undecided, naming the
// line.
TEST(TextEncoding, AFileIsReadAsTheTextItsBytesMake)
{
    using Doubt = qf::TextEncodingDecision::Doubt;
    const QByteArray zhangUtf8 = "\xE5\xBC\xA0\xE4\xB8\x89"; // 张三
    const QByteArray zhangGbk = "\xD5\xC5\xC8\xFD";
    const QByteArray gbkLines = "|6222001|" + zhangGbk + "|1|\r\n|6222002|\xC0\xEE\xCB\xC4|2|\r\n";
    const auto gbk = [](const QString& text) { return qf::AnsiCodec::encode(text); };
    const struct {
        const char* name;
        QByteArray bytes;
        TextEncoding encoding;
        Doubt doubt = Doubt::None;
        int line = 0;
    } cases[] = {
        {"ASCII", "|a|1|\r\n", TextEncoding::Gbk},
        {"UTF-8 张三", "|" + zhangUtf8 + "|1|\r\n|b|2|\n", TextEncoding::Utf8},
        {"the mark", "\xEF\xBB\xBF|a|\r\n", TextEncoding::Utf8},
        {"the mark before GBK", "\xEF\xBB\xBF|" + zhangGbk + "|\r\n", TextEncoding::Utf8},
        {"GBK 张三", "|" + zhangGbk + "|1|\r\n", TextEncoding::Gbk},
        // GBK that is well-formed UTF-8 too: two-byte letters and symbols,
        // characters GBK has not, letters beside Chinese.
        {"GBK 郑伟", "6222020200000000001|\xD6\xA3\xCE\xB0|3000.00\r\n", TextEncoding::Gbk},
        {"GBK 魏巍", "6222020200000000001|\xCE\xBA\xCE\xA1|3000.00", TextEncoding::Gbk},
        {"GBK 谢小梅", "6222020200000000001|\xD0\xBB\xD0\xA1\xC3\xB7|3000.00\r\n", TextEncoding::Gbk},
        {"GBK 肖笑", "6222020200000000001|\xD0\xA4\xD0\xA6|3000.00\n", TextEncoding::Gbk},
        {"GBK 郑馥芳", "6222020200000000001|" + gbk(QStringLiteral("郑馥芳")) + "|3000.00\r\n", TextEncoding::Gbk},
        {"GBK 谢婧玥", "6222020200000000001|" + gbk(QStringLiteral("谢婧玥")) + "|3000.00\r\n", TextEncoding::Gbk},
        {"GBK 路婧玥", "6222020200000000001|" + gbk(QStringLiteral("路婧玥")) + "|3000.00\r\n", TextEncoding::Gbk},
        {"UTF-8 with only two-byte characters", "|\xD0\x9F\xD1\x80\xD0\xB8|\r\n", TextEncoding::Gbk},
        {"UTF-8 of a name with its dot", "|" + QStringLiteral("阿依古丽·买买提").toUtf8() + "|\r\n", TextEncoding::Utf8},
        {"UTF-8 whose last character is cut", "|" + zhangUtf8 + "|1|\r\n|" + zhangUtf8.left(4), TextEncoding::Utf8},
        {"a one-line UTF-8 file cut", "|" + zhangUtf8.left(5), TextEncoding::Utf8},
        {"an overlong form", "|\xC0\x80|\r\n", TextEncoding::Gbk},
        {"a surrogate", "|\xED\xA0\x80|\r\n", TextEncoding::Gbk},
        {"past U+10FFFF", "|\xF4\x90\x80\x80|\r\n", TextEncoding::Gbk},
        {"cut off by a line end", "|\xE5\xBC\r\n\xA0|\r\n", TextEncoding::Gbk},
        {"a character past eight bytes of ASCII", "|0123456789abcdef" + zhangUtf8 + "|\r\n", TextEncoding::Utf8},
        {"UTF-16 LE", Utf16(QStringLiteral("|张三|\r\n"), true), TextEncoding::Utf16Le},
        {"UTF-16 BE", Utf16(QStringLiteral("|张三|\r\n"), false), TextEncoding::Utf16Be},
        // Latin letters in words: GBK reads É as a rare character beside
        // letters; ü it reads as a common one, and nothing else tells.
        {"UTF-8 JOSÉ GARCÍA", "|a|\r\n\r\n|" + QStringLiteral("JOSÉ GARCÍA").toUtf8() + "|\r\n", TextEncoding::Utf8},
        {"UTF-8 Müller", "|a|\r\n\r\n|" + QStringLiteral("Müller").toUtf8() + "|\n", TextEncoding::Gbk,
         Doubt::CannotTell, 3},
        {"UTF-8 Chinese beside an emoji", "|" + QStringLiteral("张三😀").toUtf8() + "|\n", TextEncoding::Utf8},
        // Symbols beside Chinese, names outside GB2312, GBK-only names.
        {"UTF-8 货款¥", "|ZHANG SAN|" + QStringLiteral("货款¥").toUtf8() + "|\r\n", TextEncoding::Utf8},
        {"UTF-8 规格2×3", "|" + QStringLiteral("规格2×3").toUtf8() + "|\r\n", TextEncoding::Utf8},
        {"UTF-8 温度30°", "|" + QStringLiteral("温度30°").toUtf8() + "|\r\n", TextEncoding::Utf8},
        {"UTF-8 误差±5%", "|" + QStringLiteral("误差±5%").toUtf8() + "|\r\n", TextEncoding::Utf8},
        {"UTF-8 面积100m²", "|" + QStringLiteral("面积100m²").toUtf8() + "|\r\n", TextEncoding::Utf8},
        {"UTF-8 a spaced name's dot", "|" + QStringLiteral("阿依古丽 · 买买提").toUtf8() + "|\r\n", TextEncoding::Utf8},
        {"UTF-8 full-width punctuation", "|" + QStringLiteral("【货款】，运费").toUtf8() + "|\r\n", TextEncoding::Utf8},
        {"UTF-8 货款 beside ASCII names", "|ZHANG SAN|100.00|" + QStringLiteral("货款").toUtf8() + "|\r\n",
         TextEncoding::Utf8},
        {"UTF-8 赵丽", "6222020200000000001|" + QStringLiteral("赵丽").toUtf8() + "|3000.00\r\n", TextEncoding::Utf8},
        {"UTF-8 侯贵", "6222020200000000001|" + QStringLiteral("侯贵").toUtf8() + "|3000.00\r\n", TextEncoding::Utf8},
        {"UTF-8 赵彧", "6222020200000000001|" + QStringLiteral("赵彧").toUtf8() + "|3000.00\r\n", TextEncoding::Utf8},
        {"UTF-8 马姮", "6222020200000000001|" + QStringLiteral("马姮").toUtf8() + "|3000.00\r\n", TextEncoding::Utf8},
        {"UTF-8 许婳", "6222020200000000001|" + QStringLiteral("许婳").toUtf8() + "|3000.00\r\n", TextEncoding::Utf8},
        {"GBK 王堃", "6222020200000000001|" + gbk(QStringLiteral("王堃")) + "|3000.00\r\n", TextEncoding::Gbk},
        {"GBK 朱镕基", "6222020200000000001|" + gbk(QStringLiteral("朱镕基")) + "|3000.00\r\n", TextEncoding::Gbk},
        {"GBK 楼宸玥", "6222020200000000001|" + gbk(QStringLiteral("楼宸玥")) + "|3000.00\r\n", TextEncoding::Gbk},
        {"an emoji after Chinese", "|" + zhangUtf8 + "|\n|" + QStringLiteral("张三😀").toUtf8() + "|\n",
         TextEncoding::Utf8},
        {"UTF-8 Müller after Chinese", "|" + zhangUtf8 + "|\n|" + QStringLiteral("Müller").toUtf8() + "|\n",
         TextEncoding::Utf8},
        // Lines of both kinds: the first of the other kind is named.
        {"a UTF-8 line, then a GBK line", "|" + zhangUtf8 + "|1|\r\n|" + zhangGbk + "|2|\r\n", TextEncoding::Gbk,
         Doubt::Mixed, 2},
        {"GBK lines, then a UTF-8 line", gbkLines + "|6222003|" + zhangUtf8 + "|3|\r\n", TextEncoding::Gbk,
         Doubt::Mixed, 3},
        {"GBK lines, then UTF-8 JOSÉ", gbkLines + "|" + QStringLiteral("JOSÉ").toUtf8() + "|\r\n", TextEncoding::Gbk,
         Doubt::Mixed, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const qf::TextEncodingDecision decision = qf::DecideTextEncoding(c.bytes);
        EXPECT_EQ(decision.doubt, c.doubt);
        EXPECT_EQ(decision.line, c.line);
        if (decision.Decided()) {
            EXPECT_EQ(decision.encoding, c.encoding);
        }
    }
}

// One-record files of the names clerks pay: every GB2312 character as the
// surname, before given names of characters popular now (some of which GBK
// makes well-formed UTF-8 of: 谢婧玥, 郑馥芳). Each reads as it was written,
// in GBK and in UTF-8, and is never left in doubt.
TEST(TextEncoding, OneRecordFilesOfNamesReadAsWritten)
{
    const QString given = QStringLiteral("婧玥珺昇宸琛馥芳然睿");
    qint64 names = 0;
    QStringList misread;
    for (int lead = 0xB0; lead <= 0xF7; ++lead) {
        for (int trail = 0xA1; trail <= 0xFE; ++trail) {
            const char pair[2] = {char(lead), char(trail)};
            const QString surname = qf::AnsiCodec::decode(pair, 2);
            if (surname.size() != 1 || surname.at(0) == QChar::ReplacementCharacter)
                continue;
            for (const QChar first : given) {
                for (const QChar second : given) {
                    const QString name = surname + first + second;
                    ++names;
                    for (const auto& [encoding, bytes] :
                         {std::pair{TextEncoding::Gbk, qf::AnsiCodec::encode(name)},
                          std::pair{TextEncoding::Utf8, name.toUtf8()}}) {
                        const qf::TextEncodingDecision decision
                            = qf::DecideTextEncoding("6222020200000000001|" + bytes + "|3000.00\r\n");
                        if (!decision.Decided() || decision.encoding != encoding)
                            misread << qf::TextEncodingName(encoding) + QLatin1Char(' ') + name;
                    }
                }
            }
        }
    }
    EXPECT_EQ(names, 6763 * given.size() * given.size());
    EXPECT_EQ(misread, QStringList());
}

// What else a payroll or agreement line holds: companies, addresses and
// purposes, one to a file and all in one file, in GBK and in UTF-8.
TEST(TextEncoding, CompaniesAddressesAndPurposesReadAsWritten)
{
    const QStringList texts{
        QStringLiteral("北京市朝阳区建国路88号SOHO现代城A座1201室"),
        QStringLiteral("上海浦东发展银行股份有限公司"),
        QStringLiteral("深圳市腾达科技有限公司（南山分公司）"),
        QStringLiteral("杭州市西湖区文三路478号华星时代广场B座"),
        QStringLiteral("代发十二月工资"),
        QStringLiteral("差旅费报销，含住宿费"),
        QStringLiteral("2024年度奖金"),
        QStringLiteral("ＡＢＣ国际贸易有限公司"),
        QStringLiteral("阿依古丽·买买提"),
        QStringLiteral("郑馥芳"),
    };
    QByteArray gbkFile, utf8File;
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        const QByteArray gbk = "6222020200000000001|" + qf::AnsiCodec::encode(text) + "|100.00\r\n";
        const QByteArray utf8 = "6222020200000000001|" + text.toUtf8() + "|100.00\n";
        EXPECT_TRUE(qf::DecideTextEncoding(gbk).Decided());
        EXPECT_EQ(qf::DecideTextEncoding(gbk).encoding, TextEncoding::Gbk);
        EXPECT_TRUE(qf::DecideTextEncoding(utf8).Decided());
        EXPECT_EQ(qf::DecideTextEncoding(utf8).encoding, TextEncoding::Utf8);
        gbkFile += gbk;
        utf8File += utf8;
    }
    EXPECT_EQ(qf::DecideTextEncoding(gbkFile).encoding, TextEncoding::Gbk);
    EXPECT_EQ(qf::DecideTextEncoding(utf8File).encoding, TextEncoding::Utf8);
    EXPECT_TRUE(qf::DecideTextEncoding(gbkFile).Decided() && qf::DecideTextEncoding(utf8File).Decided());
}

// A line in doubt is shown both ways, so the clerk sees what each would
// take; no line of the file is read then, unless an encoding is chosen,
// which holds for the file from that line.
TEST(TextEncoding, TheLineInDoubtIsGivenInBothReadingsAndTheChoiceHolds)
{
    const QByteArray bytes = "|a|\r\n|" + QStringLiteral("Müller").toUtf8() + "|\r\n|b|\r\n";
    const qf::TextEncodingDecision decision = qf::DecideTextEncoding(bytes);
    EXPECT_EQ(decision.asUtf8, QStringLiteral("|Müller|"));
    EXPECT_EQ(decision.asGbk, QStringLiteral("|M眉ller|"));
    const struct {
        std::optional<TextEncoding> chosen;
        QStringList read;
    } cases[] = {
        {std::nullopt, {}},
        {TextEncoding::Utf8, {QStringLiteral("|a|"), QStringLiteral("|Müller|"), QStringLiteral("|b|")}},
        {TextEncoding::Gbk, {QStringLiteral("|a|"), QStringLiteral("|M眉ller|"), QStringLiteral("|b|")}},
    };
    for (const auto& c : cases) {
        qf::TextFileLines lines(bytes);
        QString text;
        EXPECT_EQ(lines.Next(text), Line::Undecided);
        EXPECT_EQ(lines.LineNumber(), 2);
        EXPECT_EQ(lines.Decision().line, 2);
        QStringList read;
        if (c.chosen)
            lines.Choose(*c.chosen);
        while (lines.Next(text) == Line::Text)
            read << text;
        EXPECT_EQ(read, c.read);
        EXPECT_EQ(lines.LineNumber(), c.chosen ? 3 : 2);
        EXPECT_EQ(lines.Decision().Decided(), bool(c.chosen));
    }
}

// The decision holds for every line, not only the part it was made on: a
// line of the other kind far into a file leaves it undecided there, naming
// the line, before it is taken; one of the same kind is read on.
TEST(TextEncoding, ALineFarIntoAFileThatContradictsItIsNamed)
{
    const QByteArray gbkLine = "6222020200000000001|" + qf::AnsiCodec::encode(QStringLiteral("张三丰")) + "|1000.00\r\n";
    const QByteArray utf8Line = "6222020200000000001|" + QStringLiteral("张三丰").toUtf8() + "|1000.00\r\n";
    const int before = int(2 * qf::TextFileLines::kDecideBytes / gbkLine.size());
    const struct {
        const char* name;
        QByteArray line, late;
        bool refused;
    } cases[] = {
        {"GBK, then a UTF-8 line", gbkLine, utf8Line, true},
        {"UTF-8, then a GBK line", utf8Line, gbkLine, true},
        {"GBK, then a GBK name that is well-formed UTF-8", gbkLine,
         "6222020200000000001|" + qf::AnsiCodec::encode(QStringLiteral("谢小梅")) + "|1000.00\r\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes;
        for (int i = 0; i < before; ++i)
            bytes += c.line;
        bytes += c.late + c.line;
        QBuffer device(&bytes);
        device.open(QIODevice::ReadOnly);
        qf::TextFileLines lines(device);
        QString text;
        Line next;
        int taken = 0;
        while ((next = lines.Next(text, 1023)) == Line::Text)
            ++taken;
        if (c.refused) {
            EXPECT_EQ(next, Line::Undecided);
            EXPECT_EQ(taken, before);
            EXPECT_EQ(lines.LineNumber(), before + 1);
            EXPECT_EQ(lines.Decision().doubt, qf::TextEncodingDecision::Doubt::Mixed);
            EXPECT_EQ(lines.Decision().line, before + 1);
            EXPECT_EQ(lines.Next(text), Line::End);
        } else {
            EXPECT_EQ(next, Line::End);
            EXPECT_EQ(taken, before + 2);
        }
    }
}

// Names outside GB2312 (赵彧) in UTF-8, one record to a file: read as
// written, the clerk asked about few; in GBK never asked.
TEST(TextEncoding, NamesOutsideGb2312AreReadAsWrittenAndRarelyAsked)
{
    const QString given = QStringLiteral("彧姮婳渼翾玥堃镕");
    int files = 0, asked = 0;
    QStringList misread;
    for (int lead = 0xB0; lead <= 0xD7; lead += 3) {
        for (int trail = 0xA1; trail <= 0xFE; ++trail) {
            const char pair[2] = {char(lead), char(trail)};
            const QString surname = qf::AnsiCodec::decode(pair, 2);
            if (surname.size() != 1 || surname.at(0) == QChar::ReplacementCharacter)
                continue;
            for (const QChar g : given) {
                const QString name = surname + g;
                for (const auto& [encoding, bytes] : {std::pair{TextEncoding::Gbk, qf::AnsiCodec::encode(name)},
                                                      std::pair{TextEncoding::Utf8, name.toUtf8()}}) {
                    const qf::TextEncodingDecision decision
                        = qf::DecideTextEncoding("6222020200000000001|" + bytes + "|3000.00\r\n");
                    if (decision.doubt == qf::TextEncodingDecision::Doubt::CannotTell && encoding == TextEncoding::Utf8)
                        ++asked;
                    else if (!decision.Decided() || decision.encoding != encoding)
                        misread << qf::TextEncodingName(encoding) + QLatin1Char(' ') + name;
                }
                ++files;
            }
        }
    }
    EXPECT_EQ(misread, QStringList());
    EXPECT_LE(asked * 20, files);
}

// Each line in the file's encoding: its text, its GBK bytes and its line
// end; the marks belong to no line. A line that is not well-formed, holds
// what GBK cannot write or is too long is told as such; the lines after it
// are read on.
TEST(TextEncoding, LinesAreReadInTheFilesEncodingAndBadOnesTold)
{
    struct Read {
        Line line;
        QString text = {};
        QByteArray gbk = {};
        QByteArray ending = {};
        bool operator==(const Read&) const = default;
    };
    const struct {
        const char* name;
        QByteArray bytes;
        QList<Read> lines;
    } cases[] = {
        {"GBK, a bare LF, a CR inside, a CR at the end", "|\xD5\xC5\xC8\xFD|\r\n\na\rb\r",
         {{Line::Text, QStringLiteral("|张三|"), "|\xD5\xC5\xC8\xFD|", "\r\n"},
          {Line::Text, QString(), QByteArray(), "\n"},
          {Line::Text, QStringLiteral("a\rb"), "a\rb"}}},
        {"UTF-8 with its mark", "\xEF\xBB\xBF|\xE5\xBC\xA0\xE4\xB8\x89|\r\n|\xE7\x8E\x8B\xE4\xB6\xAE|\n|\xD5\xC5|\r\n",
         {{Line::Text, QStringLiteral("|张三|"), "|\xD5\xC5\xC8\xFD|", "\r\n"},
          {Line::Unwritable, QStringLiteral("|王䶮|")},
          {Line::NotWellFormed}}},
        {"UTF-8 whose last character is cut", "|\xE5\xBC\xA0|\n|\xE5\xBC",
         {{Line::Text, QStringLiteral("|张|"), "|\xD5\xC5|", "\n"}, {Line::NotWellFormed}}},
        {"UTF-16 LE", Utf16(QStringLiteral("|张三|\r\n|b\u30FB|"), true),
         {{Line::Text, QStringLiteral("|张三|"), "|\xD5\xC5\xC8\xFD|", "\r\n"},
          {Line::Unwritable, QStringLiteral("|b\u30FB|")}}},
        {"UTF-16 BE", Utf16(QStringLiteral("|张三|\n"), false),
         {{Line::Text, QStringLiteral("|张三|"), "|\xD5\xC5\xC8\xFD|", "\n"}}},
        {"UTF-16 cut inside a code unit", Utf16(QStringLiteral("|a|\n|b"), true).chopped(1),
         {{Line::Text, QStringLiteral("|a|"), "|a|", "\n"}, {Line::NotWellFormed}}},
        {"a line over the limit", QByteArray(11, 'x') + "\r\n" + QByteArray(10, 'y'),
         {{Line::TooLong}, {Line::Text, QString(10, QLatin1Char('y')), QByteArray(10, 'y')}}},
        {"a UTF-8 line over the limit in GBK", QStringLiteral("|张三张三张|\n|张三张三|\n").toUtf8(),
         {{Line::TooLong}, {Line::Text, QStringLiteral("|张三张三|"), "|\xD5\xC5\xC8\xFD\xD5\xC5\xC8\xFD|", "\n"}}},
        {"a line far over the limit", QByteArray(3 << 20, 'x') + "\n|\xD5\xC5|",
         {{Line::TooLong}, {Line::Text, QStringLiteral("|张|"), "|\xD5\xC5|"}}},
    };
    for (const auto& c : cases) {
        // Held whole, and read from a device as a stream.
        for (const bool stream : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (stream ? ", streamed" : ""));
            QByteArray bytes = c.bytes;
            QBuffer device(&bytes);
            device.open(QIODevice::ReadOnly);
            std::optional<qf::TextFileLines> held;
            if (stream)
                held.emplace(device);
            else
                held.emplace(c.bytes);
            qf::TextFileLines& lines = *held;
            QList<Read> read;
            QString text;
            for (Line line; (line = lines.Next(text, 10)) != Line::End;) {
                Read r{line};
                if (line == Line::Text || line == Line::Unwritable)
                    r.text = text;
                if (line == Line::Text) {
                    r.gbk = lines.Gbk();
                    r.ending = lines.Ending().toByteArray();
                }
                read << r;
                EXPECT_EQ(lines.LineNumber(), read.size());
            }
            ASSERT_EQ(read.size(), c.lines.size());
            for (qsizetype i = 0; i < read.size(); ++i) {
                EXPECT_TRUE(read.at(i) == c.lines.at(i)) << "line " << i + 1 << ": " << int(read.at(i).line) << " "
                                                         << read.at(i).text.toStdString();
            }
            EXPECT_EQ(lines.Position(), c.bytes.size());
        }
    }
}

// A file is read as a stream: what is read ahead of the lines taken stays
// within the part the encoding is decided on, whatever the file's size.
TEST(TextEncoding, AStreamIsReadNoFurtherThanTheLinesTakenNeed)
{
    QByteArray bytes;
    while (bytes.size() < 20 * qf::TextFileLines::kDecideBytes)
        bytes += QStringLiteral("|6222020200000000001|张三丰|1000.00|\r\n").toUtf8();
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    qf::TextFileLines lines(device);
    QString text;
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(lines.Next(text, 1023), Line::Text);
    EXPECT_EQ(lines.Encoding(), TextEncoding::Utf8);
    EXPECT_EQ(text, QStringLiteral("|6222020200000000001|张三丰|1000.00|"));
    EXPECT_LE(device.pos(), 3 * qf::TextFileLines::kDecideBytes);
}

// A read that fails is told as such wherever it falls: never as the end of
// the file, nor as a line cut short or a line not well-formed.
TEST(TextEncoding, AReadThatFailsIsNeverALineOrTheEnd)
{
    const QByteArray line = QStringLiteral("|6222020200000000001|张三|1000.00|\r\n").toUtf8();
    QByteArray large;
    while (large.size() < 3 * qf::TextFileLines::kDecideBytes)
        large += line;
    const struct {
        const char* name;
        QByteArray bytes;
        qint64 failAt;
    } cases[] = {
        {"at a line end", line + line + line, 2 * line.size()},
        {"inside a character", line + line + line, line.size() + 23},
        {"at the first byte", line, 0},
        {"far into a large file, inside a line", large, 2 * qf::TextFileLines::kDecideBytes + 7},
    };
    qf::test::TempAppDirectory dir;
    const QString path = dir.filePath(QStringLiteral("failing.txt"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        qf::test::WriteBytes(path, c.bytes);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        qf::test::FailingReads failing(path, c.failAt);
        qf::TextFileLines lines(file);
        QString text;
        Line next;
        int taken = 0;
        while ((next = lines.Next(text, 1023)) == Line::Text) {
            ++taken;
            ASSERT_EQ(text + QStringLiteral("\r\n"), QString::fromUtf8(line)) << "line " << taken;
        }
        EXPECT_EQ(next, Line::ReadFailed);
        EXPECT_EQ(lines.ReadError(), EIO);
        EXPECT_LE(taken * line.size(), c.failAt);
    }
}

// An encoding given is held to: bytes that would pass for UTF-8 are not
// guessed at.
TEST(TextEncoding, AnEncodingGivenIsNeverGuessed)
{
    qf::TextFileLines lines("|\xE5\xBC\xA0\xE4\xB8\x89|\r\n", TextEncoding::Gbk);
    QString text;
    ASSERT_EQ(lines.Next(text), Line::Text);
    EXPECT_EQ(lines.Encoding(), TextEncoding::Gbk);
    EXPECT_EQ(lines.Gbk(), QByteArray("|\xE5\xBC\xA0\xE4\xB8\x89|"));
}
