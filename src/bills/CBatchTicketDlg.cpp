#include "bills/CBatchTicketDlg.h"

#include "bills/BillPoolBatchFile.h"
#include "bills/CDraftAccountChooseDlg.h"
#include "framework/CDateField.h"
#include "framework/CAmountEdit.h"
#include "framework/CMyTransparentStatic.h"
#include "framework/WrapLayout.h"
#include "platform/Clock.h"
#include "refdata/CBankChooseDlg.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using R = qf::BillPoolRules;
namespace File = qf::BillPoolBatchFile;

namespace {

constexpr int kTemplateId = 402;
constexpr int kFormHeight = 196;
const QString kExportCaption = QStringLiteral("正在导出批量出票文件信息请耐心等待");
const QString kImportCaption = QStringLiteral("正在导入批量出票信息请耐心等待");

// The line of a form group that holds the bill-type choice.
constexpr int kTypeChoice = -1;

// One line of a form group: its label (or the two labels of the type sets),
// the field, a chooser button and the mark of a required field.
struct FormLine {
    int field;
    QString label; // empty: the field has the two label sets
    bool required;
    QPushButton* button = nullptr;
};

} // namespace

CBatchTicketDlg::CBatchTicketDlg(QWidget* parent)
    : CBatchPageDlg(kTemplateId, R::instance(), QStringLiteral("首页--企业网银相关业务--票据池--批量导入票据"), parent),
      m_progressDlg(this),
      m_run(m_progressDlg, m_hCancelEvent)
{
    setObjectName(QStringLiteral("CBatchTicketDlg"));
    QWidget* form = FormArea();
    SetFormHeight(kFormHeight);

    for (int f = 0; f < R::FieldCount; ++f) {
        if (!R::Typed(f))
            continue;
        m_editField[f] = CAmountEdit::ForColumn(R::FieldOf(f), form);
    }
    const auto date = [form](int field) {
        return WithId(new CDateField(form), R::FieldOf(field).control);
    };
    m_dateIssue = date(R::IssueDate);
    m_dateDue = date(R::DueDate);
    m_radioBank = WithId(new QRadioButton(File::BankAcceptance(), form), 1492);
    m_radioCommercial = WithId(new QRadioButton(File::CommercialAcceptance(), form), 1493);
    m_btnBrowseDrawer = MakeButton(QStringLiteral("浏览"), 1469, form);
    m_btnFindDrawerBank = MakeButton(QStringLiteral("查找"), 1410, form);
    m_btnBrowseAcceptor = MakeButton(QStringLiteral("浏览"), 1478, form);
    m_btnFindAcceptorBank = MakeButton(QStringLiteral("查找"), 1479, form);
    m_btnFindPayerBank = MakeButton(QStringLiteral("查找"), 1485, form);
    m_btnFindPayeeBank = MakeButton(QStringLiteral("查找"), 1490, form);
    m_staticAmountWords->setObjectName(QStringLiteral("1089"));
    connect(m_editField[R::Amount], &QLineEdit::textChanged, this, [this] { UpdateAmountWords(); });

    for (QWidget* w : EntryControls())
        m_byId.insert(w->objectName().toInt(), w);

    // The labels of the two bill types share their places.
    const QList<QPair<int, QString>> bankLabels = {{1503, QStringLiteral("银联协议编号")},
                                                   {1497, QStringLiteral("出票人名称")},
                                                   {1508, QStringLiteral("付款行")},
                                                   {1509, QStringLiteral("付款行行号")}};
    const QList<QPair<int, QString>> commercialLabels = {{1515, QStringLiteral("交易合同号码")},
                                                         {1516, QStringLiteral("付款人名称")},
                                                         {1517, QStringLiteral("付款人开户行")},
                                                         {1518, QStringLiteral("付款人开户行行号")}};
    const QList<int> switchedFields = {R::Agreement, R::DrawerName, R::PayingBank, R::PayingBankNo};

    // The groups wrap to another row where the window is too narrow for all.
    // The drawer's and the payer's stand one above the other beside the
    // basic one, as tall as it together, so the form takes two rows of
    // groups where the window is wide and leaves the list in sight.
    auto* row = new qf::WrapLayout(form, 6);
    auto* beside = new QWidget(form);
    beside->setObjectName(QStringLiteral("m_groupsBesideBasic"));
    auto* besideColumn = new QVBoxLayout(beside);
    besideColumn->setContentsMargins(0, 0, 0, 0);
    besideColumn->setSpacing(4);
    auto* types = new QHBoxLayout;
    types->setContentsMargins(0, 0, 0, 0);
    types->addWidget(m_radioBank);
    types->addWidget(m_radioCommercial);
    // The options as wide as their texts: a click beside a text is no click.
    types->addStretch();
    const auto group = [&](const QString& name, const QString& title, const QList<FormLine>& lines,
                           QLayout* into) {
        auto* box = new QGroupBox(title, form);
        box->setObjectName(name);
        auto* grid = new QGridLayout(box);
        grid->setContentsMargins(6, 2, 6, 2);
        grid->setHorizontalSpacing(4);
        grid->setVerticalSpacing(2);
        int r = 0;
        for (const FormLine& line : lines) {
            if (line.field == kTypeChoice) {
                m_radioBank->setParent(box);
                m_radioCommercial->setParent(box);
                grid->addLayout(types, r++, 0, 1, 4);
                continue;
            }
            if (line.label.isEmpty()) {
                const int i = int(switchedFields.indexOf(line.field));
                for (const auto& [id, text] : {bankLabels.at(i), commercialLabels.at(i)}) {
                    auto* label = WithId(new CMyTransparentStatic(text, box), id);
                    // Both sets keep their room, so switching the bill type
                    // moves no field.
                    QSizePolicy policy = label->sizePolicy();
                    policy.setRetainSizeWhenHidden(true);
                    label->setSizePolicy(policy);
                    m_labelSets.insert(id, label);
                    grid->addWidget(label, r, 0);
                }
            } else {
                grid->addWidget(new CMyTransparentStatic(line.label, box), r, 0);
            }
            QWidget* field = line.field == R::IssueDate ? static_cast<QWidget*>(m_dateIssue)
                : line.field == R::DueDate             ? static_cast<QWidget*>(m_dateDue)
                                                       : static_cast<QWidget*>(m_editField[line.field]);
            field->setParent(box);
            grid->addWidget(field, r, 1);
            // The mark right after its field, a chooser's button after it.
            if (line.required)
                grid->addWidget(CMyTransparentStatic::RequiredMark(box), r, 2);
            if (line.button) {
                line.button->setParent(box);
                // No taller than its edit, so a row with a button takes
                // no more height than one without.
                line.button->setMaximumHeight(field->sizeHint().height());
                grid->addWidget(line.button, r, 3);
            }
            ++r;
        }
        grid->setColumnStretch(1, 1);
        into->addWidget(box);
        return grid;
    };

    // The type stands before the fields it opens, in reading and Tab order.
    QGridLayout* basic = group(QStringLiteral("m_groupBasic"), QStringLiteral("基本信息"),
                               {{R::BillNo, QStringLiteral("票号"), true},
                                {kTypeChoice, QString(), false},
                                {R::Amount, QStringLiteral("金额"), true},
                                {R::IssueDate, QStringLiteral("出票日"), true},
                                {R::DueDate, QStringLiteral("到期日"), true},
                                {R::Agreement, QString(), false}},
                               row);
    row->addWidget(beside);
    auto* words = new QHBoxLayout;
    words->setContentsMargins(0, 0, 0, 0);
    words->addWidget(new CMyTransparentStatic(QStringLiteral("金额大写"), basic->parentWidget()));
    m_staticAmountWords->setParent(basic->parentWidget());
    words->addWidget(m_staticAmountWords, 1);
    basic->addLayout(words, basic->rowCount(), 0, 1, 4);
    group(QStringLiteral("m_groupDrawer"), QStringLiteral("出票人信息"),
          {{R::DrawerName, QString(), true, m_btnBrowseDrawer},
           {R::DrawerAccount, QStringLiteral("出票人账户"), true},
           {R::DrawerBank, QStringLiteral("出票人开户行"), false, m_btnFindDrawerBank},
           {R::DrawerBankNo, QStringLiteral("出票人开户行行号"), false}},
          besideColumn);
    // Made in reading order, which Tab follows.
    group(QStringLiteral("m_groupPayer"), QStringLiteral("付款人/行信息"),
          {{R::PayingBank, QString(), true, m_btnFindPayerBank},
           {R::PayingBankNo, QString(), true},
           {R::PayingBankAddress, QStringLiteral("付款行地址"), false}},
          besideColumn);
    group(QStringLiteral("m_groupAcceptor"), QStringLiteral("承兑人/行信息"),
          {{R::AcceptorName, QStringLiteral("承兑人名称"), false, m_btnBrowseAcceptor},
           {R::AcceptorAccount, QStringLiteral("承兑人账号"), false},
           {R::AcceptorBank, QStringLiteral("承兑人开户行"), true, m_btnFindAcceptorBank},
           {R::AcceptorBankNo, QStringLiteral("承兑人开户行行号"), true}},
          row);
    group(QStringLiteral("m_groupPayee"), QStringLiteral("收款人信息"),
          {{R::PayeeName, QStringLiteral("收款人名称"), false},
           {R::PayeeAccount, QStringLiteral("收款人账号"), false},
           {R::PayeeBank, QStringLiteral("收款人开户行"), false, m_btnFindPayeeBank},
           {R::PayeeBankNo, QStringLiteral("收款人开户行行号"), false}},
          row);
    ShowLabelSet(true);

    connect(m_radioBank, &QRadioButton::clicked, this, &CBatchTicketDlg::OnBankAcceptance);
    connect(m_radioCommercial, &QRadioButton::clicked, this, &CBatchTicketDlg::OnCommercialAcceptance);
    connect(m_btnBrowseDrawer, &QPushButton::clicked, this, &CBatchTicketDlg::OnBrowseDrawer);
    connect(m_btnBrowseAcceptor, &QPushButton::clicked, this, &CBatchTicketDlg::OnBrowseAcceptor);
    connect(m_btnFindDrawerBank, &QPushButton::clicked, this, &CBatchTicketDlg::OnFindDrawerBank);
    connect(m_btnFindAcceptorBank, &QPushButton::clicked, this, &CBatchTicketDlg::OnFindAcceptorBank);
    connect(m_btnFindPayerBank, &QPushButton::clicked, this, &CBatchTicketDlg::OnFindPayerBank);
    connect(m_btnFindPayeeBank, &QPushButton::clicked, this, &CBatchTicketDlg::OnFindPayeeBank);

    // Every export and import of the page runs under the progress box.
    Core().SetProgressStart([this](bool exporting) { m_run.Begin(exporting ? kExportCaption : kImportCaption); });
    Core().SetProgress([this](qint64 done, qint64 total) { return m_run.Step(done, total); });
    Core().SetProgressEnd([this] { m_run.Close(); });

    DescribeForm();
    ClearFormFields();
    InitPage();
}

