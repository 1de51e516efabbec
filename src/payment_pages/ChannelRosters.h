#pragma once

#include "rosters/CRosterPageDlg.h"
#include "rosters/RosterPages.h"

#include <QList>
#include <QString>

#include <array>

class CChannelRosterDlg;
class QComboBox;
class QPushButton;
class QTabBar;

namespace qf {

// One field of a counterparty roster: its control on the form and its
// column. Its place in the list, the file and the workbook is its place
// among the roster's fields.
struct ChannelRosterField {
    enum class Kind {
        Account,  // the page's account edit
        Name,     // the page's account-name edit
        Edit,     // an edit of its own
        BankBox   // drop-down box of bank names filled from the reference database
    };
    Kind kind = Kind::Edit;
    QString label;
    // Heading, width, the form's control (id, kind, limit) and, for a field
    // of the roster's own, its rule; a digits sheet column refuses a
    // workbook number cell.
    qf::FieldColumn column;
};

// What one counterparty roster is: the engine's page table and what this
// family adds to it.
struct ChannelRosterTable {
    enum class Query { None, Quick, Normal };

    qf::RosterPageTable page;
    QList<ChannelRosterField> fields; // list columns 1..n
    Query query = Query::None;
    int queryBesideColumn = 0; // 查询 sits beside this column's edit
    int importId = 0, exportId = 0, chooseId = 1024;
    QString excelTitle;
    bool emptyLoadEnables = true;  // nothing loaded: 新增, 退出, 导入Excel enabled
    bool resetEnablesMore = false; // ResetForm with rows also enables 修改 and 导出Excel
    bool bankBoxResetsToFirst = false; // a reset shows the box's first bank, else an empty text
};

// The five counterparty rosters by name.
ChannelRosterTable QuickRosterTable();
ChannelRosterTable UrgentRosterTable();
ChannelRosterTable NormalRosterTable();
ChannelRosterTable OutsideCollectionRosterTable();
ChannelRosterTable InsideRosterTable();

} // namespace qf

// A counterparty roster of the single-entry payment pages: the roster page
// engine with a ticked list, workbook import and export, loading its file on
// every show, a choose mode in which ticked rows go back to the page that
// asked, and the bank look-ups of its channel.
class CChannelRosterDlg : public CRosterPageDlg {
    Q_OBJECT
public:
    explicit CChannelRosterDlg(const qf::ChannelRosterTable& table, QWidget* parent = nullptr);

    const qf::ChannelRosterTable& ChannelTable() const { return m_channel; }
    CListControl* List() const { return m_list; }

    void ResetForm(int clearModified) override;

    int m_bSkipSelChange = 0;

    QPushButton* m_btnImportExcel = nullptr;
    QPushButton* m_btnExportExcel = nullptr;
    QPushButton* m_btnChoose = nullptr;
    QComboBox* m_comboBank = nullptr;

public slots:
    void OnNew() override;
    void OnCommit() override;
    void OnModify() override;
    void OnCancelEntry() override;
    void OnDelete() override;
    void OnFindBank() override;
    void OnImportExcel();
    void OnExportExcel();
    void OnChoose();

protected:
    QList<QWidget*> EntryControls() const override;
    QList<QWidget*> AllControls() const override;
    QList<QWidget*> BrowseControls() const override;
    qf::EntryControls SlotControls() const override;
    qf::EntryTable EntryStates() const override;
    qf::RecordCheck CheckRecordExtra(const QStringList& record) override;
    void AfterLoad(int result) override;
    void OnSelectionChanged() override;
    void LayoutPage() override;

private:
    int NameColumnIndex() const;
    void OnBankChosen(int index);
    // The box's first entry, or its text emptied, as the roster resets it.
    void ResetBankBox();

    qf::ChannelRosterTable m_channel;
    QList<QWidget*> m_fieldControls; // per column, null for account and name
    QList<QLabel*> m_fieldLabels;
    QLabel* m_labelCount = nullptr;
};

class CQuickAccountListDlg : public CChannelRosterDlg {
    Q_OBJECT
public:
    explicit CQuickAccountListDlg(QWidget* parent = nullptr);
};

class CUrgentAccountListDlg : public CChannelRosterDlg {
    Q_OBJECT
public:
    explicit CUrgentAccountListDlg(QWidget* parent = nullptr);
};

class CNormalAccountListDlg : public CChannelRosterDlg {
    Q_OBJECT
public:
    explicit CNormalAccountListDlg(QWidget* parent = nullptr);
};

class COutsideCollectionAccountListDlg : public CChannelRosterDlg {
    Q_OBJECT
public:
    explicit COutsideCollectionAccountListDlg(QWidget* parent = nullptr);
};

class CInsideAccountListDlg : public CChannelRosterDlg {
    Q_OBJECT
public:
    explicit CInsideAccountListDlg(QWidget* parent = nullptr);
};

// The five counterparty rosters under one tab bar. It switches between them
// (a roster that stays when asked to be left keeps its tab), and on a choose request
// (WM_CHOOSE_MODE, wParam the asking page, lParam 200-204) opens the roster
// locked in choose mode and hands the ticked rows back to the page.
class CAccountListDlg : public CBaseDialog {
    Q_OBJECT
public:
    explicit CAccountListDlg(QWidget* parent = nullptr);
    ~CAccountListDlg() override;

    int OnAccountChosen(CListControl* rosterList) override;
    // The choose request as a plain call.
    int ChooseMode(CBaseDialog* requester, int code);

    QTabBar* TabBar() const { return m_tab; }
    CChannelRosterDlg* Page(int index) const { return m_pages.at(index); }
    int CurrentPage() const { return m_nCurPage; }

    CBaseDialog* m_pRequester = nullptr;
    int m_nCurPage = 0;

protected:
    qf::LeaveAnswer AskLeave() override;
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnTabChanged(int index);
    void SelectTab(int index);
    void ReshowCurrent();

    QTabBar* m_tab;
    QWidget* m_area;
    CInsideAccountListDlg* m_inside;
    CNormalAccountListDlg* m_normal;
    CUrgentAccountListDlg* m_urgent;
    CQuickAccountListDlg* m_quick;
    COutsideCollectionAccountListDlg* m_collection;
    // Kept with the container, never shown.
    CPayrollCreditAccountListDlg m_payroll;
    std::array<CChannelRosterDlg*, 5> m_pages{};
};
