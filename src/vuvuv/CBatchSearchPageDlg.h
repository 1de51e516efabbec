#pragma once

#include "vuvuv/CBatchPageDlg.h"

// The layer of the batch pages that search their list (the transfer, the
// inter-bank payroll and the employee pages): the search frame 1448 with its
// field and match buttons, the query and amount-range boxes, 查找 and 返回
// over the second list 1066, and 保存 to the file chosen before.
class CBatchSearchPageDlg : public CBatchPageDlg {
    Q_OBJECT
public:
    CBatchSearchPageDlg(int templateId, const qf::BatchPageRules& rules, const QString& breadcrumb,
                        QWidget* parent = nullptr);

public slots:
    void OnFind();   // 查找 1051
    void OnReturn(); // 返回 1033

protected:
    // ResetForm with rows in the list selects 精确匹配; a page may keep a
    // fuzzy choice instead.
    virtual void SelectMatchOnReset() { OnExactOption(); }
    void OnExactOption();

    void AfterResetForm(int clearModified) override;
    int LayoutBand(int left, int top, int width) override;
    int BandMinimumWidth() override;
    void RepaintBand() override;

public:
    QPushButton* m_btnFind = nullptr;     // 1051
    QPushButton* m_btnReturn = nullptr;   // 1033
    QGroupBox* m_frameSearch = nullptr;   // 1448
    QRadioButton* m_radioField[4] = {};   // 1037, 1040, 1041, hidden 1032
    QRadioButton* m_radioExact = nullptr; // 1042
    QRadioButton* m_radioFuzzy = nullptr; // 1052
    QLineEdit* m_editQuery = nullptr;     // 1076
    QLineEdit* m_editLow = nullptr;       // 1038
    QLineEdit* m_editHigh = nullptr;      // 1039
    QLineEdit* m_editRangeDash = nullptr; // 1067
    QLabel* m_staticSearch = nullptr;     // 查询条件:

private:
    // Places the search row's controls in a band `width` wide, a group going
    // on to another row where the row has no room left for it; gives the
    // widest group's width (the least the band needs).
    int ArrangeSearchRow(int width);
    int m_searchHeight = 44;

private:
    void OnFieldOption(int index);
    void OnFuzzyOption();
    void ShowSearchBox(bool queryBox);
    // The list column a field button searches (the hidden 1032: the table's).
    int ColumnOfField(int index) const;
    bool AmountFieldChosen() const;
};
