// The workbook's own XML scanner against expat, which it stands in for: the
// same events for what it reads, a refusal for what expat refuses, and no
// event where it hands a part to expat. Each document is fed whole and in
// small chunks, so that every token is also cut at every place.
#include "XmlEvents.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using qf::test::ExpatXml;
using qf::test::ScanXml;
using qf::test::ScannerAgrees;
using qf::test::XmlVerdict;

// One document, with the verdict the scanner must reach on it; expat's verdict is not stored but
// checked through ScannerAgrees, and for the Error cases also directly in the loop.
struct Case {
    const char* what;
    std::string xml;
    XmlVerdict scanner; // what the scanner must make of it
};

// The CRLF after the declaration puts a line end between the prolog and the root element; only "a
// sheet" uses this declaration.
const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";

// Runs of plain characters, longer than the scanner takes at once, broken
// by every other kind of byte.
std::string Runs(const std::string& breaks)
{
    // Run i is 7 + i % 11 copies of letter 'a' + i % 26, then breaks[i]. For example, Runs("\t\n")
    // gives seven 'a', a tab, eight 'b', a newline, then the closing nine 'z'.
    std::string text;
    for (size_t i = 0; i < breaks.size(); ++i)
        text += std::string(7 + i % 11, char('a' + i % 26)) + breaks[i];
    // The trailing run keeps the last break off the end, so Runs("") is just "zzzzzzzzz".
    return text + std::string(9, 'z');
}

