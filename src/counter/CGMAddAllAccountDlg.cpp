#include "counter/CGMAddAllAccountDlg.h"

#include "counter/CounterCodeTables.h"
#include "counter/AddAccountRules.h"
#include "counter/CounterOpeningForm.h"
#include "framework/CAmountEdit.h"
#include "framework/CDateField.h"
#include "framework/CListControl.h"
#include "framework/CMyEdit.h"
#include "framework/CMyInfoStatic.h"
#include "framework/FormBuilder.h"
#include "platform/Clock.h"
#include "platform/Prompt.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QSignalBlocker>

#include <algorithm>
#include <utility>

using R = qf::AddAllAccountRules;

namespace {

constexpr int kTemplateId = 420;
// Four rows of fields, the last beside the four lines of the tip.
constexpr int kFormHeight = 190;

} // namespace

CGMAddAllAccountDlg::CGMAddAllAccountDlg(QWidget* parent)
    : CGMAddAllAccountDlg(std::make_unique<R>(), parent)
{
}

CGMAddAllAccountDlg::CGMAddAllAccountDlg(std::unique_ptr<R> rules, QWidget* parent)
    : CBatchPayrollPageDlg(kTemplateId, *rules, QStringLiteral("首页--柜面相关业务--批量开户录入（全要素）"), parent),
      m_rules(std::move(rules))
{
    setObjectName(QStringLiteral("CGMAddAllAccountDlg"));
    QWidget* form = FormArea();
    SetFormHeight(kFormHeight);

    m_groupForm = WithId(new QGroupBox(QStringLiteral("柜面开户信息"), form), 1427);
    m_form = std::make_unique<qf::FormBuilder>(m_rules->Table().fields, Fields(), m_groupForm);
    // The lists are filled sorted and bound by DescribeForm.
    const auto combo = [this](int field, const QStringList& items) {
        auto* c = m_form->Make<QComboBox>(field);
        FillSortedComboBox(c, items);
        return c;
    };
    // A day field shows today until a record gives it another.
    const auto date = [this](int field) {
        auto* d = m_form->Control<CDateField>(field);
        d->setDate(qf::Clock::now().date());
        return d;
    };
    m_editName = m_form->Control<CMyEdit>(R::Name);
    m_comboGender = combo(R::Gender, qf::GenderTexts());
    m_comboNationality = combo(R::Nationality, {qf::NationalityText()});
    m_comboOccupation = combo(R::Occupation, QStringList{R::BlankOccupation()} + qf::OccupationTexts());
    m_comboProvince = combo(R::Province, {});
    m_comboCity = combo(R::City, {});
    m_comboDistrict = combo(R::District, {});
    m_editAddress = m_form->Control<CMyEdit>(R::Address);
    m_editMobile = m_form->Control<CAmountEdit>(R::Mobile);
    m_comboIdType = combo(R::IdType, qf::IdTypeTexts());
    m_editIdNumber = m_form->Control<CAmountEdit>(R::IdNumber);
    m_editIdNumber->SetInputMode(CAmountEdit::IdNumberMode);
    m_dateEffective = date(R::EffectiveDate);
    // Bound by DescribeForm: it clears to "0.00".
    m_editAmount = m_form->Make<CAmountEdit>(R::Amount);
    m_editAmount->SetInputMode(CAmountEdit::AmountMode);
    m_comboCustomerType = combo(R::CustomerType, qf::CustomerTypeTexts());
    m_editPostcode = m_form->Control<CAmountEdit>(R::Postcode);
    m_dateExpiry = date(R::ExpiryDate);
    m_editAuthority = m_form->Control<CMyEdit>(R::Authority);

    m_staticTip = WithId(new CMyInfoStatic(QStringLiteral("温馨提示：\r\n1、每次最多支持2000笔数据的文件上传。\r\n"
                                                          "2、当批量开立存单时，请输入开户金额，当批量\r\n"
                                                          "      开立银行卡或存折时，开户金额输入0。"),
                                           form),
                         1567);
    // Every field as wide as the widest list (the occupations) needs, so the
    // columns stand alike.
    int widestList = 0;
    for (const QComboBox* list : m_groupForm->findChildren<QComboBox*>())
        widestList = std::max(widestList, list->minimumSizeHint().width());
    LayOutCounterForm(form, m_groupForm, *m_form,
                      // The name and the address take 32 Chinese characters
                      // whole, in the room of two pairs: two pairs a row fit
                      // a 1024-pixel window, three a wider one.
                      {{1428, R::Name, 2},      {1439, R::Gender},       {1440, R::Nationality},
                       {1441, R::Occupation},   {1442, R::Province},     {1443, R::City},
                       {1444, R::District},     {1445, R::Address, 2},   {1431, R::Mobile},
                       {1565, R::IdType},       {1430, R::IdNumber},     {1446, R::EffectiveDate},
                       {1429, R::Amount},       {1448, R::CustomerType}, {1450, R::Postcode},
                       {1447, R::ExpiryDate},   {1451, R::Authority}},
                      3, m_staticTip, CounterTipPlace::InLastRow, widestList);

    // A list of the dialog that no user reaches.
    m_listUnused = WithId(new CListControl(this), 1228);
    m_listUnused->hide();
    m_listUnused->setEnabled(false);

    DescribeForm();

    connect(m_comboProvince, &QComboBox::currentIndexChanged, this, &CGMAddAllAccountDlg::OnProvinceChanged);
    connect(m_comboCity, &QComboBox::currentIndexChanged, this, &CGMAddAllAccountDlg::OnCityChanged);

    LoadCityCodes();
    InitPage();
}

