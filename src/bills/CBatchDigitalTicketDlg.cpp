#include "bills/CBatchDigitalTicketDlg.h"

#include "framework/CDateField.h"
#include "framework/CAmountEdit.h"
#include "framework/CMyTransparentStatic.h"
#include "framework/PairsLayout.h"
#include "bills/CDraftAccountChooseDlg.h"
#include "framework/TextChecks.h"
#include "platform/Clock.h"
#include "refdata/BankTable.h"
#include "refdata/CBankChooseDlg.h"
#include "refdata/CVipCodeChooseDlg.h"
#include "refdata/TableLoader.h"
#include "refdata/TopViewChoosers.h"
#include "rosters/CRosterPageDlg.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <array>
#include <optional>

using R = qf::EBillIssueRules;

namespace {

constexpr int kTemplateId = 408;

// The edits of the form, in its order (the Tab chain's), a line a group;
// each one's id, characters and limit are its field's column's.
const int kEditFields[] = {
    R::Account, R::Amount,
    R::PayeeMemberCode, R::PayeeAccount, R::PayeeName, R::PayeeBank, R::PayeeBankNo, R::AcceptorMemberCode,
    R::AcceptingBank, R::AcceptingBankNo,
    R::AcceptorName, R::AcceptorAccount, R::AcceptorBank, R::AcceptorBankNo,
    R::Contract, R::DrawerRemark, R::Remark, R::GuarantorName, R::GuarantorAccount, R::GuarantorOrgCode,
    R::GuarantorBankNo, R::Mobile1, R::Mobile2, R::Mobile3,
};

// The id of a field's control.
int ControlOf(int field)
{
    return R::TextColumn(field).control;
}

// Only their chooser fills the member codes: their edits are never enabled.
bool IsMemberCode(int field)
{
    return field == R::PayeeMemberCode || field == R::AcceptorMemberCode;
}

// Radio captions by id.
struct FormRadio {
    int id;
    const char* caption;
};
const FormRadio kRadios[] = {
    {1027, "是"}, {1028, "否"}, {1552, "是"}, {1553, "否"}, {1492, "银行承兑汇票"}, {1493, "商业承兑汇票"},
    {1554, "是"}, {1555, "否"}, {1556, "是"}, {1557, "否"}, {1536, "出票人承兑"}, {1537, "第三方承兑"},
    {1029, "是"}, {1031, "否"}, {1032, "是"}, {1524, "否"}, {1525, "企业"}, {1526, "银行"},
    {1527, "是"}, {1528, "否"}, {1529, "是"}, {1530, "否"},
};

// The search and browse buttons: the chooser each runs and the edits its
// results go to (0: a result the button does not use).
enum class ChooserKind {
    PayeeRoster,    // the e-bill payee roster
    AcceptorRoster, // the e-bill acceptor roster
    Bank,           // ordinary participants of the bank-number table
    BankAfterLoad,  // the same, once a running load has ended
    OwnBank,        // the bank's own branches
    MemberCode,     // supply-chain members, once a running load has ended
};
struct ChooserButton {
    int id;
    const char* caption;
    ChooserKind kind;
    int account;
    int name;
    int bankName;
    int number;
};
const ChooserButton kChoosers[] = {
    {1411, "查找", ChooserKind::MemberCode, 0, 0, 0, 1568},
    {1469, "浏览", ChooserKind::PayeeRoster, 1470, 1468, 1472, 1473},
    {1410, "查找", ChooserKind::BankAfterLoad, 0, 0, 1472, 1473},
    {1412, "查找", ChooserKind::MemberCode, 0, 0, 0, 1558},
    {1535, "承兑人银行查询", ChooserKind::OwnBank, 0, 0, 1534, 1519},
    {1478, "浏览", ChooserKind::AcceptorRoster, 1475, 1474, 1476, 1477},
    {1479, "查找", ChooserKind::OwnBank, 0, 0, 1476, 1477},
    {1490, "查找", ChooserKind::Bank, 0, 0, 0, 1489},
};

// Runs the chooser of a button; on a choice the account, name, bank name
// and number it hands back (empty where it has none).
std::optional<std::array<QString, 4>> RunChooser(ChooserKind kind)
{
    const QString ordinary = QStringLiteral("0");
    std::array<QString, 4> result;
    if (kind == ChooserKind::PayeeRoster || kind == ChooserKind::AcceptorRoster) {
        CDraftAccountChooseDlg chooser;
        chooser.DraftRosterMode = kind == ChooserKind::PayeeRoster ? QStringLiteral("3") : QStringLiteral("4");
        if (chooser.exec() != QDialog::Accepted)
            return std::nullopt;
        chooser.GetChosenAccount(&result[0], &result[1], &result[2], &result[3]);
        return result;
    }
    CTableChooseDlg* chooser = nullptr;
    switch (kind) {
    case ChooserKind::BankAfterLoad:
        if (g_bankTableLoading)
            qf::WaitForTableLoad(qf::RefTable::Banks);
        [[fallthrough]];
    case ChooserKind::Bank:
        g_bankKindFilter = ordinary;
        chooser = qf::TopViewBankChooser();
        break;
    case ChooserKind::OwnBank:
        g_ownBankKindFilter = ordinary;
        g_ownBankClearingFilter = qf::OwnBankNumber();
        chooser = qf::TopViewOwnBankChooser();
        break;
    case ChooserKind::MemberCode:
        if (g_memberCodeTableLoading)
            qf::WaitForTableLoad(qf::RefTable::MemberCodes);
        chooser = qf::TopViewMemberCodeChooser();
        break;
    default:
        break;
    }
    if (!chooser || chooser->exec() != QDialog::Accepted)
        return std::nullopt;
    result[2] = chooser->m_strResultName;
    result[3] = chooser->m_strResultNo;
    return result;
}

// The field rules act on the page's controls by id.
class FormTarget final : public R::FieldRuleTarget {
public:
    explicit FormTarget(const QHash<int, QWidget*>& controls) : m_controls(controls) {}
    void SetEnabled(int id, bool on) override
    {
        if (QWidget* w = m_controls.value(id))
            w->setEnabled(on);
    }
    void SetChecked(int id, bool on) override
    {
        if (auto* b = qobject_cast<QAbstractButton*>(m_controls.value(id))) {
            b->setAutoExclusive(false);
            b->setChecked(on);
        }
    }
    void ClearText(int id) override
    {
        if (auto* edit = qobject_cast<QLineEdit*>(m_controls.value(id)))
            edit->clear();
    }

private:
    const QHash<int, QWidget*>& m_controls;
};

} // namespace

