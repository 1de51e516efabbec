#pragma once

// The streaming XML reader of a workbook's sheet and shared strings; not for
// callers outside the workbook reader (and its tests).
//
// These two parts are most of a workbook's bytes, and a general XML parser
// spends most of an import on them. This one reads the plain UTF-8 XML that
// spreadsheets write and hands on the same events, in the same order, with
// the same texts, as a non-validating parser without namespace processing:
// start and end of each element (attributes in document order, values
// normalised), character data (line ends made "\n", references resolved),
// refusing what is not well-formed. What it does not read (a document type
// declaration, an encoding other than UTF-8, anything unusual before the
// first element) it says so before any event, and the caller reads the part
// with a general parser instead.

#include <cstddef>
#include <string>
#include <vector>

namespace qf::workbook_detail {

class XmlScanner {
public:
    using StartHandler = void (*)(void* user, const char* name, const char** attributes);
    using EndHandler = void (*)(void* user, const char* name);
    using TextHandler = void (*)(void* user, const char* text, int length);

    enum class Result {
        Ok,          // all given is read (or the reading was stopped)
        Unsupported, // the part needs a general parser; no event was given
        Error,       // not well-formed: error() says why
    };

    // No markup (a tag, a comment, ...) may be longer than this.
    static constexpr size_t kMaxMarkupBytes = size_t(16) * 1024 * 1024;

    XmlScanner(void* user, StartHandler start, EndHandler end, TextHandler text)
        : m_user(user), m_start(start), m_end(end), m_text(text)
    {
    }

    // The next bytes of the part; last with the final ones (possibly none).
    Result feed(const char* data, size_t size, bool last);

    // Called from a handler: no event follows.
    void stop() { m_stopped = true; }

    const char* error() const { return m_error; }
    // The error was an element or attribute name with other than ASCII
    // characters, which no workbook writes (a general parser would take it).
    bool refusedNonAsciiName() const { return m_nonAsciiName; }

    // The bytes looked at so far, each as often as it was: tests hold it to
    // a few times the bytes fed, however the part is cut.
    size_t examined() const { return m_examined; }

private:
    enum class Step { Done, NeedMore, Unsupported, Error };

    Step scan(bool last);
    Step markup(size_t at, bool last, size_t& next);
    Step startTag(char* begin, char* end);
    Step endTag(char* begin, char* end);
    Step text(size_t at, bool last, size_t& next);
    Step fail(const char* why);
    bool findEnd(size_t at, const char* terminator, size_t& end);
    void dropLeadingZeros(size_t reference);

    void* m_user;
    StartHandler m_start;
    EndHandler m_end;
    TextHandler m_text;

    std::string m_buffer;             // bytes given and not yet read
    size_t m_searchFrom = 0;          // where the end of the pending markup is sought on
    char m_quote = 0;                 // the quote open at m_searchFrom in a pending tag
    std::string m_names;              // the open elements' names, each ended by '\0'
    std::vector<size_t> m_nameStarts; // where each open element's name starts in m_names
    std::vector<const char*> m_attributes;
    bool m_begun = false;  // the first bytes (a byte order mark, a declaration) are read
    bool m_rooted = false; // the document element has started
    bool m_ended = false;  // the document element has ended
    bool m_stopped = false;
    bool m_nonAsciiName = false;
    const char* m_error = nullptr;
    size_t m_examined = 0;
};

} // namespace qf::workbook_detail
