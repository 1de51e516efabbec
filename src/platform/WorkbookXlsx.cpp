// The .xlsx half of WorkbookReader: a ZIP package of XML parts.
#include "platform/WorkbookLoad.h"
#include "platform/WorkbookXmlScanner.h"

#include <QDateTime>
#include <QFile>

#include <expat.h>
#include <pugixml.hpp>
#include <unzip.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <new>
#include <string>

namespace qf::workbook_detail {

namespace {

// No part of a sane workbook comes near these; they stop a ZIP bomb. The
// small parts are read whole into a tree; the sheet and its shared strings
// are streamed. A streamed part may unpack to at most kStreamedPartRatio
// times its own packed bytes (deflate packs XML of real data far less
// tightly; another part, a padding one, lifts nothing), never less than its
// floor nor more than kMaxStreamedPartBytes: a small part that unpacks to
// gigabytes is refused after some MB. A sheet's blank formatted cells pack
// tightly, so its floor is higher; shared strings are all different texts,
// so theirs is lower.
constexpr size_t kMaxPartBytes = size_t(16) * 1024 * 1024;
// A tree takes some tens of bytes for each element and attribute: a small
// part of a real workbook has some thousands of them, the largest styles a
// few hundred thousand.
constexpr size_t kMaxPartNodes = size_t(1024) * 1024;
constexpr size_t kMinSheetPartBytes = size_t(64) * 1024 * 1024;
constexpr size_t kMinSharedStringsPartBytes = size_t(16) * 1024 * 1024;
constexpr size_t kMaxStreamedPartBytes = size_t(512) * 1024 * 1024;
constexpr size_t kStreamedPartRatio = 32;
// Of the shared strings only those that the cells read name are kept, and
// the part is read no further than the last of them. No workbook holds
// more strings than this, nor a string longer than a cell may hold: the
// bytes of a text at most, each character written as _xHHHH_.
constexpr size_t kMaxSharedStrings = size_t(16) * 1024 * 1024;
constexpr size_t kMaxCellTextBytes = size_t(7) * size_t(kMaxCellChars);
// A sheet nests worksheet, sheetData, row, c, is, r and t; extensions add
// a few levels more. A part nested deeper is refused before its parser's
// stack grows with it.
constexpr size_t kMaxDepth = 128;

// The package file as minizip reads it: reads served from a block of our
// own and never past the file's end. minizip walks an entry's extra field
// in 4-byte steps even where the field runs past the end of the file; over
// stdio each such step cost a seek and a read call, so a small file whose
// entry claims 64 KB of extra field cost about 16,000 system calls at every
// parse of that entry. Here such a step costs a comparison.
class PackageFile {
public:
    static zlib_filefunc64_def functions()
    {
        zlib_filefunc64_def f{};
        f.zopen64_file = [](voidpf opaque, const void* name, int) -> voidpf {
            const int fd = ::open(static_cast<const char*>(name), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
            if (fd < 0)
                return nullptr;
            struct stat st{};
            if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
                ::close(fd);
                return nullptr;
            }
            PackageFile* file = new (std::nothrow) PackageFile(fd, quint64(st.st_size));
            if (!file)
                ::close(fd);
            else if (opaque)
                *static_cast<quint64*>(opaque) = file->m_size;
            return file;
        };
        f.zread_file = [](voidpf, voidpf stream, void* buffer, uLong size) -> uLong {
            return static_cast<PackageFile*>(stream)->read(static_cast<char*>(buffer), size);
        };
        f.zwrite_file = [](voidpf, voidpf, const void*, uLong) -> uLong { return 0; };
        f.ztell64_file = [](voidpf, voidpf stream) -> ZPOS64_T { return static_cast<PackageFile*>(stream)->m_pos; };
        f.zseek64_file = [](voidpf, voidpf stream, ZPOS64_T offset, int origin) -> long {
            return static_cast<PackageFile*>(stream)->seek(offset, origin) ? 0 : -1;
        };
        f.zclose_file = [](voidpf, voidpf stream) -> int {
            delete static_cast<PackageFile*>(stream);
            return 0;
        };
        f.zerror_file = [](voidpf, voidpf stream) -> int { return static_cast<PackageFile*>(stream)->m_failed ? 1 : 0; };
        return f;
    }

private:
    PackageFile(int fd, quint64 size) : m_fd(fd), m_size(size) {}
    ~PackageFile() { ::close(m_fd); }

