// The SAX replay over tinyxml2: parse the whole document, then walk the tree depth first and
// report each element and text node to the delegator.
#include "platform/SAXParser.h"

#include "foundation/base/Log.h"
#include "platform/FileUtils.h"

#include <vector>

namespace engine {

XmlSaxHander::~XmlSaxHander() = default;

bool XmlSaxHander::VisitEnter(const tinyxml2::XMLElement& element,
                              const tinyxml2::XMLAttribute* firstAttribute)
{
    std::vector<const char*> attributes;
    for (const tinyxml2::XMLAttribute* a = firstAttribute; a; a = a->Next()) {
        attributes.push_back(a->Name());
        attributes.push_back(a->Value());
    }
    attributes.push_back(nullptr);
    _parser->_delegator->startElement(_parser, element.Value(), attributes.data());
    return true;
}

bool XmlSaxHander::VisitExit(const tinyxml2::XMLElement& element)
{
    _parser->_delegator->endElement(_parser, element.Value());
    return true;
}

bool XmlSaxHander::Visit(const tinyxml2::XMLText& text)
{
    const char* value = text.Value();
    _parser->_delegator->textHandler(_parser, value, static_cast<int>(std::char_traits<char>::length(value)));
    return true;
}

SAXParser::SAXParser() : _delegator(nullptr) {}

SAXParser::~SAXParser() = default;

bool SAXParser::init(const char*)
{
    return true;
}

void SAXParser::setDelegator(SAXDelegator* delegator)
{
    _delegator = delegator;
}

bool SAXParser::parse(const char* xmlData, size_t dataLength)
{
    return parseNamed(xmlData, dataLength, nullptr);
}

bool SAXParser::parse(const std::string& filename)
{
    FileUtils* files = FileUtils::getInstance();
    Data data = files ? files->getDataFromFile(filename) : Data();
    if (data.isNull())
        return false;
    return parseNamed(reinterpret_cast<const char*>(data.getBytes()), static_cast<size_t>(data.getSize()),
                      filename.c_str());
}

bool SAXParser::parseNamed(const char* xmlData, size_t dataLength, const char* source)
{
    if (!xmlData || dataLength == 0 || !_delegator)
        return false;
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    // A document that is not well-formed is reported rather than half delivered: a reader fed
    // the events of a cut-off file would build a cut-off object and call it a success.
    ENGINE_FAIL_IF(document.Parse(xmlData, dataLength) != tinyxml2::XML_SUCCESS, false,
                   "SAXParser: %s: not well-formed XML: %s at line %d", source ? source : "(data in memory)",
                   document.ErrorName(), document.ErrorLineNum());
    XmlSaxHander handler(this);
    return document.Accept(&handler);
}

} // namespace engine