// Grouped by the scanner's verdict: Ok cases must match expat event for event, Error cases must be
// refused by both, and Unsupported cases must give no event at all.
std::vector<Case> Cases()
{
    return {
        // What spreadsheets write, and what XML allows them to.
        {"a sheet", kDeclaration + "<worksheet xmlns=\"main\" xmlns:r=\"rel\"><sheetData><row r=\"1\" spans=\"1:2\">"
                                   "<c r=\"A1\" s=\"1\" t=\"s\"><v>0</v></c><c r=\"B1\"><f>A1*2</f><v>4.5</v></c>"
                                   "<c r=\"C1\" t=\"inlineStr\"><is><t xml:space=\"preserve\"> 收款人 </t></is></c>"
                                   "</row></sheetData></worksheet>",
         XmlVerdict::Ok},
        {"byte order mark, no declaration", "\xEF\xBB\xBF<sst count='2'><si><t>a</t></si></sst>", XmlVerdict::Ok},
        {"declaration without encoding", "<?xml version='1.0'?><a/>", XmlVerdict::Ok},
        {"references", "<a v=\"&lt;&gt;&amp;&quot;&apos;&#65;&#x4E2D;&#x1F600;\">&lt;x&gt; &amp;&#9;&#10;&#13;&#x20AC;</a>",
         XmlVerdict::Ok},
        {"white space in attributes", "<a v=\"1\t2\n3\r\n4\r5\" w = 'x' ></a >", XmlVerdict::Ok},
        {"line ends in text", "<a>1\r\n2\r3\n4\r\n\r\n</a>", XmlVerdict::Ok},
        {"CDATA, comments and instructions", "<!-- head --><?pi data?><a><![CDATA[<b>&amp;\r\n]]]]><!-- -x- -->"
                                             "<?target  more ?x?>t</a><!-- tail --> <?end?>\n",
         XmlVerdict::Ok},
        {"empty elements and names", "<x:a _b='1' c.d-e:f='2'><b/><c /><d></d>\xE4\xB8\xAD\xF0\x9F\x98\x80</x:a>",
         XmlVerdict::Ok},
        {"nested text", "<a>1<b>2<c>3</c>4</b>5</a>", XmlVerdict::Ok},
        {"quote of the other kind in a value, '>' in a value", "<a v='\"' w=\"'>\" x='a>b'>&#x7F;\x7F</a>",
         XmlVerdict::Ok},
        {"U+FFFD and U+10FFFF", "<a>\xEF\xBF\xBD\xF4\x8F\xBF\xBF</a>", XmlVerdict::Ok},
        {"a text of a single ']' and ']]'", "<a>]a]]b]</a>", XmlVerdict::Ok},
        {"a comment right before the end", "<a/><!---->", XmlVerdict::Ok},
        {"long runs of plain characters between others",
         "<a v='" + Runs("\t\n>\"") + "'>" + Runs("]\r\n\t>'\"") + "&amp;" + Runs("\r") + "\xE4\xB8\xAD" + Runs("-]")
             + "<![CDATA[" + Runs("\r\n<&]") + "]]><!--" + Runs("-\t") + "--><?p " + Runs("?>") + "?></a>",
         XmlVerdict::Ok},
        {"instructions whose targets are not all ASCII",
         "<?\xE4\xB8\xAD?><a><?mso-\xE4\xB8\xAD\xE6\x96\x87 x?><?\xC3\x80" "b\xCC\x80?></a>", XmlVerdict::Ok},

        // Not well-formed: refused by both.
        {"mismatched tag", "<a><b></a></b>", XmlVerdict::Error},
        {"unclosed element", "<a><b></b>", XmlVerdict::Error},
        {"unclosed tag", "<a><b", XmlVerdict::Error},
        {"duplicate attribute", "<a v='1' v='2'/>", XmlVerdict::Error},
        {"unquoted value", "<a v=1/>", XmlVerdict::Error},
        {"attribute without value", "<a v/>", XmlVerdict::Error},
        {"no space between attributes", "<a v='1'w='2'/>", XmlVerdict::Error},
        {"'<' in a value", "<a v='<'/>", XmlVerdict::Error},
        {"bare ampersand", "<a>fish & chips</a>", XmlVerdict::Error},
        {"bare ampersand in a value", "<a v='&'/>", XmlVerdict::Error},
        {"undefined entity", "<a>&nbsp;</a>", XmlVerdict::Error},
        {"reference to character 0", "<a>&#0;</a>", XmlVerdict::Error},
        {"reference to a control character", "<a v='&#1;'/>", XmlVerdict::Error},
        {"reference to a surrogate", "<a>&#xD800;</a>", XmlVerdict::Error},
        {"reference past Unicode", "<a>&#x110000;</a>", XmlVerdict::Error},
        {"reference to U+FFFE", "<a>&#xFFFE;</a>", XmlVerdict::Error},
        {"empty reference", "<a>&#;</a>", XmlVerdict::Error},
        {"hex digits in a decimal reference", "<a>&#1A;</a>", XmlVerdict::Error},
        {"']]>' in text", "<a>x]]>y</a>", XmlVerdict::Error},
        {"control character in text", "<a>\x01</a>", XmlVerdict::Error},
        {"control character in a value", "<a v='\x1F'/>", XmlVerdict::Error},
        {"overlong UTF-8", "<a>\xC0\x80</a>", XmlVerdict::Error},
        {"UTF-8 surrogate", "<a>\xED\xA0\x80</a>", XmlVerdict::Error},
        {"UTF-8 past Unicode", "<a>\xF4\x90\x80\x80</a>", XmlVerdict::Error},
        {"UTF-8 cut short", "<a>\xE4\xB8</a>", XmlVerdict::Error},
        {"UTF-8 U+FFFF", "<a>\xEF\xBF\xBF</a>", XmlVerdict::Error},
        {"Latin-1 byte in UTF-8", "<a v='\xE9'/>", XmlVerdict::Error},
        {"second document element", "<a/><b/>", XmlVerdict::Error},
        {"text after the document element", "<a/>x", XmlVerdict::Error},
        {"end tag after the document element", "<a/></a>", XmlVerdict::Error},
        {"CDATA after the document element", "<a/><![CDATA[x]]>", XmlVerdict::Error},
        {"'--' in a comment", "<a><!-- a--b --></a>", XmlVerdict::Error},
        {"'--' in a comment after a long run", "<a><!--" + Runs("-") + "--" + Runs("") + "--></a>", XmlVerdict::Error},
        {"control character in text after a long run", "<a>" + Runs("\x01") + "</a>", XmlVerdict::Error},
        {"control character in a comment after a long run", "<a><!--" + Runs("\x02") + "--></a>", XmlVerdict::Error},
        {"comment ending in '-'", "<a><!-- a---></a>", XmlVerdict::Error},
        {"XML declaration inside", "<a><?xml version='1.0'?></a>", XmlVerdict::Error},
        {"an instruction target with a character no name holds", "<a><?a\xC3\x97" "b x?></a>", XmlVerdict::Error},
        {"an instruction target starting with a combining mark", "<a><?\xCC\x80 x?></a>", XmlVerdict::Error},
        {"an instruction target cut in a UTF-8 sequence", "<a><?a\xE4\xB8 x?></a>", XmlVerdict::Error},
        {"document type after the start", "<a><!DOCTYPE a></a>", XmlVerdict::Error},
        {"space before the name", "<a>< b/></a>", XmlVerdict::Error},
        {"name starting with a digit", "<a><1b/></a>", XmlVerdict::Error},
        {"junk in an empty element's tag", "<a><b/ ></a>", XmlVerdict::Error},
        {"attribute in an end tag", "<a></a b='1'>", XmlVerdict::Error},
        {"unclosed comment", "<a><!-- x", XmlVerdict::Error},
        {"unclosed CDATA", "<a><![CDATA[x", XmlVerdict::Error},
        {"unclosed reference", "<a>&amp", XmlVerdict::Error},
        {"unclosed value", "<r><a v='x>y</a></r>", XmlVerdict::Error},

        // Left to expat.
        {"UTF-16", std::string("\xFF\xFE<\0a\0/\0>\0", 10), XmlVerdict::Unsupported},
        {"another encoding", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xE9</a>", XmlVerdict::Unsupported},
        {"document type", "<!DOCTYPE a [<!ENTITY e 'x'>]><a>&e;</a>", XmlVerdict::Unsupported},
        {"no element", "  <!-- only a comment -->", XmlVerdict::Unsupported},
        {"empty", "", XmlVerdict::Unsupported},
        {"text before the element", "x<a/>", XmlVerdict::Unsupported},
        {"declaration after a space", " <?xml version='1.0'?><a/>", XmlVerdict::Unsupported},
    };
}

TEST(WorkbookXmlScanner, ReadsWhatExpatReadsAndRefusesWhatItRefuses)
{
    for (const Case& c : Cases()) {
        // Chunks of 1 cut every token at every byte, and 2, 3 and 7 cut at shifting offsets. For
        // the empty document the whole-size chunk is 0, which FeedInChunks raises to 1, so that
        // case is a single empty last feed.
        for (const size_t chunk : {size_t(1), size_t(2), size_t(3), size_t(7), c.xml.size()}) {
            SCOPED_TRACE(std::string(c.what) + ", chunks of " + std::to_string(chunk));
            const auto scanned = ScanXml(c.xml, chunk);
            // expat gets the same chunking, so any difference comes from the reader and not from
            // where the input was cut.
            const auto expat = ExpatXml(c.xml, chunk);
            EXPECT_EQ(scanned.verdict, c.scanner) << scanned.events;
            // For Ok this means identical event text with expat also Ok; for Unsupported, an empty
            // event string; for Error, expat erred or the scanner flagged a non-ASCII name.
            EXPECT_TRUE(ScannerAgrees(scanned, expat))
                << "scanner: " << scanned.events << "\nexpat:   " << expat.events;
            // Here the non-ASCII-name exemption that ScannerAgrees allows is ruled out, because
            // every listed error is one that expat must refuse as well.
            if (c.scanner == XmlVerdict::Error) {
                EXPECT_EQ(expat.verdict, XmlVerdict::Error);
            }
        }
    }
}

// These documents use 'é' in names, which XML accepts, so the scanner's refusal is justified only
// by the nonAsciiName flag and not by expat. The three placements are an element name, an
// attribute name, and a start and end tag pair.
TEST(WorkbookXmlScanner, NamesOutsideAsciiAreRefusedAsNoWorkbookWritesThem)
{
    for (const std::string xml : {"<a><\xC3\xA9/></a>", "<a b\xC3\xA9='1'/>", "<a\xC3\xA9></a\xC3\xA9>"}) {
        SCOPED_TRACE(xml);
        // Fed whole, since chunking is already covered by the first test.
        const auto scanned = ScanXml(xml, xml.size());
        EXPECT_EQ(scanned.verdict, XmlVerdict::Error);
        EXPECT_TRUE(scanned.nonAsciiName);
    }
}

TEST(WorkbookXmlScanner, StoppedScannerGivesNoFurtherEvent)
{
    const std::string xml = "<a><b x='1'/><c>text</c><d/></a>";
    for (const size_t chunk : {size_t(1), size_t(5), xml.size()}) {
        // With stopAt 1, the first start (<a>) brings the countdown from 1 to 0, and the second
        // start (<b x=1>) sees 0 and calls stop(). The empty element <b/> therefore gets no end
        // event.
        const auto scanned = ScanXml(xml, chunk, 1);
        // A stop is not a refusal: FeedInChunks keeps feeding while the result is Ok, so with
        // chunks of 1 or 5 the later feeds must still return Ok and add nothing.
        EXPECT_EQ(scanned.verdict, XmlVerdict::Ok);
        EXPECT_EQ(scanned.events, "<a><b x=1>");
    }
}

TEST(WorkbookXmlScanner, LongTokensAcrossManyChunksReadWhole)
{
    // A value and a text far longer than a chunk, and a tag cut inside its
    // quotes again and again.
    const std::string value(200000, 'v');
    const std::string text(300000, 't');
    // The double-quoted ">>>" puts '>' inside a value that chunk edges may split.
    const std::string xml = "<a v='" + value + "' w=\">>>\">" + text + "&amp;</a>";
    // With 4096-byte chunks, the 200000-byte value spans about 49 feeds and the text about 74.
    const auto scanned = ScanXml(xml, 4096);
    // ASSERT ends the test here, so a wrong verdict does not go on to compare and print half a
    // megabyte of events.
    ASSERT_EQ(scanned.verdict, XmlVerdict::Ok);
    // The three '>' of w's value, then the tag's own '>', give ">>>>". "&amp;" joins the text as
    // '&' inside the same bracket, however many pieces it came in.
    EXPECT_EQ(scanned.events, "<a v=" + value + " w=>>>>[" + text + "&]</a>");
}

// A token of 15 MB, fed as a package unpacks it (64 KB at a time), costs
// work in proportion to its bytes: nothing is looked at again from the start
// of the part or of the token as more bytes come.
TEST(WorkbookXmlScanner, LongTokensCostWorkInProportionToTheirBytes)
{
    // 15 MiB is 15728640 bytes, or 240 chunks of 64 KiB per token.
    const size_t kLong = size_t(15) * 1024 * 1024;
    const std::string spaces(kLong, ' '), zeros(kLong, '0');
    struct LongCase {
        const char* what;
        std::string xml;
        XmlVerdict verdict;
        std::string events;
    };
    // Leading zeros must not change a reference: "&#0…065;" is 'A', and "&#x0…4E2D;" is U+4E2D,
    // the UTF-8 bytes E4 B8 AD. The 15 MiB name made of 'q' is an undefined entity, so only "<a>"
    // precedes the error. Spaces in the value stay spaces, and the comment gives no event.
    const LongCase cases[] = {
        {"a declaration", "<?xml version=\"1.0\"" + spaces + "?><a>x</a>", XmlVerdict::Ok, "<a>[x]</a>"},
        {"a character reference", "<a>&#" + zeros + "65;</a>", XmlVerdict::Ok, "<a>[A]</a>"},
        {"a hexadecimal character reference", "<a>b&#x" + zeros + "4E2D;</a>", XmlVerdict::Ok,
         "<a>[b\xE4\xB8\xAD]</a>"},
        {"an entity reference", "<a>&" + std::string(kLong, 'q') + ";</a>", XmlVerdict::Error, "<a>"},
        {"an attribute value", "<a v='" + spaces + "'/>", XmlVerdict::Ok, "<a v=" + spaces + "></a>"},
        {"a comment", "<a><!--" + spaces + "--></a>", XmlVerdict::Ok, "<a></a>"},
    };
    for (const LongCase& c : cases) {
        SCOPED_TRACE(c.what);
        const auto scanned = ScanXml(c.xml, 64 * 1024);
        EXPECT_EQ(scanned.verdict, c.verdict);
        // Comparing with == instead of EXPECT_EQ keeps a failure from printing 15 MiB; only the
        // first 80 bytes of the scanner's events are shown.
        EXPECT_TRUE(scanned.events == c.events) << scanned.events.substr(0, 80);
        // A scanner that went back to the token's start on each new chunk would look at about 64
        // KiB × 240 × 241 / 2, roughly 1.9 billion bytes. That is far above this bound of about 63
        // million for a 15 MiB document.
        EXPECT_LE(scanned.examined, 4 * c.xml.size());
    }
}

} // namespace
