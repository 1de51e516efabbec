#include "refdata/CRecableAccountChooseDlg.h"

#include "framework/SelfPaint.h"
#include "framework/CListControl.h"
#include "framework/CMyTransparentStatic.h"
#include "framework/ListHelpers.h"
#include "framework/ReadFileLine.h"
#include "framework/TextChecks.h"
#include "platform/AppDirectory.h"
#include "platform/Prompt.h"

#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

constexpr int kTemplateId = 365;
constexpr int kFindAccountMax = 19;
constexpr int kFindNameMax = 30;

const QString kTitle = QStringLiteral("欢迎使用澜屿银行汇笺");
const QString kFormatError = QStringLiteral("导入文件格式错误，导入失败！");

// The most payees the list takes, and what the load says when it stops there.
constexpr int kRowLimit = 10000;
const QString kRowLimitMessage = QStringLiteral("已超过代发工具上限一万条!导入终止");

// List columns of the eight payee texts (column 0 holds the row number).
enum PayeeColumn {
    kAccount = 1,
    kName,
    kBankName,
    kBankNo,
    kBankKind,
    kPayeeType,
    kClearingBankNo,
    kTransferMode
};

// True when the text holds at least one of the characters of `chars`.
bool containsAnyOf(const QString& text, const QString& chars)
{
    for (const QChar c : chars)
        if (text.contains(c))
            return true;
    return false;
}

// Aligns each column's cells as the list's column formats say.
class ColumnAlignmentDelegate final : public QStyledItemDelegate {
public:
    ColumnAlignmentDelegate(QVector<Qt::Alignment> alignments, QObject* parent)
        : QStyledItemDelegate(parent), m_alignments(std::move(alignments))
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.column() < m_alignments.size())
            option->displayAlignment = m_alignments.at(index.column()) | Qt::AlignVCenter;
    }

private:
    QVector<Qt::Alignment> m_alignments;
};

} // namespace

namespace qf {

void SetUpChooserList(CListControl* list, std::initializer_list<ChooserColumn> columns)
{
    QVector<Qt::Alignment> alignments;
    int at = 0;
    for (const ChooserColumn& column : columns) {
        list->InsertColumn(at++, column.heading, column.width);
        alignments << column.alignment;
    }
    list->setItemDelegate(new ColumnAlignmentDelegate(alignments, list));
    list->setShowGrid(true);
    QPalette palette = list->palette();
    palette.setColor(QPalette::Base, Qt::white);
    list->setPalette(palette);
    // The last column takes the rest of the list's width.
    list->horizontalHeader()->setStretchLastSection(true);
}

void SetChooserBackground(QWidget* dialog)
{
    QPalette palette = dialog->palette();
    palette.setColor(QPalette::Window, qf::SelfPaint::kPageBackground);
    dialog->setPalette(palette);
    dialog->setAutoFillBackground(true);
}

QPushButton* MakeChooserButton(const QString& text, int id, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::number(id));
    button->setAutoDefault(false);
    return button;
}

void LoadChooserList(CBaseDialog* chooser, CListControl* list, const QString& path, QString* count)
{
    list->DeleteAllItems();
    QString scratch;
    chooser->ImportTxt(list, path, 0, count, &scratch);
    if (list->GetItemCount() > 0) {
        list->SetItemSelected(0, true);
        list->setFocus();
    }
}

bool CopyChosenRow(const CListControl* list, std::initializer_list<std::pair<int, QString*>> results)
{
    for (const auto& [column, result] : results)
        result->clear();
    const int row = list->GetFirstSelected();
    if (row < 0)
        return false;
    for (const auto& [column, result] : results)
        *result = list->GetItemText(row, column);
    return true;
}

} // namespace qf