CBatchDigitalTicketDlg::CBatchDigitalTicketDlg(QWidget* parent)
    : CBatchSearchPageDlg(kTemplateId, R::instance(), QStringLiteral("首页--企业网银相关业务--电子票据--批量出票"),
                          parent)
{
    setObjectName(QStringLiteral("CBatchDigitalTicketDlg"));
    // The search frame and its list are never shown on this page.
    m_frameSearch->hide();
    BuildForm();

    DescribeForm();

    for (const FormRadio& r : kRadios)
        connect(Radio(r.id), &QAbstractButton::clicked, this, [this, id = r.id] { OnRadio(id); });
    for (const ChooserButton& c : kChoosers)
        connect(static_cast<QPushButton*>(Control(c.id)), &QPushButton::clicked, this,
                [this, &c] { OnChooser(c.id); });
    connect(m_editAmount, &QLineEdit::textChanged, this, [this] { UpdateAmountWords(); });
    connect(m_editAmount, &QLineEdit::editingFinished, this, &CBatchDigitalTicketDlg::OnAmountLeft);

    InitPage();
    ClearEntryForm();
}

void CBatchDigitalTicketDlg::BuildForm()
{
    QWidget* form = FormArea();
    auto named = [this](QWidget* w, int id) {
        w->setObjectName(QString::number(id));
        m_controls.insert(id, w);
        return w;
    };
    for (int field : kEditFields)
        m_controls.insert(ControlOf(field), CAmountEdit::ForColumn(R::TextColumn(field), form));
    m_editAmount = static_cast<CAmountEdit*>(Control(ControlOf(R::Amount)));
    for (const FormRadio& r : kRadios) {
        auto* radio = new QRadioButton(QString::fromUtf8(r.caption), form);
        // Pairs share their group boxes, so each pair keeps its own choice.
        radio->setAutoExclusive(false);
        named(radio, r.id);
    }
    for (const ChooserButton& b : kChoosers) {
        QPushButton* button = MakeButton(QString::fromUtf8(b.caption), b.id, form);
        // Narrow, so the edit beside it keeps its room.
        button->setFixedWidth(button->fontMetrics().horizontalAdvance(button->text()) + 20);
        named(button, b.id);
    }
    m_dateDue = static_cast<CDateField*>(named(new CDateField(form), ControlOf(R::DueDate)));
    m_comboEndorsement = static_cast<QComboBox*>(named(new QComboBox(form), ControlOf(R::Endorsement)));
    m_comboEndorsement->addItems({R::kEndorsementAllowed, R::kEndorsementForbidden});
    m_comboEndorsement->setCurrentIndex(0);
    m_staticAmountWords->setObjectName(QStringLiteral("1089"));
    m_staticAmountWords->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    for (int field : kEditFields) {
        if (IsMemberCode(field))
            Control(ControlOf(field))->setEnabled(false);
    }

    auto label = [form](const char* text, int id = 0) {
        auto* l = new CMyTransparentStatic(QString::fromUtf8(text), form);
        if (id)
            l->setObjectName(QString::number(id));
        return l;
    };
    auto row = [this](std::initializer_list<int> ids) {
        auto* box = new QHBoxLayout;
        box->setContentsMargins(0, 0, 0, 0);
        for (int id : ids)
            box->addWidget(Control(id), qobject_cast<QLineEdit*>(Control(id)) ? 1 : 0);
        box->addStretch(qobject_cast<QLineEdit*>(Control(*ids.begin())) ? 0 : 1);
        return box;
    };
    // Each group lays its pairs in rows of as many as the page's width holds.
    auto group = [form](const char* title, qf::PairsLayout*& pairs) {
        auto* box = new QGroupBox(QString::fromUtf8(title), form);
        pairs = new qf::PairsLayout(box);
        pairs->setContentsMargins(8, 4, 8, 6);
        pairs->setSpacings(8, 4);
        return box;
    };

    qf::PairsLayout* g = nullptr;
    QGroupBox* basic = group("基本信息", g);
    g->addPair(label("是否金融机构票"), row({1027, 1028}));
    g->addPair(label("是否分包流转"), row({1552, 1553}));
    g->addPair(label("客户账号"), Control(1491));
    g->addPair(label("票据类型"), row({1492, 1493}));
    g->addPair(label("票面到期日"), m_dateDue);
    g->addPair(label("金额"), m_editAmount);
    // The words (drawn flush right) stay beside their label in a pair's room.
    g->addPair(label("金额大写"), m_staticAmountWords);

    QGroupBox* payee = group("票面收款人信息", g);
    g->addPair(label("收款人是否供应链会员"), row({1554, 1555}));
    g->addPair(label("收款人会员代码"), row({1568, 1411}));
    g->addPair(label("票面收款人账户"), row({1470, 1469}));
    g->addPair(label("票面收款人名称", 1497), Control(1468));
    g->addPair(label("票面收款人开户行"), row({1472, 1410}));
    g->addPair(label("票面收款人开户行行号"), Control(1473));
    g->addPair(label("承兑人是否供应链会员"), row({1556, 1557}));
    g->addPair(label("承兑人会员代码"), row({1558, 1412}));

    QGroupBox* bank = group("银行承兑汇票-承兑行信息", g);
    g->addPair(label("承兑人银行"), Control(1534));
    g->addPair(label("承兑人银行行号"), row({1519, 1535}));
    g->addRow(nullptr, label("注：网点只能是澜屿银行网点"));

    QGroupBox* commercial = group("商业承兑汇票-承兑人信息", g);
    g->addPair(label("承兑人类型"), row({1536, 1537}));
    g->addPair(label("自动承兑应答"), row({1029, 1031}));
    g->addPair(label("承兑人名称"), Control(1474));
    g->addPair(label("承兑人账号"), row({1475, 1478}));
    g->addPair(label("承兑人开户行"), row({1476, 1479}));
    g->addPair(label("承兑人开户行行号"), Control(1477));

    m_groupOther = group("其他信息", g);
    m_groupOther->setObjectName(QStringLiteral("1539"));
    g->addPair(label("禁止背书标识"), m_comboEndorsement);
    g->addPair(label("交易合同编码", 1503), Control(1408));
    g->addPair(label("出票人备注"), Control(1521));
    g->addPair(label("备注"), Control(1522));
    g->addPair(label("是否保证"), row({1032, 1524}));
    g->addPair(label("保证人类型"), row({1525, 1526}));
    g->addPair(label("保证人名称"), Control(1486));
    g->addPair(label("保证人账号"), Control(1487));
    g->addPair(label("保证人组织结构代码"), Control(1488));
    g->addPair(label("保证人开户行行号"), row({1489, 1490}));
    g->addPair(label("自动提示"), row({1527, 1528}));
    g->addPair(label("发送短信"), row({1529, 1530}));
    g->addPair(label("手机1"), Control(1531));
    g->addPair(label("手机2"), Control(1532));
    g->addPair(label("手机3"), Control(1533));

    // The groups one below another, each as wide as the page: a group of
    // wide fields keeps two pairs a row at 1366 pixels, one in a larger font.
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    for (QGroupBox* box : {basic, payee, bank, commercial, m_groupOther})
        column->addWidget(box);
}

