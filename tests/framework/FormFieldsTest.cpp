// A form described once: what a record keeps of a field (Stored) is the same
// whether the text came from the form or from a file, and one field of a
// record goes into the form alone.
#include "framework/FormFields.h"

#include "framework/TextChecks.h"

#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

using Kind = qf::FormFields::Kind;

struct Form {
    QString account, name, remark;
    QLineEdit accountEdit, nameEdit;
    qf::FormFields fields;

    Form()
    {
        fields.Text(0, &account, &accountEdit, Kind::Digits)
            .Text(1, &name, &nameEdit)
            .Stored(&qf::TrimSpaces)
            .Text(3, &remark, nullptr);
    }
};

TEST(FormFields, AStoredFieldIsKeptAlikeFromTheFormAndFromAFile)
{
    Form form;
    form.account = QStringLiteral(" 007 ");
    form.name = QStringLiteral("  两头有空格  ");
    form.remark = QStringLiteral("  '备注 ");
    QList<QString> record(4);
    form.fields.ToRecord(record);
    // Only the field described as stored changes; the others go as typed.
    EXPECT_EQ(record, (QList<QString>{QStringLiteral(" 007 "), QStringLiteral("两头有空格"), QString(),
                                      QStringLiteral("  '备注 ")}));

    QList<QString> fromFile{QStringLiteral(" 007 "), QStringLiteral("  两头有空格  "), QStringLiteral("x"),
                            QStringLiteral("  '备注 ")};
    form.fields.Normalise(fromFile);
    const QList<QString> kept{QStringLiteral(" 007 "), QStringLiteral("两头有空格"), QStringLiteral("x"),
                              QStringLiteral("  '备注 ")};
    EXPECT_EQ(fromFile, kept);
    EXPECT_EQ(form.fields.StoredText(1, QStringLiteral(" a ")), QStringLiteral("a"));
    EXPECT_EQ(form.fields.StoredText(3, QStringLiteral(" a ")), QStringLiteral(" a "));
}

TEST(FormFields, SetWritesOneFieldAsItIsAndLeavesTheOthers)
{
    Form form;
    form.fields.FromRecord({QStringLiteral("1"), QStringLiteral("甲"), QString(), QStringLiteral("r")});
    form.fields.Set(1, QStringLiteral(" 乙 "));
    form.fields.Set(2, QStringLiteral("no field"));
    EXPECT_EQ(form.account, QStringLiteral("1"));
    EXPECT_EQ(form.name, QStringLiteral(" 乙 "));
    EXPECT_EQ(form.remark, QStringLiteral("r"));
    EXPECT_EQ(form.fields.Control(1), &form.nameEdit);
    EXPECT_EQ(form.fields.Control(2), nullptr);
}

} // namespace