CRecableAccountChooseDlg::CRecableAccountChooseDlg() : CBaseDialog(kTemplateId, nullptr)
{
    setObjectName(QStringLiteral("CRecableAccountChooseDlg"));
    setWindowTitle(kTitle);
    resize(622, 312); // 415 x 192 dialog units
    qf::SetChooserBackground(this);

    auto* hiddenTitle = new QLabel(kTitle, this);
    hiddenTitle->hide();

    m_staticAccount = new CMyTransparentStatic(QStringLiteral("收款人账号:"), this);
    m_staticAccount->setObjectName(QStringLiteral("1430"));
    m_editFindAccount = new QLineEdit(this);
    m_editFindAccount->setObjectName(QStringLiteral("1404"));
    m_editFindAccount->setMaxLength(kFindAccountMax);
    m_staticName = new CMyTransparentStatic(QStringLiteral("收款人名称:"), this);
    m_staticName->setObjectName(QStringLiteral("1428"));
    m_editFindName = new QLineEdit(this);
    m_editFindName->setObjectName(QStringLiteral("1403"));
    m_editFindName->setMaxLength(kFindNameMax);
    m_btnFind = qf::MakeChooserButton(QStringLiteral("查找"), 1420, this);
    m_btnBack = qf::MakeChooserButton(QStringLiteral("返回"), 1409, this);

    m_list = new CListControl(this);
    m_list->setObjectName(QStringLiteral("1410"));
    const Qt::Alignment centred = Qt::AlignHCenter;
    qf::SetUpChooserList(m_list, {
                                     {QStringLiteral("序号"), 50, Qt::AlignRight},
                                     {QStringLiteral("收款人账号"), 150, centred},
                                     {QStringLiteral("收款人名称"), 200, centred},
                                     {QStringLiteral("收款人开户行"), 200, centred},
                                     {QStringLiteral("行号"), 200, centred},
                                     {QStringLiteral("本行/他行"), 200, centred},
                                     {QStringLiteral("收款人类型"), 200, centred},
                                     {QStringLiteral("清算行"), 200, centred},
                                     {QStringLiteral("收款方式"), 200, centred},
                                 });

    m_btnOk = qf::MakeChooserButton(QStringLiteral("确定"), 1, this);
    m_btnOk->setDefault(true);
    m_btnCancel = qf::MakeChooserButton(QStringLiteral("取消"), 2, this);

    auto* search = new QHBoxLayout;
    search->addWidget(m_staticAccount);
    search->addWidget(m_editFindAccount);
    search->addWidget(m_staticName);
    search->addWidget(m_editFindName);
    search->addWidget(m_btnFind);
    search->addWidget(m_btnBack);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnOk);
    buttons->addWidget(m_btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(search);
    layout->addWidget(m_list);
    layout->addLayout(buttons);

    BindText(m_editFindAccount, &m_strFindAccount, kFindAccountMax);
    BindText(m_editFindName, &m_strFindName, kFindNameMax);

    connect(m_btnFind, &QPushButton::clicked, this, &CRecableAccountChooseDlg::OnFind);
    connect(m_btnBack, &QPushButton::clicked, this, &CRecableAccountChooseDlg::OnBack);
    connect(m_btnOk, &QPushButton::clicked, this, &CRecableAccountChooseDlg::accept);
    connect(m_btnCancel, &QPushButton::clicked, this, &CRecableAccountChooseDlg::reject);
    connect(m_list, &QTableView::doubleClicked, this, [this] { accept(); });
}

QString CRecableAccountChooseDlg::PayeeFilePath()
{
    return qf::AppFilePath(QStringLiteral(".\\system\\recacc.txt"));
}

void CRecableAccountChooseDlg::SetFilters(const QString& bankKind, const QString& payeeType)
{
    m_strBankKindFilter = bankKind;
    m_strPayeeTypeFilter = payeeType;
}

void CRecableAccountChooseDlg::GetChosenPayee(QString* account, QString* accountName, QString* bankName,
                                              QString* payeeType, QString* clearingBankNo,
                                              QString* transferMode) const
{
    GetChosenPayee(account, accountName, bankName, payeeType);
    *clearingBankNo = m_strClearingBankNo;
    *transferMode = m_strTransferMode;
}

void CRecableAccountChooseDlg::GetChosenPayee(QString* account, QString* accountName, QString* bankName,
                                              QString* payeeType) const
{
    *account = m_strAccount;
    *accountName = m_strAccountName;
    *bankName = m_strBankName;
    *payeeType = m_strPayeeType;
}

void CRecableAccountChooseDlg::GetChosenPayee(QString* account, QString* accountName, QString* bankName,
                                              QString* bankNo, QString* clearingBankNo) const
{
    *account = m_strAccount;
    *accountName = m_strAccountName;
    *bankName = m_strBankName;
    *bankNo = m_strBankNo;
    *clearingBankNo = m_strClearingBankNo;
}

void CRecableAccountChooseDlg::ClearPayee()
{
    for (QString* text : {&m_strAccount, &m_strAccountName, &m_strBankName, &m_strBankNo, &m_strBankKind,
                          &m_strPayeeType, &m_strClearingBankNo, &m_strTransferMode})
        text->clear();
}

void CRecableAccountChooseDlg::SetImportField(int column, QString value)
{
    switch (column) {
    case kAccount:
        m_strAccount = value;
        break;
    case kName:
        m_strAccountName = value;
        break;
    case kBankName:
        m_strBankName = value;
        break;
    case kBankNo:
        m_strBankNo = value;
        break;
    case kBankKind:
        if (value == QLatin1String("0"))
            m_strBankKind = QStringLiteral("他行");
        else if (value == QLatin1String("1"))
            m_strBankKind = QStringLiteral("本行");
        break;
    case kPayeeType:
        if (value == QLatin1String("0"))
            m_strPayeeType = QStringLiteral("企业");
        else if (value == QLatin1String("1"))
            m_strPayeeType = QStringLiteral("个人");
        break;
    case kClearingBankNo:
        m_strClearingBankNo = value;
        break;
    case kTransferMode:
        if (value == QLatin1String("0"))
            m_strTransferMode = QStringLiteral("普通");
        else if (value == QLatin1String("1"))
            m_strTransferMode = QStringLiteral("超级网银");
        break;
    default:
        break;
    }
    RefreshForm();
}

