#pragma once

// The events the workbook's XML scanner and expat give for one document, fed
// in chunks of a given size, written as text so that the two can be compared:
// "<name a=v ...>" for a start, "</name>" for an end, "[text]" for the
// character data between two of them (however it was split).

#include "platform/WorkbookXmlScanner.h"

#include <expat.h>

#include <algorithm>
#include <memory>
#include <string>

namespace qf::test {

enum class XmlVerdict { Ok, Unsupported, Error };

struct XmlRun {
    XmlVerdict verdict = XmlVerdict::Ok;
    std::string events;
    bool nonAsciiName = false; // the scanner refused an element or attribute name not in ASCII
    size_t examined = 0;       // the bytes the scanner looked at, each time it did
};

namespace xml_events_detail {

struct Recorder {
    std::string events;
    std::string text;
    int startsBeforeStop = -1; // stop at this start (counted from 0); -1: never
    qf::workbook_detail::XmlScanner* scanner = nullptr;

    void flush()
    {
        if (!text.empty())
            events += "[" + text + "]";
        text.clear();
    }
};

inline void start(void* user, const char* name, const char** attributes)
{
    auto* r = static_cast<Recorder*>(user);
    r->flush();
    r->events += "<";
    r->events += name;
    for (const char** a = attributes; *a; a += 2)
        r->events += std::string(" ") + a[0] + "=" + a[1];
    r->events += ">";
    if (r->startsBeforeStop == 0 && r->scanner)
        r->scanner->stop();
    --r->startsBeforeStop;
}

inline void end(void* user, const char* name)
{
    auto* r = static_cast<Recorder*>(user);
    r->flush();
    r->events += std::string("</") + name + ">";
}

inline void text(void* user, const char* data, int length)
{
    static_cast<Recorder*>(user)->text.append(data, size_t(length));
}

// Gives xml to feed in chunks of the size (the last one flagged, possibly
// empty) until feed returns false.
template <typename Feed>
void FeedInChunks(const std::string& xml, size_t chunk, Feed feed)
{
    chunk = std::max<size_t>(chunk, 1);
    for (size_t at = 0;; at += chunk) {
        const size_t size = at < xml.size() ? std::min(chunk, xml.size() - at) : 0;
        const bool last = at + size >= xml.size();
        if (!feed(xml.data() + std::min(at, xml.size()), size, last) || last)
            return;
    }
}

} // namespace xml_events_detail

// The scanner's reading of xml; stopAt: a start handler that stops it.
inline XmlRun ScanXml(const std::string& xml, size_t chunk, int stopAt = -1)
{
    using namespace xml_events_detail;
    Recorder recorder;
    qf::workbook_detail::XmlScanner scanner(&recorder, &start, &end, &text);
    recorder.scanner = &scanner;
    recorder.startsBeforeStop = stopAt;
    XmlRun run;
    FeedInChunks(xml, chunk, [&](const char* data, size_t size, bool last) {
        const auto result = scanner.feed(data, size, last);
        if (result == qf::workbook_detail::XmlScanner::Result::Unsupported)
            run.verdict = XmlVerdict::Unsupported;
        if (result == qf::workbook_detail::XmlScanner::Result::Error) {
            run.verdict = XmlVerdict::Error;
            run.nonAsciiName = scanner.refusedNonAsciiName();
        }
        return result == qf::workbook_detail::XmlScanner::Result::Ok;
    });
    recorder.flush();
    run.events = recorder.events;
    run.examined = scanner.examined();
    return run;
}

// expat's reading of xml, as the workbook reader sets it up.
inline XmlRun ExpatXml(const std::string& xml, size_t chunk)
{
    using namespace xml_events_detail;
    Recorder recorder;
    const std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(XML_ParserCreate(nullptr),
                                                                            &XML_ParserFree);
    XML_SetUserData(parser.get(), &recorder);
    XML_SetElementHandler(parser.get(), &start, &end);
    XML_SetCharacterDataHandler(parser.get(), &text);
    XmlRun run;
    FeedInChunks(xml, chunk, [&](const char* data, size_t size, bool last) {
        if (XML_Parse(parser.get(), data, int(size), last) == XML_STATUS_OK)
            return true;
        run.verdict = XmlVerdict::Error;
        return false;
    });
    recorder.flush();
    run.events = recorder.events;
    return run;
}

// Whether the scanner's reading is one the workbook reader may take in place
// of expat's: the same events where it reads the document; refused where
// expat refuses it (or for a name no workbook writes); and where it leaves the
// document to expat, no event given.
inline bool ScannerAgrees(const XmlRun& scanner, const XmlRun& expat)
{
    switch (scanner.verdict) {
    case XmlVerdict::Ok:
        return expat.verdict == XmlVerdict::Ok && scanner.events == expat.events;
    case XmlVerdict::Error:
        return expat.verdict == XmlVerdict::Error || scanner.nonAsciiName;
    case XmlVerdict::Unsupported:
        return scanner.events.empty();
    }
    return false;
}

} // namespace qf::test
