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

class SingleEntryWindow : public ListWindow {
public:
    explicit SingleEntryWindow(std::unique_ptr<CSingleEntryPage> page) : m_page(std::move(page))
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
            if (field.column == column && !field.choices.isEmpty())
                return field.choiceCodes.value(0, field.choices.value(0));
        }
        if (Table().digitColumns.contains(column))
            return QStringLiteral("62220000%1%2").arg(record).arg(column, 2, 10, QLatin1Char('0'));
        return QStringLiteral("R%1%2").arg(record).arg(column);
    }
    // A line of the page's text file; refused: its amount is no amount.
    QByteArray Line(int record, bool refused) const
    {
        QString line = QStringLiteral("|");
        for (int c = 1; c < Table().headers.size(); ++c)
            line += (refused && c == Table().amountColumn ? QStringLiteral("x") : Value(record, c)) + QLatin1Char('|');
        return AnsiCodec::encode(line);
    }

    std::unique_ptr<CSingleEntryPage> m_page;
};

template <typename Page>
ListWindowEntry Entry(const char* name)
{
    return {name, [] { return std::make_unique<SingleEntryWindow>(std::make_unique<Page>()); }};
}

} // namespace

void AddSingleEntryListWindows(std::vector<ListWindowEntry>& windows)
{
    windows.push_back(Entry<CQuickPageDlg>("CQuickPageDlg"));
    windows.push_back(Entry<CQuickProxyPageDlg>("CQuickProxyPageDlg"));
    windows.push_back(Entry<CUrgentPageDlg>("CUrgentPageDlg"));
    windows.push_back(Entry<CUrgentProxyPageDlg>("CUrgentProxyPageDlg"));
    windows.push_back(Entry<CNormalPageDlg>("CNormalPageDlg"));
    windows.push_back(Entry<CNormalProxyPageDlg>("CNormalProxyPageDlg"));
    windows.push_back(Entry<COutsideCollectionDlg>("COutsideCollectionDlg"));
    windows.push_back(Entry<CInsidePaymentDlg>("CInsidePaymentDlg"));
    windows.push_back(Entry<CInsideProxyPaymentDlg>("CInsideProxyPaymentDlg"));
    windows.push_back(Entry<CInsideCollectionDlg>("CInsideCollectionDlg"));
    windows.push_back(Entry<CPayrollCreditDlg>("CPayrollCreditDlg"));
}

} // namespace qf::test
