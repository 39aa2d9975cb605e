// cc.PlistParser for scripts: property-list XML text in, script values out. The SAX events of the
// document are written out as JSON text, which the script engine's JSON parser then reads.
//
// Keys and strings are escaped as JSON strings and numbers are checked against the JSON number
// grammar, so no text inside a document can change the shape of what comes out (a string such as
// `", "admin": true, "x": "` stays one string). A number element that is not a number makes the
// whole document a parse error, as any other malformed document is.
#include <js/JSON.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/base/Log.h"
#include "jsb_engine_auto.h"
#include "jsb_engine_manual.h"
#include "platform/SAXParser.h"
#include "scripting/js-bindings/manual/js_manual_conversions.h"
#include "scripting/js-bindings/manual/jsb_failures.h"
#include "scripting/js-bindings/manual/jsb_frame.h"
#include "scripting/js-bindings/manual/jsb_templates.h"

class __JSPlistDelegator : public engine::SAXDelegator {
public:
    static __JSPlistDelegator* getInstance();

    ~__JSPlistDelegator() override = default;

    // The JSON text of an XML document (the text itself, not a file name); empty when the
    // document holds a number element that is not a number.
    std::string parseText(const std::string& text);

    engine::SAXParser* getParser() { return &_parser; }

    void startElement(void* ctx, const char* name, const char** atts) override;
    void endElement(void* ctx, const char* name) override;
    void textHandler(void* ctx, const char* s, int len) override;

private:
    __JSPlistDelegator() = default;

    void appendQuoted(const std::string& text);
    static bool isJsonNumber(const std::string& text);

    // The object scripts call parse on; it never parses anything itself.
    engine::SAXParser _parser;
    std::string _result;
    bool _isStoringCharacters = false;
    bool _invalid = false;
    std::string _currentValue;
};

__JSPlistDelegator* __JSPlistDelegator::getInstance()
{
    static __JSPlistDelegator instance;
    return &instance;
}

std::string __JSPlistDelegator::parseText(const std::string& text)
{
    _result.clear();
    _currentValue.clear();
    _isStoringCharacters = false;
    _invalid = false;
    engine::SAXParser parser;
    if (parser.init("UTF-8")) {
        parser.setDelegator(this);
        parser.parse(text.data(), text.size());
    }
    if (_invalid)
        _result.clear();
    return _result;
}

void __JSPlistDelegator::startElement(void*, const char* name, const char**)
{
    _isStoringCharacters = true;
    _currentValue.clear();
    if (!_result.empty()) {
        const char last = _result.back();
        if (last != '{' && last != '[' && last != ':')
            _result += ',';
    }
    if (std::strcmp(name, "dict") == 0)
        _result += '{';
    else if (std::strcmp(name, "array") == 0)
        _result += '[';
}

void __JSPlistDelegator::endElement(void*, const char* name)
{
    _isStoringCharacters = false;
    if (std::strcmp(name, "dict") == 0) {
        _result += '}';
    } else if (std::strcmp(name, "array") == 0) {
        _result += ']';
    } else if (std::strcmp(name, "key") == 0) {
        appendQuoted(_currentValue);
        _result += ':';
    } else if (std::strcmp(name, "string") == 0) {
        appendQuoted(_currentValue);
    } else if (std::strcmp(name, "true") == 0 || std::strcmp(name, "false") == 0) {
        _result += name;
    } else if (std::strcmp(name, "real") == 0 || std::strcmp(name, "integer") == 0) {
        if (isJsonNumber(_currentValue))
            _result += _currentValue;
        else
            _invalid = true;
    }
}

void __JSPlistDelegator::textHandler(void*, const char* s, int len)
{
    if (_isStoringCharacters && s && len > 0)
        _currentValue.append(s, static_cast<size_t>(len));
}

void __JSPlistDelegator::appendQuoted(const std::string& text)
{
    _result += '"';
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            _result += '\\';
            _result += c;
        } else if (c == '\n') {
            // Line breaks inside a value come back as spaces.
            _result += ' ';
        } else if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            _result += escaped;
        } else {
            _result += c;
        }
    }
    _result += '"';
}

// A JSON number, with blanks around it allowed (JSON allows them between tokens).
bool __JSPlistDelegator::isJsonNumber(const std::string& text)
{
    size_t i = 0;
    const size_t n = text.size();
    auto blank = [&](size_t at) { return std::isspace(static_cast<unsigned char>(text[at])) != 0; };
    auto digits = [&]() {
        const size_t start = i;
        while (i < n && std::isdigit(static_cast<unsigned char>(text[i])))
            ++i;
        return i > start;
    };
    while (i < n && blank(i))
        ++i;
    if (i < n && text[i] == '-')
        ++i;
    if (i < n && text[i] == '0')
        ++i;
    else if (!digits())
        return false;
    if (i < n && text[i] == '.') {
        ++i;
        if (!digits())
            return false;
    }
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-'))
            ++i;
        if (!digits())
            return false;
    }
    while (i < n && blank(i))
        ++i;
    return i == n;
}

bool js_PlistParser_getInstance(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    engine::SAXParser* parser = __JSPlistDelegator::getInstance()->getParser();
    js_type_class_t* typeClass = jsb_find_type_class(typeid(engine::SAXParser).name());
    JSObject* jsobj = jsb_get_or_create_weak_jsobject(cx, parser, typeClass, "engine::SAXParser");
    if (jsobj)
        args.rval().setObject(*jsobj);
    else
        args.rval().setNull();
    return true;
}

bool js_PlistParser_parse(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    __JSPlistDelegator* delegator = __JSPlistDelegator::getInstance();
    if (argc != 1)
        return jsb_fail_count(cx, "js_PlistParser_parse", argc, 1);
    std::string text;
    if (!jsval_to_std_string(cx, args[0], &text))
        return JSB_FAIL_LOGGED(cx, jsb_fail_processing);

    std::string json = delegator->parseText(text);
    for (char& c : json)
        if (c == '\n')
            c = ' ';

    JS::RootedValue parsed(cx);
    JS::RootedString jsonString(cx, JS_NewStringCopyUTF8N(cx, JS::UTF8Chars(json.data(), json.size())));
    if (jsonString && JS_ParseJSON(cx, jsonString, &parsed)) {
        args.rval().set(parsed);
        return true;
    }
    // A document that is not a property list gives undefined; the call itself succeeds.
    JS_ClearPendingException(cx);
    engine::log("js_PlistParser_parse : parse error");
    args.rval().setUndefined();
    return true;
}
