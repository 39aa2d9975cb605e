// engine::SAXParser: an event interface over tinyxml2 for the engine's XML readers (tile maps,
// the script-side property-list parser). The whole document is parsed first and then replayed,
// in document order, as start-element, text and end-element events to a SAXDelegator.
#pragma once

#include <tinyxml2.h>

#include <cstddef>
#include <string>

namespace engine {

class SAXParser;

class SAXDelegator {
public:
    virtual ~SAXDelegator() = default;

    // `atts` is null-terminated: name, value, name, value, ..., null. Names, values and texts
    // belong to the parser and are valid only during the call.
    virtual void startElement(void* ctx, const char* name, const char** atts) = 0;
    virtual void endElement(void* ctx, const char* name) = 0;
    // `len` bytes of text (character data and CDATA alike), NUL-terminated.
    virtual void textHandler(void* ctx, const char* s, int len) = 0;
};

// Turns a parsed tinyxml2 tree into the delegator's events.
class XmlSaxHander : public tinyxml2::XMLVisitor {
public:
    explicit XmlSaxHander(SAXParser* parser) : _parser(parser) {}
    ~XmlSaxHander() override;

    bool VisitEnter(const tinyxml2::XMLElement& element,
                    const tinyxml2::XMLAttribute* firstAttribute) override;
    bool VisitExit(const tinyxml2::XMLElement& element) override;
    bool Visit(const tinyxml2::XMLText& text) override;
    bool Visit(const tinyxml2::XMLUnknown&) override { return true; }

private:
    SAXParser* _parser;
};

class SAXParser {
public:
    SAXParser();
    ~SAXParser();

    // The encoding is not used: documents are UTF-8.
    bool init(const char* encoding);

    // Parses the bytes and replays them to the delegator, which must be set. A document that
    // is not well-formed produces no events, one log line and false.
    bool parse(const char* xmlData, size_t dataLength);
    // Reads the file through FileUtils first; false when it cannot be read.
    bool parse(const std::string& filename);

    void setDelegator(SAXDelegator* delegator);

private:
    friend class XmlSaxHander;

    bool parseNamed(const char* xmlData, size_t dataLength, const char* source);

    SAXDelegator* _delegator;
};

} // namespace engine
