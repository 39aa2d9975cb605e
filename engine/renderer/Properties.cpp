// engine::Properties: the line-by-line reader of the property-file format, inheritance between
// namespaces, variables, and the typed getters. Files come from outside, so nesting, inheritance
// chains and the amount copied by inheritance are bounded, and numbers are read in the "C" locale.
//
// Sections: [Limits and text helpers] [Parse state] [Creation] [Reading lines and namespaces]
// [Inheritance] [Iteration and lookup] [Typed getters] [Variables] [Copies and the folder]
// [Parsing values]
#include "renderer/Properties.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <locale.h>
#include <new>
#include <set>
#include <unordered_map>

#include "foundation/base/Data.h"
#include "foundation/base/Log.h"
#include "foundation/base/QuitRequest.h"
#include "foundation/math/Mat4.h"
#include "foundation/math/Quaternion.h"
#include "foundation/math/Vec2.h"
#include "foundation/math/Vec3.h"
#include "foundation/math/Vec4.h"
#include "platform/FileUtils.h"

namespace engine {

// ---- [Limits and text helpers] ------------------------------------------------------------------

namespace {

// A line is read into a buffer of this size, terminator included.
constexpr size_t kPropertiesLineBuffer = 2048;
constexpr size_t kPropertiesMaxVariableName = 255;
// Real files nest a handful of levels; anything deeper is taken as hostile.
constexpr int kPropertiesMaxDepth = 64;
// Properties and namespaces that inheritance may copy for one file: a few lines that inherit
// from each other in a chain could otherwise grow the tree exponentially. The budget is in
// proportion to the file, so that a file of a hundred bytes cannot take seconds to copy its way
// to the largest: real materials copy well under an entry per byte of their text, a chain of
// namespaces nested in one another and each naming the next as its parent over four times more
// with every two links.
constexpr size_t kPropertiesCopiesPerByte = 16;
constexpr size_t kPropertiesLeastCopyBudget = 4096;
constexpr size_t kPropertiesMostCopyBudget = 1u << 20;

size_t propertiesCopyBudget(size_t fileSize)
{
    const size_t proportional = fileSize < kPropertiesMostCopyBudget / kPropertiesCopiesPerByte
                                    ? fileSize * kPropertiesCopiesPerByte
                                    : kPropertiesMostCopyBudget;
    return std::max(kPropertiesLeastCopyBudget, proportional);
}

bool propertiesIsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string propertiesTrim(const std::string& text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && propertiesIsSpace(text[begin]))
        ++begin;
    while (end > begin && propertiesIsSpace(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

bool propertiesStartsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// strtok over a std::string: skips leading delimiters, takes the token and consumes the one
// delimiter that ends it. False when only delimiters are left.
bool propertiesNextToken(const std::string& line, size_t& cursor, const char* delimiters, std::string& token)
{
    while (cursor < line.size() && std::strchr(delimiters, line[cursor]) && line[cursor] != '\0')
        ++cursor;
    if (cursor >= line.size())
        return false;
    size_t begin = cursor;
    while (cursor < line.size() && !(std::strchr(delimiters, line[cursor]) && line[cursor] != '\0'))
        ++cursor;
    token = line.substr(begin, cursor - begin);
    if (cursor < line.size())
        ++cursor;
    return true;
}

// "${name}" gives true and the name (cut to the longest variable name).
bool propertiesVariableName(const char* text, std::string& name)
{
    size_t length = std::strlen(text);
    if (length < 4 || text[0] != '$' || text[1] != '{' || text[length - 1] != '}')
        return false;
    size_t nameLength = length - 3;
    if (nameLength > kPropertiesMaxVariableName)
        nameLength = kPropertiesMaxVariableName;
    name.assign(text + 2, nameLength);
    return true;
}

locale_t propertiesCLocale()
{
    static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return c;
}

// The "%f,%f,..." scan: each number may be preceded by white space, the commas must follow the
// numbers directly, and text after the last number is ignored.
bool propertiesScanFloats(const char* text, float* out, int count)
{
    if (!text)
        return false;
    locale_t c = propertiesCLocale();
    const char* cursor = text;
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            if (*cursor != ',')
                return false;
            ++cursor;
        }
        char* end = nullptr;
        float value = c ? strtof_l(cursor, &end, c) : std::strtof(cursor, &end);
        if (end == cursor)
            return false;
        out[i] = value;
        cursor = end;
    }
    return true;
}

long long propertiesScanInteger(const char* text)
{
    if (!text)
        return 0;
    locale_t c = propertiesCLocale();
    return c ? strtoll_l(text, nullptr, 10, c) : std::strtoll(text, nullptr, 10);
}

// "%x" after the '#': optional blanks, sign and "0x", then as many hex digits as there are.
bool propertiesScanHex(const char* text, unsigned int* out)
{
    locale_t c = propertiesCLocale();
    char* end = nullptr;
    unsigned long value = c ? strtoul_l(text, &end, 16, c) : std::strtoul(text, &end, 16);
    if (end == text)
        return false;
    *out = static_cast<unsigned int>(value);
    return true;
}

} // namespace

// ---- [Parse state] ------------------------------------------------------------------------------

namespace {

// Labels of the file order (see ParseState): below 2^62, so that a range's end never overflows.
constexpr int kOrderBits = 62;
constexpr uint64_t kOrderLabels = uint64_t(1) << kOrderBits;
// How much sparser each doubled range of labels must be before its marks are spread anew
// (between 1 and 2); at 1.3 the whole label space takes some 4e11 marks.
constexpr double kOrderSparseness = 1.3;

thread_local size_t indexWork = 0;

} // namespace

struct Properties::OrderMarks {
    struct Mark {
        uint64_t label = 0;
        Mark* prev = nullptr;
        Mark* next = nullptr;
    };
    Mark open;
    Mark close;
};

size_t Properties::getIndexWorkOfLastRead()
{
    return indexWork;
}

struct Properties::ParseState {
    using OrderMark = OrderMarks::Mark;

