// Helpers of the ccb tests: documents from the committed fixtures or from literal bytes, attached
// to a reader.
#pragma once

#include "TestSupport.h"
#include "ccb/CCBReader.h"
#include "foundation/base/Data.h"

#include <cstdio>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>

namespace ccbtest {

inline std::string fixture(const std::string& name)
{
    return test::readFile(test::fixturesDir() + "/ccb/" + name);
}

inline std::shared_ptr<engine::Data> dataOf(const std::string& bytes)
{
    auto data = std::make_shared<engine::Data>();
    // The size is passed along because documents are full of zero bytes; a length found by looking
    // for the end of a C string would stop at the first one.
    data->copy(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    return data;
}

// Taking int lets callers write 0xAB or 'i' without a cast; in a braced list of char, 0xAB would
// be a narrowing error where char is signed. Only the low eight bits are kept.
inline std::string bytesOf(std::initializer_list<int> values)
{
    std::string bytes;
    for (int value : values)
        bytes.push_back(static_cast<char>(value));
    return bytes;
}

// A value as text, its type told apart: none, b200 (byte), i2, f0.5, true, "text", [..., ...],
// {key: ..., ...} (keys sorted).
inline std::string describe(const engine::Value& value)
{
    using Type = engine::Value::Type;
    char number[32];
    switch (value.getType()) {
    case Type::NONE:
        return "none";
    case Type::BYTE:
        return "b" + std::to_string(value.asByte());
    case Type::INTEGER:
        return "i" + std::to_string(value.asInt());
    case Type::FLOAT:
    case Type::DOUBLE:
        // Doubles are printed through asFloat with the same letter, so the text does not tell the
        // two types apart.
        std::snprintf(number, sizeof number, "f%g", value.asFloat());
        return number;
    case Type::BOOLEAN:
        return value.asBool() ? "true" : "false";
    case Type::STRING:
        return "\"" + value.asString() + "\"";
    case Type::VECTOR: {
        std::string text = "[";
        // The opening bracket alone makes the length 1, so a longer text means that an item has
        // been added and a comma is due. The map below uses the same test.
        for (const engine::Value& item : value.asValueVector())
            text += (text.size() > 1 ? ", " : "") + describe(item);
        return text + "]";
    }
    case Type::MAP: {
        // The value map has no fixed order, so it is copied into a sorted one. A colour therefore
        // prints as b, g, r, whatever order its parts were stored in.
        const std::map<std::string, engine::Value> sorted(value.asValueMap().begin(),
                                                          value.asValueMap().end());
        std::string text = "{";
        for (const auto& [key, item] : sorted)
            text += (text.size() > 1 ? ", " : "") + key + ": " + describe(item);
        return text + "}";
    }
    default:
        return "?";
    }
}

// A reader over `bytes`, retained by the caller's smart pointer.
struct Reader {
    explicit Reader(const std::string& bytes, const std::string& name = "test.ccbi")
        : reader(new builder::CCBReader())
    {
        reader->attachDocument(dataOf(bytes), name);
    }
    ~Reader() { reader->release(); }
    // A copy would hold the same pointer and release the one reference a second time.
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;
    builder::CCBReader* operator->() const { return reader; }

    // Public for helpers that take a plain CCBReader*; they borrow it, and the reference stays
    // with this struct.
    builder::CCBReader* reader;
};

} // namespace ccbtest