void CGMAddAllAccountDlg::DescribeForm()
{
    // A list shows the record's text as its choice; clearing the form keeps
    // the lists' choices (a reset chooses their defaults).
    const auto text = [](QComboBox* combo) { return [combo] { return combo->currentText(); }; };
    const auto list = [this, text](int field, QComboBox* combo) {
        Fields().Custom(
            field, combo, text(combo), [combo](const QString& choice) { Choose(combo, choice); }, [] {});
    };
    list(R::Gender, m_comboGender);
    // A row's code of no nationality shows as it is, so that an edit keeps it.
    Fields().Custom(
        R::Nationality, m_comboNationality, text(m_comboNationality),
        [this](const QString& nationality) { qf::ShowChoiceText(m_comboNationality, nationality, 1); }, [] {});
    // The blank item trims to an empty occupation.
    Fields().Custom(
        R::Occupation, m_comboOccupation, text(m_comboOccupation),
        [this](const QString& occupation) {
            Choose(m_comboOccupation, occupation.isEmpty() ? R::BlankOccupation() : occupation);
        },
        [] {});
    // The region lists cascade: each offers the places of the choice before
    // it (the fields are shown in this order).
    Fields()
        .Custom(
            R::Province, m_comboProvince, text(m_comboProvince),
            [this](const QString& province) {
                FillProvinces();
                Choose(m_comboProvince, province);
                OnProvinceChanged();
            },
            [] {})
        .Custom(
            R::City, m_comboCity, text(m_comboCity),
            [this](const QString& city) {
                Choose(m_comboCity, city);
                OnCityChanged();
            },
            [] {})
        .Custom(
            R::District, m_comboDistrict, text(m_comboDistrict),
            [this](const QString& district) { Choose(m_comboDistrict, district); }, [] {});
    list(R::IdType, m_comboIdType);
    Fields().Shown(Entry(R::Amount), m_editAmount,
                   [this] { qf::SetControlText(m_editAmount, QStringLiteral("0.00")); });
    list(R::CustomerType, m_comboCustomerType);
}

void CGMAddAllAccountDlg::LoadCityCodes()
{
    // The region file is read once, when the page is made. A missing one is
    // told with where it goes and what needs it.
    m_regionNotice = m_rules->Regions().Load();
    if (m_regionNotice == qf::RegionTable::kMissingFileText)
        m_regionNotice += QStringLiteral("\n请将省市区文件放到：%1\n“批量开户录入（全要素）”页面选择所在省、市、区需要该文件。")
                              .arg(qf::RegionTable::DefaultPath());
    // Each region list shows the longest name of its level whole, whichever
    // place the clerk chooses (新疆维吾尔自治区).
    QStringList names[3];
    for (const qf::RegionTable::Row& row : m_rules->Regions().Rows()) {
        const qsizetype level = QStringList{QStringLiteral("P"), QStringLiteral("S"), QStringLiteral("Q")}.indexOf(row.level);
        if (level >= 0)
            names[level] << row.name;
    }
    FitLongestValue(m_comboProvince, names[0]);
    FitLongestValue(m_comboCity, names[1]);
    FitLongestValue(m_comboDistrict, names[2]);
}

