#include "vuvuv/CProxyReimbursementDlg.h"

#include "framework/CAmountEdit.h"
#include "framework/CMyEdit.h"
#include "framework/CMyTransparentStatic.h"
#include "framework/FormBuilder.h"
#include "framework/PairsLayout.h"
#include "refdata/BankTable.h"
#include "refdata/CBankChooseDlg.h"
#include "refdata/TableLoader.h"
#include "refdata/TopViewChoosers.h"
#include "vuvuv/ProxyReimbursementRules.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <iterator>

using R = qf::ProxyReimbursementRules;

namespace {

constexpr int kTemplateId = 369;
const QString kImportCaption = QStringLiteral("正在导入批量代扣信息请耐心等待");
const QString kExportCaption = QStringLiteral("正在导出批量代扣信息请耐心等待");
// From sheet row 3000 on (the third record being row 2), a 取消 of the
// workbook import stops without asking.
constexpr qint64 kExcelFinishedFromRecord = 3000 - 2;

} // namespace

CProxyReimbursementDlg::CProxyReimbursementDlg(QWidget* parent)
    : CBatchPayrollPageDlg(kTemplateId, R::instance(), QStringLiteral("首页--企业网银相关业务--批量代收--收款指令提交"),
                           parent),
      m_progressDlg(this),
      m_run(m_progressDlg, m_hCancelEvent)
{
    setObjectName(QStringLiteral("CProxyReimbursementDlg"));
    QWidget* form = FormArea();
    m_groupEntry = WithId(new QGroupBox(form), 1427);

    // The form's fields in the order the form reads them. The bank's name
    // and number are filled by 查找 only; a check that names them has no
    // field to focus.
    m_editAgreement = Form().Control<CMyEdit>(R::Agreement);
    m_editCustomer = Form().Control<CMyEdit>(R::Customer);
    m_editAccount = Form().Control<CAmountEdit>(R::Account);
    m_editName = Form().Control<CMyEdit>(R::Name);
    m_editBankName = Form().Make<QLineEdit>(R::BankName);
    Shown(R::BankName, m_editBankName).FocusOn(nullptr);
    m_editBankNo = Form().Make<QLineEdit>(R::BankNo);
    Shown(R::BankNo, m_editBankNo).FocusOn(nullptr);
    m_editAmount = Form().Control<CAmountEdit>(R::Amount);
    m_radioOwnBank = WithId(new QRadioButton(QStringLiteral(" 是"), m_groupEntry), Entry(R::OwnBank).control);
    m_radioOtherBank = WithId(new QRadioButton(QStringLiteral(" 否"), m_groupEntry), 1024);
    Fields()
        // The 本行 answer outlives the record: a new one keeps it.
        .Custom(
            R::OwnBank, m_radioOwnBank,
            [this] { return R::OwnBankOfCode(m_radioOwnBank->isChecked() ? QStringLiteral("1") : QStringLiteral("0")); },
            [this](const QString& ownBank) { SetOwnBankButtons(R::OwnBankCode(ownBank) == QLatin1String("1")); },
            [] {});
    m_btnFindBank = MakeButton(QStringLiteral("查找"), 1568, m_groupEntry);
    m_editBankName->setEnabled(false);
    m_editBankNo->setEnabled(false);

    // Two fields a row: the name takes 32 Chinese characters whole.
    qf::PairsLayout* pairs = FormPairs(m_groupEntry, 2);
    pairs->setSpacings(6, 2);
    for (const int field : {R::Agreement, R::Customer, R::Account, R::Name, R::BankName, R::BankNo, R::Amount})
        Form().Place(pairs, field, field == R::BankName ? QList<QWidget*>{m_btnFindBank} : QList<QWidget*>{});
    pairs->addPair(Form().MakeLabel(R::OwnBank), qf::FormBuilder::Choice({m_radioOwnBank, m_radioOtherBank}));

    // 退出 stays hidden: the page is left through the menu and the top bar.
    m_btnExit->hide();
    m_buttonRow.removeOne(m_btnExit);

    SetOwnBankButtons(true);

    connect(m_radioOwnBank, &QRadioButton::clicked, this, &CProxyReimbursementDlg::OnOwnBank);
    connect(m_radioOtherBank, &QRadioButton::clicked, this, &CProxyReimbursementDlg::OnOtherBank);
    connect(m_btnFindBank, &QPushButton::clicked, this, &CProxyReimbursementDlg::OnFindBank);

    // The four file operations run under the progress box.
    Core().SetProgress([this](qint64 done, qint64 total) { return m_run.Step(done, total); });
    Core().SetProgressEnd([this] { m_run.Close(); });
    for (QPushButton* button : {m_btnOpenTxt, m_btnSaveAsTxt, m_btnOpenExcel, m_btnSaveAsExcel})
        disconnect(button, &QPushButton::clicked, this, nullptr);
    connect(m_btnOpenTxt, &QPushButton::clicked, this,
            [this] { WithProgress(kImportCaption, [this] { OnOpenTxt(); }); });
    connect(m_btnSaveAsTxt, &QPushButton::clicked, this, [this] {
        if (!SettleEntry())
            return;
        WithProgress(kExportCaption, [this] { Core().ExportTxtAsked(); });
        RepaintFrames();
    });
    connect(m_btnOpenExcel, &QPushButton::clicked, this,
            [this] { WithProgress(kImportCaption, [this] { OnOpenExcel(); }, kExcelFinishedFromRecord); });
    connect(m_btnSaveAsExcel, &QPushButton::clicked, this,
            [this] { WithProgress(kExportCaption, [this] { OnSaveAsExcel(); }); });

    InitPage();
}