void CBatchTicketDlg::DescribeForm()
{
    // The edits, from the rules' table of fields.
    for (int f = 0; f < R::FieldCount; ++f) {
        if (!m_editField[f])
            continue;
        // A chosen roster entry may be longer than the edit lets a clerk type.
        Fields().Shown(R::FieldOf(f), m_editField[f]);
    }
    const auto today = [] { return qf::Clock::now().date(); };
    Fields()
        .Date(R::IssueDate, m_dateIssue, today)
        .Date(R::DueDate, m_dateDue, today)
        // A row shows its type on the buttons; the form's own type code
        // (what a change of type compares with) is the edited row's only.
        .Custom(
            R::BillType, m_radioBank, [this] { return File::TypeText(m_strBillType); },
            [this](const QString& typeText) { SetTypeButtons(typeText); },
            [this] {
                SetOptionChecked(m_radioBank, false);
                SetOptionChecked(m_radioCommercial, false);
                m_strBillType = QStringLiteral("0");
                ShowLabelSet(true);
            })
        .Custom(
            R::BillType, m_radioBank, {},
            [this](const QString& typeText) {
                m_strBillType = File::TypeCode(typeText);
                if (m_strBillType.isEmpty())
                    m_strBillType = QStringLiteral("0");
            },
            [] {})
        .EditOnly();
}

