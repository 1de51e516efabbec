#pragma once

#include <QString>
#include <QStringList>

#include <map>

namespace qf {

// The fixed payment purposes offered by the batch pages' purpose lists.

// Purposes of payroll-type payments to persons (17 texts).
extern const QStringList g_payrollPurposes;
// Purposes of ordinary transfers (9 texts).
extern const QStringList g_transferPurposes;

// The intra-bank batch transfer page's own payroll list: the same 17 texts
// except "创造发明奖", "退休金" and "保险款" at places 7, 10 and 17.
extern const QStringList g_intraBankPayrollPurposes;
// "5001" to "5017": code i belongs to text i of g_intraBankPayrollPurposes.
extern const QStringList g_payrollPurposeCodes;

// Purpose text -> purpose code, empty until the intra-bank batch transfer
// page fills it.
extern std::map<QString, QString> g_purposeCodeMap;

// Adds the 17 (text, code) pairs of the intra-bank page; a text already in
// the map keeps its code.
void FillPurposeCodeMap();

// The code of a purpose text (the whole text, never a prefix); empty when
// the text is not in the map.
QString LookupPurposeCode(const QString& purpose);

} // namespace qf