bool CRecableAccountChooseDlg::ValidateForm(int, int)
{
    return m_strBankKind == m_strBankKindFilter && m_strPayeeType == m_strPayeeTypeFilter;
}

void CRecableAccountChooseDlg::FormToRow(int row)
{
    ReadForm();
    const QStringList payee{m_strAccount,  m_strAccountName, m_strBankName,       m_strBankNo,
                            m_strBankKind, m_strPayeeType,   m_strClearingBankNo, m_strTransferMode};
    for (int k = 0; k < payee.size(); ++k)
        m_list->SetItemText(row, kAccount + k, payee.at(k));
    m_payeeRows.insert(row, payee);
    ClearPayee();
}

int CRecableAccountChooseDlg::ImportTxt(CListControl* list, QString path, int, QString* count, QString*)
{
    if (!list)
        return -2;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -2;

    list->DeleteAllItems();
    // The payees of an earlier load would otherwise come back with 返回.
    m_payeeRows.clear();
    qf::Prompt& prompt = qf::Prompt::instance();
    const int columns = list->GetColumnCount();
    int linesRead = 0;
    int accepted = 0;
    qf::ImportLineReader reader(&file);
    QString line;
    qf::ImportLineReader::Result next;
    while ((next = reader.Next(line)) != qf::ImportLineReader::Result::End) {
        if (next == qf::ImportLineReader::Result::TooLong) {
            prompt.message(this, reader.LineErrorMessage(), QStringLiteral("提示"));
            return -4;
        }
        if (accepted < 2) {
            const int separators = qf::CountPipeSeparators(line);
            if (separators != columns && separators != columns + 1) {
                prompt.message(this, kFormatError);
                return -4;
            }
        }
        if (accepted >= kRowLimit) {
            prompt.message(this, kRowLimitMessage);
            return -5;
        }
        ++linesRead;
        ClearPayee();
        if (!qf::SplitFields(this, line, columns)) {
            prompt.message(this, kFormatError, QStringLiteral("提示"));
            return -4;
        }
        if (!ValidateForm(linesRead, 1))
            continue;
        ++accepted;
        const int row = list->InsertItem(list->GetItemCount(), QString::number(accepted));
        FormToRow(row);
    }
    if (count)
        *count = QString::number(accepted);
    return accepted;
}

void CRecableAccountChooseDlg::AppendPayeeRow(int number, const QStringList& payee)
{
    const int row = m_list->InsertItem(m_list->GetItemCount(), QString::number(number));
    for (int k = 0; k < payee.size(); ++k)
        m_list->SetItemText(row, kAccount + k, payee.at(k));
}

void CRecableAccountChooseDlg::OnFind()
{
    if (!ReadForm())
        return;
    if (m_strFindAccount.isEmpty() && m_strFindName.isEmpty()) {
        qf::Prompt::instance().message(this, QStringLiteral("请输入查询条件"));
        return;
    }
    m_list->DeleteAllItems();
    int number = 0;
    for (auto it = m_payeeRows.cbegin(); it != m_payeeRows.cend(); ++it) {
        const QStringList& payee = it.value();
        // A payee matches when its text holds any one character of the search text.
        if (!m_strFindName.isEmpty() && !containsAnyOf(payee.at(kName - 1), m_strFindName))
            continue;
        if (!m_strFindAccount.isEmpty() && !containsAnyOf(payee.at(kAccount - 1), m_strFindAccount))
            continue;
        AppendPayeeRow(number++, payee);
    }
}

void CRecableAccountChooseDlg::OnBack()
{
    m_list->DeleteAllItems();
    int number = 0;
    for (auto it = m_payeeRows.cbegin(); it != m_payeeRows.cend(); ++it)
        AppendPayeeRow(number++, it.value());
}

void CRecableAccountChooseDlg::accept()
{
    if (!qf::CopyChosenRow(m_list, {{kAccount, &m_strAccount},
                                    {kName, &m_strAccountName},
                                    {kBankName, &m_strBankName},
                                    {kBankNo, &m_strBankNo},
                                    {kPayeeType, &m_strPayeeType},
                                    {kClearingBankNo, &m_strClearingBankNo},
                                    {kTransferMode, &m_strTransferMode}}))
        return;
    if (!ReadForm())
        return;
    CBaseDialog::accept();
}

void CRecableAccountChooseDlg::showEvent(QShowEvent* event)
{
    // Each showing reads the roster afresh; a window restored from the
    // taskbar keeps its list.
    if (!event->spontaneous())
        qf::LoadChooserList(this, m_list, PayeeFilePath(), &m_strRowCount);
    CBaseDialog::showEvent(event);
}

void CRecableAccountChooseDlg::hideEvent(QHideEvent* event)
{
    m_bChooseMode = 0;
    CBaseDialog::hideEvent(event);
}
