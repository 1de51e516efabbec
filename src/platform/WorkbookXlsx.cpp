// The .xlsx half of WorkbookReader: a ZIP package of XML parts.
#include "platform/WorkbookLoad.h"

#include <QDateTime>
#include <QFile>

#include <pugixml.hpp>
#include <unzip.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <string>

namespace qf::workbook_detail {

namespace {

// No part of a sane workbook comes near this; it stops a ZIP bomb.
constexpr size_t kMaxPartBytes = size_t(512) * 1024 * 1024;

class Package {
public:
    explicit Package(const QString& path)
        : m_zip(unzOpen64(QFile::encodeName(path).constData()))
    {
    }
    ~Package()
    {
        if (m_zip)
            unzClose(m_zip);
    }
    Package(const Package&) = delete;
    Package& operator=(const Package&) = delete;

    bool isOpen() const { return m_zip != nullptr; }

    enum class Status { Ok, Absent, Damaged };

    Status read(const std::string& part, std::string& bytes, QString& reason)
    {
        bytes.clear();
        // Part names are case-insensitive in a package.
        if (unzLocateFile(m_zip, part.c_str(), 2) != UNZ_OK)
            return Status::Absent;
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(m_zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
            unzOpenCurrentFile(m_zip) != UNZ_OK) {
            reason = QStringLiteral("the part %1 cannot be opened").arg(QString::fromStdString(part));
            return Status::Damaged;
        }
        bytes.reserve(std::min<size_t>(info.uncompressed_size, kMaxPartBytes));
        char chunk[65536];
        for (;;) {
            const int n = unzReadCurrentFile(m_zip, chunk, sizeof chunk);
            if (n < 0 || bytes.size() + size_t(n) > kMaxPartBytes) {
                unzCloseCurrentFile(m_zip);
                reason = QStringLiteral("the part %1 cannot be unpacked").arg(QString::fromStdString(part));
                return Status::Damaged;
            }
            if (n == 0)
                break;
            bytes.append(chunk, size_t(n));
        }
        if (unzCloseCurrentFile(m_zip) != UNZ_OK) { // a CRC mismatch shows here
            reason = QStringLiteral("the part %1 is corrupt").arg(QString::fromStdString(part));
            return Status::Damaged;
        }
        return Status::Ok;
    }

private:
    unzFile m_zip;
};

const char* localName(const char* name)
{
    const char* colon = std::strchr(name, ':');
    return colon ? colon + 1 : name;
}

bool named(const pugi::xml_node& node, const char* name)
{
    return node.type() == pugi::node_element && std::strcmp(localName(node.name()), name) == 0;
}

pugi::xml_node child(const pugi::xml_node& node, const char* name)
{
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
        if (named(c, name))
            return c;
    return {};
}

// The relationship id attribute (r:id, whatever the prefix).
const char* relationshipId(const pugi::xml_node& node)
{
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
        const char* name = a.name();
        if (std::strchr(name, ':') && std::strcmp(localName(name), "id") == 0)
            return a.value();
    }
    return "";
}

bool endsWith(std::string_view text, std::string_view suffix)
{
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

std::string folderOf(const std::string& part)
{
    const size_t slash = part.rfind('/');
    return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

// A relationship target made into a part name: relative to the source
// part's folder, or absolute from the package root; "." and ".." resolved.
std::string resolveTarget(const std::string& sourceFolder, const std::string& target)
{
    const std::string joined = !target.empty() && target[0] == '/' ? target.substr(1) : sourceFolder + target;
    std::vector<std::string> segments;
    size_t start = 0;
    while (start <= joined.size()) {
        size_t end = joined.find('/', start);
        if (end == std::string::npos)
            end = joined.size();
        const std::string segment = joined.substr(start, end - start);
        if (segment == "..") {
            if (!segments.empty())
                segments.pop_back();
        } else if (!segment.empty() && segment != ".") {
            segments.push_back(segment);
        }
        start = end + 1;
    }
    std::string part;
    for (const std::string& segment : segments)
        part += (part.empty() ? "" : "/") + segment;
    return part;
}

struct Relationship {
    std::string type;
    std::string part;
};

// Text of a string item (shared string, inline string): plain <t>, or the
// runs of rich text; phonetic hints are not part of the text.
QString itemText(const pugi::xml_node& item)
{
    std::string utf8;
    for (pugi::xml_node c = item.first_child(); c; c = c.next_sibling()) {
        if (named(c, "t"))
            utf8 += c.text().get();
        else if (named(c, "r"))
            utf8 += child(c, "t").text().get();
    }
    QString text = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    // Characters XML cannot carry are stored as _xHHHH_.
    if (!text.contains(QStringLiteral("_x")))
        return text;
    QString decoded;
    decoded.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('_') && i + 6 < text.size() && text[i + 1] == QLatin1Char('x') &&
            text[i + 6] == QLatin1Char('_')) {
            bool ok = false;
            const ushort code = text.mid(i + 2, 4).toUShort(&ok, 16);
            if (ok) {
                decoded += QChar(code);
                i += 6;
                continue;
            }
        }
        decoded += text[i];
    }
    return decoded;
}

bool parseDouble(std::string_view text, double& value)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '+'))
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