void CGMAddAllAccountDlg::showEvent(QShowEvent* event)
{
    // A region file put in place since the page was made (where its notice
    // said) is read now: the lists offer its places from this showing on.
    // Its notice, told once, is not repeated while the file is still away.
    if (m_rules->Regions().IsEmpty() && m_regionNotice.isEmpty() && qf::RegionTable::CanLoad()) {
        LoadCityCodes();
        if (!m_rules->Regions().IsEmpty())
            FillProvinces();
    }
    CBatchPayrollPageDlg::showEvent(event);
    if (const QString notice = std::exchange(m_regionNotice, QString()); !notice.isEmpty())
        qf::Prompt::instance().message(this, notice, QStringLiteral("提示"));
}

CGMAddAllAccountDlg::~CGMAddAllAccountDlg() = default;

void CGMAddAllAccountDlg::Choose(QComboBox* combo, const QString& text)
{
    // By text, never by position: the lists keep their items sorted.
    const QSignalBlocker quiet(combo);
    combo->setCurrentIndex(combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

void CGMAddAllAccountDlg::FillProvinces()
{
    const QSignalBlocker quietProvince(m_comboProvince);
    const QSignalBlocker quietCity(m_comboCity);
    const QSignalBlocker quietDistrict(m_comboDistrict);
    FillSortedComboBox(m_comboProvince, m_rules->Regions().Provinces());
    m_comboProvince->setCurrentIndex(-1);
    m_comboCity->clear();
    m_comboDistrict->clear();
    m_strProvinceKey.clear();
    m_strCityKey.clear();
}

void CGMAddAllAccountDlg::OnProvinceChanged()
{
    const QSignalBlocker quietCity(m_comboCity);
    const QSignalBlocker quietDistrict(m_comboDistrict);
    m_strProvinceKey = m_rules->Regions().ProvinceKey(m_comboProvince->currentText());
    m_strCityKey.clear();
    FillSortedComboBox(m_comboCity, m_rules->Regions().Cities(m_strProvinceKey));
    m_comboCity->setCurrentIndex(-1);
    m_comboDistrict->clear();
}

void CGMAddAllAccountDlg::OnCityChanged()
{
    const QSignalBlocker quietDistrict(m_comboDistrict);
    m_strCityKey = m_rules->Regions().CityKey(m_strProvinceKey, m_comboCity->currentText());
    FillSortedComboBox(m_comboDistrict, m_rules->Regions().Districts(m_strProvinceKey, m_strCityKey));
    m_comboDistrict->setCurrentIndex(-1);
}

void CGMAddAllAccountDlg::ShowRegion(const QString& province, const QString& city, const QString& district)
{
    FillProvinces();
    Choose(m_comboProvince, province);
    OnProvinceChanged();
    Choose(m_comboCity, city);
    OnCityChanged();
    Choose(m_comboDistrict, district);
}

QList<QWidget*> CGMAddAllAccountDlg::EntryControls() const
{
    return m_form->Controls();
}

void CGMAddAllAccountDlg::AfterNew()
{
    Choose(m_comboIdType, R::DefaultIdType());
}

void CGMAddAllAccountDlg::AfterCommit()
{
    // The reset after 确定 chose the defaults: the committed record stays in view.
    if (const int row = m_listMain->GetFirstSelected(); row >= 0) {
        RecordToForm(Core().RecordOfRow(row));
    }
}

void CGMAddAllAccountDlg::AfterResetForm(int clearModified)
{
    CBatchPayrollPageDlg::AfterResetForm(clearModified);
    Choose(m_comboGender, qf::GenderTexts().first());
    qf::ShowChoiceText(m_comboNationality, qf::NationalityText(), 1);
    Choose(m_comboOccupation, R::BlankOccupation());
    Choose(m_comboIdType, R::DefaultIdType());
    Choose(m_comboCustomerType, R::DefaultCustomerType());
    FillProvinces();
    if (m_listMain->GetItemCount() == 0)
        ClearFormFields();
}