    const unsigned char* bytes = nullptr;
    size_t size = 0;
    size_t position = 0;
    bool failed = false;
    std::string reason;
    // What inheritance may still copy, and what it could at the start (propertiesCopyBudget).
    size_t copyBudget = 0;
    size_t copyLimit = 0;

    void fail(const std::string& why)
    {
        if (!failed) {
            failed = true;
            reason = why;
        }
    }

    // A quit asked for while a large file is read ends the read, checked every so many steps.
    bool quitRequested()
    {
        if ((++steps & 0xfff) == 0 && isQuitRequested())
            fail("stopped by a quit request");
        return failed;
    }

    // The namespaces by id while inheritance is resolved, so that each parent is found with one
    // ordered lookup instead of a walk of the scope. Each set is in the tree's depth-first file
    // order, kept as a list of marks, one where each namespace opens and one where it closes,
    // each with a label that grows along the list: a comparison of two namespaces is one of
    // their opening labels, and a namespace lies below another when its opening label falls
    // between the other's two, whatever the depth. While inheritance runs, children are only
    // appended or replaced whole, so new marks always go just before a namespace's closing mark.
    // The parent a scope finds is the first of the id's set past the scope, if that one lies
    // below it.
    struct FileOrder {
        bool operator()(const Properties* a, const Properties* b) const
        {
            ++indexWork;
            return a->_order->open.label < b->_order->open.label;
        }
    };
    std::unordered_map<std::string, std::set<Properties*, FileOrder>> byId;
    size_t steps = 0;

    // The list of marks, the head mark (label 0) before every namespace's.
    OrderMark head;
    std::deque<OrderMarks> marks;
    std::vector<OrderMarks*> freeMarks;

    OrderMarks* takeMarks()
    {
        if (!freeMarks.empty()) {
            OrderMarks* taken = freeMarks.back();
            freeMarks.pop_back();
            *taken = OrderMarks();
            return taken;
        }
        marks.emplace_back();
        return &marks.back();
    }

    // Places `space` and everything below it in file order just after `after`, then files the
    // namespaces by id.
    void index(Properties* space, OrderMark* after)
    {
        std::vector<OrderMark*> run;
        std::vector<Properties*> spaces;
        collect(space, run, spaces);
        placeRun(after, run);
        if (failed)
            return;
        for (Properties* each : spaces) {
            if (!each->_id.empty())
                byId.try_emplace(each->_id).first->second.insert(each);
        }
    }

    // A namespace appended to `space`'s children goes at the end of what lies below it.
    void indexLastChild(Properties* space, Properties* child) { index(child, space->_order->close.prev); }