bool parseInt(const char* text, long long& value)
{
    const char* end = text + std::strlen(text);
    const auto [stop, ec] = std::from_chars(text, end, value);
    return ec == std::errc() && stop == end;
}

// "BC12" → column 55, row 12. False for anything else.
bool parseReference(const char* ref, int& row, int& column)
{
    long long c = 0;
    const char* p = ref;
    for (; *p >= 'A' && *p <= 'Z'; ++p) {
        c = c * 26 + (*p - 'A' + 1);
        if (c > kMaxColumns)
            return false;
    }
    long long r = 0;
    if (p == ref || !parseInt(p, r) || r < 1 || r > kMaxRows || *p == '+' || *p == '-')
        return false;
    row = int(r);
    column = int(c);
    return true;
}

// 1900 date system serial of an ISO date and time text.
bool isoSerial(const char* text, double& serial)
{
    QString iso = QString::fromUtf8(text);
    QDateTime when = QDateTime::fromString(iso, Qt::ISODateWithMs);
    if (!when.isValid()) {
        const QTime time = QTime::fromString(iso, Qt::ISODateWithMs);
        if (!time.isValid())
            return false;
        when = QDateTime(QDate(1899, 12, 30), time);
    }
    const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0), when.timeSpec());
    serial = double(epoch.msecsTo(when)) / 86400000.0;
    return true;
}

class XlsxLoader {
public:
    XlsxLoader(Package& package, Sheet& sheet, Failure& failure)
        : m_package(package), m_sheet(sheet), m_failure(failure)
    {
    }

    bool load()
    {
        const std::string workbookPart = officeDocument();
        if (m_failure.error != WorkbookError::None)
            return false;
        pugi::xml_document workbook;
        std::string workbookBytes;
        if (!parsePart(workbookPart, workbookBytes, workbook, WorkbookError::NotAWorkbook))
            return false;
        const pugi::xml_node root = workbook.document_element();
        if (!named(root, "workbook"))
            return fail(WorkbookError::NotAWorkbook, QStringLiteral("the package holds no workbook"));

        std::map<std::string, Relationship> rels;
        if (!readRelationships(workbookPart, rels))
            return false;
        std::string stylesPart, sharedStringsPart;
        for (const auto& [id, rel] : rels) {
            if (endsWith(rel.type, "/styles"))
                stylesPart = rel.part;
            else if (endsWith(rel.type, "/sharedStrings"))
                sharedStringsPart = rel.part;
        }

        const pugi::xml_node properties = child(root, "workbookPr");
        const std::string_view date1904 = properties.attribute("date1904").value();
        m_date1904 = date1904 == "1" || date1904 == "true";

        // The active tab of the first view, or the first sheet.
        std::vector<pugi::xml_node> sheets;
        for (pugi::xml_node s = child(root, "sheets").first_child(); s; s = s.next_sibling())
            if (named(s, "sheet"))
                sheets.push_back(s);
        if (sheets.empty())
            return fail(WorkbookError::Damaged, QStringLiteral("the workbook has no sheet"));
        long long active = 0;
        const pugi::xml_attribute activeTab = child(child(root, "bookViews"), "workbookView").attribute("activeTab");
        if (!activeTab || !parseInt(activeTab.value(), active) || active < 0 || active >= qint64(sheets.size()))
            active = 0;
        const pugi::xml_node sheetEntry = sheets[size_t(active)];
        m_sheet.name = QString::fromUtf8(sheetEntry.attribute("name").value());
        const auto rel = rels.find(relationshipId(sheetEntry));
        if (rel == rels.end())
            return fail(WorkbookError::Damaged,
                        QStringLiteral("the sheet \"%1\" has no part in the package").arg(m_sheet.name));

        if (!stylesPart.empty() && !readStyles(stylesPart))
            return false;
        if (!sharedStringsPart.empty() && !readSharedStrings(sharedStringsPart))
            return false;
        return readSheet(rel->second.part);
    }

private:
    bool fail(WorkbookError error, const QString& reason)
    {
        m_failure = {error, reason};
        return false;
    }