int CBatchDigitalTicketDlg::LayoutBand(int, int top, int)
{
    // No search frame: the lists begin 8 pixels below 其他信息.
    return top;
}

QAbstractButton* CBatchDigitalTicketDlg::Radio(int id) const
{
    return qobject_cast<QAbstractButton*>(Control(id));
}

void CBatchDigitalTicketDlg::SetPairChecked(R::Pair pair, bool first, bool second)
{
    SetOptionChecked(Radio(R::PairOf(pair).first), first);
    SetOptionChecked(Radio(R::PairOf(pair).second), second);
}

// ---- radio pairs and the amount ----

void CBatchDigitalTicketDlg::OnRadio(int id)
{
    const R::PairInfo& pair = R::PairOf(R::PairOfButton(id));
    SetOptionChecked(Radio(pair.first), pair.first == id);
    SetOptionChecked(Radio(pair.second), pair.second == id);
    FormTarget target(m_controls);
    R::RunFieldRule(id, m_codes, target);
}

void CBatchDigitalTicketDlg::OnChooser(int id)
{
    const ChooserButton* chooser = nullptr;
    for (const ChooserButton& c : kChoosers) {
        if (c.id == id)
            chooser = &c;
    }
    if (const auto result = RunChooser(chooser->kind)) {
        const int targets[4] = {chooser->account, chooser->name, chooser->bankName, chooser->number};
        for (int i = 0; i < 4; ++i) {
            if (auto* edit = qobject_cast<QLineEdit*>(Control(targets[i])))
                edit->setText((*result)[i]);
        }
    }
    RepaintFrames();
}