    void collect(Properties* space, std::vector<OrderMark*>& run, std::vector<Properties*>& spaces)
    {
        space->_order = takeMarks();
        spaces.push_back(space);
        run.push_back(&space->_order->open);
        for (const auto& child : space->_namespaces)
            collect(child.get(), run, spaces);
        run.push_back(&space->_order->close);
    }

    // Links the run after `after` with labels that keep the list in order: spread over the gap
    // when it has room, otherwise over the smallest aligned range of labels around `after` that
    // is sparse enough (the share of a range allowed to be used shrinks a little slower than the
    // range grows), whose marks are spread anew with the run's. A mark is so moved O(log n) times
    // in amortised terms, whatever the order of the insertions.
    void placeRun(OrderMark* after, const std::vector<OrderMark*>& run)
    {
        const uint64_t count = run.size();
        OrderMark* next = after->next;
        OrderMark* link = after;
        for (OrderMark* mark : run) {
            mark->prev = link;
            link->next = mark;
            link = mark;
        }
        link->next = next;
        if (next)
            next->prev = link;

        const uint64_t low = after->label;
        const uint64_t high = next ? next->label : kOrderLabels;
        if (high - low > count) {
            const uint64_t step = (high - low) / (count + 1);
            for (uint64_t i = 0; i < count; ++i)
                run[i]->label = low + (i + 1) * step;
            indexWork += count;
            return;
        }
        OrderMark* from = after;
        uint64_t before = 1; // from .. after
        for (int bits = 1; bits <= kOrderBits; ++bits) {
            const uint64_t size = uint64_t(1) << bits;
            const uint64_t begin = low & ~(size - 1);
            const uint64_t end = begin + size;
            while (from->prev && from->prev->label >= begin) {
                from = from->prev;
                ++before;
                ++indexWork;
            }
            uint64_t beyond = 0;
            for (OrderMark* mark = next; mark && mark->label < end; mark = mark->next) {
                ++beyond;
                ++indexWork;
            }
            const uint64_t inRange = before + count + beyond;
            const double allowed = std::ldexp(1.0, bits) / std::pow(kOrderSparseness, bits);
            if (static_cast<double>(inRange) <= allowed || (bits == kOrderBits && inRange <= size)) {
                const uint64_t step = size / inRange;
                OrderMark* mark = from;
                for (uint64_t i = 0; i < inRange; ++i, mark = mark->next)
                    mark->label = begin + i * step;
                indexWork += inRange;
                return;
            }
        }
        fail("too many namespaces");
    }

    // The marks go with the parse.
    static void forgetOrder(Properties* space)
    {
        space->_order = nullptr;
        for (const auto& child : space->_namespaces)
            forgetOrder(child.get());
    }

    void unindex(Properties* space)
    {
        for (const auto& child : space->_namespaces)
            unindex(child.get());
        if (!space->_id.empty()) {
            auto sameId = byId.find(space->_id);
            if (sameId != byId.end()) {
                sameId->second.erase(space);
                if (sameId->second.empty())
                    byId.erase(sameId);
            }
        }
        if (OrderMarks* order = space->_order) {
            for (OrderMark* mark : {&order->open, &order->close}) {
                mark->prev->next = mark->next;
                if (mark->next)
                    mark->next->prev = mark->prev;
            }
            freeMarks.push_back(order);
            space->_order = nullptr;
        }
    }

