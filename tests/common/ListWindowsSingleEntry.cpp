// The single-entry payment pages: every page of the kind, worked through
// its buttons. Their records are made from the page's own table, so each
// page gets lines its checks take.
#include "common/ListWindowCatalogue.h"

#include "common/PageTestSupport.h"
#include "framework/CListControl.h"
#include "payment_pages/CInsidePaymentDlg.h"
#include "payment_pages/CNormalPageDlg.h"
#include "payment_pages/COutsideCollectionDlg.h"
#include "payment_pages/CPayrollCreditDlg.h"
#include "payment_pages/CQuickPageDlg.h"
#include "payment_pages/CSingleEntryPage.h"
#include "payment_pages/CUrgentPageDlg.h"
#include "platform/AnsiCodec.h"
#include "platform/ScriptedPrompt.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

namespace qf::test {

namespace {

using K = ListWindow::FieldKind;
using FileFieldList = QList<ListWindow::FileField>;

// Every checked text is trimmed of its spaces before it is taken.
const QPair<QString, QString> kSpacesTrimmed{QStringLiteral("  两头有空格  "), QStringLiteral("两头有空格")};
const QString kSpaced = kSpacesTrimmed.first;
const QStringList kAccounts{QStringLiteral("0000000001"), QStringLiteral("6222020200112233445")};

ListWindow::FileField Account(int index)
{
    return {"账号", index, K::Digits, 0, kAccounts};
}
// A text the page checks: its spaces go.
ListWindow::FileField Checked(const char* name, int index, int maxBytes = 0)
{
    return {name, index, K::Text, maxBytes, {}, {kSpacesTrimmed}};
}
ListWindow::FileField Plain(const char* name, int index, int maxBytes = 0)
{
    return {name, index, K::Text, maxBytes};
}
// A limit in characters, as a text of Chinese characters fills it.
constexpr int Chars(int limit) { return 2 * limit; }
// 附言 of at most `limit` characters: the trimmed spaced text is longer than 4.
ListWindow::FileField Remark(int index, int limit)
{
    ListWindow::FileField f = Checked("附言", index, Chars(limit));
    if (limit < 5)
        f.refused = {kSpaced};
    return f;
}
ListWindow::FileField Amount(int index) { return {"金额", index, K::Amount}; }
ListWindow::FileField Purpose(int index, int maxBytes = 0)
{
    ListWindow::FileField f = Plain("用途", index, maxBytes);
    f.values = {QStringLiteral("货款"), QStringLiteral("差旅费")};
    return f;
}
ListWindow::FileField Code(int index) { return Checked("信息代码", index); }

// The large/small-value and real-time pages: account, name, bank number,
// bank name, amount, purpose, remark.
FileFieldList PaymentFields(int remarkLimit, int bankNameLimit)
{
    return {Account(1), Checked("收款账户名称", 2), Checked("收款银行行号", 3),
            Plain("收款银行名称", 4, bankNameLimit), Amount(5), Purpose(6), Remark(7, remarkLimit)};
}
FileFieldList QuickFields() { return PaymentFields(4, 0); }
FileFieldList UrgentFields() { return PaymentFields(10, Chars(127)); }
FileFieldList NormalFields()
{
    return {Account(1),
            Checked("收款账户名称", 2, Chars(63)),
            Checked("交换所号", 3),
            Plain("交换所名称", 4),
            Checked("银行行号", 5),
            Plain("银行名称", 6),
            Amount(7),
            Purpose(8, Chars(63)),
            Remark(9, 4)};
}
FileFieldList CollectionFields()
{
    return {Account(1),        Checked("付款账户名称", 2), Plain("付款银行行号", 3), Plain("付款银行名称", 4),
            Plain("协议号", 5), Amount(6),                 Purpose(7),                 Remark(8, 4)};
}
FileFieldList InsidePaymentFields()
{
    return {Account(1),
            Plain("虚拟账号", 2, Chars(30)),
            Checked("收款账户名称", 3, Chars(63)),
            Plain("虚拟账户名称", 4, Chars(30)),
            Amount(5),
            Purpose(6, Chars(63)),
            Remark(7, 4)};
}
FileFieldList InsideCollectionFields()
{
    return {Account(1), Checked("付款账户名称", 2, Chars(63)), Amount(3), Purpose(4, Chars(63)), Remark(5, 4)};
}
FileFieldList PayrollFields()
{
    // 附言 holds four GBK bytes in its edit and four characters in its check.
    ListWindow::FileField remark = Checked("附言", 8, 4);
    remark.refused = {kSpaced};
    return {Checked("签约专号", 1),
            {"证件类型", 2, K::Choice, 0, {QStringLiteral("00"), QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03")}},
            Checked("证件号码", 3),
            Account(4),
            Checked("收款账户名称", 5),
            Amount(6),
            {"用途", 7, K::Choice, 0, {QStringLiteral("工资"), QStringLiteral("货款")}},
            remark};
}
// An agency twin's fields: its base page's and the information code.
FileFieldList With(FileFieldList fields, const ListWindow::FileField& code)
{
    fields << code;
    return fields;
}

class SingleEntryWindow : public ListWindow {
public:
    SingleEntryWindow(std::unique_ptr<CSingleEntryPage> page, FileFieldList fields, bool ownLines)
        : m_page(std::move(page)), m_fields(std::move(fields)), m_ownLines(ownLines)
    {
        ShowPage(m_page.get());
    }

    CBaseDialog* Page() override { return m_page.get(); }

    QByteArray WholeSource() override
    {
        QByteArray bytes;
        for (int r = 1; r <= 3; ++r)
            bytes += Line(r, false) + "\r\n";
        return bytes;
    }
    QByteArray RefusedLine() override { return Line(4, true); }
    void Open(const QString& path) override
    {
        if (auto* scripted = dynamic_cast<ScriptedPrompt*>(&Prompt::instance()))
            scripted->pushFile(path);
        Button(1131)->click();
    }

    CListControl* List() override { return m_page->CurrentList(); }
    void PressAdd() override { Button(1125)->click(); }
    void PressModify() override { Button(1127)->click(); }
    void PressOk() override { Button(1126)->click(); }
    void PressCancel() override { Button(1128)->click(); }
    void ChangeField() override
    {
        // The 名称 search column is a name every page requires.
        const int column = Table().searchColumns.value(1);
        for (const EntryField& field : Table().fields) {
            if (field.column != column)
                continue;
            QWidget* control = Field(field.id);
            if (auto* box = qobject_cast<QComboBox*>(control))
                box->setEditText(QStringLiteral("Changed"));
            else if (auto* edit = qobject_cast<QLineEdit*>(control))
                edit->setText(QStringLiteral("Changed"));
        }
    }
    void PressDelete() override { Button(1129)->click(); }

    bool SearchOne() override
    {
        const int column = Table().searchColumns.value(0);
        Control<QRadioButton>(1116)->click();
        Control<QRadioButton>(1123)->click();
        Control<QLineEdit>(1119)->setText(Value(1, column));
        Button(1137)->click();
        return true;
    }
    // The page never asks before it is left; it keeps its rows.
    bool LeaveQuestionSaves() override { return false; }
    QList<SaveDialog> SaveDialogs() override
    {
        return {{Button(1132), QStringLiteral(".txt")}, {Button(1134), QStringLiteral(".xlsx")}};
    }
    QList<FileField> FileFields() override { return m_fields; }
    // The payroll-credit page writes its lines without the leading '|', a
    // form its import reads too.
    QByteArray LineWith(int index, const QString& value, int number) override
    {
        const QByteArray line = ListWindow::LineWith(index, value, number);
        return m_ownLines ? line.mid(1) : line;
    }
    bool OpenWorkbook(const QString& path) override
    {
        if (auto* scripted = dynamic_cast<ScriptedPrompt*>(&Prompt::instance()))
            scripted->pushFile(path);
        Button(1133)->click();
        return true;
    }

private:
    const SingleEntryTable& Table() const { return m_page->Table(); }

    // The page's own number of a control every single-entry page has.
    int Id(int engineId) const { return Table().controlIds.value(engineId, engineId); }
    template <typename T>
    T* Control(int engineId) const
    {
        return m_page->findChild<T*>(QString::number(Id(engineId)));
    }
    QAbstractButton* Button(int engineId) const { return Control<QAbstractButton>(engineId); }
    QWidget* Field(int id) const
    {
        for (QWidget* w : m_page->findChildren<QWidget*>(QString::number(id)))
            if (qobject_cast<QComboBox*>(w) || qobject_cast<QLineEdit*>(w))
                return w;
        return nullptr;
    }

    // A value of record `record` that the page's checks take in `column`.
    QString Value(int record, int column) const
    {
        if (column == Table().amountColumn)
            return QStringLiteral("%1.50").arg(record * 10);
        for (const EntryField& field : Table().fields) {
            if (field.column == column && !field.choices.isEmpty()) {
                const qf::FieldTable& list = Table().listFields;
                return list.Columns().at(list.ColumnOf(column) - 1).codec.Write(field.choices.value(0));
            }
        }
        if (Table().DigitColumns().contains(column))
            return QStringLiteral("62220000%1%2").arg(record).arg(column, 2, 10, QLatin1Char('0'));
        return QStringLiteral("R%1%2").arg(record).arg(column);
    }
    // A line of the page's text file; refused: its amount is no amount.
    QByteArray Line(int record, bool refused) const
    {
        QString line = QStringLiteral("|");
        for (int c = 1; c < Table().Headers().size(); ++c)
            line += (refused && c == Table().amountColumn ? QStringLiteral("x") : Value(record, c)) + QLatin1Char('|');
        return AnsiCodec::encode(line);
    }

    std::unique_ptr<CSingleEntryPage> m_page;
    FileFieldList m_fields;
    bool m_ownLines;
};

template <typename Page>
ListWindowEntry Entry(const char* name, FileFieldList (*fields)(), bool ownLines = false)
{
    return {name, [fields, ownLines] {
                return std::make_unique<SingleEntryWindow>(std::make_unique<Page>(), fields(), ownLines);
            }};
}

} // namespace

void AddSingleEntryListWindows(std::vector<ListWindowEntry>& windows)
{
    windows.push_back(Entry<CQuickPageDlg>("CQuickPageDlg", QuickFields));
    windows.push_back(Entry<CQuickProxyPageDlg>("CQuickProxyPageDlg", [] { return With(QuickFields(), Code(8)); }));
    windows.push_back(Entry<CUrgentPageDlg>("CUrgentPageDlg", UrgentFields));
    windows.push_back(Entry<CUrgentProxyPageDlg>("CUrgentProxyPageDlg", [] { return With(UrgentFields(), Code(8)); }));
    windows.push_back(Entry<CNormalPageDlg>("CNormalPageDlg", NormalFields));
    windows.push_back(Entry<CNormalProxyPageDlg>("CNormalProxyPageDlg", [] { return With(NormalFields(), Code(10)); }));
    windows.push_back(Entry<COutsideCollectionDlg>("COutsideCollectionDlg", CollectionFields));
    windows.push_back(Entry<CInsidePaymentDlg>("CInsidePaymentDlg", InsidePaymentFields));
    windows.push_back(
        Entry<CInsideProxyPaymentDlg>("CInsideProxyPaymentDlg", [] { return With(InsidePaymentFields(), Code(8)); }));
    windows.push_back(Entry<CInsideCollectionDlg>("CInsideCollectionDlg", InsideCollectionFields));
    windows.push_back(Entry<CPayrollCreditDlg>("CPayrollCreditDlg", PayrollFields, true));
}

} // namespace qf::test
