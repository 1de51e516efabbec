#pragma once

#include "framework/CBaseDialog.h"
#include "framework/FormFields.h"
#include "refdata/TableLoader.h"

#include <QEvent>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

class CAmountEdit;
class CListControl;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace qf {
class OwnerDataList;
}

// Asks the choosers to stop whatever table load is running.
constexpr QEvent::Type WM_STOP_LOADING = static_cast<QEvent::Type>(0x0400 + 768);

namespace qf {

// The typed search texts: a record passes when its number contains the
// number text and its name contains the name text (contiguous, code unit by
// code unit); an empty text passes everything.
struct ChooserTextTest {
    QString number;
    QString name;
    bool matches(QStringView recordNumber, QStringView recordName) const
    {
        return (number.isEmpty() || recordNumber.contains(number)) && (name.isEmpty() || recordName.contains(name));
    }
};

// What a table chooser works on: a process-wide table, the chooser's filter
// over it and the process-wide result rows that its list shows.
class ChooserSource {
public:
    virtual ~ChooserSource() = default;
    virtual RefTable Table() const = 0;
    virtual bool TableIsEmpty() const = 0;
    // Replaces the results by the table's records, in key order, that pass
    // the filter and, when given, the text test.
    virtual void Select(const ChooserTextTest* test) = 0;
    // Keeps the results that pass the text test, in their order.
    virtual void Narrow(const ChooserTextTest& test) = 0;
    virtual int ResultCount() const = 0;
    // Column 0 the number (or code), column 1 the name; nothing else.
    virtual QString ResultText(int row, int column) const = 0;
};

template <typename RecordTable, typename Record>
class ChooserSourceOf final : public ChooserSource {
public:
    using Filter = std::function<bool(const Record&)>;

    ChooserSourceOf(RefTable table, RecordTable& (*tableOf)(), QList<Record>* results, QString Record::*number,
                    QString Record::*name, Filter filter)
        : m_table(table), m_tableOf(tableOf), m_results(results), m_number(number), m_name(name),
          m_filter(std::move(filter))
    {
    }

    RefTable Table() const override { return m_table; }
    bool TableIsEmpty() const override { return m_tableOf().isEmpty(); }

    void Select(const ChooserTextTest* test) override
    {
        // Filled in place: the results keep their memory from one search
        // to the next, so a show-all of the whole table allocates nothing
        // the second time.
        m_tableOf().selectInto(*m_results, [this, test](const Record& record) {
            return (!m_filter || m_filter(record)) && (!test || test->matches(record.*m_number, record.*m_name));
        });
    }

    void Narrow(const ChooserTextTest& test) override
    {
        m_results->removeIf(
            [this, &test](const Record& record) { return !test.matches(record.*m_number, record.*m_name); });
    }

    int ResultCount() const override { return static_cast<int>(m_results->size()); }

    QString ResultText(int row, int column) const override
    {
        // The results are shared by every chooser of this table; another
        // instance may have replaced them since this list was filled.
        if (row < 0 || row >= m_results->size())
            return QString();
        const Record& record = m_results->at(row);
        if (column == 0)
            return record.*m_number;
        if (column == 1)
            return record.*m_name;
        return QString();
    }

private:
    RefTable m_table;
    RecordTable& (*m_tableOf)();
    QList<Record>* m_results;
    QString Record::*m_number;
    QString Record::*m_name;
    Filter m_filter;
};

// How one table chooser looks.
struct TableChooserLook {
    int templateId;
    QString caption;
    int widthUnits;  // dialog units
    int heightUnits;
    QString nameLabel;
    QString numberLabel;
    QString numberHeading;
    QString nameHeading;
    QString emptyMessage;
};

} // namespace qf

// The modal chooser over one reference table: search by name and number,
// search within the results, show all, and pick a row with 确定 or a double
// click; the caller then reads m_strResultNo and m_strResultName. The rows
// stay in the process-wide results between runs, while each opening shows
// empty edits and an empty list.
class CTableChooseDlg : public CBaseDialog {
    Q_OBJECT
public:
    ~CTableChooseDlg() override;

    // Copies the two results out (for callers that want outputs).
    void GetResult(QString* number, QString* name) const;

    // The page interface.
    // Reads the chooser's own table file (not the given path) into its table,
    // adding a numbered row to the list per line; the number of lines read,
    // or -2 when the file cannot be opened.
    int ImportTxt(CListControl* list, QString path, int amountColumn, QString* count, QString* sum) override;

    qf::OwnerDataList* m_list = nullptr; // 1411
    QString m_strUnused;
    QString m_strResultNo;    // edit 1425; after a choice column 0 of the row
    QString m_strResultName;  // edit 1424; after a choice column 1 of the row
    QString m_strResultExtra; // after a choice column 2 of the row (always empty)
    QRadioButton* m_radioName = nullptr;   // 1422
    QRadioButton* m_radioNumber = nullptr; // 1423
    CAmountEdit* m_editNumber = nullptr;   // 1425
    QLineEdit* m_editName = nullptr;       // 1424
    int m_nUnused = 0;

    QPushButton* m_btnSearch = nullptr;          // 1420
    QPushButton* m_btnSearchInResults = nullptr; // 1410
    QPushButton* m_btnShowAll = nullptr;         // 1412
    QPushButton* m_btnOk = nullptr;              // 1
    QPushButton* m_btnCancel = nullptr;          // 2

public slots:
    void OnSearch();          // 1420 搜索
    void OnSearchInResults(); // 1410 结果中查找
    void OnShowAll();         // 1412 显示全部
    void accept() override;   // 1 确定
    void OnListDoubleClick();
    void OnRadioName();   // 1422
    void OnRadioNumber(); // 1423

protected:
    CTableChooseDlg(const qf::TableChooserLook& look, std::unique_ptr<qf::ChooserSource> source);

    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // The emptiness test (with its message), the edits into the members and
    // the wait for a running load; false when the button does nothing more.
    bool PrepareButton();
    void ShowResults();
    void ClearResults();
    // Copies the selected row into the results; false when none is selected.
    bool TakeSelectedRow();

    qf::TableChooserLook m_look;
    std::unique_ptr<qf::ChooserSource> m_source;
    // The two queries: the number (1425) and the name (1424).
    enum FindField { FindNumber, FindName, FindFieldCount };
    qf::FormFields m_findFields;
};