    uLong read(char* buffer, uLong wanted)
    {
        uLong done = 0;
        while (done < wanted && m_pos < m_size) {
            if (m_pos < m_blockStart || m_pos >= m_blockStart + m_blockLength) {
                const ssize_t n = ::pread(m_fd, m_block, sizeof m_block, off_t(m_pos));
                if (n <= 0) { // the file shrank under us, or cannot be read
                    m_failed = n < 0;
                    break;
                }
                m_blockStart = m_pos;
                m_blockLength = quint64(n);
            }
            const quint64 at = m_pos - m_blockStart;
            const uLong n = uLong(std::min<quint64>(wanted - done, m_blockLength - at));
            std::memcpy(buffer + done, m_block + at, n);
            done += n;
            m_pos += n;
        }
        return done;
    }

    bool seek(ZPOS64_T offset, int origin)
    {
        // A relative offset comes as the two's complement of a negative one.
        const ZPOS64_T base = origin == ZLIB_FILEFUNC_SEEK_SET ? 0
                              : origin == ZLIB_FILEFUNC_SEEK_CUR ? m_pos
                                                                 : m_size;
        const ZPOS64_T to = base + offset;
        if (to > ZPOS64_T(std::numeric_limits<qint64>::max()))
            return false;
        m_pos = to;
        return true;
    }

