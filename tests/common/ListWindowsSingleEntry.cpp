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
#include <QTest>

namespace qf::test {

namespace {

using ValueList = QList<FieldValues>;

// Every checked text is trimmed of its spaces before it is taken.
const QPair<QString, QString> kSpacesTrimmed{QStringLiteral("  两头有空格  "), QStringLiteral("两头有空格")};
const QString kSpaced = kSpacesTrimmed.first;
const QStringList kAccounts{QStringLiteral("0000000001"), QStringLiteral("6222020200112233445")};

FieldValues Account(const char* heading)
{
    return {heading, kAccounts};
}
// A text the page checks: its spaces go.
FieldValues Checked(const char* heading, const QStringList& values = {})
{
    return {heading, values, {kSpacesTrimmed}};
}
// A box's text as long as the bank's file once cut it to comes back whole.
QString Longest(int chars)
{
    return QString(chars, QChar(0x6C49));
}
FieldValues Purpose(const QStringList& more = {})
{
    return {"用途", QStringList{QStringLiteral("货款"), QStringLiteral("差旅费")} + more};
}
const FieldValues kRemark = Checked("附言");

// The large/small-value and real-time pages: account, name, bank number,
// bank name, amount, purpose, remark.
ValueList QuickValues()
{
    return {Account("收款账号"), Checked("收款账户名称"), Checked("收款银行行号"), Purpose(), kRemark};
}
ValueList UrgentValues()
{
    return QuickValues() << FieldValues{"收款银行名称", {Longest(127)}};
}
ValueList NormalValues()
{
    return {Account("收款账号"),     Checked("收款账户名称", {Longest(63)}), Checked("交换所号"),
            Checked("交换所银行行号"), Purpose({Longest(63)}),              kRemark};
}
ValueList CollectionValues()
{
    return {Account("付款账号"), Checked("付款账户名称"), Purpose(), kRemark};
}
ValueList InsidePaymentValues()
{
    return {Account("收款账号"), Checked("收款账户名称", {Longest(63)}), Purpose({Longest(63)}), kRemark};
}
ValueList InsideCollectionValues()
{
    return {Account("付款账号"), Checked("付款账户名称", {Longest(63)}), Purpose({Longest(63)}), kRemark};
}
ValueList PayrollValues()
{
    return {Checked("签约专号"),
            {"证件类型", {QStringLiteral("00"), QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03")}},
            Checked("证件号码"),
            Account("收款账号"),
            Checked("收款账户名称"),
            {"用途", {QStringLiteral("工资"), QStringLiteral("货款")}},
            kRemark};
}
// An agency twin's values: its base page's and the information code's.
ValueList WithCode(ValueList values)
{
    return values << Checked("信息代码");
}

class SingleEntryWindow : public ListWindow {
public:
    SingleEntryWindow(std::unique_ptr<CSingleEntryPage> page, ValueList values, bool ownLines)
        : m_page(std::move(page)), m_values(std::move(values)), m_ownLines(ownLines)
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
    QAbstractButton* ModifyButton() override { return Button(1127); }
    void PressOk() override { Button(1126)->click(); }
    QAbstractButton* OkButton() override { return Button(1126); }
    void PressCancel() override { Button(1128)->click(); }
    void ChangeField() override
    {
        // The 名称 search field is a name every page requires.
        QWidget* control = Field(Table().ControlOf(Table().searchName));
        if (auto* box = qobject_cast<QComboBox*>(control))
            box->setEditText(QStringLiteral("Changed"));
        else if (auto* edit = qobject_cast<QLineEdit*>(control))
            edit->setText(QStringLiteral("Changed"));
    }
    void PressDelete() override { Button(1129)->click(); }

    bool SearchFirst() override
    {
        Control<QRadioButton>(1116)->click();
        Control<QRadioButton>(1123)->click();
        Control<QLineEdit>(1119)->setText(Value(1, Table().searchAccount));
        QTest::mouseClick(Button(1137), Qt::LeftButton);
        return true;
    }
    // The page never asks before it is left; it keeps its rows.
    bool LeaveQuestionSaves() override { return false; }
    bool ExportsFoundRows() override { return true; }
    bool ReturnFromSearch() override
    {
        QTest::mouseClick(Button(1138), Qt::LeftButton);
        return true;
    }
    QList<SaveDialog> SaveDialogs() override
    {
        return {{Button(1132), QStringLiteral(".txt")}, {Button(1134), QStringLiteral(".xlsx")}};
    }
    QList<FileField> FileFields() override
    {
        QList<FileField> fields = AfterLeadingBar(FileFieldsOf(Table().listFields, m_values));
        // A checked text is trimmed, then held to its limit: the spaced
        // value is refused where what is left is still too long.
        for (FileField& f : fields) {
            if (f.maxBytes > 0 && f.normalised.contains(kSpacesTrimmed)
                && 2 * kSpacesTrimmed.second.size() > f.maxBytes)
                f.refused << kSpaced;
        }
        return fields;
    }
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
    int Id(int engineId) const { return Table().ids.Of(engineId); }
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

    // A value of record `record` that the page's checks take in field `field`.
    QString Value(int record, int field) const
    {
        if (field == Table().amountField)
            return QStringLiteral("%1.50").arg(record * 10);
        const qf::FieldColumn& column = Table().listFields.ColumnShowing(field);
        if (const QStringList choices = column.codec.ShownTexts(); !choices.isEmpty())
            return column.codec.Write(choices.value(0));
        if (column.cell == qf::SheetColumn::Digits)
            return QStringLiteral("62220000%1%2").arg(record).arg(field, 2, 10, QLatin1Char('0'));
        return QStringLiteral("R%1%2").arg(record).arg(field);
    }
    // A line of the page's text file; refused: its amount is no amount.
    QByteArray Line(int record, bool refused) const
    {
        QString line = QStringLiteral("|");
        for (const qf::FieldColumn& column : Table().listFields.Columns()) {
            const bool amount = column.field == Table().amountField;
            line += (refused && amount ? QStringLiteral("x") : Value(record, column.field)) + QLatin1Char('|');
        }
        return AnsiCodec::encode(line);
    }

    std::unique_ptr<CSingleEntryPage> m_page;
    ValueList m_values;
    bool m_ownLines;
};

template <typename Page>
ListWindowEntry Entry(const char* name, ValueList (*values)(), bool ownLines = false)
{
    return {name, [values, ownLines] {
                return std::make_unique<SingleEntryWindow>(std::make_unique<Page>(), values(), ownLines);
            }};
}

} // namespace

void AddSingleEntryListWindows(std::vector<ListWindowEntry>& windows)
{
    windows.push_back(Entry<CQuickPageDlg>("CQuickPageDlg", QuickValues));
    windows.push_back(Entry<CQuickProxyPageDlg>("CQuickProxyPageDlg", [] { return WithCode(QuickValues()); }));
    windows.push_back(Entry<CUrgentPageDlg>("CUrgentPageDlg", UrgentValues));
    windows.push_back(Entry<CUrgentProxyPageDlg>("CUrgentProxyPageDlg", [] { return WithCode(UrgentValues()); }));
    windows.push_back(Entry<CNormalPageDlg>("CNormalPageDlg", NormalValues));
    windows.push_back(Entry<CNormalProxyPageDlg>("CNormalProxyPageDlg", [] { return WithCode(NormalValues()); }));
    windows.push_back(Entry<COutsideCollectionDlg>("COutsideCollectionDlg", CollectionValues));
    windows.push_back(Entry<CInsidePaymentDlg>("CInsidePaymentDlg", InsidePaymentValues));
    windows.push_back(
        Entry<CInsideProxyPaymentDlg>("CInsideProxyPaymentDlg", [] { return WithCode(InsidePaymentValues()); }));
    windows.push_back(Entry<CInsideCollectionDlg>("CInsideCollectionDlg", InsideCollectionValues));
    windows.push_back(Entry<CPayrollCreditDlg>("CPayrollCreditDlg", PayrollValues, true));
}

} // namespace qf::test
