// PUScriptTranslator: the translation protocol, the readers of numbers, vectors and strings, the
// property checks and the dispatch of child objects.
#include "particles3d/PUScriptTranslator.h"

#include <charconv>
#include <cstring>

#include "particles3d/PUTranslateManager.h"

namespace engine {

namespace {

// Filters nodes for the readers below: a null node and a node of another kind both come back as
// null, so a reader needs one test to refuse either.
const PUAtomAbstractNode* atomOf(const PUAbstractNode* node)
{
    return node && node->type == ANODE_ATOM ? static_cast<const PUAtomAbstractNode*>(node) : nullptr;
}

// The text a C formatted-input conversion would start reading at: leading white space skipped.
// A "+" is taken too, which from_chars does not accept by itself.
template <typename T> bool readNumber(const std::string& text, T* out, bool allowMinus)
{
    // Parsing stops at the first character that does not fit the type and the rest is ignored, so
    // " +12abc" reads as 12 and "1.5" read as an int gives 1. The parsed number goes to a local
    // first, because the output may be written only once the conversion has succeeded.
    const char* begin = text.c_str();
    const char* end = begin + text.size();
    while (begin < end && std::strchr(" \t\n\v\f\r", *begin))
        ++begin;
    if (begin < end && *begin == '+')
        ++begin;
    else if (!allowMinus && begin < end && *begin == '-')
        return false;
    T value{};
    auto [stop, error] = std::from_chars(begin, end, value);
    // An out-of-range number sets the error as well, so it is refused here rather than clamped.
    if (error != std::errc() || stop == begin)
        return false;
    *out = value;
    return true;
}

size_t valueCount(const PUPropertyAbstractNode* property)
{
    return property->values.size();
}

} // namespace

void PUScriptTranslator::translate(PUScriptCompiler*, PUAbstractNode*) {}

// False means "not taken". translateComponentChildren relies on that answer to report the property
// as unexpected, so an override should return true just for what it has consumed.
bool PUScriptTranslator::translateChildProperty(PUScriptCompiler*, PUAbstractNode*)
{
    return false;
}

// Here false lets translateComponentChildren pass the nested object on to processNode, which looks
// for a translator of the object's own class.
bool PUScriptTranslator::translateChildObject(PUScriptCompiler*, PUAbstractNode*)
{
    return false;
}

bool PUScriptTranslator::readFloat(const PUAbstractNode* node, float* result)
{
    const PUAtomAbstractNode* atom = atomOf(node);
    return atom && readNumber(atom->value, result, true);
}

bool PUScriptTranslator::readInt(const PUAbstractNode* node, int* result)
{
    const PUAtomAbstractNode* atom = atomOf(node);
    return atom && readNumber(atom->value, result, true);
}

bool PUScriptTranslator::readUInt(const PUAbstractNode* node, unsigned int* result)
{
    const PUAtomAbstractNode* atom = atomOf(node);
    return atom && readNumber(atom->value, result, false);
}

// Just the exact word "true" gives true. Another atom, such as "1" or "yes", is read successfully
// as false; the call fails for a node that is no atom, and then the output is untouched.
bool PUScriptTranslator::readBool(const PUAbstractNode* node, bool* result)
{
    const PUAtomAbstractNode* atom = atomOf(node);
    if (!atom)
        return false;
    *result = atom->value == "true";
    return true;
}

bool PUScriptTranslator::readString(const PUAbstractNode* node, std::string* result)
{
    const PUAtomAbstractNode* atom = atomOf(node);
    if (!atom)
        return false;
    *result = atom->value;
    return true;
}

namespace {

// Reads up to `maxEntries` numbers into `store` (component index, value); true when `maxEntries`
// were read or more than `enough`.
template <typename Store>
bool readComponents(PUScriptTranslator::Iterator first, PUScriptTranslator::Iterator end, int maxEntries,
                    int enough, Store store)
{
    // With maxEntries 3 and enough 2, three numbers are needed. With maxEntries 2 and the same
    // enough, two will do and the third component keeps its old value. Values past maxEntries are
    // not looked at.
    int read = 0;
    for (; first != end && read < maxEntries; ++first) {
        float value = 0;
        if (!PUScriptTranslator::readFloat(*first, &value))
            return false;
        // Components are stored as they are read, so a bad atom in third place fails the call
        // after the first two have been written. A caller that needs all or nothing reads into a
        // local.
        store(read, value);
        ++read;
    }
    return read == maxEntries || read > enough;
}

} // namespace

bool PUScriptTranslator::readVec2(Iterator first, Iterator end, Vec2* result, int maxEntries)
{
    return readComponents(first, end, maxEntries, 1, [result](int i, float v) {
        if (i == 0)
            result->x = v;
        else if (i == 1)
            result->y = v;
    });
}

bool PUScriptTranslator::readVec3(Iterator first, Iterator end, Vec3* result, int maxEntries)
{
    return readComponents(first, end, maxEntries, 2, [result](int i, float v) {
        if (i == 0)
            result->x = v;
        else if (i == 1)
            result->y = v;
        else if (i == 2)
            result->z = v;
    });
}

bool PUScriptTranslator::readVec4(Iterator first, Iterator end, Vec4* result, int maxEntries)
{
    return readComponents(first, end, maxEntries, 3, [result](int i, float v) {
        if (i == 0)
            result->x = v;
        else if (i == 1)
            result->y = v;
        else if (i == 2)
            result->z = v;
        else if (i == 3)
            result->w = v;
    });
}

// The script order is w, x, y, z, with the scalar first, so the values 1 0 0 0 set w to 1 and the
// other three to 0.
bool PUScriptTranslator::readQuaternion(Iterator first, Iterator end, Quaternion* result, int maxEntries)
{
    return readComponents(first, end, maxEntries, 3, [result](int i, float v) {
        if (i == 0)
            result->w = v;
        else if (i == 1)
            result->x = v;
        else if (i == 2)
            result->y = v;
        else if (i == 3)
            result->z = v;
    });
}

// Checks count and form without keeping the values: the readers fill locals that are thrown away,
// and the caller reads the property again. An empty property fails for each type.
bool PUScriptTranslator::validateProperty(PUScriptCompiler*, PUPropertyAbstractNode* property,
                                          const std::string&, PUValueType type)
{
    const size_t count = valueCount(property);
    if (count == 0)
        return false;
    const auto first = property->values.cbegin();
    const auto end = property->values.cend();
    switch (type) {
    case VALUE_REAL: {
        float value;
        return count == 1 && readFloat(*first, &value);
    }
    case VALUE_BOOL:
        // The word itself is not checked, since readBool turns an atom other than "true" into
        // false.
        return count == 1 && (*first)->type == ANODE_ATOM;
    case VALUE_UINT: {
        unsigned int value;
        return count == 1 && readUInt(*first, &value);
    }
    case VALUE_INT: {
        int value;
        return count == 1 && readInt(*first, &value);
    }
    case VALUE_STRING:
        // One value of whatever node kind passes, so a caller still has to look at what readString
        // returns.
        return count == 1;
    case VALUE_VEC2: {
        Vec2 value;
        // The upper bound on the count and the reader's need for two numbers together demand
        // exactly two values. The vector and quaternion cases below work in the same way with
        // three and four.
        return count <= 2 && readVec2(first, end, &value, 2);
    }
    case VALUE_VEC3: {
        Vec3 value;
        return count <= 3 && readVec3(first, end, &value, 3);
    }
    case VALUE_VEC4: {
        Vec4 value;
        return count <= 4 && readVec4(first, end, &value, 4);
    }
    case VALUE_COLOUR:
        // Three or four values pass on their count alone; that they are numbers is left to whoever
        // reads them.
        return count >= 3 && count <= 4;
    case VALUE_QUATERNION: {
        Quaternion value;
        return count <= 4 && readQuaternion(first, end, &value, 4);
    }
    }
    return true;
}

bool PUScriptTranslator::hasValues(PUScriptCompiler*, PUPropertyAbstractNode* property)
{
    return !property->values.empty();
}

// There is no lower bound, so an empty property passes; hasValues covers that case.
bool PUScriptTranslator::hasAtMostValues(PUScriptCompiler*, PUPropertyAbstractNode* property,
                                         const std::string&, unsigned count)
{
    return valueCount(property) <= count;
}

bool PUScriptTranslator::hasValueCountInRange(PUScriptCompiler*, PUPropertyAbstractNode* property,
                                              const std::string&, unsigned minCount, unsigned maxCount)
{
    const size_t count = valueCount(property);
    return count >= minCount && count <= maxCount;
}

// Unlike validateProperty with VALUE_QUATERNION, this puts no upper limit on the count: five
// values pass if the first four are numbers. The two vector checks below are equally lenient.
bool PUScriptTranslator::isValidQuaternion(PUScriptCompiler*, PUPropertyAbstractNode* property)
{
    Quaternion value;
    return readQuaternion(property->values.cbegin(), property->values.cend(), &value, 4);
}

bool PUScriptTranslator::isValidVec3(PUScriptCompiler*, PUPropertyAbstractNode* property)
{
    Vec3 value;
    return readVec3(property->values.cbegin(), property->values.cend(), &value, 3);
}

bool PUScriptTranslator::isValidVec4(PUScriptCompiler*, PUPropertyAbstractNode* property)
{
    Vec4 value;
    return readVec4(property->values.cbegin(), property->values.cend(), &value, 4);
}

void* PUScriptTranslator::enclosingContext(const PUObjectAbstractNode* object, size_t keyword)
{
    if (!object->parent || object->parent->type != ANODE_OBJECT)
        return nullptr;
    auto* parent = static_cast<const PUObjectAbstractNode*>(object->parent);
    // The class comparison must come before the context is used, because callers cast the untyped
    // pointer straight to the owner type that belongs to the keyword.
    return parent->cls == puKeyword(keyword) ? parent->context : nullptr;
}

void PUScriptTranslator::processNode(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    if (!node || node->type != ANODE_OBJECT)
        return;
    auto* object = static_cast<PUObjectAbstractNode*>(node);
    if (object->abstract)
        return;
    // Trees the compiler builds are bounded already; one put together by hand is held to the
    // same nesting, so that translation never recurses without limit.
    unsigned depth = 0;
    // The walk counts ancestors, so a root node has depth 0. It gives up as soon as the limit is
    // passed, which also ends it if the parent links form a loop.
    for (PUAbstractNode* up = node->parent; up; up = up->parent)
        if (++depth > 2 * kMaxScriptDepth)
            return;
    if (PUScriptTranslator* translator = PUTranslateManager::getInstance()->getTranslator(node))
        translator->translate(compiler, node);
}

} // namespace engine
