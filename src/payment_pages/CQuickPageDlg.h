#pragma once

#include "payment_pages/CSingleEntryPage.h"

// The large/small-value single-entry payment page.
class CQuickPageDlg : public CSingleEntryPage {
    Q_OBJECT
public:
    // A record's fields, the real-time pages' too; an agency page's record
    // also carries its code.
    enum Field { Account = 1, Name, BankNo, BankName, Amount, Purpose, Remark, Code };

    explicit CQuickPageDlg(QWidget* parent = nullptr);
    static const SingleEntryTable& PageTable();
};

// Its agency twin: every record also carries an information code.
class CQuickProxyPageDlg : public CSingleEntryPage {
    Q_OBJECT
public:
    explicit CQuickProxyPageDlg(QWidget* parent = nullptr);
    static const SingleEntryTable& PageTable();
};

namespace qf {

// The parts of a large/small-value page that other pages share.
namespace PaymentPageParts {
// The purposes of the payment pages' 用途 box.
const QStringList& PaymentPurposes();
// The 信息代码 field, list column and last check of an agency twin: the
// base table with the code, record field `codeField`, added as its last
// list column.
SingleEntryTable AgencyTwin(const SingleEntryTable& base, int codeField, const QString& className, int templateId,
                            bool newEmptiesCode, int codeWidth = 120, int codeId = 1382);
// The large/small-value bank query: on OK its branch number and name.
bool RunQuickBankQuery(QWidget* parent, QStringList& results);
} // namespace PaymentPageParts

} // namespace qf