void CBatchDigitalTicketDlg::OnAmountLeft()
{
    const QString normalized = qf::NormalizeAmountText(m_editAmount->text());
    if (normalized != m_editAmount->text())
        m_editAmount->setText(normalized);
    UpdateAmountWords();
}

// ---- form and records ----

void CBatchDigitalTicketDlg::DescribeForm()
{
    // A new record is the rules' cleared record.
    const auto cleared = [](int field) { return R::ClearedRecord()[field]; };
    // The edits hold their texts; a new record's are empty. Each takes its
    // column's characters and limit.
    for (int field : kEditFields)
        Fields().Shown(R::TextColumn(field), Control(ControlOf(field)));
    // A new record takes the day the picker shows; a text that is no day it
    // can show shows today.
    const auto today = [] { return qf::Clock::now().date(); };
    Fields()
        .Date(R::DueDate, m_dateDue, today, today)
        .Shown(R::Endorsement, m_comboEndorsement,
               [this, cleared] { qf::SetControlText(m_comboEndorsement, cleared(R::Endorsement)); });

    // The value codes: the buttons of a pair follow its code; a choice below
    // another shows only under the code that opens it (described before it,
    // so shown first). A check of a code focuses the first button of its
    // pair.
    const auto code = [this, cleared](int field, R::Pair p, std::function<void(const QString&)> show) {
        QString* held = &R::Code(m_codes, field);
        Fields().Custom(
            field, Radio(R::PairOf(p).first), [held] { return *held; },
            [held, show](const QString& t) {
                *held = t;
                if (show)
                    show(t);
            },
            [held, show, cleared, field] {
                *held = cleared(field);
                if (show)
                    show(*held);
            });
    };
    const auto pair = [this](R::Pair p, const char* first, const char* second, std::function<bool()> opened = {}) {
        return [this, p, first, second, opened](const QString& t) {
            const bool shown = !opened || opened();
            SetPairChecked(p, shown && t == QLatin1String(first), shown && t == QLatin1String(second));
        };
    };
    const auto is = [this](int field, const char* value) {
        return [this, field, value] { return R::Code(m_codes, field) == QLatin1String(value); };
    };
    code(R::BillTypeCode, R::BillTypePair, pair(R::BillTypePair, "1", "2"));
    // These two pairs show their check states (below), not their codes.
    code(R::FinInstCode, R::FinInstPair, {});
    code(R::SplitCode, R::SplitPair, {});
    code(R::AcceptorTypeCode, R::AcceptorTypePair, pair(R::AcceptorTypePair, "1", "2"));
    code(R::AutoAcceptCode, R::AutoAcceptPair, pair(R::AutoAcceptPair, "0", "1", is(R::AcceptorTypeCode, "1")));
    code(R::GuaranteeCode, R::GuaranteePair, pair(R::GuaranteePair, "0", "1"));
    code(R::GuarantorTypeCode, R::GuarantorTypePair,
         pair(R::GuarantorTypePair, "0", "1", is(R::GuaranteeCode, "0")));
    code(R::PromptCode, R::PromptPair, pair(R::PromptPair, "0", "1"));
    code(R::SmsCode, R::SmsPair, pair(R::SmsPair, "0", "1", is(R::PromptCode, "0")));

    // The pairs whose buttons, not codes, the record check reads.
    const auto checked = [this, cleared](int field, R::Pair p) {
        const R::PairInfo& info = R::PairOf(p);
        const auto show = [this, p](const QString& t) {
            SetPairChecked(p, t == QLatin1String("1"), t == QLatin1String("0"));
        };
        Fields().Custom(
            field, Radio(info.first),
            [this, info] {
                return Radio(info.first)->isChecked()    ? QStringLiteral("1")
                       : Radio(info.second)->isChecked() ? QStringLiteral("0")
                                                         : QString();
            },
            show, [show, cleared, field] { show(cleared(field)); });
    };
    checked(R::FinInstChecked, R::FinInstPair);
    checked(R::SplitChecked, R::SplitPair);
    checked(R::PayeeMemberChecked, R::PayeeMemberPair);
    checked(R::AcceptorMemberChecked, R::AcceptorMemberPair);
}