QWidget* CBatchTicketDlg::Control(int id) const
{
    return m_byId.value(id);
}

// ---- form and records ----

void CBatchTicketDlg::SetTypeButtons(const QString& typeText)
{
    const QString code = File::TypeCode(typeText);
    SetOptionChecked(m_radioBank, code == QLatin1String("1"));
    SetOptionChecked(m_radioCommercial, code == QLatin1String("2"));
    ShowLabelSet(code != QLatin1String("2"));
}

void CBatchTicketDlg::SetTypeFromRecord(const qf::BatchRecord& record)
{
    // The row's type code, then the fields that type opens.
    CBatchPageDlg::SetTypeFromRecord(record);
    for (int id : R::TypeControlIds())
        Control(id)->setEnabled(false);
    for (QWidget* w : {static_cast<QWidget*>(m_editField[R::BillNo]), static_cast<QWidget*>(m_radioBank),
                       static_cast<QWidget*>(m_radioCommercial)})
        w->setEnabled(true);
    ApplyTypeSwitch(R::OpenForEdit(m_strBillType));
}

void CBatchTicketDlg::ClearOptionButtons()
{
    // The code goes back to none; the buttons keep showing the row's type.
    m_strBillType = QStringLiteral("0");
}

QList<QWidget*> CBatchTicketDlg::EntryControls() const
{
    QList<QWidget*> controls;
    for (CAmountEdit* edit : m_editField) {
        if (edit)
            controls << edit;
    }
    return controls << m_dateIssue << m_dateDue << m_radioBank << m_radioCommercial << m_btnBrowseDrawer
                    << m_btnFindDrawerBank << m_btnBrowseAcceptor << m_btnFindAcceptorBank << m_btnFindPayerBank
                    << m_btnFindPayeeBank;
}