void CProxyReimbursementDlg::WithProgress(const QString& caption, const std::function<void()>& operation,
                                          qint64 finishedFrom)
{
    m_run.Begin(caption, finishedFrom);
    operation();
    m_run.Finish();
}

// ---- form and records ----

void CProxyReimbursementDlg::SetTypeFromRecord(const qf::BatchRecord& record)
{
    RecordToForm(record);
    m_btnFindBank->setEnabled(m_radioOtherBank->isChecked());
}

void CProxyReimbursementDlg::SetOwnBankButtons(bool ownBank)
{
    SetOptionChecked(m_radioOwnBank, ownBank);
    SetOptionChecked(m_radioOtherBank, !ownBank);
}

QList<QWidget*> CProxyReimbursementDlg::EntryControls() const
{
    return {m_editAgreement, m_editCustomer,   m_editAccount,   m_editName,
            m_editAmount,    m_radioOwnBank,   m_radioOtherBank, m_btnFindBank};
}

void CProxyReimbursementDlg::AfterNew()
{
    // The 本行 answer stays as it was; 查找 only serves 否.
    m_btnFindBank->setEnabled(m_radioOtherBank->isChecked());
}

// ---- the 本行 question and the bank chooser ----

void CProxyReimbursementDlg::OnOwnBank()
{
    SetOwnBankButtons(true);
    m_btnFindBank->setEnabled(false);
    // A payer at this bank needs no bank of another.
    Fields().Clear([](int field) { return field == R::BankName || field == R::BankNo; });
}

void CProxyReimbursementDlg::OnOtherBank()
{
    SetOwnBankButtons(false);
    m_btnFindBank->setEnabled(true);
}

void CProxyReimbursementDlg::OnFindBank()
{
    g_bankKindFilter = QStringLiteral("0");
    // The chooser searches the table only once its load has ended.
    if (g_bankTableLoading)
        qf::WaitForTableLoad(qf::RefTable::Banks);
    CBankChooseDlg* chooser = qf::TopViewBankChooser();
    if (!chooser || chooser->exec() != QDialog::Accepted)
        return;
    Fields().Set(R::BankNo, chooser->m_strResultNo);
    Fields().Set(R::BankName, chooser->m_strResultName);
}
