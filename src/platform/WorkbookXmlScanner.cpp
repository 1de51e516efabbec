/*
 * Tokenizes UTF-8 XML incrementally and reports it through callbacks: feed appends each chunk to
 * m_buffer and scan walks it, checking an optional XML declaration once and then handing each
 * token to markup or text, which report start tags, end tags and character data through m_start,
 * m_end and m_text. Names, attribute values and text are decoded in place inside m_buffer, and
 * scan then erases the consumed prefix. A token cut off at a chunk's end waits at the buffer's
 * front, with m_searchFrom and m_quote recording how far its search got. Open element names are
 * stacked in m_names and m_nameStarts to match end tags. What cannot be read before the first
 * start tag yields Unsupported, so a general parser may take over; other faults set m_error
 * through fail, and feed then refuses later chunks.
 */
#include "platform/WorkbookXmlScanner.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>

namespace qf::workbook_detail {

namespace {

// An inclusive range of code points; inRanges needs a table of them sorted by first, without
// overlaps.
struct XmlNameRange {
    std::uint32_t first;
    std::uint32_t last;
};

#include "XmlNameTables.inc"

bool isSpace(unsigned char c)
{
    // The four white space characters of XML; form feed and vertical tab are not among them.
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isNameStart(unsigned char c)
{
    // Setting bit 0x20 folds an ASCII capital to its lowercase letter, so 'A' and 'a' both pass;
    // only ASCII is taken here, and non-ASCII name characters are left to nameEnd.
    return ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') || c == '_' || c == ':';
}

bool isNameChar(unsigned char c)
{
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

bool inRanges(std::span<const XmlNameRange> ranges, std::uint32_t c)
{
    // upper_bound finds the first range starting above c, so only the range before it can hold c.
    // With ranges {10,20} and {30,40}, c = 25 lands before the second; the first ends at 20, so
    // the answer is false.
    const auto found = std::upper_bound(ranges.begin(), ranges.end(), c,
                                        [](std::uint32_t value, const XmlNameRange& r) { return value < r.first; });
    return found != ranges.begin() && c <= found[-1].last;
}

bool isXmlChar(std::uint32_t c)
{
    // The Char production of XML 1.0: controls other than tab, LF and CR, the surrogates, and
    // U+FFFE and U+FFFF are excluded.
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
           || (c >= 0x10000 && c <= 0x10FFFF);
}

// The length of the UTF-8 sequence of an XML character at p (p[0] >= 0x80):
// 0 when it is no such character, -1 when it runs past end.
int utf8Length(const char* p, const char* end)
{
    const auto b = reinterpret_cast<const unsigned char*>(p);
    int length = 0;
    unsigned char low = 0x80, high = 0xBF; // the second byte's range
    // Bytes below 0xC2 here are continuation bytes or the overlong two-byte leads 0xC0 and 0xC1.
    if (b[0] < 0xC2)
        return 0;
    if (b[0] < 0xE0) {
        length = 2;
    } else if (b[0] < 0xF0) {
        length = 3;
        if (b[0] == 0xE0)
            low = 0xA0; // no overlong form
        else if (b[0] == 0xED)
            high = 0x9F; // no surrogates
    } else if (b[0] < 0xF5) {
        length = 4;
        if (b[0] == 0xF0)
            low = 0x90;
        else if (b[0] == 0xF4)
            high = 0x8F; // nothing past U+10FFFF
    } else {
        // Leads of 0xF5 and above would encode values past U+10FFFF.
        return 0;
    }
    for (int i = 1; i < length; ++i) {
        // The check comes before each read, so a sequence cut off by end is never read past end
        // and reports -1, which text uses to wait for more bytes.
        if (p + i >= end)
            return -1;
        // Only the second byte has the narrowed range; later ones take any continuation byte. For
        // ED A0 80 the second byte 0xA0 is above 0x9F, so the surrogate is refused.
        if (b[i] < (i == 1 ? low : 0x80) || b[i] > (i == 1 ? high : 0xBF))
            return 0;
    }
    // U+FFFE and U+FFFF are no characters.
    if (length == 3 && b[0] == 0xEF && b[1] == 0xBF && b[2] >= 0xBE)
        return 0;
    return length;
}

// The character of the UTF-8 sequence of the given length at p.
std::uint32_t utf8Decode(const char* p, int length)
{
    const auto b = reinterpret_cast<const unsigned char*>(p);
    // The mask keeps the lead byte's payload bits: 0x1F for length 2, 0x0F for 3, 0x07 for 4. For
    // C3 A9 this gives 0x03, then (0x03 << 6) | 0x29 = 0xE9.
    std::uint32_t c = b[0] & (0xFF >> (length + 1));
    for (int i = 1; i < length; ++i)
        c = (c << 6) | (b[i] & 0x3F);
    return c;
}

// The end of the name at p (p itself when none starts there): ASCII name
// characters, and the others that the general parser takes in a name.
const char* nameEnd(const char* p, const char* end)
{
    for (const char* q = p; q < end;) {
        const auto u = static_cast<unsigned char>(*q);
        if (u < 0x80) {
            // The first character is held to the start rules, later ones to the wider name rules.
            if (!(q == p ? isNameStart(u) : isNameChar(u)))
                return q;
            ++q;
            continue;
        }
        const int length = utf8Length(q, end);
        const std::span<const XmlNameRange> ranges =
            q == p ? std::span<const XmlNameRange>(kXmlNameStartRanges) : std::span<const XmlNameRange>(kXmlNameCharRanges);
        // A cut-off or invalid sequence ends the name at q, like any byte that is no name
        // character.
        if (length <= 0 || !inRanges(ranges, utf8Decode(q, length)))
            return q;
        q += length;
    }
    return end;
}

// Bytes of text are looked at eight at a time where they are plain: a part
// of a few MB may unpack to hundreds.
constexpr std::uint64_t kEachByte = 0x0101010101010101;
// With kEachByte, these masks let one 64-bit operation test all eight bytes of a word.
constexpr std::uint64_t kHighBits = 0x8080808080808080;

// Whether a byte of the word (none of whose bytes has its high bit) is less
// than n.
constexpr bool hasLess(std::uint64_t word, unsigned char n)
{
    // Subtracting n from every byte sets the high bit of each byte that was below n; masking with
    // ~word keeps only bytes whose own high bit was clear. The yes/no answer is exact for ASCII
    // bytes and n up to 0x80: a tab (0x09) minus 0x20 wraps to 0xE9 and is caught.
    return ((word - kEachByte * n) & ~word & kHighBits) != 0;
}

constexpr bool hasByte(std::uint64_t word, char c)
{
    const std::uint64_t x = word ^ (kEachByte * static_cast<unsigned char>(c));
    // XOR turns each byte equal to c into zero, and the same borrow test then looks for a zero
    // byte; plainRun only calls this on words with no high bit set.
    return ((x - kEachByte) & ~x & kHighBits) != 0;
}

// The length, in whole words, of the run at p of printable ASCII characters
// that are none of the stops.
template <char... Stops>
size_t plainRun(const char* p, const char* end)
{
    const char* q = p;
    // Whole words only: fewer than eight trailing bytes are never taken, and a word is refused as
    // a whole if it holds a non-ASCII byte, any control (tab, LF and CR too) or a stop, so callers
    // go on byte by byte from the returned length.
    for (; end - q >= 8; q += 8) {
        std::uint64_t word;
        std::memcpy(&word, q, 8);
        // The fold over Stops is empty, and so false, when no stop is given; the high-bit test
        // comes first, as hasLess and hasByte need bytes below 0x80.
        if ((word & kHighBits) || hasLess(word, 0x20) || (hasByte(word, Stops) || ...))
            break;
    }
    return size_t(q - p);
}

// The length of the XML character in UTF-8 at p: 0 when there is none.
int xmlCharLength(const char* p, const char* end)
{
    const auto u = static_cast<unsigned char>(*p);
    // A cut-off sequence counts as no character here, since callers pass content whose terminator
    // was already found.
    if (u >= 0x80)
        return std::max(utf8Length(p, end), 0);
    // ASCII controls other than tab, LF and CR are refused; 0x7F is an XML character and passes.
    return u < 0x20 && !isSpace(u) ? 0 : 1;
}

// Whether [p, end) is XML characters in UTF-8.
bool xmlChars(const char* p, const char* end)
{
    // Skips plain words, then judges the next character on its own, until end.
    while ((p += plainRun<>(p, end)) < end) {
        const int length = xmlCharLength(p, end);
        if (length == 0)
            return false;
        p += length;
    }
    return true;
}

// Whether [p, end) may stand in a comment: XML characters without "--",
// not ending in '-'.
bool commentChars(const char* p, const char* end)
{
    while ((p += plainRun<'-'>(p, end)) < end) {
        // plainRun stops at any word holding '-', so each '-' is checked here: "a-b" passes, while
        // "a--b" and a trailing "a-" fail.
        if (*p == '-' && (p + 1 == end || p[1] == '-'))
            return false;
        const int length = xmlCharLength(p, end);
        if (length == 0)
            return false;
        p += length;
    }
    return true;
}

// Callers pass only values isXmlChar accepted, so four bytes are the most.
int utf8Encode(std::uint32_t c, char* out)
{
    if (c < 0x80) {
        out[0] = char(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = char(0xC0 | (c >> 6));
        out[1] = char(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = char(0xE0 | (c >> 12));
        out[1] = char(0x80 | ((c >> 6) & 0x3F));
        out[2] = char(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = char(0xF0 | (c >> 18));
    out[1] = char(0x80 | ((c >> 12) & 0x3F));
    out[2] = char(0x80 | ((c >> 6) & 0x3F));
    out[3] = char(0x80 | (c & 0x3F));
    return 4;
}

// Incomplete means the bytes ran out before the reference could be judged: text waits for more,
// while an attribute value, already whole, fails.
enum class Reference { Done, Incomplete, Bad };

// Resolves the reference at p ('&') into out (never longer than the
// reference); p is left after its ';'.
Reference resolve(const char*& p, const char* end, char*& out)
{
    const char* q = p + 1;
    if (q < end && *q == '#') {
        ++q;
        // Only a lowercase 'x' marks hexadecimal; "&#X41;" finds no digit and is Bad.
        const bool hex = q < end && *q == 'x';
        if (hex)
            ++q;
        std::uint32_t value = 0;
        const char* digits = q;
        for (; q < end; ++q) {
            const char c = *q;
            int digit = -1;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (hex && (c | 0x20) >= 'a' && (c | 0x20) <= 'f')
                digit = (c | 0x20) - 'a' + 10;
            if (digit < 0)
                break;
            value = value * (hex ? 16 : 10) + std::uint32_t(digit);
            // Checking after each digit keeps value from overflowing on a long run of digits;
            // leading zeros leave it at 0, so they alone may run on, which dropLeadingZeros
            // handles.
            if (value > 0x10FFFF)
                return Reference::Bad;
        }
        // Digits that reach end may still be followed by more digits or the ';'.
        if (q == end)
            return Reference::Incomplete;
        // A ';', at least one digit and an XML character are required, so "&#;" and "&#0;" are
        // refused.
        if (*q != ';' || q == digits || !isXmlChar(value))
            return Reference::Bad;
        // The encoding is always shorter than the reference, so writing through out cannot
        // overtake the bytes still to be read: "&#xE9;" is six bytes and becomes the two bytes C3
        // A9.
        out += utf8Encode(value, out);
        p = q + 1;
        return Reference::Done;
    }
    if (q == end)
        return Reference::Incomplete;
    if (!isNameStart(static_cast<unsigned char>(*q)))
        return Reference::Bad;
    // No document type is read, so only the predefined entities exist: a
    // longer name is no reference, however far it runs.
    static const struct {
        const char* name;
        char value;
    } predefined[] = {{"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};
    constexpr ptrdiff_t kLongestName = 4;
    const char* name = q;
    // The loop may read one character past the longest name so that length alone can refuse it:
    // for "&quote;" it stops after five characters and returns Bad.
    while (q < end && isNameChar(static_cast<unsigned char>(*q)) && q - name <= kLongestName)
        ++q;
    if (q - name > kLongestName)
        return Reference::Bad;
    // Up to four name characters at end, as "&am", may still become a reference.
    if (q == end)
        return Reference::Incomplete;
    if (*q != ';')
        return Reference::Bad;
    const size_t length = size_t(q - name);
    for (const auto& entity : predefined) {
        if (std::strlen(entity.name) == length && std::memcmp(entity.name, name, length) == 0) {
            *out++ = entity.value;
            p = q + 1;
            return Reference::Done;
        }
    }
    return Reference::Bad;
}

bool startsWith(const char* p, const char* end, const char* prefix)
{
    const size_t length = std::strlen(prefix);
    // Fewer bytes than the prefix means false.
    return size_t(end - p) >= length && std::memcmp(p, prefix, length) == 0;
}

// Whether the bytes at p, as far as they go, could still begin prefix.
bool mayStartWith(const char* p, const char* end, const char* prefix)
{
    // Only the bytes present are compared: "<!-" may still begin "<!--", and no bytes at all may
    // begin anything.
    const size_t length = std::min(size_t(end - p), std::strlen(prefix));
    return std::memcmp(p, prefix, length) == 0;
}

// A processing instruction's target "xml" in any case is reserved.
bool isXmlTarget(const char* name, size_t length)
{
    return length == 3 && (name[0] | 0x20) == 'x' && (name[1] | 0x20) == 'm' && (name[2] | 0x20) == 'l';
}

// Reads one pseudo-attribute name="value" of the XML declaration.
bool declarationAttribute(const char*& p, const char* end, std::string& name, std::string& value)
{
    // Each pseudo-attribute must follow white space; its name is ASCII letters only and may be
    // empty, which the caller's name check then refuses. On failure p may already have moved, so
    // callers restore it.
    if (p == end || !isSpace(static_cast<unsigned char>(*p)))
        return false;
    while (p < end && isSpace(static_cast<unsigned char>(*p)))
        ++p;
    const char* start = p;
    while (p < end && ((*p | 0x20) >= 'a' && (*p | 0x20) <= 'z'))
        ++p;
    name.assign(start, p);
    while (p < end && isSpace(static_cast<unsigned char>(*p)))
        ++p;
    if (p == end || *p != '=')
        return false;
    ++p;
    while (p < end && isSpace(static_cast<unsigned char>(*p)))
        ++p;
    if (p == end || (*p != '"' && *p != '\''))
        return false;
    const char quote = *p++;
    start = p;
    // The value runs to the matching quote and is taken as it stands, with no reference decoding.
    while (p < end && *p != quote)
        ++p;
    if (p == end)
        return false;
    value.assign(start, p);
    ++p;
    return true;
}

// Whether the XML declaration [p, end) (without "<?xml" and "?>") is one
// this reader takes: version 1.0, UTF-8 if it names an encoding.
bool plainDeclaration(const char* p, const char* end)
{
    std::string name, value;
    // version must come first and be exactly "1.0".
    if (!declarationAttribute(p, end, name, value) || name != "version" || value != "1.0")
        return false;
    const char* rest = p;
    // encoding is optional: when the next pseudo-attribute is something else, p is put back so
    // standalone can be tried at the same place. Its value is compared after ASCII upper-casing,
    // so "utf-8" is taken.
    if (declarationAttribute(p, end, name, value) && name == "encoding") {
        std::string upper;
        for (char c : value)
            upper += char(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        if (upper != "UTF-8")
            return false;
        rest = p;
    } else {
        p = rest;
    }
    if (declarationAttribute(p, end, name, value) && name == "standalone") {
        if (value != "yes" && value != "no")
            return false;
        rest = p;
    }
    // Only white space may follow the last pseudo-attribute read; anything else, as a repeated or
    // unknown name, makes the declaration unreadable here.
    p = rest;
    while (p < end && isSpace(static_cast<unsigned char>(*p)))
        ++p;
    return p == end;
}

} // namespace

// The reason is kept in m_error, which makes feed refuse every later chunk.
XmlScanner::Step XmlScanner::fail(const char* why)
{
    m_error = why;
    return Step::Error;
}

XmlScanner::Result XmlScanner::feed(const char* data, size_t size, bool last)
{
    // Once m_stopped is set, further input is dropped and reported Ok.
    if (m_stopped)
        return Result::Ok;
    if (m_error)
        return Result::Error;
    // New bytes go after whatever token the last scan left unfinished.
    m_buffer.append(data, size);
    switch (scan(last)) {
    case Step::Unsupported:
        return Result::Unsupported;
    case Step::Error:
        return Result::Error;
    case Step::NeedMore:
    case Step::Done:
        break;
    }
    // Before the last chunk, an unfinished token simply waits in m_buffer.
    if (!last || m_stopped)
        return Result::Ok;
    // Input with no start tag at all is left to a general parser.
    if (!m_rooted)
        return Result::Unsupported; // no element: a general parser says so
    if (!m_buffer.empty() || !m_ended) {
        // With nothing left over but elements still open, a closing tag is what is missing;
        // leftover bytes are a token never finished.
        m_error = m_buffer.empty() ? "no closing tag for an element" : "unclosed token";
        return Result::Error;
    }
    return Result::Ok;
}

XmlScanner::Step XmlScanner::scan(bool last)
{
    size_t at = 0;
    const size_t size = m_buffer.size();
    Step step = Step::Done;
    // The declaration is checked once, before the first token; six bytes are needed so the
    // character after "<?xml" can be tested, unless this is the last chunk.
    if (!m_begun) {
        const char* b = m_buffer.data();
        if (size < 6 && !last)
            return Step::NeedMore;
        // A UTF-8 byte order mark is skipped.
        if (startsWith(b, b + size, "\xEF\xBB\xBF"))
            at = 3;
        // White space must follow "<?xml", so "<?xml-stylesheet ...?>" is left to markup as an
        // ordinary processing instruction.
        if (startsWith(b + at, b + size, "<?xml") && size - at > 5 && isSpace(static_cast<unsigned char>(b[at + 5]))) {
            size_t close = 0;
            if (!findEnd(at + 5, "?>", close)) {
                // A declaration that cannot end within kMaxMarkupBytes, or at all, is left to a
                // general parser.
                if (last || size > kMaxMarkupBytes)
                    return Step::Unsupported;
                return Step::NeedMore;
            }
            m_examined += close - at;
            // Only the pseudo-attributes are passed: the five bytes of "<?xml" and the closing
            // "?>" are cut off.
            if (!plainDeclaration(b + at + 5, b + close - 2))
                return Step::Unsupported;
            at = close;
        }
        m_begun = true;
    }
    while (at < size && !m_stopped) {
        size_t next = at;
        // A token starting at '<' is markup; any other byte starts character data.
        step = m_buffer[at] == '<' ? markup(at, last, next) : text(at, last, next);
        if (step == Step::Error || step == Step::Unsupported)
            return step;
        at = next;
        // On NeedMore, next is where the unfinished token begins, so the bytes from there are
        // kept.
        if (step == Step::NeedMore)
            break;
    }
    // Erasing the consumed prefix moves the pending token to index 0; m_searchFrom is kept
    // relative to the token's start, so it still holds after the shift.
    if (m_stopped)
        m_buffer.clear();
    else
        m_buffer.erase(0, at);
    return step;
}

bool XmlScanner::findEnd(size_t at, const char* terminator, size_t& end)
{
    const size_t length = std::strlen(terminator);
    // m_searchFrom is the offset from the token's start where the previous search stopped, so
    // bytes already searched are not searched again.
    const size_t from = at + m_searchFrom;
    const char* b = m_buffer.data();
    if (from < m_buffer.size()) {
        const void* found = memmem(b + from, m_buffer.size() - from, terminator, length);
        m_examined += found ? size_t(static_cast<const char*>(found) - b) - from : m_buffer.size() - from;
        if (found) {
            // end is the index just past the terminator.
            end = size_t(static_cast<const char*>(found) - b) + length;
            m_searchFrom = 0;
            return true;
        }
    }
    // The terminator may begin in the last bytes and end in the next ones.
    const size_t searched = m_buffer.size() - at;
    // The last length - 1 bytes are searched again next time: with "-->" and 10 bytes searched,
    // the next search starts 8 bytes into the token. With fewer bytes than the terminator the old
    // offset stays.
    m_searchFrom = searched >= length ? searched - (length - 1) : m_searchFrom;
    return false;
}

XmlScanner::Step XmlScanner::markup(size_t at, bool last, size_t& next)
{
    char* b = m_buffer.data();
    char* const end = b + m_buffer.size();
    char* const p = b + at;
    // Before the first start tag, the scanner is in the prolog.
    const bool prolog = !m_rooted;
    // What cannot be read: in the prolog a general parser reads (or refuses)
    // it; later it is an error.
    const auto notHere = [&](const char* why) { return prolog ? Step::Unsupported : fail(why); };
    // A token that has grown past kMaxMarkupBytes is an error even in the prolog; at the last
    // chunk it can never close.
    const auto incomplete = [&]() {
        if (size_t(end - p) > kMaxMarkupBytes)
            return fail("markup too long");
        if (last)
            return notHere("unclosed token");
        return Step::NeedMore;
    };
    // A '<' that ends the buffer cannot yet be told apart.
    if (end - p < 2)
        return incomplete();
    size_t close = 0;
    switch (p[1]) {
    case '?': {
        if (!findEnd(at + 2, "?>", close))
            return incomplete();
        const char* target = p + 2;
        const char* const contentEnd = b + close - 2;
        m_examined += size_t(contentEnd - target);
        // The target is read with nameEnd, which takes non-ASCII name characters too, unlike
        // element and attribute names.
        const char* const q = nameEnd(target, contentEnd);
        if (q == target)
            return notHere("processing instruction without a target");
        if (isXmlTarget(target, size_t(q - target)))
            return notHere("XML declaration not at start of the part");
        // The target must end the instruction or be followed by white space, so "<?pi-x?>" has one
        // target while "<?pi%x?>" fails.
        if (q < contentEnd && !isSpace(static_cast<unsigned char>(*q)))
            return notHere("processing instruction target not followed by white space");
        // Processing instructions and comments are checked but never reported.
        if (!xmlChars(q, contentEnd))
            return notHere("invalid character");
        next = close;
        return Step::Done;
    }
    case '!':
        if (startsWith(p, end, "<!--")) {
            if (!findEnd(at + 4, "-->", close))
                return incomplete();
            const char* const contentEnd = b + close - 3;
            const char* const content = p + 4;
            m_examined += size_t(contentEnd - content);
            if (!commentChars(content, contentEnd))
                return notHere("\"--\" or an invalid character in a comment");
            next = close;
            return Step::Done;
        }
        if (startsWith(p, end, "<![CDATA[")) {
            // Character data is only allowed inside the document element.
            if (prolog || m_ended)
                return notHere("character data outside the document element");
            if (!findEnd(at + 9, "]]>", close))
                return incomplete();
            const char* in = p + 9;
            const char* const contentEnd = b + close - 3;
            // The section is compacted in place: out never passes in, as a CR LF pair becomes one
            // LF.
            char* out = p + 9;
            char* const start = out;
            m_examined += size_t(contentEnd - in);
            while (in < contentEnd) {
                if (const size_t run = plainRun<>(in, contentEnd); run > 0) {
                    if (out != in)
                        std::memmove(out, in, run);
                    out += run;
                    in += run;
                    continue;
                }
                const auto u = static_cast<unsigned char>(*in);
                if (u == '\r') {
                    *out++ = '\n';
                    in += in + 1 < contentEnd && in[1] == '\n' ? 2 : 1;
                } else if (u >= 0x80) {
                    const int length = utf8Length(in, contentEnd);
                    // The section is whole, so a cut-off sequence is as invalid as a bad one;
                    // inside the element this is an error, not Unsupported.
                    if (length <= 0)
                        return fail("invalid character");
                    for (int i = 0; i < length; ++i)
                        *out++ = *in++;
                } else if (u < 0x20 && !isSpace(u)) {
                    return fail("invalid character");
                } else {
                    *out++ = *in++;
                }
            }
            if (out > start)
                m_text(m_user, start, int(out - start));
            next = close;
            return Step::Done;
        }
        // A short buffer such as "<!-" may still turn into a comment or section; any other "<!"
        // form, as a document type declaration, is Unsupported in the prolog and an error later.
        if (!last && (mayStartWith(p, end, "<!--") || mayStartWith(p, end, "<![CDATA[")))
            return incomplete();
        return notHere("markup not allowed here");
    case '/': {
        if (!findEnd(at + 2, ">", close))
            return incomplete();
        // An end tag before any start tag is left to a general parser.
        if (prolog)
            return Step::Unsupported;
        if (Step step = endTag(p, b + close); step != Step::Done)
            return step;
        next = close;
        return Step::Done;
    }
    default:
        break;
    }
    // A start tag ends at the first '>' outside its attributes' quotes.
    size_t from = at + (m_searchFrom ? m_searchFrom : 1);
    // A start tag resumes where the last search stopped, and at least one byte in, past its '<'.
    const size_t searchedFrom = from;
    // m_quote carries an attribute's open quote across chunks, so a '>' inside a value split
    // between feeds is not taken as the tag's end.
    char quote = m_quote;
    for (; from < m_buffer.size(); ++from) {
        const char c = b[from];
        if (quote) {
            // Inside quotes the closing quote is found with memchr and the loop's increment then
            // steps past it; with no closing quote the whole buffer is used.
            const void* found = std::memchr(b + from, quote, m_buffer.size() - from);
            if (!found) {
                from = m_buffer.size();
                break;
            }
            from = size_t(static_cast<const char*>(found) - b);
            quote = 0;
        } else if (c == '>') {
            break;
        } else if (c == '"' || c == '\'') {
            quote = c;
        }
    }
    m_examined += from - searchedFrom;
    if (from == m_buffer.size()) {
        // Unlike findEnd, every byte up to from was judged, so the search resumes at from itself.
        m_searchFrom = from - at;
        m_quote = quote;
        return incomplete();
    }
    m_searchFrom = 0;
    m_quote = 0;
    // In the prolog, '<' before a non-name character is left to a general parser; after the
    // prolog, startTag reports the bad name.
    if (prolog && !isNameStart(static_cast<unsigned char>(p[1])))
        return Step::Unsupported;
    // A second top-level element.
    if (m_ended)
        return fail("junk after the document element");
    if (Step step = startTag(p, b + from + 1); step != Step::Done)
        return step;
    next = from + 1;
    return Step::Done;
}

XmlScanner::Step XmlScanner::startTag(char* begin, char* end)
{
    // The tag is parsed in place, from '<' to '>', and names and values are ended with NUL in
    // m_buffer itself; the pointers given to m_start point into m_buffer, which scan erases
    // afterwards.
    m_examined += size_t(end - begin);
    char* p = begin + 1;
    // Names here are ASCII only; m_nonAsciiName records when the byte where a name was expected is
    // non-ASCII.
    const auto badName = [&](const char* at) {
        if (static_cast<unsigned char>(*at) >= 0x80)
            m_nonAsciiName = true;
        return fail("not a name");
    };
    if (!isNameStart(static_cast<unsigned char>(*p)))
        return badName(p);
    char* const name = p;
    // The '>' at end is no name character, so this and the later scans stop within the tag.
    while (isNameChar(static_cast<unsigned char>(*p)))
        ++p;
    char* const nameEnd = p;
    m_attributes.clear();
    bool empty = false;
    for (;;) {
        bool space = false;
        while (isSpace(static_cast<unsigned char>(*p))) {
            ++p;
            space = true;
        }
        if (*p == '>')
            break;
        if (*p == '/') {
            // '/' must be directly followed by the tag's final '>'.
            if (p + 2 != end || p[1] != '>')
                return fail("not well-formed");
            empty = true;
            break;
        }
        if (!isNameStart(static_cast<unsigned char>(*p)))
            return badName(p);
        // Attributes need white space before them: <a b="1"c="2"> fails.
        if (!space)
            return fail("no white space before an attribute");
        char* const attribute = p;
        while (isNameChar(static_cast<unsigned char>(*p)))
            ++p;
        char* const attributeEnd = p;
        while (isSpace(static_cast<unsigned char>(*p)))
            ++p;
        if (*p != '=') {
            if (static_cast<unsigned char>(*p) >= 0x80 && p == attributeEnd)
                m_nonAsciiName = true;
            return fail("attribute without a value");
        }
        ++p;
        while (isSpace(static_cast<unsigned char>(*p)))
            ++p;
        const char quote = *p;
        if (quote != '"' && quote != '\'')
            return fail("attribute value not quoted");
        ++p;
        char* const value = p;
        // The value is decoded over itself; out never passes in, since each reference and line end
        // becomes no more bytes than it took.
        char* out = p;
        const char* in = p;
        // Each white space character becomes a space; a line end (CR LF, or
        // CR) is one character.
        while (*in != quote) {
            // The loop ends at the quote that markup found, so it stays within the tag.
            const auto u = static_cast<unsigned char>(*in);
            if (u == '&') {
                // The tag is complete, so a reference that runs out is as bad as a malformed one.
                if (resolve(in, end, out) != Reference::Done)
                    return fail("bad reference");
            } else if (u == '<') {
                return fail("'<' in an attribute value");
            } else if (u == '\r') {
                *out++ = ' ';
                in += in[1] == '\n' ? 2 : 1;
            } else if (u == '\n' || u == '\t') {
                *out++ = ' ';
                ++in;
            } else if (u >= 0x80) {
                const int length = utf8Length(in, end);
                if (length <= 0)
                    return fail("invalid character");
                for (int i = 0; i < length; ++i)
                    *out++ = *in++;
            } else if (u < 0x20) {
                return fail("invalid character");
            } else {
                *out++ = *in++;
            }
        }
        // The NULs written next land on bytes already read: the value's end falls at or before its
        // closing quote, and the name's end on the white space or '=' after it.
        p = const_cast<char*>(in) + 1;
        *out = '\0';
        *attributeEnd = '\0';
        // Attributes are stored as name, value pairs, so every even index is a name; a duplicate
        // is found by comparing all earlier names.
        for (size_t i = 0; i < m_attributes.size(); i += 2)
            if (std::strcmp(m_attributes[i], attribute) == 0)
                return fail("duplicate attribute");
        m_attributes.push_back(attribute);
        m_attributes.push_back(value);
    }
    *nameEnd = '\0';
    // The null pointer ends the array handed to m_start.
    m_attributes.push_back(nullptr);
    m_rooted = true;
    // The name, with its NUL, is pushed on the stack of open elements; m_nameStarts holds where
    // each begins in m_names.
    m_nameStarts.push_back(m_names.size());
    m_names.append(name, size_t(nameEnd - name) + 1);
    m_start(m_user, name, m_attributes.data());
    // An empty tag is closed at once, unless m_start stopped the scan; the same name is handed to
    // m_end.
    if (empty && !m_stopped) {
        m_end(m_user, m_names.data() + m_nameStarts.back());
        m_names.resize(m_nameStarts.back());
        m_nameStarts.pop_back();
        // Closing the last open element ends the document element, after which only white space,
        // comments and processing instructions are accepted.
        m_ended = m_nameStarts.empty();
    }
    return Step::Done;
}

XmlScanner::Step XmlScanner::endTag(char* begin, char* end)
{
    m_examined += size_t(end - begin);
    // Past "</".
    char* p = begin + 2;
    const char* const name = p;
    while (isNameChar(static_cast<unsigned char>(*p)))
        ++p;
    const size_t length = size_t(p - name);
    // A name cannot be empty nor begin with a digit, '-' or '.'.
    if (length == 0 || !isNameStart(static_cast<unsigned char>(*name))) {
        if (static_cast<unsigned char>(*name) >= 0x80)
            m_nonAsciiName = true;
        return fail("not a name");
    }
    while (isSpace(static_cast<unsigned char>(*p)))
        ++p;
    // Only white space may stand between the name and the '>'.
    if (p + 1 != end) {
        if (static_cast<unsigned char>(*p) >= 0x80)
            m_nonAsciiName = true;
        return fail("not well-formed");
    }
    if (m_nameStarts.empty())
        return fail("junk after the document element");
    const char* const open = m_names.data() + m_nameStarts.back();
    // The stored name includes its NUL, hence length + 1: with "row" open (four bytes), "</rows>"
    // gives 5 and is a mismatch.
    if (m_names.size() - m_nameStarts.back() != length + 1 || std::memcmp(open, name, length) != 0)
        return fail("mismatched tag");
    m_end(m_user, open);
    m_names.resize(m_nameStarts.back());
    m_nameStarts.pop_back();
    m_ended = m_nameStarts.empty();
    return Step::Done;
}

XmlScanner::Step XmlScanner::text(size_t at, bool last, size_t& next)
{
    char* const b = m_buffer.data();
    const char* const end = b + m_buffer.size();
    const char* in = b + at;
    // Outside the document element only white space may stand, and it is not reported.
    if (!m_rooted || m_ended) {
        // Outside the document element only white space may stand.
        while (in < end && isSpace(static_cast<unsigned char>(*in)))
            ++in;
        m_examined += size_t(in - (b + at));
        next = size_t(in - b);
        if (in == end || *in == '<')
            return Step::Done;
        // Text before the first element goes to a general parser; after the last it is an error.
        return m_rooted ? fail("junk after the document element") : Step::Unsupported;
    }
    // Character data is decoded in place: out never passes in, as references shrink and CR LF
    // becomes one LF.
    char* const start = b + at;
    char* out = start;
    Step step = Step::Done;
    while (in < end) {
        // ']' is a stop so that "]]>" is caught.
        if (const size_t run = plainRun<'<', '&', ']'>(in, end); run > 0) {
            if (out != in)
                std::memmove(out, in, run);
            out += run;
            in += run;
            continue;
        }
        const auto u = static_cast<unsigned char>(*in);
        if (u >= 0x20 && u < 0x80) {
            if (u == '<')
                break;
            if (u == '&') {
                // The reference's value is written at out, and in moves past its ';'.
                const Reference got = resolve(in, end, out);
                if (got == Reference::Bad)
                    return fail("bad reference");
                if (got == Reference::Incomplete) {
                    m_examined += size_t(end - in); // read to the end, and again with more bytes
                    step = Step::NeedMore;
                    break;
                }
                continue;
            }
            // A ']' at the end may begin "]]>", so it waits; with three bytes present the sequence
            // is there and forbidden.
            if (u == ']' && mayStartWith(in, end, "]]>")) {
                if (end - in >= 3)
                    return fail("\"]]>\" in character data");
                step = Step::NeedMore;
                break;
            }
            *out++ = *in++;
        } else if (u == '\r') {
            // A CR at the end may be the first half of a CR LF pair.
            if (in + 1 == end) {
                step = Step::NeedMore;
                break;
            }
            *out++ = '\n';
            in += in[1] == '\n' ? 2 : 1;
        } else if (u >= 0x80) {
            const int length = utf8Length(in, end);
            if (length == 0)
                return fail("invalid character");
            // A sequence cut off by the buffer's end waits for its remaining bytes.
            if (length < 0) {
                step = Step::NeedMore;
                break;
            }
            for (int i = 0; i < length; ++i)
                *out++ = *in++;
        } else if (u == '\n' || u == '\t') {
            *out++ = *in++;
        } else {
            return fail("invalid character");
        }
    }
    if (step == Step::NeedMore) {
        if (last)
            return fail("unclosed token");
        // The waiting piece, from in to end, is capped at kMaxMarkupBytes like unfinished markup.
        if (size_t(end - in) > kMaxMarkupBytes)
            return fail("reference too long");
    }
    m_examined += size_t(in - (b + at));
    // The text decoded so far is reported even when a piece waits, and only the waiting bytes are
    // kept.
    if (out > start)
        m_text(m_user, start, int(out - start));
    next = size_t(in - b);
    // A character reference that waits is trimmed so repeated leading zeros do not build up.
    if (step == Step::NeedMore && *in == '&')
        dropLeadingZeros(next);
    return step;
}

void XmlScanner::dropLeadingZeros(size_t reference)
{
    // A character reference's leading zeros change nothing, and only they
    // may run on: one is kept, so the reference is read from its start
    // again at no more cost when more bytes come.
    size_t digits = reference + 1;
    // Only character references are trimmed.
    if (digits < m_buffer.size() && m_buffer[digits] == '#')
        ++digits;
    else
        return;
    if (digits < m_buffer.size() && m_buffer[digits] == 'x')
        ++digits;
    const size_t zeros = m_buffer.find_first_not_of('0', digits);
    // When only zeros follow so far, all but one are erased: "&#x0000" becomes "&#x0". The scan
    // left next at the '&', so the trimmed reference is read from its start with the next chunk.
    if (zeros == std::string::npos && m_buffer.size() - digits > 1)
        m_buffer.erase(digits + 1);
}

} // namespace qf::workbook_detail
