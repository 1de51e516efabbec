/*
 * Builds the two bank choosers on CTableChooseDlg by giving each a BankSource. The source filters
 * a bank table into a results list of row numbers, narrows that list by the chooser's text test,
 * and hands out the number and name of a row for the list's two columns. The results and the
 * filters are globals, so every chooser of one table shares one result list and reads whatever
 * filter a caller last set.
 */
#include "refdata/CBankChooseDlg.h"

qf::BankResults g_bankResults;
qf::BankResults g_ownBankResults;
QString g_bankKindFilter;
QString g_ownBankKindFilter;
QString g_ownBankClearingFilter;

namespace {

// A bank chooser's results are row numbers into the table: a show-all of
// 150,000 rows copies no record, and a list makes the texts of the rows it
// draws.
class BankSource final : public qf::ChooserSource {
public:
    BankSource(qf::RefTable table, qf::BankRecordTable& (*tableOf)(), qf::BankResults* results,
               qf::BankRecordTest filter)
        : m_table(table), m_tableOf(tableOf), m_results(results), m_filter(std::move(filter))
    {
    }

    qf::RefTable Table() const override { return m_table; }
    bool TableIsEmpty() const override { return m_tableOf().isEmpty(); }

    // Rebuilds the shared results from the whole table; a null test means no text condition, so
    // only the record filter applies.
    void Select(const qf::ChooserTextTest* test) override
    {
        m_tableOf().selectRows(*m_results, [this, test](const qf::BankRecordView& record) {
            return m_filter(record) && (!test || test->matches(record.bankNo, record.bankName));
        });
    }

    // Filters only the rows already selected, not the table, so each narrowing can only shrink the
    // list until the next Select.
    void Narrow(const qf::ChooserTextTest& test) override
    {
        m_results->keepIf(
            [&test](const qf::BankRecordView& record) { return test.matches(record.bankNo, record.bankName); });
    }

    int ResultCount() const override { return static_cast<int>(m_results->size()); }

    QString ResultText(int row, int column) const override
    {
        // The results are shared by every chooser of this table; another
        // instance may have replaced them since this list was filled.
        if (row < 0 || row >= m_results->size())
            return QString();
        const qf::BankRecordView record = m_results->view(row);
        if (column == 0)
            return record.bankNo.toString();
        if (column == 1)
            return record.bankName.toString();
        return QString();
    }

private:
    qf::RefTable m_table;
    // The table is fetched through this function at every call rather than held, so the source
    // always reads the table as it is at that moment.
    qf::BankRecordTable& (*m_tableOf)();
    qf::BankResults* m_results;
    qf::BankRecordTest m_filter;
};

const QString kTitle = QStringLiteral("欢迎使用澜屿银行汇笺");
const QString kEmptyTable = QStringLiteral("联行号列表为空，请先导入支付系统列表文件再使用查询功能!");

qf::TableChooserLook bankLook(int templateId, const QString& caption, int heightUnits)
{
    return {templateId,
            caption,
            316,
            heightUnits,
            QStringLiteral("行名:"),
            QStringLiteral("行号:"),
            QStringLiteral("行号"),
            QStringLiteral("行名"),
            kEmptyTable};
}

} // namespace

CBankChooseDlg::CBankChooseDlg()
    : CTableChooseDlg(bankLook(366, kTitle, 183),
                      std::make_unique<BankSource>(qf::RefTable::Banks, &BankTable, &g_bankResults,
                                                   [](const qf::BankRecordView& record) {
                                                       // The lambda captures nothing and reads the global
                                                       // when Select runs, so the kind set just before the
                                                       // chooser is run is the one applied.
                                                       return record.kind == g_bankKindFilter;
                                                   }))
{
    setObjectName(QStringLiteral("CBankChooseDlg"));
}

CBankzrChooseDlg::CBankzrChooseDlg()
    : CTableChooseDlg(bankLook(410, QStringLiteral("Dialog"), 182),
                      std::make_unique<BankSource>(qf::RefTable::OwnBanks, &OwnBankTable, &g_ownBankResults,
                                                   [](const qf::BankRecordView& record) {
                                                       // A record must match both the kind and the
                                                       // clearing-bank number the caller set.
                                                       return record.kind == g_ownBankKindFilter
                                                           && record.clearingBankNo == g_ownBankClearingFilter;
                                                   }))
{
    setObjectName(QStringLiteral("CBankzrChooseDlg"));
}
