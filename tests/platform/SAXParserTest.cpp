// The SAX replay: events in document order with decoded entities and attribute arrays, no
// events for comments, and a refusal (with one log line) for a document that is not well-formed.
#include "platform/SAXParser.h"
#include "platform/FileUtils.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Writes each event as one line: "start name [k=v,...]", "text <len> 'text'", "end name".
class RecordingDelegator : public engine::SAXDelegator {
public:
    std::vector<std::string> events;
    // Set by start events alone; the end and text handlers ignore their context argument.
    void* context = nullptr;

    void startElement(void* ctx, const char* name, const char** atts) override
    {
        context = ctx;
        std::string line = std::string("start ") + name + " [";
        // atts is a flat run of name, value, name, value closed by a null, so stepping by two
        // lands on that null after the last pair. The loop reads *atts at once, so an element
        // without attributes must still get a non-null array; it is recorded as "[]".
        for (const char** a = atts; *a; a += 2)
            line += std::string(a == atts ? "" : ",") + a[0] + "=" + a[1];
        events.push_back(line + "]");
    }
    void endElement(void*, const char* name) override { events.push_back(std::string("end ") + name); }
    void textHandler(void*, const char* s, int len) override
    {
        // Holds only if s is null-terminated at exactly len bytes, so a pointer into the middle of
        // a larger buffer would fail here.
        EXPECT_EQ(static_cast<size_t>(len), std::strlen(s));
        events.push_back("text " + std::to_string(len) + " '" + std::string(s, static_cast<size_t>(len)) +
                         "'");
    }
};

using Events = std::vector<std::string>;

} // namespace

TEST(SAXParserTest, ReplaysTheDocumentInOrder)
{
    const std::string xml =
        "<?xml version=\"1.0\"?>\n<!-- a comment -->"
        "<map name1=\"value1\" name2=\"a &lt;b&gt; &amp; &#233;\">"
        "<item>hi</item><!-- skipped --><empty/><![CDATA[<raw>]]><item> two  words </item></map>";
    engine::SAXParser parser;
    RecordingDelegator delegator;
    EXPECT_TRUE(parser.init("UTF-8"));
    parser.setDelegator(&delegator);
    EXPECT_TRUE(parser.parse(xml.data(), xml.size()));
    EXPECT_EQ(&parser, delegator.context);
    // Lengths count bytes after decoding: the CDATA section arrives as plain text of 5, and " two
    // words " keeps its outer and double spaces, 1+3+2+5+1 = 12. &#233; becomes the two UTF-8
    // bytes C3 A9.
    EXPECT_EQ((Events{"start map [name1=value1,name2=a <b> & \xC3\xA9]", "start item []", "text 2 'hi'",
                      "end item", "start empty []", "end empty", "text 5 '<raw>'", "start item []",
                      "text 12 ' two  words '", "end item", "end map"}),
              delegator.events);
}

TEST(SAXParserTest, DocumentsThatAreNotWellFormedAreRefused)
{
    for (std::string xml : {"<a><b>text</a>", "<a><b>cut", "", "<a x=\"1></a>"}) {
        SCOPED_TRACE(xml);
        engine::SAXParser parser;
        RecordingDelegator delegator;
        parser.setDelegator(&delegator);
        test::LogCapture log;
        EXPECT_FALSE(parser.parse(xml.data(), xml.size()));
        // Empty input is refused silently; the other three log once.
        EXPECT_EQ(xml.empty() ? 0 : 1, log.lineCount());
        // "<a><b>text" is fine up to the crossed end tag, yet nothing may be delivered, so errors
        // must be found before the first event is sent.
        EXPECT_TRUE(delegator.events.empty());
    }
}

TEST(SAXParserTest, ParsesFilesThroughFileUtils)
{
    engine::FileUtils::destroyInstance();
    test::TempDir dir;
    std::string path = dir.write("map.tmx", "<map><layer name=\"ground\"/></map>");
    engine::SAXParser parser;
    RecordingDelegator delegator;
    parser.setDelegator(&delegator);
    // A single string argument is taken as a path, unlike the data and size pair used above.
    EXPECT_TRUE(parser.parse(path));
    EXPECT_EQ((Events{"start map []", "start layer [name=ground]", "end layer", "end map"}),
              delegator.events);
    EXPECT_FALSE(parser.parse(dir.file("missing.tmx")));
    engine::FileUtils::destroyInstance();
}
