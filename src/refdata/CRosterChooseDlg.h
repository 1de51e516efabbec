#pragma once

#include "framework/CBaseDialog.h"
#include "framework/FormFields.h"

#include <QList>
#include <QMap>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <utility>

class CListControl;
class CMyTransparentStatic;
class QLineEdit;
class QPushButton;

namespace qf {

// What the roster and table choosers share: their list columns, their
// background, their load on showing and their pick.
struct ChooserColumn {
    QString heading;
    int width;
    Qt::Alignment alignment;
};
void SetUpChooserList(CListControl* list, std::initializer_list<ChooserColumn> columns);
void SetUpChooserList(CListControl* list, const QList<ChooserColumn>& columns);
// 序号 and, centred, the columns of a chooser's field table.
QList<ChooserColumn> ChooserColumns(const FieldTable& fields);
void SetChooserBackground(QWidget* dialog);
// Empties the list, loads the file through the chooser's ImportTxt (the row
// count into *count) and selects and focuses the first row, if any.
void LoadChooserList(CBaseDialog* chooser, CListControl* list, const QString& path, QString* count);
// Empties the results, then copies each column of the first selected row
// into its result. False, with the results left empty, when no row is selected.
bool CopyChosenRow(const CListControl* list, std::initializer_list<std::pair<int, QString*>> results);
// A push button named by its id that Enter never presses.
QPushButton* MakeChooserButton(const QString& text, int id, QWidget* parent);

// The search of a roster chooser: a query matches a text that holds it
// whole; an empty query matches everything.
bool RosterQueryMatches(const QString& text, const QString& query);

} // namespace qf

// A modal chooser over a roster file: the account and name queries (1404,
// 1403) with 查找 (1420) and 返回 (1409), the list 1410 and 确定/取消. The
// rows loaded stay in a row store (load index -> the row's texts, account
// first, name second), from which 查找 and 返回 rebuild the list.
class CRosterChooseDlg : public CBaseDialog {
    Q_OBJECT
public:
    struct Look {
        int templateId = 0;
        QSize size;
        QString accountLabel; // 1430
        QString nameLabel;    // 1428
        QList<qf::ChooserColumn> columns;
        int searchNumberBase = 1; // the 序号 of the first row 查找 and 返回 list
    };

    explicit CRosterChooseDlg(const Look& look);

    CListControl* m_list = nullptr; // 1410
    QMap<int, QStringList> m_rowStore;

    QLineEdit* m_editFindAccount = nullptr;          // 1404
    QLineEdit* m_editFindName = nullptr;             // 1403
    QPushButton* m_btnFind = nullptr;                // 1420
    QPushButton* m_btnBack = nullptr;                // 1409
    QPushButton* m_btnOk = nullptr;                  // 1
    QPushButton* m_btnCancel = nullptr;              // 2
    CMyTransparentStatic* m_staticAccount = nullptr; // 1430
    CMyTransparentStatic* m_staticName = nullptr;    // 1428

public slots:
    void OnFind(); // 查找
    void OnBack(); // 返回

protected:
    // Keeps the texts of columns 1, 2, ... of the row in the row store under
    // the row.
    void StoreRow(int row, const QStringList& texts);
    // The stored rows into the list, numbered from 1 by their rows.
    void ShowLoadedRows(CListControl* list);
    // A double click on the list; the default is 确定.
    virtual void OnListDoubleClick() { accept(); }

private:
    // The stored rows that pass `keep` into the list, numbered from the
    // search number base.
    void ShowStoredRows(const std::function<bool(const QStringList& texts)>& keep);

    // The two queries: the account (1404) and the name (1403).
    enum FindField { FindAccount, FindName, FindFieldCount };
    qf::FormFields m_findFields;
    int m_searchNumberBase;
};