    // Reads and parses a part; an absent part fails with ifAbsent.
    bool parsePart(const std::string& part, std::string& bytes, pugi::xml_document& doc, WorkbookError ifAbsent)
    {
        QString reason;
        switch (m_package.read(part, bytes, reason)) {
        case Package::Status::Absent:
            return fail(ifAbsent, QStringLiteral("the package has no part %1").arg(QString::fromStdString(part)));
        case Package::Status::Damaged:
            return fail(WorkbookError::Damaged, reason);
        case Package::Status::Ok:
            break;
        }
        // Whitespace-only text is kept: a cell may hold just a space.
        const pugi::xml_parse_result parsed = doc.load_buffer_inplace(
            bytes.data(), bytes.size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
        if (!parsed)
            return fail(WorkbookError::Damaged, QStringLiteral("the part %1 is not readable XML (%2)")
                                                    .arg(QString::fromStdString(part), QString::fromUtf8(parsed.description())));
        return true;
    }

    std::string officeDocument()
    {
        std::string bytes;
        pugi::xml_document doc;
        if (parsePart("_rels/.rels", bytes, doc, WorkbookError::NotAWorkbook)) {
            for (pugi::xml_node r = doc.document_element().first_child(); r; r = r.next_sibling())
                if (named(r, "Relationship") && endsWith(r.attribute("Type").value(), "/officeDocument"))
                    return resolveTarget("", r.attribute("Target").value());
        }
        // A package without a root relationship: try the usual name, and
        // call it foreign only when that fails too.
        if (m_failure.error == WorkbookError::Damaged)
            return {};
        m_failure = {};
        return "xl/workbook.xml";
    }

    bool readRelationships(const std::string& part, std::map<std::string, Relationship>& rels)
    {
        const std::string relsPart = folderOf(part) + "_rels/" + part.substr(folderOf(part).size()) + ".rels";
        std::string bytes;
        pugi::xml_document doc;
        if (!parsePart(relsPart, bytes, doc, WorkbookError::Damaged))
            return false;
        for (pugi::xml_node r = doc.document_element().first_child(); r; r = r.next_sibling()) {
            if (!named(r, "Relationship") || std::strcmp(r.attribute("TargetMode").value(), "External") == 0)
                continue;
            rels[r.attribute("Id").value()] = {r.attribute("Type").value(),
                                               resolveTarget(folderOf(part), r.attribute("Target").value())};
        }
        return true;
    }

    bool readStyles(const std::string& part)
    {
        std::string bytes;
        pugi::xml_document doc;
        if (!parsePart(part, bytes, doc, WorkbookError::Damaged))
            return false;
        const pugi::xml_node root = doc.document_element();
        std::map<long long, NumberFormatClass> custom;
        for (pugi::xml_node f = child(root, "numFmts").first_child(); f; f = f.next_sibling()) {
            long long id = 0;
            if (named(f, "numFmt") && parseInt(f.attribute("numFmtId").value(), id))
                custom[id] = ClassifyNumberFormatCode(f.attribute("formatCode").value());
        }
        for (pugi::xml_node xf = child(root, "cellXfs").first_child(); xf; xf = xf.next_sibling()) {
            if (!named(xf, "xf"))
                continue;
            long long id = 0;
            parseInt(xf.attribute("numFmtId").value(), id);
            const auto code = custom.find(id);
            m_styleClass.push_back(code != custom.end() ? code->second : ClassifyBuiltinNumberFormat(int(id)));
        }
        return true;
    }

    bool readSharedStrings(const std::string& part)
    {
        std::string bytes;
        pugi::xml_document doc;
        if (!parsePart(part, bytes, doc, WorkbookError::Damaged))
            return false;
        for (pugi::xml_node si = doc.document_element().first_child(); si; si = si.next_sibling())
            if (named(si, "si"))
                m_sharedStrings.push_back(itemText(si));
        return true;
    }

    bool readSheet(const std::string& part)
    {
        std::string bytes;
        pugi::xml_document doc;
        if (!parsePart(part, bytes, doc, WorkbookError::Damaged))
            return false;
        // A chart sheet has no sheetData: it reads as an empty sheet.
        const pugi::xml_node data = child(doc.document_element(), "sheetData");
        int row = 0;
        for (pugi::xml_node r = data.first_child(); r; r = r.next_sibling()) {
            if (!named(r, "row"))
                continue;
            long long number = row + 1;
            const pugi::xml_attribute rowAttribute = r.attribute("r");
            if (rowAttribute && !parseInt(rowAttribute.value(), number))
                number = 0;
            if (number < 1 || number > kMaxRows)
                return fail(WorkbookError::Damaged, QStringLiteral("a row number is not valid"));
            row = int(number);
            int column = 0;
            for (pugi::xml_node c = r.first_child(); c; c = c.next_sibling()) {
                if (!named(c, "c"))
                    continue;
                int cellRow = row;
                const pugi::xml_attribute ref = c.attribute("r");
                if (ref) {
                    if (!parseReference(ref.value(), cellRow, column))
                        return fail(WorkbookError::Damaged,
                                    QStringLiteral("the cell reference \"%1\" is not valid").arg(QString::fromUtf8(ref.value())));
                } else if (++column > kMaxColumns) {
                    return fail(WorkbookError::Damaged, QStringLiteral("row %1 has too many cells").arg(row));
                }
                if (!readCell(c, cellRow, column))
                    return false;
            }
        }
        return true;
    }

    bool readCell(const pugi::xml_node& c, int row, int column)
    {
        // A cell with a format but no value still belongs to the used range.
        m_sheet.extend(row, column);
        const std::string_view type = c.attribute("t").value();
        const pugi::xml_node valueNode = child(c, "v");
        const char* value = valueNode.text().get();
        WorkbookCell cell;
        // Some tools write a formula without its result, or with an empty
        // one; only a text result may be empty. Such a cell has no value to
        // give, like a cell whose formula failed.
        const bool noResult = !valueNode || (*value == '\0' && type != "str");
        if (child(c, "f") && noResult) {
            cell.kind = CellKind::Error;
        } else if (type == "inlineStr") {
            cell.kind = CellKind::Text;
            cell.text = itemText(child(c, "is"));
        } else if (!valueNode) {
            return true;
        } else if (type == "s") {
            long long index = -1;
            if (!parseInt(value, index) || index < 0 || index >= qint64(m_sharedStrings.size()))
                return badValue(row, column);
            cell.kind = CellKind::Text;
            cell.text = m_sharedStrings[size_t(index)];
        } else if (type == "str") {
            cell.kind = CellKind::Text;
            cell.text = QString::fromUtf8(value);
        } else if (type == "b") {
            cell.kind = CellKind::Boolean;
            cell.number = std::strcmp(value, "1") == 0 || std::strcmp(value, "true") == 0 ? 1 : 0;
        } else if (type == "e") {
            cell.kind = CellKind::Error;
            cell.text = QString::fromUtf8(value);
        } else if (type == "d") {
            cell.kind = CellKind::DateTime;
            if (!isoSerial(value, cell.number))
                return badValue(row, column);
        } else if (type.empty() || type == "n") {
            if (!parseDouble(value, cell.number))
                return badValue(row, column);
            const long long style = styleIndex(c);
            SetNumberCell(cell, cell.number,
                          style >= 0 && style < qint64(m_styleClass.size()) ? m_styleClass[size_t(style)]
                                                                            : NumberFormatClass::Plain,
                          m_date1904);
        } else {
            return badValue(row, column);
        }
        m_sheet.cells.push_back({WorkbookReader::key(row, column), std::move(cell)});
        return true;
    }

    static long long styleIndex(const pugi::xml_node& c)
    {
        long long style = 0;
        const pugi::xml_attribute s = c.attribute("s");
        return s && parseInt(s.value(), style) ? style : 0;
    }

    bool badValue(int row, int column)
    {
        return fail(WorkbookError::Damaged, QStringLiteral("the value of the cell at row %1, column %2 is not valid")
                                                .arg(row)
                                                .arg(column));
    }

    Package& m_package;
    Sheet& m_sheet;
    Failure& m_failure;
    bool m_date1904 = false;
    std::vector<NumberFormatClass> m_styleClass;
    std::vector<QString> m_sharedStrings;
};

} // namespace

bool LoadXlsx(const QString& path, Sheet& sheet, Failure& failure)
{
    Package package(path);
    if (!package.isOpen()) {
        failure = {WorkbookError::Damaged, QStringLiteral("the file is not a readable ZIP package")};
        return false;
    }
    return XlsxLoader(package, sheet, failure).load();
}

} // namespace qf::workbook_detail
