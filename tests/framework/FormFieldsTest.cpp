// A form described once: what a record keeps of a field (Stored) is the same
// whether the text came from the form or from a file, and one field of a
// record goes into the form alone.
#include "framework/FormFields.h"

#include "framework/FieldTable.h"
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
        fields.Text(0, &account, &accountEdit)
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

TEST(FormFields, TooLongNamesTheFirstFieldPastItsLimitAndFocusOnMovesTheFocus)
{
    QLineEdit account, name, payee, payeeAccount, bank;
    QLineEdit chooser;
    qf::FormFields fields;
    const auto column = [](int field, Kind kind, int limit) {
        return qf::FieldColumn(QStringLiteral("字段"), 100, field).Entry(0, kind, limit);
    };
    fields.Shown(0, &account)
        .Limit(3)
        .Shown(1, &name)
        // Fields of a field table: a limit in bytes is the record check's,
        // save for digits, which count alike either way.
        .Shown(column(3, Kind::Text, 4).LimitInBytes(), &payee)
        .Shown(column(4, Kind::Digits, 4).LimitInBytes(), &payeeAccount)
        .Shown(column(2, Kind::Text, 2), &bank)
        .FocusOn(&chooser);
    struct Case {
        QString account, payeeAccount, bank;
        int tooLong; // -1: none
    };
    const Case cases[] = {
        {QStringLiteral("123"), QStringLiteral("1234"), QStringLiteral("ab"), -1},
        {QStringLiteral("1234"), QStringLiteral("1234"), QStringLiteral("abc"), 0},
        {QStringLiteral("123"), QStringLiteral("12345"), QStringLiteral("abc"), 4},
        {QStringLiteral("123"), QStringLiteral("1234"), QStringLiteral("甲乙丙"), 2},
    };
    for (const Case& c : cases) {
        account.setText(c.account);
        name.setText(QString(40, QLatin1Char('x'))); // no limit
        payee.setText(QString(5, QChar(0x5F20)));    // five characters, ten bytes
        payeeAccount.setText(c.payeeAccount);
        bank.setText(c.bank);
        const qf::FormFields::Field* f = fields.FirstTooLong();
        EXPECT_EQ(f ? f->field : -1, c.tooLong) << c.account.toStdString();
    }
    EXPECT_EQ(fields.Control(2), &chooser);
    QList<QString> record(5);
    fields.ToRecord(record);
    EXPECT_EQ(record.at(2), QStringLiteral("甲乙丙")) << "the text still comes from the control that shows it";
}

} // namespace
