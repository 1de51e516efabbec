#include "counter/RegionTable.h"

#include "framework/ReadFileLine.h"
#include "framework/TextChecks.h"
#include "platform/AppDirectory.h"
#include "platform/RegularFile.h"
#include "platform/SystemError.h"
#include "platform/TextEncoding.h"

#include <QFile>

#include <cerrno>

namespace qf {

namespace {

const QString kProvince = QStringLiteral("P");
const QString kCity = QStringLiteral("S");
const QString kDistrict = QStringLiteral("Q");
constexpr int kMinFields = 7;

} // namespace

const QString RegionTable::kMissingFileText = QStringLiteral("省市区文件不存在！");

QString RegionTable::UnreadableText(const QString& reason)
{
    return QStringLiteral("省市区文件无法读取（%1）！").arg(reason);
}

QString RegionTable::DefaultPath()
{
    return GetAppDirectory() + QStringLiteral("system/citynum.txt");
}

namespace {

bool OpenRegionFile(QFile& file)
{
    return qf::OpenRegularFile(file);
}

} // namespace

bool RegionTable::CanLoad(const QString& path)
{
    QFile file(path);
    return OpenRegionFile(file);
}

QString RegionTable::Load(const QString& path)
{
    m_rows.clear();
    QFile file(path);
    if (qf::NothingAt(path))
        return kMissingFileText;
    // A file that is there but cannot be read (a FIFO, no permission) is
    // not said to be missing.
    if (!OpenRegionFile(file))
        return UnreadableText(OpenFailureText(errno));
    // A file from outside (the program never writes it): read in the
    // encoding decided for it. A line that cannot be read, or names a region
    // the page could not write, is no row, and the first such is told.
    TextFileLines lines(file);
    QString refusal;
    QString line;
    for (TextFileLines::Line next; (next = lines.Next(line)) != TextFileLines::Line::End;) {
        if (next == TextFileLines::Line::ReadFailed) {
            // Read in part, the table is no table.
            m_rows.clear();
            return UnreadableText(SystemErrorText(lines.ReadError()));
        }
        if (next == TextFileLines::Line::Undecided) {
            // Not one text, wherever the line that tells so stands: no table.
            m_rows.clear();
            return QStringLiteral("省市区文件") + ImportLineReader::UndecidedEncodingMessage(lines.Decision());
        }
        if (lines.LineNumber() == 1)
            continue; // the title
        if (next == TextFileLines::Line::Text) {
            AddLine(line);
            continue;
        }
        if (!refusal.isEmpty())
            continue;
        refusal = next == TextFileLines::Line::Unwritable
            ? UnwritableCharacterText(line)
            : QStringLiteral("不是%1编码的文本").arg(TextEncodingName(lines.Encoding()));
        refusal = QStringLiteral("省市区文件第%1行%2！").arg(lines.LineNumber()).arg(refusal);
    }
    return refusal;
}

void RegionTable::LoadText(const QString& text)
{
    m_rows.clear();
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QString line = lines.at(i);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        AddLine(line);
    }
}

void RegionTable::AddLine(const QString& line)
{
    QStringList fields = line.split(QLatin1Char('|'));
    // A separator at the end of a line gives no further field.
    if (line.endsWith(QLatin1Char('|')))
        fields.removeLast();
    // A line too short to be a region (a blank one too) is no row; the
    // rows after it still count.
    if (fields.size() < kMinFields)
        return;
    m_rows.append({fields.at(2), fields.at(3), fields.at(4), fields.at(5), fields.at(6)});
}

QString RegionTable::DistrictParentKey(const Row& city)
{
    return city.cityKey.isEmpty() ? city.provinceKey : city.cityKey;
}

const RegionTable::Row* RegionTable::Find(const QString& level, const QString* provinceKey, const QString* cityKey,
                                          bool byCode, const QString& value) const
{
    // An empty name or code names no row.
    if (value.isEmpty())
        return nullptr;
    for (const Row& row : m_rows) {
        if (row.level == level && (!provinceKey || row.provinceKey == *provinceKey)
            && (!cityKey || row.cityKey == *cityKey) && (byCode ? row.code : row.name) == value)
            return &row;
    }
    return nullptr;
}

QStringList RegionTable::NamesOf(const QString& level, const QString* provinceKey, const QString* cityKey) const
{
    QStringList names;
    for (const Row& row : m_rows) {
        if (row.level == level && (!provinceKey || row.provinceKey == *provinceKey)
            && (!cityKey || row.cityKey == *cityKey))
            names << row.name;
    }
    return names;
}

QStringList RegionTable::Provinces() const
{
    return NamesOf(kProvince, nullptr, nullptr);
}

QString RegionTable::ProvinceKey(const QString& provinceName) const
{
    const Row* row = Find(kProvince, nullptr, nullptr, false, provinceName);
    return row ? row->provinceKey : QString();
}

QStringList RegionTable::Cities(const QString& provinceKey) const
{
    if (provinceKey.isEmpty())
        return {};
    return NamesOf(kCity, &provinceKey, nullptr);
}

QString RegionTable::CityKey(const QString& provinceKey, const QString& cityName) const
{
    const Row* row = Find(kCity, &provinceKey, nullptr, false, cityName);
    return row ? DistrictParentKey(*row) : QString();
}

QStringList RegionTable::Districts(const QString& provinceKey, const QString& cityKey) const
{
    if (cityKey.isEmpty())
        return {};
    return NamesOf(kDistrict, &provinceKey, &cityKey);
}

RegionTable::Codes RegionTable::Resolve(const std::array<bool, 3>& byCode, bool giveCodes, const QString& province,
                                        const QString& city, const QString& district) const
{
    // Each level is looked up inside the row found for its parent.
    Codes out;
    const auto give = [giveCodes](const Row& row) { return giveCodes ? row.code : row.name; };
    const Row* p = Find(kProvince, nullptr, nullptr, byCode[0], province);
    if (!p)
        return out;
    out.province = give(*p);
    const Row* c = Find(kCity, &p->provinceKey, nullptr, byCode[1], city);
    if (!c)
        return out;
    out.city = give(*c);
    const QString cityKey = DistrictParentKey(*c);
    if (const Row* d = Find(kDistrict, &p->provinceKey, &cityKey, byCode[2], district))
        out.district = give(*d);
    return out;
}

RegionTable::Codes RegionTable::NamesToCodes(const QString& province, const QString& city,
                                             const QString& district) const
{
    return Resolve({false, false, false}, true, province, city, district);
}

RegionTable::Names RegionTable::CodesToNames(const QString& province, const QString& city,
                                             const QString& district) const
{
    return Resolve({true, true, true}, false, province, city, district);
}

RegionTable::Names RegionTable::ImportedToNames(const QString& province, const QString& city,
                                                const QString& district) const
{
    return Resolve({IsAllDigits(province), IsAllDigits(city), IsAllDigits(district)}, false, province, city, district);
}

} // namespace qf
