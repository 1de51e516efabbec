#pragma once

#include "common/ListRows.h"
#include "framework/CBaseDialog.h"
#include "framework/CListControl.h"
#include "framework/FormFields.h"
#include "platform/Prompt.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// A page with a list 序号/A/B and a form of three fields, for driving the
// base class and the list helpers the way real pages do.
class TestPage : public CBaseDialog {
public:
    explicit TestPage(QWidget* parent = nullptr) : CBaseDialog(999, parent)
    {
        auto* layout = new QVBoxLayout(this);
        editA = new QLineEdit(this);
        editA->setObjectName(QStringLiteral("1001"));
        editB = new QLineEdit(this);
        editB->setObjectName(QStringLiteral("1002"));
        editC = new QLineEdit(this);
        editC->setObjectName(QStringLiteral("1003"));
        ok = new QPushButton(QStringLiteral("确定"), this);
        ok->setDefault(true);
        list = new CListControl(this);
        list->InsertColumn(0, QStringLiteral("序号"));
        list->InsertColumn(1, QStringLiteral("A"));
        list->InsertColumn(2, QStringLiteral("B"));
        results = new CListControl(this);
        results->InsertColumn(0, QStringLiteral("序号"));
        results->InsertColumn(1, QStringLiteral("A"));
        results->InsertColumn(2, QStringLiteral("B"));
        for (QWidget* w : {static_cast<QWidget*>(editA), static_cast<QWidget*>(editB),
                           static_cast<QWidget*>(editC), static_cast<QWidget*>(ok),
                           static_cast<QWidget*>(list), static_cast<QWidget*>(results)})
            layout->addWidget(w);
        form.Shown(1, editA).Limit(30);
        form.Shown(2, editB).Limit(30);
        form.Shown(3, editC);
        CheckLimits(form);
        connect(ok, &QPushButton::clicked, this, [this] { ++okClicks; });
        Document().SetLists(list->Model(), results->Model());
    }

    void SetImportField(int column, QString value) override
    {
        if (column == 1) a = value;
        if (column == 2) b = value;
        imported << qMakePair(column, value);
    }
    bool ValidateForm(int line, int fromImport) override
    {
        if (a == QLatin1String("bad")) {
            qf::Prompt::instance().message(this, QStringLiteral("第%1条数据有误").arg(line), QStringLiteral("提示"));
            return false;
        }
        validated << qMakePair(line, fromImport);
        return true;
    }
    void FormToRow(int row) override
    {
        Document().ShowRow(row, {a, b}, 1);
    }
    // The same rule for a record read from a file.
    qf::RecordCheck CheckListRecord(QStringList& record, int number, bool) override
    {
        if (record.value(0) == QLatin1String("bad"))
            return qf::RecordCheck::Refuse(QStringLiteral("第%1条数据有误").arg(number), 0);
        return qf::RecordCheck::Accept();
    }
    void ResetForm(int) override { ++resets; }

    QLineEdit* editA;
    QLineEdit* editB;
    QLineEdit* editC;
    QPushButton* ok;
    CListControl* list;
    CListControl* results;
    // The form's limits (editA and editB take 30 characters); a and b are
    // the record the list helpers commit.
    qf::FormFields form;
    QString a, b;
    int okClicks = 0;
    int resets = 0;
    QList<QPair<int, QString>> imported;
    QList<QPair<int, int>> validated;
};

// Rows as lists of texts, column 0 included.
inline QList<QStringList> Rows(const CListControl* list)
{
    QList<QStringList> rows;
    for (int r = 0; r < list->GetItemCount(); ++r) {
        QStringList row;
        for (int c = 0; c < list->GetColumnCount(); ++c)
            row << list->GetItemText(r, c);
        rows << row;
    }
    return rows;
}

// A row joined at the end of the list (texts past its columns left out),
// through the document of the page that owns the list, or for a list of the
// test's own, a document of its own.
inline void AddRow(CListControl* list, const QStringList& cells)
{
    const QStringList row = cells.mid(0, list->GetColumnCount());
    qf::test::WithDocumentOf(list, [&](qf::ListDocument& document) { qf::test::AppendShown(document, row); });
}

// Every row of the list goes, as AddRow writes them.
inline void EmptyRows(CListControl* list)
{
    qf::test::WithDocumentOf(list, [](qf::ListDocument& document) { qf::test::EmptyList(document); });
}
