#pragma once

#include "payment_pages/CSingleEntryPage.h"

// The large/small-value single-entry payment page.
class CQuickPageDlg : public CSingleEntryPage {
    Q_OBJECT
public:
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
// base table with the code added as its last list column.
SingleEntryTable AgencyTwin(const SingleEntryTable& base, const QString& className, int templateId,
                            bool newEmptiesCode, int codeWidth = 120);
// The large/small-value bank query: branch number into column 3, branch
// name into column 4.
bool RunQuickBankQuery(QWidget* parent, QStringList& record);
} // namespace PaymentPageParts

} // namespace qf