    Properties* findBelow(const Properties* scope, const std::string& id) const
    {
        auto sameId = byId.find(id);
        if (sameId == byId.end())
            return nullptr;
        auto first = sameId->second.upper_bound(const_cast<Properties*>(scope));
        if (first == sameId->second.end())
            return nullptr;
        ++indexWork;
        return (*first)->_order->open.label < scope->_order->close.label ? *first : nullptr;
    }
};

// ---- [Creation] ---------------------------------------------------------------------------------

Properties::Properties(ParseState* state) : _state(state)
{
    readProperties();
    _state = nullptr;
    rewind();
}

Properties::Properties(ParseState* state, const std::string& name, const std::string& id,
                       const std::string& parentID, Properties* parent)
    : _state(state), _namespace(name), _id(id), _parentID(parentID), _parent(parent)
{
    readProperties();
    _state = nullptr;
    rewind();
}

Properties::Properties(const Properties& copy)
    : _namespace(copy._namespace), _id(copy._id), _parentID(copy._parentID), _properties(copy._properties)
{
    if (copy._dirPath)
        setDirectoryPath(*copy._dirPath);
    _namespaces.reserve(copy._namespaces.size());
    for (const auto& child : copy._namespaces) {
        std::unique_ptr<Properties> childCopy(new (std::nothrow) Properties(*child));
        if (!childCopy)
            continue;
        childCopy->_parent = this;
        _namespaces.push_back(std::move(childCopy));
    }
    rewind();
}

Properties::~Properties() = default;

Properties* Properties::createNonRefCounted(const std::string& url)
{
    if (url.empty())
        return nullptr;

    std::string fileName = url;
    std::string namespacePath;
    bool hasNamespacePath = false;
    size_t hash = url.rfind('#');
    if (hash != std::string::npos) {
        fileName = url.substr(0, hash);
        namespacePath = url.substr(hash + 1);
        hasNamespacePath = true;
    }

    FileUtils* fileUtils = FileUtils::getInstance();
    if (!fileUtils)
        return nullptr;
    Data data = fileUtils->getDataFromFile(fileName);
    ENGINE_FAIL_IF(data.isNull(), nullptr, "Properties: %s: missing, unreadable or empty", fileName.c_str());
    return createFromData(data, fileName, namespacePath, hasNamespacePath);
}

Properties* Properties::createNonRefCountedFromData(const Data& data, const std::string& sourceName)
{
    return createFromData(data, sourceName, std::string(), false);
}

Properties* Properties::createFromData(const Data& data, const std::string& sourceName,
                                       const std::string& namespacePath, bool hasNamespacePath)
{
    indexWork = 0;
    ParseState state;
    state.bytes = data.getBytes();
    state.size = data.getSize() > 0 ? static_cast<size_t>(data.getSize()) : 0;
    state.copyLimit = state.copyBudget = propertiesCopyBudget(state.size);

    std::unique_ptr<Properties> root(new (std::nothrow) Properties(&state));
    if (!root)
        return nullptr;
    if (!state.failed) {
        state.index(root.get(), &state.head);
        root->resolveInheritance(&state, 0);
        ParseState::forgetOrder(root.get());
    }
    ENGINE_FAIL_IF(state.failed, nullptr, "Properties: %s: %s", sourceName.c_str(), state.reason.c_str());

    Properties* result = nullptr;
    if (hasNamespacePath) {
        Properties* level = root.get();
        size_t begin = 0;
        while (level) {
            size_t slash = namespacePath.find('/', begin);
            std::string id =
                namespacePath.substr(begin, slash == std::string::npos ? std::string::npos : slash - begin);
            Properties* match = nullptr;
            for (const auto& child : level->_namespaces) {
                if (child->_id == id) {
                    match = child.get();
                    break;
                }
            }
            level = match;
            if (slash == std::string::npos)
                break;
            begin = slash + 1;
        }
        if (!level)
            return nullptr;
        result = level->clone();
        if (!result)
            return nullptr;
    } else {
        result = root.release();
    }
    result->setDirectoryPath("");
    return result;
}

// ---- [Reading lines and namespaces] -------------------------------------------------------------

void Properties::skipWhiteSpace()
{
    while (_state->position < _state->size &&
           propertiesIsSpace(static_cast<char>(_state->bytes[_state->position])))
        ++_state->position;
}

bool Properties::readLine(std::string& line)
{
    line.clear();
    if (_state->position >= _state->size)
        return false;
    size_t begin = _state->position;
    size_t end = begin;
    while (end < _state->size && end - begin < kPropertiesLineBuffer - 1 && _state->bytes[end] != '\n')
        ++end;
    line.assign(reinterpret_cast<const char*>(_state->bytes + begin), end - begin);
    _state->position = end;
    return true;
}

void Properties::readProperties()
{
    if (!_state || _state->failed)
        return;
    int depth = depthBelowRoot();

    bool inComment = false;
    std::string line;
    while (!_state->quitRequested()) {
        skipWhiteSpace();
        size_t lineStart = _state->position;
        if (!readLine(line))
            return;

        if (inComment) {
            // The closing line is ignored whatever else it holds.
            std::string trimmed = propertiesTrim(line);
            if (propertiesStartsWith(line, "*/") ||
                (trimmed.size() >= 2 && trimmed.compare(trimmed.size() - 2, 2, "*/") == 0))
                inComment = false;
            continue;
        }
        if (propertiesStartsWith(line, "/*")) {
            inComment = true;
            continue;
        }
        if (propertiesStartsWith(line, "//"))
            continue;

        if (line.find('=') != std::string::npos) {
            size_t nameBegin = line.find_first_not_of('=');
            if (nameBegin == std::string::npos)
                return;
            size_t nameEnd = line.find('=', nameBegin);
            if (nameEnd == std::string::npos || nameEnd + 1 >= line.size())
                return;
            std::string name = propertiesTrim(line.substr(nameBegin, nameEnd - nameBegin));
            std::string value = propertiesTrim(line.substr(nameEnd + 1));
            std::string variable;
            if (propertiesVariableName(name.c_str(), variable))
                setVariable(variable.c_str(), value.c_str());
            else
                _properties.emplace_back(name, value);
            continue;
        }

        size_t cursor = 0;
        std::string name;
        if (!propertiesNextToken(line, cursor, " \t\n{", name) || name[0] == '}')
            return;
        std::string idText;
        std::string id;
        if (propertiesNextToken(line, cursor, ":{", idText))
            id = propertiesTrim(idText);
        std::string parentID;
        if (line.find(':') != std::string::npos) {
            std::string parentText;
            if (propertiesNextToken(line, cursor, "{", parentText))
                parentID = propertiesTrim(parentText);
        }

        bool startsChild = line.find('{') != std::string::npos;
        bool oneLine = false;
        if (startsChild) {
            size_t close = line.find('}');
            size_t last = line.size();
            while (last > 0 && propertiesIsSpace(line[last - 1]))
                --last;
            if (close != std::string::npos && close + 1 == last) {
                // "name {}": let the child read the brace as its end.
                oneLine = true;
                _state->position = lineStart + close;
            }
        } else {
            skipWhiteSpace();
            if (_state->position < _state->size && _state->bytes[_state->position] == '{') {
                ++_state->position;
                startsChild = true;
            }
        }

        if (!startsChild) {
            _properties.emplace_back(name, id);
            continue;
        }
        if (depth + 1 > kPropertiesMaxDepth) {
            _state->fail("namespaces nested more than " + std::to_string(kPropertiesMaxDepth) + " deep");
            return;
        }
        std::unique_ptr<Properties> child(new (std::nothrow) Properties(_state, name, id, parentID, this));
        if (!child) {
            _state->fail("out of memory");
            return;
        }
        _namespaces.push_back(std::move(child));
        if (oneLine && _state->position < _state->size)
            ++_state->position;
    }
}

// ---- [Inheritance] ------------------------------------------------------------------------------

bool Properties::resolveInheritance(ParseState* state, int depth)
{
    if (depth > 2 * kPropertiesMaxDepth) {
        state->fail("namespaces nested too deep after inheritance");
        return false;
    }
    for (size_t i = 0; i < _namespaces.size(); ++i) {
        if (state->quitRequested())
            return false;
        Properties* derived = _namespaces[i].get();
        if (!applyParent(state, this, derived, 0))
            return false;
        if (!derived->resolveInheritance(state, depth + 1))
            return false;
    }
    return true;
}

bool Properties::applyParent(ParseState* state, Properties* scope, Properties* derived, int chain)
{
    if (derived->_parentID.empty() || derived->_inherited)
        return true;
    if (chain > kPropertiesMaxDepth) {
        state->fail("inheritance chain longer than " + std::to_string(kPropertiesMaxDepth));
        return false;
    }
    Properties* parent = state->findBelow(scope, derived->_parentID);
    if (!parent)
        return true;
    if (parent == derived || parent->_visiting) {
        state->fail("namespace '" + derived->_id + "' inherits from itself, directly or through others");
        return false;
    }

    derived->_visiting = true;
    bool ok = applyParent(state, scope, parent, chain + 1);
    derived->_visiting = false;
    if (!ok)
        return false;

    // Replacing the children below deletes them; a namespace further down the chain being
    // resolved right now must not be among them.
    if (derived->hasVisitingDescendant()) {
        state->fail("namespace '" + derived->_id + "' is inherited from inside itself");
        return false;
    }
    size_t parentEntries = 0;
    int parentHeight = 0;
    parent->countEntries(parentEntries, parentHeight);
    size_t ownEntries = 0;
    int ownHeight = 0;
    derived->countEntries(ownEntries, ownHeight);
    size_t cost = parentEntries + ownEntries;
    if (cost > state->copyBudget) {
        state->fail("inheritance copies more than " + std::to_string(state->copyLimit) +
                    " entries, the most a file of " + std::to_string(state->size) + " bytes may");
        return false;
    }
    state->copyBudget -= cost;
    if (derived->depthBelowRoot() + (parentHeight > ownHeight ? parentHeight : ownHeight) >
        2 * kPropertiesMaxDepth) {
        state->fail("namespaces nested too deep after inheritance");
        return false;
    }

    std::unique_ptr<Properties> overrides(new (std::nothrow) Properties(*derived));
    if (!overrides) {
        state->fail("out of memory");
        return false;
    }
    // Take the parent's contents before deleting anything: the parent may sit below the child.
    std::vector<Property> inheritedProperties = parent->_properties;
    std::vector<std::unique_ptr<Properties>> inheritedNamespaces;
    inheritedNamespaces.reserve(parent->_namespaces.size());
    for (const auto& child : parent->_namespaces) {
        std::unique_ptr<Properties> copy(new (std::nothrow) Properties(*child));
        if (copy) {
            copy->_parent = derived;
            inheritedNamespaces.push_back(std::move(copy));
        }
    }

    for (const auto& child : derived->_namespaces)
        state->unindex(child.get());
    derived->_properties = std::move(inheritedProperties);
    derived->_namespaces = std::move(inheritedNamespaces);
    for (const auto& child : derived->_namespaces)
        state->indexLastChild(derived, child.get());
    derived->rewind();
    ok = derived->mergeWith(*overrides, state, 0);
    derived->_inherited = true;
    return ok;
}

bool Properties::hasVisitingDescendant() const
{
    for (const auto& child : _namespaces) {
        if (child->_visiting || child->hasVisitingDescendant())
            return true;
    }
    return false;
}

void Properties::countEntries(size_t& entries, int& height) const
{
    entries += _properties.size() + _namespaces.size();
    int tallest = 0;
    for (const auto& child : _namespaces) {
        int childHeight = 0;
        child->countEntries(entries, childHeight);
        if (childHeight + 1 > tallest)
            tallest = childHeight + 1;
    }
    height = tallest;
}

int Properties::depthBelowRoot() const
{
    int depth = 0;
    for (const Properties* level = _parent; level; level = level->_parent)
        ++depth;
    return depth;
}

bool Properties::mergeWith(const Properties& overrides, ParseState* state, int depth)
{
    if (depth > 2 * kPropertiesMaxDepth) {
        state->fail("namespaces nested too deep after inheritance");
        return false;
    }
    for (const Property& property : overrides._properties)
        setString(property.name.c_str(), property.value.c_str());

    for (const auto& overrideChild : overrides._namespaces) {
        bool merged = false;
        for (const auto& child : _namespaces) {
            if (child->_namespace == overrideChild->_namespace && child->_id == overrideChild->_id) {
                if (!child->mergeWith(*overrideChild, state, depth + 1))
                    return false;
                merged = true;
            }
        }
        if (!merged) {
            std::unique_ptr<Properties> copy(new (std::nothrow) Properties(*overrideChild));
            if (!copy) {
                state->fail("out of memory");
                return false;
            }
            copy->_parent = this;
            _namespaces.push_back(std::move(copy));
            state->indexLastChild(this, _namespaces.back().get());
        }
    }
    return true;
}

// ---- [Iteration and lookup] ---------------------------------------------------------------------

const char* Properties::getNextProperty()
{
    ++_propertiesItr;
    if (_propertiesItr >= static_cast<std::ptrdiff_t>(_properties.size())) {
        _propertiesItr = -1;
        return nullptr;
    }
    return _properties[static_cast<size_t>(_propertiesItr)].name.c_str();
}

Properties* Properties::getNextNamespace()
{
    ++_namespacesItr;
    if (_namespacesItr >= static_cast<std::ptrdiff_t>(_namespaces.size())) {
        _namespacesItr = -1;
        return nullptr;
    }
    return _namespaces[static_cast<size_t>(_namespacesItr)].get();
}

void Properties::rewind()
{
    _propertiesItr = -1;
    _namespacesItr = -1;
}

Properties* Properties::getNamespace(const char* id, bool searchNames, bool recurse) const
{
    if (!id)
        return nullptr;
    for (const auto& child : _namespaces) {
        const std::string& key = searchNames ? child->_namespace : child->_id;
        if (key == id)
            return child.get();
        if (recurse) {
            if (Properties* found = child->getNamespace(id, searchNames, true))
                return found;
        }
    }
    return nullptr;
}

const char* Properties::getNamespace() const
{
    return _namespace.c_str();
}

const char* Properties::getId() const
{
    return _id.c_str();
}

bool Properties::exists(const char* name) const
{
    if (!name)
        return false;
    for (const Property& property : _properties) {
        if (property.name == name)
            return true;
    }
    return false;
}

// ---- [Typed getters] ----------------------------------------------------------------------------

Properties::Type Properties::getType(const char* name) const
{
    const char* value = getString(name);
    if (!value)
        return Type::NONE;

    int commas = 0;
    for (const char* c = value; *c; ++c) {
        if (*c == ',')
            ++commas;
    }
    if (commas > 0) {
        switch (commas) {
        case 1:
            return Type::VECTOR2;
        case 2:
            return Type::VECTOR3;
        case 3:
            return Type::VECTOR4;
        case 15:
            return Type::MATRIX;
        default:
            return Type::STRING;
        }
    }

    const char* c = value;
    if (*c == '-')
        ++c;
    if (!std::isdigit(static_cast<unsigned char>(*c)))
        return Type::STRING;
    bool point = false;
    for (; *c; ++c) {
        if (*c == '.') {
            if (point)
                return Type::STRING;
            point = true;
        } else if (!std::isdigit(static_cast<unsigned char>(*c))) {
            return Type::STRING;
        }
    }
    return Type::NUMBER;
}

const char* Properties::getString(const char* name, const char* defaultValue) const
{
    std::string variable;
    if (name && propertiesVariableName(name, variable))
        return getVariable(variable.c_str(), defaultValue);

    const std::string* value = nullptr;
    if (name) {
        for (const Property& property : _properties) {
            if (property.name == name) {
                value = &property.value;
                break;
            }
        }
    } else if (_propertiesItr >= 0 && _propertiesItr < static_cast<std::ptrdiff_t>(_properties.size())) {
        value = &_properties[static_cast<size_t>(_propertiesItr)].value;
    }
    if (!value)
        return defaultValue;
    if (propertiesVariableName(value->c_str(), variable))
        return getVariable(variable.c_str(), defaultValue);
    return value->c_str();
}

bool Properties::setString(const char* name, const char* value)
{
    const char* text = value ? value : "";
    if (name) {
        for (Property& property : _properties) {
            if (property.name == name) {
                property.value = text;
                return true;
            }
        }
        _properties.emplace_back(name, text);
        return true;
    }
    if (_propertiesItr < 0 || _propertiesItr >= static_cast<std::ptrdiff_t>(_properties.size()))
        return false;
    _properties[static_cast<size_t>(_propertiesItr)].value = text;
    return true;
}

bool Properties::getBool(const char* name, bool defaultValue) const
{
    const char* value = getString(name);
    if (!value)
        return defaultValue;
    return std::strcmp(value, "true") == 0;
}

int Properties::getInt(const char* name) const
{
    long long n = propertiesScanInteger(getString(name));
    if (n > INT_MAX)
        return INT_MAX;
    if (n < INT_MIN)
        return INT_MIN;
    return static_cast<int>(n);
}

long Properties::getLong(const char* name) const
{
    long long n = propertiesScanInteger(getString(name));
    if (n > LONG_MAX)
        return LONG_MAX;
    if (n < LONG_MIN)
        return LONG_MIN;
    return static_cast<long>(n);
}

float Properties::getFloat(const char* name) const
{
    float value = 0.0f;
    if (propertiesScanFloats(getString(name), &value, 1))
        return value;
    return 0.0f;
}

bool Properties::getMat4(const char* name, Mat4* out) const
{
    float m[16];
    if (propertiesScanFloats(getString(name), m, 16)) {
        if (out)
            std::memcpy(out->m, m, sizeof(m));
        return true;
    }
    if (out)
        out->setIdentity();
    return false;
}

bool Properties::getVec2(const char* name, Vec2* out) const
{
    return parseVec2(getString(name), out);
}

bool Properties::getVec3(const char* name, Vec3* out) const
{
    return parseVec3(getString(name), out);
}

bool Properties::getVec4(const char* name, Vec4* out) const
{
    return parseVec4(getString(name), out);
}

bool Properties::getQuaternionFromAxisAngle(const char* name, Quaternion* out) const
{
    return parseAxisAngle(getString(name), out);
}

bool Properties::getColor(const char* name, Vec3* out) const
{
    return parseColor(getString(name), out);
}

bool Properties::getColor(const char* name, Vec4* out) const
{
    return parseColor(getString(name), out);
}

// ---- [Variables] --------------------------------------------------------------------------------

const char* Properties::lookupVariable(const std::string& name) const
{
    for (const Properties* level = this; level; level = level->_parent) {
        if (!level->_variables)
            continue;
        for (const Property& variable : *level->_variables) {
            if (variable.name == name)
                return variable.value.c_str();
        }
    }
    return nullptr;
}

const char* Properties::getVariable(const char* name, const char* defaultValue) const
{
    if (!name)
        return defaultValue;
    const char* value = lookupVariable(name);
    return value ? value : defaultValue;
}

void Properties::setVariable(const char* name, const char* value)
{
    if (!name)
        return;
    const char* text = value ? value : "";
    // The outermost level that already has the variable owns it.
    Property* found = nullptr;
    for (Properties* level = this; level; level = level->_parent) {
        if (!level->_variables)
            continue;
        for (Property& variable : *level->_variables) {
            if (variable.name == name) {
                found = &variable;
                break;
            }
        }
    }
    if (found) {
        found->value = text;
        return;
    }
    if (!_variables) {
        _variables.reset(new (std::nothrow) std::vector<Property>());
        if (!_variables)
            return;
    }
    _variables->emplace_back(name, text);
}

// ---- [Copies and the folder] --------------------------------------------------------------------

Properties* Properties::clone()
{
    Properties* copy = new (std::nothrow) Properties(*this);
    if (copy)
        copy->_parent = nullptr;
    return copy;
}

void Properties::setDirectoryPath(const std::string& path)
{
    if (!_dirPath) {
        _dirPath.reset(new (std::nothrow) std::string());
        if (!_dirPath)
            return;
    }
    *_dirPath = path;
}

// ---- [Parsing values] ---------------------------------------------------------------------------

bool Properties::parseVec2(const char* str, Vec2* out)
{
    float v[2];
    bool ok = propertiesScanFloats(str, v, 2);
    if (out) {
        if (ok)
            out->set(v[0], v[1]);
        else
            out->set(0.0f, 0.0f);
    }
    return ok;
}

bool Properties::parseVec3(const char* str, Vec3* out)
{
    float v[3];
    bool ok = propertiesScanFloats(str, v, 3);
    if (out) {
        if (ok)
            out->set(v[0], v[1], v[2]);
        else
            out->set(0.0f, 0.0f, 0.0f);
    }
    return ok;
}

bool Properties::parseVec4(const char* str, Vec4* out)
{
    float v[4];
    bool ok = propertiesScanFloats(str, v, 4);
    if (out) {
        if (ok)
            out->set(v[0], v[1], v[2], v[3]);
        else
            out->set(0.0f, 0.0f, 0.0f, 0.0f);
    }
    return ok;
}

bool Properties::parseAxisAngle(const char* str, Quaternion* out)
{
    float v[4];
    if (propertiesScanFloats(str, v, 4)) {
        if (out)
            out->set(Vec3(v[0], v[1], v[2]), v[3] * 0.017453292f);
        return true;
    }
    if (out)
        out->set(0.0f, 0.0f, 0.0f, 1.0f);
    return false;
}

bool Properties::parseColor(const char* str, Vec3* out)
{
    unsigned int color = 0;
    if (str && std::strlen(str) == 7 && str[0] == '#' && propertiesScanHex(str + 1, &color)) {
        if (out)
            *out = Vec3::fromColor(color);
        return true;
    }
    if (out)
        out->set(0.0f, 0.0f, 0.0f);
    return false;
}

bool Properties::parseColor(const char* str, Vec4* out)
{
    unsigned int color = 0;
    if (str && std::strlen(str) == 9 && str[0] == '#' && propertiesScanHex(str + 1, &color)) {
        if (out)
            *out = Vec4::fromColor(color);
        return true;
    }
    if (out)
        out->set(0.0f, 0.0f, 0.0f, 0.0f);
    return false;
}

} // namespace engine