    int m_fd;
    quint64 m_size;
    quint64 m_pos = 0;
    bool m_failed = false;
    quint64 m_blockStart = 0;
    quint64 m_blockLength = 0;
    char m_block[65536];
};

class Package {
public:
    explicit Package(const QString& path)
    {
        // The file's size comes back through the opaque pointer.
        zlib_filefunc64_def functions = PackageFile::functions();
        functions.opaque = &m_fileSize;
        m_zip = unzOpen2_64(QFile::encodeName(path).constData(), &functions);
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

    // Walks the central directory once and remembers where each part's
    // entry is, so no look-up walks it again. Each entry takes at least 46
    // bytes of the file: a directory that claims more entries than the file
    // can hold, or that goes round in circles, is damaged.
    bool index(QString& reason)
    {
        constexpr quint64 kMinEntryBytes = 46;
        constexpr size_t kMaxPartName = 255;
        const quint64 maxEntries = m_fileSize / kMinEntryBytes;
        quint64 entries = 0;
        for (int err = unzGoToFirstFile(m_zip); err == UNZ_OK; err = unzGoToNextFile(m_zip)) {
            if (++entries > maxEntries) {
                reason = QStringLiteral("the package directory holds more entries than the file can");
                return false;
            }
            char name[kMaxPartName + 1] = {};
            unz_file_info64 info{};
            unz64_file_pos position{};
            if (unzGetCurrentFileInfo64(m_zip, &info, name, sizeof name - 1, nullptr, 0, nullptr, 0) != UNZ_OK
                || unzGetFilePos64(m_zip, &position) != UNZ_OK)
                break;
            if (info.size_filename > kMaxPartName)
                continue; // longer than any part name looked for
            // Part names are case-insensitive in a package; the first entry
            // of a name is the part, as a look-up by name would find it.
            m_parts.try_emplace(foldCase(std::string(name, info.size_filename)), position);
        }
        // A directory that ends early (an entry cannot be read) holds what
        // was read before it, as when its parts were looked up one by one.
        return true;
    }

    Status read(const std::string& part, std::string& bytes, QString& reason)
    {
        bytes.clear();
        if (!locate(part))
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

    // Hands the part's unpacked bytes to the sink chunk by chunk; the sink
    // returns false to stop early (no failure). The part may unpack to
    // kStreamedPartRatio times the packed bytes read of it so far (what the
    // file says of its size is not taken at its word), and to floor bytes
    // however few those are.
    Status stream(const std::string& part, size_t floor, const std::function<bool(const char*, size_t, bool)>& sink,
                  QString& reason)
    {
        if (!locate(part))
            return Status::Absent;
        if (unzOpenCurrentFile(m_zip) != UNZ_OK) {
            reason = QStringLiteral("the part %1 cannot be opened").arg(QString::fromStdString(part));
            return Status::Damaged;
        }
        const quint64 start = unzGetCurrentFileZStreamPos64(m_zip);
        char chunk[65536];
        size_t total = 0;
        for (;;) {
            const int n = unzReadCurrentFile(m_zip, chunk, sizeof chunk);
            const quint64 packed = unzGetCurrentFileZStreamPos64(m_zip) - start;
            const size_t limit =
                size_t(std::clamp<quint64>(packed * kStreamedPartRatio, floor, kMaxStreamedPartBytes));
            if (n < 0 || total + size_t(n) > limit) {
                unzCloseCurrentFile(m_zip);
                reason = QStringLiteral("the part %1 cannot be unpacked").arg(QString::fromStdString(part));
                return Status::Damaged;
            }
            total += size_t(n);
            if (!sink(chunk, size_t(n), n == 0)) {
                unzCloseCurrentFile(m_zip);
                return Status::Ok;
            }
            if (n == 0)
                break;
        }
        if (unzCloseCurrentFile(m_zip) != UNZ_OK) { // a CRC mismatch shows here
            reason = QStringLiteral("the part %1 is corrupt").arg(QString::fromStdString(part));
            return Status::Damaged;
        }
        return Status::Ok;
    }

    // The unpacked size the package gives for a part (0 if it has none):
    // not taken at its word for any bound, only as a hint.
    quint64 statedSize(const std::string& part)
    {
        unz_file_info64 info{};
        if (!locate(part) || unzGetCurrentFileInfo64(m_zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            return 0;
        return info.uncompressed_size;
    }

private:
    static std::string foldCase(std::string name)
    {
        for (char& c : name)
            if (c >= 'A' && c <= 'Z')
                c = char(c - 'A' + 'a');
        return name;
    }

    bool locate(const std::string& part)
    {
        const auto found = m_parts.find(foldCase(part));
        return found != m_parts.end() && unzGoToFilePos64(m_zip, &found->second) == UNZ_OK;
    }

    unzFile m_zip = nullptr;
    quint64 m_fileSize = 0;
    std::map<std::string, unz64_file_pos> m_parts;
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

// Characters XML cannot carry are stored as _xHHHH_.
QString decodeEscapes(const QString& text)
{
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

bool parseInt(std::string_view text, long long& value)
{
    const char* const end = text.data() + text.size();
    const auto [stop, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && stop == end;
}

// A value without the white space XML allows around it.
std::string_view trimmed(std::string_view text)
{
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && space(text.back()))
        text.remove_suffix(1);
    return text;
}

// "BC12" (or "bc12", as spreadsheet programs read it) → column 55, row 12.
// False for anything else.
bool parseReference(const char* ref, int& row, int& column)
{
    long long c = 0;
    const char* p = ref;
    for (; (*p | 0x20) >= 'a' && (*p | 0x20) <= 'z'; ++p) {
        c = c * 26 + ((*p | 0x20) - 'a' + 1);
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
        // The sheet first: it tells which shared strings its cells need.
        return readSheet(rel->second.part) && readSharedStrings(sharedStringsPart);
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
        if (size_t(std::count(bytes.begin(), bytes.end(), '<') + std::count(bytes.begin(), bytes.end(), '='))
            > kMaxPartNodes)
            return fail(WorkbookError::Damaged,
                        QStringLiteral("the part %1 holds too many elements").arg(QString::fromStdString(part)));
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
        std::map<long long, NumberFormat> custom;
        for (pugi::xml_node f = child(root, "numFmts").first_child(); f; f = f.next_sibling()) {
            long long id = 0;
            if (named(f, "numFmt") && parseInt(f.attribute("numFmtId").value(), id))
                custom[id] = ReadNumberFormatCode(f.attribute("formatCode").value());
        }
        for (pugi::xml_node xf = child(root, "cellXfs").first_child(); xf; xf = xf.next_sibling()) {
            if (!named(xf, "xf"))
                continue;
            long long id = 0;
            parseInt(xf.attribute("numFmtId").value(), id);
            const auto code = custom.find(id);
            m_styleClass.push_back(code != custom.end() ? code->second : BuiltinNumberFormat(int(id)));
        }
        return true;
    }

    // Walks a part with callbacks; the element handlers see the local
    // names. Stops early, without failure, when m_stopped is set, and with
    // it when m_failure is. The part is read by XmlScanner, or by expat
    // where the scanner cannot read it (it says so before any callback).
    bool streamPart(const std::string& part, size_t floor, XmlScanner::StartHandler start, XmlScanner::EndHandler end,
                    XmlScanner::TextHandler text)
    {
        m_start = start;
        m_stack.clear();
        m_stopped = false;
        XmlScanner scanner(this, &depthCheckedStart, end, text);
        m_scanner = &scanner;
        bool general = false;
        bool xmlError = false;
        QString reason;
        Package::Status status = m_package.stream(
            part, floor,
            [&](const char* data, size_t size, bool last) {
                switch (scanner.feed(data, size, last)) {
                case XmlScanner::Result::Ok:
                    return !m_stopped;
                case XmlScanner::Result::Unsupported:
                    general = true;
                    return false;
                case XmlScanner::Result::Error:
                    xmlError = !m_stopped;
                    return false;
                }
                return false;
            },
            reason);
        m_scanner = nullptr;
        const char* xmlReason = scanner.error();
        if (status == Package::Status::Ok && general) {
            const std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(XML_ParserCreate(nullptr),
                                                                                    &XML_ParserFree);
            if (!parser)
                throw std::bad_alloc();
            m_parser = parser.get();
            XML_SetUserData(m_parser, this);
            XML_SetElementHandler(m_parser, &depthCheckedStart, end);
            XML_SetCharacterDataHandler(m_parser, text);
            // No workbook declares entities; one that does is refused, never expanded.
            XML_SetEntityDeclHandler(m_parser, [](void* self, const XML_Char*, int, const XML_Char*, int,
                                                  const XML_Char*, const XML_Char*, const XML_Char*, const XML_Char*) {
                static_cast<XlsxLoader*>(self)->stop(WorkbookError::Damaged,
                                                     QStringLiteral("the part declares entities"));
            });
            status = m_package.stream(
                part, floor,
                [&](const char* data, size_t size, bool last) {
                    if (XML_Parse(m_parser, data, int(size), last) != XML_STATUS_OK) {
                        xmlError = !m_stopped;
                        return false;
                    }
                    return !m_stopped;
                },
                reason);
            xmlReason = XML_ErrorString(XML_GetErrorCode(m_parser));
            m_parser = nullptr;
        }
        switch (status) {
        case Package::Status::Absent:
            return fail(WorkbookError::Damaged,
                        QStringLiteral("the package has no part %1").arg(QString::fromStdString(part)));
        case Package::Status::Damaged:
            return fail(WorkbookError::Damaged, reason);
        case Package::Status::Ok:
            break;
        }
        if (m_failure.error != WorkbookError::None)
            return false;
        if (xmlError)
            return fail(WorkbookError::Damaged, QStringLiteral("the part %1 is not readable XML (%2)")
                                                    .arg(QString::fromStdString(part), QString::fromUtf8(xmlReason)));
        return true;
    }

    // Every start of an element passes here first: a part nested deeper
    // than kMaxDepth is refused before anything keeps its levels.
    static void depthCheckedStart(void* self, const char* name, const char** attributes)
    {
        auto* loader = static_cast<XlsxLoader*>(self);
        if (loader->m_stack.size() >= kMaxDepth) {
            loader->m_stack.push_back(Tag::Other); // the end handler still pops it
            loader->stop(WorkbookError::Damaged, QStringLiteral("the part nests its elements too deeply"));
            return;
        }
        loader->m_start(self, name, attributes);
    }

    void stop(WorkbookError error, const QString& reason)
    {
        if (error != WorkbookError::None && m_failure.error == WorkbookError::None)
            m_failure = {error, reason};
        m_stopped = true;
        if (m_scanner)
            m_scanner->stop();
        if (m_parser)
            XML_StopParser(m_parser, XML_FALSE);
    }

    // The elements the streamed parts are walked by.
    enum class Tag : unsigned char { Other, SheetData, Row, C, V, F, Is, T, R, Si };

    static Tag tagOf(const char* name)
    {
        const char* local = localName(name);
        static const std::pair<const char*, Tag> tags[] = {
            {"c", Tag::C}, {"v", Tag::V}, {"t", Tag::T}, {"r", Tag::R}, {"row", Tag::Row}, {"si", Tag::Si},
            {"f", Tag::F}, {"is", Tag::Is}, {"sheetData", Tag::SheetData}};
        for (const auto& [tagName, tag] : tags)
            if (std::strcmp(local, tagName) == 0)
                return tag;
        return Tag::Other;
    }

    // The element n levels above the current one (0: the current one).
    Tag up(size_t n) const { return m_stack.size() > n ? m_stack[m_stack.size() - 1 - n] : Tag::Other; }

    // Text of a string item (shared string, inline string): plain <t>, or
    // the runs of rich text; phonetic hints are not part of the text.
    bool inItemText(Tag item) const
    {
        return up(0) == Tag::T && (up(1) == item || (up(1) == Tag::R && up(2) == item));
    }

    // Reads the texts of the shared strings the kept cells name, and no
    // more of the part than up to the last of them: a workbook may hold far
    // more strings than the rows a page takes, or a bomb of them.
    bool readSharedStrings(const std::string& part)
    {
        if (m_namedStrings.empty())
            return true;
        // In the order of the strings: each string's cells follow one another.
        std::sort(m_namedStrings.begin(), m_namedStrings.end());
        m_itemText.clear();
        m_nextNamed = 0;
        m_item = 0;
        const QString missing = QStringLiteral("a cell names a shared string the workbook does not hold");
        if (part.empty())
            return fail(WorkbookError::Damaged, missing);
        const bool read = streamPart(
            part, kMinSharedStringsPartBytes,
            [](void* self, const XML_Char* name, const XML_Char**) {
                static_cast<XlsxLoader*>(self)->m_stack.push_back(tagOf(name));
            },
            [](void* self, const XML_Char*) {
                auto* loader = static_cast<XlsxLoader*>(self);
                if (loader->up(0) == Tag::Si && loader->m_stack.size() == 2 && !loader->m_stopped) {
                    if (loader->itemWanted() && loader->takeItemText()
                        && loader->m_nextNamed == loader->m_namedStrings.size())
                        loader->stop(WorkbookError::None, QString()); // every string needed is read
                    ++loader->m_item;
                }
                loader->m_stack.pop_back();
            },
            [](void* self, const XML_Char* text, int length) {
                auto* loader = static_cast<XlsxLoader*>(self);
                if (!loader->inItemText(Tag::Si) || loader->m_stack.size() < 3 || !loader->itemWanted())
                    return;
                loader->m_itemBytes += size_t(length);
                if (loader->m_itemBytes > kMaxCellTextBytes) {
                    loader->stop(WorkbookError::Damaged, QStringLiteral("a shared string is too long"));
                    return;
                }
                // A text longer than the caller keeps is read no further.
                std::string& item = loader->m_itemText;
                if (loader->m_itemTooLong || item.size() + size_t(length) > loader->m_sheet.longestTextBytes())
                    loader->m_itemTooLong = true;
                else
                    item.append(text, size_t(length));
            });
        if (!read)
            return false;
        if (m_nextNamed < m_namedStrings.size())
            return fail(WorkbookError::Damaged, missing);
        m_namedStrings.clear();
        return true;
    }

    // The string item just read becomes the text of the cells that name it:
    // one copy, shared by them all and counted once; or, too long to keep,
    // their mark.
    bool takeItemText()
    {
        bool tooLong = m_itemTooLong;
        QString text;
        if (!tooLong)
            text = decodeEscapes(QString::fromUtf8(m_itemText.data(), qsizetype(m_itemText.size())));
        m_itemText.clear();
        m_itemBytes = 0;
        m_itemTooLong = false;
        if (text.size() > kMaxCellChars) {
            stop(WorkbookError::Damaged, QStringLiteral("a shared string is too long"));
            return false;
        }
        tooLong = tooLong || m_sheet.tooLong(text.size());
        if (const QString refused = tooLong ? QString() : m_sheet.countKept(text.size()); !refused.isEmpty()) {
            stop(WorkbookError::Damaged, refused);
            return false;
        }
        for (; itemWanted(); ++m_nextNamed) {
            WorkbookCell& cell = m_sheet.cells[size_t(m_namedStrings[m_nextNamed] & kNamedCellMask)].cell;
            if (tooLong)
                Sheet::markTooLong(cell);
            else
                cell.text = text;
        }
        return true;
    }

    bool itemWanted() const
    {
        return m_nextNamed < m_namedStrings.size() && (m_namedStrings[m_nextNamed] >> kNamedCellBits) == m_item;
    }

    // The cell being read.
    struct PendingCell {
        int row = 0;
        int column = 0;
        std::string type;
        long long style = 0;
        bool formula = false;
        bool value = false;
        std::string valueText;
        std::string inlineText;
        size_t textBytes = 0;   // of both, as the XML gave them
        bool tooLong = false;   // its text is longer than the caller keeps
    };

    bool readSheet(const std::string& part)
    {
        // A chart sheet has no sheetData: it reads as an empty sheet.
        m_row = 0;
        // Room for as many cells as the part can hold, so that the cells are
        // not moved (and their memory touched) again and again as they come;
        // room never used costs no memory.
        constexpr quint64 kMinCellBytes = sizeof("<c><v>0</v></c>") - 1;
        const size_t room =
            size_t(std::min<quint64>(m_package.statedSize(part) / kMinCellBytes, WorkbookReader::kMaxSheetCells));
        m_sheet.cells.reserve(room);
        m_namedStrings.reserve(room);
        return streamPart(
            part, kMinSheetPartBytes,
            [](void* self, const XML_Char* name, const XML_Char** attributes) {
                auto* loader = static_cast<XlsxLoader*>(self);
                const Tag parent = loader->up(0);
                const Tag tag = tagOf(name);
                loader->m_stack.push_back(tag);
                if (tag == Tag::Row && parent == Tag::SheetData)
                    loader->startRow(attributes);
                else if (tag == Tag::C && parent == Tag::Row && loader->up(2) == Tag::SheetData)
                    loader->startCell(attributes);
                else if (parent == Tag::C && tag == Tag::F)
                    loader->m_cell.formula = true;
                else if (parent == Tag::C && tag == Tag::V)
                    loader->m_cell.value = true;
            },
            [](void* self, const XML_Char*) {
                auto* loader = static_cast<XlsxLoader*>(self);
                if (!loader->m_stopped && loader->up(0) == Tag::C && loader->up(1) == Tag::Row
                    && loader->up(2) == Tag::SheetData)
                    loader->endCell();
                loader->m_stack.pop_back();
            },
            [](void* self, const XML_Char* text, int length) {
                auto* loader = static_cast<XlsxLoader*>(self);
                PendingCell& cell = loader->m_cell;
                std::string* into = nullptr;
                bool isText = true;
                if (loader->up(0) == Tag::V && loader->up(1) == Tag::C) {
                    into = &cell.valueText;
                    isText = cell.type == "str";
                } else if (loader->inItemText(Tag::Is)) {
                    into = &cell.inlineText;
                } else {
                    return;
                }
                // One cell holds 32,767 characters, each at most _xHHHH_ in
                // the XML; the text itself is measured as the cell is kept.
                cell.textBytes += size_t(length);
                if (cell.textBytes > kMaxCellTextBytes) {
                    loader->stop(WorkbookError::Damaged, TooLongTextReason());
                    return;
                }
                // A text longer than the caller keeps is read no further.
                if (isText && (cell.tooLong || into->size() + size_t(length) > loader->m_sheet.longestTextBytes()))
                    cell.tooLong = true;
                else
                    into->append(text, size_t(length));
            });
    }

    static const char* attribute(const XML_Char** attributes, const char* name)
    {
        for (const XML_Char** a = attributes; *a; a += 2)
            if (std::strcmp(a[0], name) == 0)
                return a[1];
        return nullptr;
    }

    void startRow(const XML_Char** attributes)
    {
        long long number = m_row + 1;
        const char* r = attribute(attributes, "r");
        if (r && !parseInt(r, number))
            number = 0;
        if (number < 1 || number > kMaxRows) {
            stop(WorkbookError::Damaged, QStringLiteral("a row number is not valid"));
            return;
        }
        m_row = int(number);
        m_column = 0;
    }

    void startCell(const XML_Char** attributes)
    {
        m_cell = PendingCell();
        m_cell.row = m_row;
        if (const char* ref = attribute(attributes, "r")) {
            if (!parseReference(ref, m_cell.row, m_column)) {
                stop(WorkbookError::Damaged,
                     QStringLiteral("the cell reference \"%1\" is not valid").arg(QString::fromUtf8(ref)));
                return;
            }
        } else if (++m_column > kMaxColumns) {
            stop(WorkbookError::Damaged, QStringLiteral("row %1 has too many cells").arg(m_row));
            return;
        }
        m_cell.column = m_column;
        if (const char* type = attribute(attributes, "t"))
            m_cell.type = type;
        const char* style = attribute(attributes, "s");
        if (!style || !parseInt(style, m_cell.style))
            m_cell.style = 0;
    }

    void endCell()
    {
        const int row = m_cell.row, column = m_cell.column;
        const std::string_view type = m_cell.type;
        // A value that is no text is read without the white space around it.
        if (type != "str" && type != "inlineStr")
            m_cell.valueText = std::string(trimmed(m_cell.valueText));
        const char* value = m_cell.valueText.c_str();
        WorkbookCell cell;
        // Some tools write a value, or a formula's result, empty; only a text
        // may be empty. A formula without a result has no value to give
        // until a spreadsheet works it out; a cell without one is empty.
        const bool noResult = !m_cell.value || (*value == '\0' && type != "str");
        long long sharedIndex = -1;
        if (m_cell.formula && noResult) {
            cell.kind = CellKind::FormulaWithoutValue;
        } else if (m_cell.tooLong && (type == "inlineStr" || type == "str")) {
            Sheet::markTooLong(cell);
        } else if (type == "inlineStr") {
            cell.kind = CellKind::Text;
            cell.text = decodeEscapes(QString::fromUtf8(m_cell.inlineText.data(), qsizetype(m_cell.inlineText.size())));
        } else if (noResult) {
            // A cell with a format but no value still belongs to the used range.
            m_sheet.extend(row, column);
            return;
        } else if (type == "s") {
            long long index = -1;
            if (!parseInt(value, index) || index < 0)
                return badValue(row, column);
            if (index >= qint64(kMaxSharedStrings))
                return stop(WorkbookError::Damaged, QStringLiteral("the workbook holds too many strings"));
            // The text comes once the sheet is read: only then is it known
            // how far into the shared strings the kept cells reach.
            cell.kind = CellKind::Text;
            sharedIndex = index;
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
            const long long style = m_cell.style;
            SetNumberCell(cell, cell.number,
                          style >= 0 && style < qint64(m_styleClass.size()) ? m_styleClass[size_t(style)]
                                                                            : NumberFormat(),
                          m_date1904);
        } else {
            return badValue(row, column);
        }
        if (!m_sheet.takes(row)) {
            stop(WorkbookError::None, QString()); // the caller has all the rows it takes
            return;
        }
        const size_t at = m_sheet.cells.size();
        if (const QString refused = m_sheet.keep(row, column, std::move(cell)); !refused.isEmpty())
            return stop(WorkbookError::Damaged, refused);
        if (sharedIndex >= 0) {
            m_namedStrings.push_back((quint64(sharedIndex) << kNamedCellBits) | at);
            m_namedPages.keepAhead(m_namedStrings);
        }
    }

    void badValue(int row, int column)
    {
        stop(WorkbookError::Damaged,
             QStringLiteral("the value of the cell at row %1, column %2 is not valid").arg(row).arg(column));
    }

    Package& m_package;
    Sheet& m_sheet;
    Failure& m_failure;
    bool m_date1904 = false;
    std::vector<NumberFormat> m_styleClass;
    // A kept cell that names a shared string: the string's index above its
    // place among the cells.
    static constexpr int kNamedCellBits = 20;
    static constexpr quint64 kNamedCellMask = (quint64(1) << kNamedCellBits) - 1;
    static_assert(WorkbookReader::kMaxSheetCells <= kNamedCellMask);
    std::vector<quint64> m_namedStrings;
    PagesAhead m_namedPages;
    size_t m_nextNamed = 0;   // the first of them whose string is not read yet
    std::string m_itemText;   // the UTF-8 of the wanted string being read
    size_t m_itemBytes = 0;   // its bytes as the XML gave them
    bool m_itemTooLong = false; // longer than the caller keeps: m_itemText stopped
    quint32 m_item = 0; // the shared string being read
    XML_Parser m_parser = nullptr;
    XmlScanner* m_scanner = nullptr;
    XmlScanner::StartHandler m_start = nullptr; // the part's own, behind the depth check
    std::vector<Tag> m_stack;           // the open elements of the part being streamed
    bool m_stopped = false;
    int m_row = 0;
    int m_column = 0;
    PendingCell m_cell;
};

} // namespace

bool LoadXlsx(const QString& path, Sheet& sheet, Failure& failure)
{
    Package package(path);
    if (!package.isOpen()) {
        failure = {WorkbookError::Damaged, QStringLiteral("the file is not a readable ZIP package")};
        return false;
    }
    if (QString reason; !package.index(reason)) {
        failure = {WorkbookError::Damaged, reason};
        return false;
    }
    return XlsxLoader(package, sheet, failure).load();
}

} // namespace qf::workbook_detail
