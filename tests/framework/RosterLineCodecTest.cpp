// The one reader of roster lines: fields, '|' counts and the line written.
#include "framework/RosterLineCodec.h"

#include <gtest/gtest.h>

namespace {

using Fit = qf::RosterLineCodec::Fit;

// Read returns the Fit, and the expected fields are compared only for Ok cases; on a failed fit
// the field list's content is not checked.
TEST(RosterLineCodec, ReadsFieldsAndChecksEveryLinesPipes)
{
    struct Case {
        const char* name;
        qf::RosterLineCodec codec;
        QString line;
        Fit fit;
        QStringList fields;
    };
    // With the closing '|' required, four fields take five '|' when the line opens with one, or
    // four '|' when it does not.
    const qf::RosterLineCodec closing(4, {}, true);
    // Without the flag, "|1|a|b|c" with four '|' is accepted. Only three fields are closed,
    // though, so the fourth comes back empty, and three '|' are too few.
    const qf::RosterLineCodec open(4);
    // With eight '|', this codec gives eight fields, the last two empty; ten '|' are too many.
    const qf::RosterLineCodec payee(8, {9, 8});
    const QList<Case> cases{
        {"closing '|'", closing, "|1|a|b|c|", Fit::Ok, {"1", "a", "b", "c"}},
        {"no leading '|': fields from the first text", closing, "1|a|b|c|", Fit::Ok, {"1", "a", "b", "c"}},
        {"empty fields stay empty", closing, "|||||", Fit::Ok, {"", "", "", ""}},
        {"a '|' too many", closing, "|1|a|b|c|d|", Fit::TooMany, {}},
        {"a '|' inside a field is one too many", closing, "|1|a|b|b|c|", Fit::TooMany, {}},
        {"closing '|' missing where required", closing, "|1|a|b|c", Fit::TooFew, {}},
        {"closing '|' optional: the last field is lost", open, "|1|a|b|c", Fit::Ok, {"1", "a", "b", ""}},
        {"closing '|' optional, three '|'", open, "|1|a|b", Fit::TooFew, {}},
        {"payee: eight '|'", payee, "|1|a|b||1|0||", Fit::Ok, {"1", "a", "b", "", "1", "0", "", ""}},
        {"payee: ten '|'", payee, "|1|a|b||1|0|||x|", Fit::TooMany, {}},
        {"no '|' at all", closing, "text", Fit::TooFew, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList fields;
        EXPECT_EQ(c.codec.Read(c.line, &fields), c.fit);
        if (c.fit == Fit::Ok) {
            EXPECT_EQ(fields, c.fields);
        }
    }
}

TEST(RosterLineCodec, FieldsLineAndMessages)
{
    // Fields keeps only text closed by a '|': an unclosed tail is dropped, and a leading '|' opens
    // no empty field.
    EXPECT_EQ(qf::RosterLineCodec::Fields("|a|b|c|tail"), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(qf::RosterLineCodec::Fields("a|b|"), (QStringList{"a", "b"}));
    // Line writes every field between '|', empty ones included, with a '|' at both ends.
    EXPECT_EQ(qf::RosterLineCodec::Line({"a", "", "c"}), QStringLiteral("|a||c|"));

    const QString format = QStringLiteral("导入文件格式错误，导入失败！");
    EXPECT_EQ(qf::RosterLineCodec::FitMessage(Fit::Ok, 5, 6), QString());
    EXPECT_EQ(qf::RosterLineCodec::FitMessage(Fit::TooMany, 1, 2), format);
    EXPECT_EQ(qf::RosterLineCodec::FitMessage(Fit::TooFew, 4, 5), format);
    EXPECT_EQ(qf::RosterLineCodec::FitMessage(Fit::TooMany, 2, 4), QStringLiteral("第4行文件格式错误,导入失败!"));
}

} // namespace
