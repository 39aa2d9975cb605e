// The kept property keys of names (see jsb_name_keys.h).
#include "jsb_name_keys.h"

#include <cstdint>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <unordered_set>

#include "jsb_jsc.h"

namespace {

constexpr size_t kJsbNameSlots = 128; // a power of two
// Each name has a set of this many slots to be kept in, so that a few names used by turns (the
// node events' handlers) do not push one another out of one slot.
constexpr size_t kJsbNameWays = 4;
constexpr size_t kJsbNameLongest = 47;

struct JsbNameSlot {
    const char* name = nullptr;
    unsigned generation = 0;
    JS::PropertyKey key;
    char text[kJsbNameLongest + 1] = {};
};

// Main thread only, as the context is.
JsbNameSlot s_jsbNameSlots[kJsbNameSlots];
// The names pinned in the context of `s_jsbNamesGeneration`.
std::unordered_set<std::string>* s_jsbNamesPinned = nullptr;
unsigned s_jsbNamesGeneration = 0;

// The first slot of the name's set.
JsbNameSlot* jsbNameSetOf(const char* name)
{
    const auto address = reinterpret_cast<uintptr_t>(name);
    const size_t set = (address ^ (address >> 7)) & (kJsbNameSlots / kJsbNameWays - 1);
    return &s_jsbNameSlots[set * kJsbNameWays];
}

// The slot of the set a new key goes into: a free or stale one, else the next by turns.
JsbNameSlot& jsbNameSlotToFill(JsbNameSlot* set, unsigned generation)
{
    static unsigned s_turn = 0;
    for (size_t way = 0; way < kJsbNameWays; ++way) {
        if (!set[way].name || set[way].generation != generation)
            return set[way];
    }
    return set[s_turn++ % kJsbNameWays];
}

bool jsbNamePlainAscii(const char* name, size_t length)
{
    for (size_t i = 0; i < length; ++i)
        if (static_cast<unsigned char>(name[i]) >= 0x80)
            return false;
    return true;
}

// Whether the name may be pinned in this context: it is already, or there is room for it.
bool jsbNameMayPin(const char* name, unsigned generation)
{
    if (!s_jsbNamesPinned)
        s_jsbNamesPinned = new (std::nothrow) std::unordered_set<std::string>();
    if (!s_jsbNamesPinned)
        return false;
    if (s_jsbNamesGeneration != generation) {
        s_jsbNamesPinned->clear();
        s_jsbNamesGeneration = generation;
    }
    try {
        if (s_jsbNamesPinned->size() >= kJsbNamePinnedMost)
            return s_jsbNamesPinned->count(name) != 0;
        s_jsbNamesPinned->insert(name);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool jsbNameKeyMade(JSContext* cx, const char* name, JsbNameSlot& slot, unsigned generation,
                    JS::MutableHandleId key)
{
    const size_t length = std::strlen(name);
    if (!jsbNamePlainAscii(name, length)) {
        JS::RootedString text(cx, JS_NewStringCopyUTF8N(cx, JS::UTF8Chars(name, length)));
        return text && JS_StringToId(cx, text, key);
    }
    const bool keep = length <= kJsbNameLongest && jsbNameMayPin(name, generation);
    JS::RootedString atom(cx, keep ? JS_AtomizeAndPinStringN(cx, name, length)
                                   : JS_AtomizeStringN(cx, name, length));
    if (!atom || !JS_StringToId(cx, atom, key))
        return false;
    if (keep) {
        slot.name = name;
        slot.generation = generation;
        slot.key = key.get();
        std::memcpy(slot.text, name, length + 1);
    }
    return true;
}

template <bool kLiteral> bool jsbNameKey(JSContext* cx, const char* name, JS::MutableHandleId key)
{
    JsbNameSlot* set = jsbNameSetOf(name);
    const unsigned generation = jsb_context_generation();
    for (size_t way = 0; way < kJsbNameWays; ++way) {
        JsbNameSlot& slot = set[way];
        if (slot.name == name && slot.generation == generation &&
            (kLiteral || std::strcmp(slot.text, name) == 0)) {
            key.set(slot.key);
            return true;
        }
    }
    return jsbNameKeyMade(cx, name, jsbNameSlotToFill(set, generation), generation, key);
}

} // namespace

bool jsb_name_key(JSContext* cx, const char* name, JS::MutableHandleId key)
{
    return jsbNameKey<false>(cx, name, key);
}

bool jsb_literal_name_key(JSContext* cx, const char* name, JS::MutableHandleId key)
{
    return jsbNameKey<true>(cx, name, key);
}
