#include "framework/PurposeLists.h"

namespace qf {

const QStringList g_payrollPurposes = {
    QStringLiteral("工资"),     QStringLiteral("奖金"),       QStringLiteral("津贴"),     QStringLiteral("补贴"),
    QStringLiteral("加班工资"), QStringLiteral("特殊工资"),   QStringLiteral("发明创造奖"), QStringLiteral("劳动保险"),
    QStringLiteral("员工福利"), QStringLiteral("退休费"),     QStringLiteral("劳保费"),   QStringLiteral("独生子女费"),
    QStringLiteral("劳务费"),   QStringLiteral("咨询费"),     QStringLiteral("借款"),     QStringLiteral("差旅费"),
    QStringLiteral("报销款"),
};

const QStringList g_transferPurposes = {
    QStringLiteral("贷款"),   QStringLiteral("采购款"), QStringLiteral("工资"),   QStringLiteral("借款"),
    QStringLiteral("来往款"), QStringLiteral("还款"),   QStringLiteral("差旅费"), QStringLiteral("保证金"),
    QStringLiteral("运费"),
};

const QStringList g_intraBankPayrollPurposes = [] {
    // The intra-bank page's files carry purpose codes, and its list words
    // three purposes its own way.
    QStringList texts = g_payrollPurposes;
    texts[6] = QStringLiteral("创造发明奖");
    texts[9] = QStringLiteral("退休金");
    texts[16] = QStringLiteral("保险款");
    return texts;
}();

const QStringList g_payrollPurposeCodes = [] {
    QStringList codes;
    for (int code = 5001; code <= 5017; ++code)
        codes.append(QString::number(code));
    return codes;
}();

std::map<QString, QString> g_purposeCodeMap;

void FillPurposeCodeMap()
{
    for (qsizetype i = 0; i < g_intraBankPayrollPurposes.size(); ++i)
        g_purposeCodeMap.emplace(g_intraBankPayrollPurposes.at(i), g_payrollPurposeCodes.at(i));
}

QString LookupPurposeCode(const QString& purpose)
{
    // A plain find: adding unknown texts with an empty code would later stop
    // FillPurposeCodeMap from giving a real purpose its code.
    const auto it = g_purposeCodeMap.find(purpose);
    return it == g_purposeCodeMap.end() ? QString() : it->second;
}

} // namespace qf