QString CBatchTicketDlg::FormAmountText() const
{
    return m_editField[R::Amount]->text();
}

// ---- entry states ----

void CBatchTicketDlg::AfterNew()
{
    // Only the bill number and the type are open until a type is chosen.
    for (int id : R::TypeControlIds())
        Control(id)->setEnabled(false);
    for (QWidget* w : {static_cast<QWidget*>(m_editField[R::BillNo]), static_cast<QWidget*>(m_radioBank),
                       static_cast<QWidget*>(m_radioCommercial)})
        w->setEnabled(true);
}

void CBatchTicketDlg::AfterDelete()
{
    ClearForm();
    EntryCommands().Light(qf::SlotBit(qf::EntrySlot::Save));
}

void CBatchTicketDlg::AfterCancelEntry()
{
    ClearForm();
}

void CBatchTicketDlg::AfterResetForm(int)
{
    ShowLabelSet(true);
}

// ---- the bill type ----

void CBatchTicketDlg::OnBankAcceptance()
{
    ChooseType(QStringLiteral("1"));
}

void CBatchTicketDlg::OnCommercialAcceptance()
{
    ChooseType(QStringLiteral("2"));
}

void CBatchTicketDlg::ChooseType(const QString& code)
{
    ApplyTypeSwitch(R::SwitchType(m_strBillType, code));
    m_strBillType = code;
    SetOptionChecked(m_radioBank, code == QLatin1String("1"));
    SetOptionChecked(m_radioCommercial, code == QLatin1String("2"));
}

void CBatchTicketDlg::ApplyTypeSwitch(const R::TypeSwitch& change)
{
    if (!change.changes)
        return;
    for (int id : change.enable)
        Control(id)->setEnabled(true);
    for (int id : change.disable)
        Control(id)->setEnabled(false);
    for (int f = 0; f < R::FieldCount; ++f) {
        if (m_editField[f] && change.empty.contains(R::FieldOf(f).control))
            qf::SetControlText(m_editField[f], QString());
    }
    ShowLabelSet(change.showLabels == R::BankLabelIds());
}

void CBatchTicketDlg::ShowLabelSet(bool bank)
{
    for (int id : R::BankLabelIds())
        m_labelSets.value(id)->setVisible(bank);
    for (int id : R::CommercialLabelIds())
        m_labelSets.value(id)->setVisible(!bank);
}

// ---- choosers ----

void CBatchTicketDlg::BrowseRoster(const QString& mode, int nameField, int accountField, int bankField,
                                   int bankNoField)
{
    CDraftAccountChooseDlg chooser;
    chooser.DraftRosterMode = mode;
    if (chooser.exec() != QDialog::Accepted)
        return;
    Fields().Set(nameField, chooser.m_strAccountName);
    Fields().Set(accountField, chooser.m_strAccount);
    Fields().Set(bankField, chooser.m_strBankName);
    Fields().Set(bankNoField, chooser.m_strBankNo);
}

void CBatchTicketDlg::FindBank(bool waitForLoad, int bankField, int bankNoField)
{
    g_bankKindFilter = QStringLiteral("0");
    CBankChooseDlg* chooser = RunBankChooser(waitForLoad);
    if (!chooser)
        return;
    Fields().Set(bankField, chooser->m_strResultName);
    Fields().Set(bankNoField, chooser->m_strResultNo);
}

void CBatchTicketDlg::OnBrowseDrawer()
{
    BrowseRoster(QStringLiteral("1"), R::DrawerName, R::DrawerAccount, R::DrawerBank, R::DrawerBankNo);
}

void CBatchTicketDlg::OnBrowseAcceptor()
{
    BrowseRoster(QStringLiteral("2"), R::AcceptorName, R::AcceptorAccount, R::AcceptorBank, R::AcceptorBankNo);
}

// Only the drawer's 查找 waits for a running load of the bank table; the
// chooser's own search waits for the other three.
void CBatchTicketDlg::OnFindDrawerBank()
{
    FindBank(true, R::DrawerBank, R::DrawerBankNo);
}

void CBatchTicketDlg::OnFindAcceptorBank()
{
    FindBank(false, R::AcceptorBank, R::AcceptorBankNo);
}

void CBatchTicketDlg::OnFindPayerBank()
{
    FindBank(false, R::PayingBank, R::PayingBankNo);
}

void CBatchTicketDlg::OnFindPayeeBank()
{
    FindBank(false, R::PayeeBank, R::PayeeBankNo);
}