QList<QWidget*> CBatchDigitalTicketDlg::EntryControls() const
{
    // In the order the form makes them, which is the Tab chain's: its last
    // (the endorsement choice) leads to 确定. The member codes are never
    // enabled: only their chooser fills them.
    QList<int> ids;
    for (int field : kEditFields) {
        if (!IsMemberCode(field))
            ids << ControlOf(field);
    }
    for (const FormRadio& r : kRadios)
        ids << r.id;
    for (const ChooserButton& c : kChoosers)
        ids << c.id;
    ids << ControlOf(R::DueDate) << ControlOf(R::Endorsement);
    QList<QWidget*> controls;
    for (int id : std::as_const(ids))
        controls << Control(id);
    return controls;
}

void CBatchDigitalTicketDlg::AfterNew()
{
    // A new record opens with the account and the first choices only; the
    // rest opens through the field rules, starting with the bill type.
    for (QWidget* w : EntryControls())
        w->setEnabled(false);
    Control(1491)->setEnabled(true);
    for (R::Pair pair : {R::BillTypePair, R::FinInstPair, R::SplitPair, R::PayeeMemberPair, R::AcceptorMemberPair}) {
        Radio(R::PairOf(pair).first)->setEnabled(true);
        Radio(R::PairOf(pair).second)->setEnabled(true);
    }
}

void CBatchDigitalTicketDlg::AfterModify()
{
    // The codes of the pairs whose buttons show a choice; a pair with none
    // keeps its code.
    auto fromPair = [this](R::Pair pair, const QString& first, const QString& second) {
        const R::PairInfo& info = R::PairOf(pair);
        const bool a = Radio(info.first)->isChecked();
        const bool b = Radio(info.second)->isChecked();
        if (a != b)
            R::Code(m_codes, info.code) = a ? first : second;
    };
    fromPair(R::BillTypePair, QStringLiteral("1"), QStringLiteral("2"));
    fromPair(R::FinInstPair, QStringLiteral("CS02"), QStringLiteral("CS01"));
    fromPair(R::SplitPair, QStringLiteral("1"), QStringLiteral("0"));
    // Only what the row's choices call for opens; the member-code searches
    // wait for their 是 to be clicked again.
    for (QWidget* w : EntryControls())
        w->setEnabled(false);
    for (int id : R::ModifyControls(m_codes))
        Control(id)->setEnabled(true);
}

void CBatchDigitalTicketDlg::AfterCommit()
{
    // The next record starts without a bill type; the committed one stays
    // shown with its buttons.
    R::Code(m_codes, R::BillTypeCode) = QStringLiteral("0");
    R::Code(m_codes, R::FinInstCode).clear();
    R::Code(m_codes, R::SplitCode).clear();
}

void CBatchDigitalTicketDlg::AfterDelete()
{
    ClearEntryForm();
    EntryCommands().Light(qf::SlotBit(qf::EntrySlot::Save));
}

QString CBatchDigitalTicketDlg::FormAmountText() const
{
    return m_editAmount->text();
}
