// __Dictionary: the legacy Ref-valued dictionary keyed by strings or by integers, kept by the
// script-side table-view delegates and armature callback holders. Elements stay in insertion
// order; each value is retained by the dictionary.
#pragma once

#include <cstdint>
#include <string>

#include <uthash.h>

#include "foundation/base/Clonable.h"
#include "foundation/base/DataVisitor.h"
#include "foundation/base/Ref.h"

namespace engine {

// One entry; owned by its dictionary.
struct DictElement {
    static constexpr size_t kMaxKeyLength = 256;

    char strKey[kMaxKeyLength + 1]; // empty for integer keys
    intptr_t intKey;                // 0 for string keys
    Ref* object;                    // retained
    UT_hash_handle hh;

    // The element inserted after this one, or null.
    DictElement* next() const { return static_cast<DictElement*>(hh.next); }
};

class __Dictionary : public Ref, public Clonable {
public:
    enum { kDictUnknown = 0, kDictStr = 1, kDictInt = 2 };

    __Dictionary() = default;
    ~__Dictionary() override;

    // Empty and autoreleased; null only when the object cannot be allocated.
    static __Dictionary* create();

    // The first setObject fixes the kind of key; a call with the other kind afterwards does
    // nothing. Keys longer than 256 characters are kept (and looked up) as their last 256.
    // Setting the object a key already holds changes nothing; setting another one releases
    // the old object and moves the key to the end of the insertion order. Null is ignored.
    void setObject(Ref* object, const std::string& key);
    void setObject(Ref* object, intptr_t key);

    Ref* objectForKey(const std::string& key) const;
    Ref* objectForKey(intptr_t key) const;
    unsigned int count() const;

    void removeAllObjects();

    virtual void acceptVisitor(DataVisitor& visitor);
    // Copies the clonable values only, cloning each, in insertion order.
    __Dictionary* clone() const override;

    DictElement* elements = nullptr; // the table; null while empty
    int dictType = kDictUnknown;

private:
    void addElement(DictElement* element, size_t keyLength);
    void removeElement(DictElement* element);
    DictElement* findString(const std::string& storedKey) const;
    DictElement* findInt(intptr_t key) const;
};

} // namespace engine
