#pragma once

#include "counter/AddAllAccountRules.h"
#include "vuvuv/CBatchPayrollPageDlg.h"

#include <memory>

class CAmountEdit;
class CListControl;
class CMyEdit;
class CMyInfoStatic;
class QComboBox;
class CDateField;
class QGroupBox;

namespace qf {
class FormBuilder;
}

// The counter batch account opening with all elements (dialog 420, page
// code 127): seventeen fields of each customer for whom a branch opens
// accounts, at most 2000, chosen partly from code tables and the province,
// city and district lists of system/citynum.txt, saved as a counter "~|~"
// text file of codes.
class CGMAddAllAccountDlg : public CBatchPayrollPageDlg {
    Q_OBJECT
public:
    explicit CGMAddAllAccountDlg(QWidget* parent = nullptr);
    ~CGMAddAllAccountDlg() override;

    const qf::AddAllAccountRules& Rules() const { return *m_rules; }

    // The cascade's keys of the chosen province and city.
    QString m_strProvinceKey;
    QString m_strCityKey;

    QGroupBox* m_groupForm = nullptr;       // 1427
    CMyEdit* m_editName = nullptr;          // 1403
    QComboBox* m_comboGender = nullptr;     // 1454
    QComboBox* m_comboNationality = nullptr; // 1455
    QComboBox* m_comboOccupation = nullptr; // 1456
    QComboBox* m_comboProvince = nullptr;   // 1457
    QComboBox* m_comboCity = nullptr;       // 1458
    QComboBox* m_comboDistrict = nullptr;   // 1459
    CMyEdit* m_editAddress = nullptr;       // 1561
    CAmountEdit* m_editMobile = nullptr;    // 1406
    QComboBox* m_comboIdType = nullptr;     // 1453
    CAmountEdit* m_editIdNumber = nullptr;  // 1560
    CDateField* m_dateEffective = nullptr;  // 1562
    CAmountEdit* m_editAmount = nullptr;    // 1405
    QComboBox* m_comboCustomerType = nullptr; // 1460
    CAmountEdit* m_editPostcode = nullptr;  // 1563
    CDateField* m_dateExpiry = nullptr;     // 1463
    CMyEdit* m_editAuthority = nullptr;     // 1564
    CMyInfoStatic* m_staticTip = nullptr;   // 1567
    CListControl* m_listUnused = nullptr;   // 1228, hidden and disabled

public slots:
    // Selection changes of the province and city lists.
    void OnProvinceChanged();
    void OnCityChanged();

protected:
    QList<QWidget*> EntryControls() const override;
    void AfterNew() override;
    void AfterCommit() override;
    void AfterResetForm(int clearModified) override;
    // What reading the region file had to say, told the first time the
    // page is shown (made at start with every page, it is not yet seen).
    void showEvent(QShowEvent* event) override;

private:
    CGMAddAllAccountDlg(std::unique_ptr<qf::AddAllAccountRules> rules, QWidget* parent);
    // Reads system/citynum.txt into the rules' region table; what it has to
    // say of the file waits in m_regionNotice for the page to be shown.
    void LoadCityCodes();
    // How the lists and the amount, which the page binds itself, read and show a record.
    void DescribeForm();
    // Refills the province list (none chosen) and empties the city and
    // district lists.
    void FillProvinces();
    // The region lists offering a province, city and district, those chosen.
    void ShowRegion(const QString& province, const QString& city, const QString& district);
    static void Choose(QComboBox* combo, const QString& text);
    std::unique_ptr<qf::AddAllAccountRules> m_rules;
    std::unique_ptr<qf::FormBuilder> m_form;
    QString m_regionNotice;
};
