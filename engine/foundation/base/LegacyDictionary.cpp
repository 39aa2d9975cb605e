// The legacy string- or integer-keyed dictionary over an insertion-ordered hash table.
#include "foundation/base/LegacyDictionary.h"

#include <cstring>
#include <new>

namespace engine {

namespace {

// The form under which a key is stored and looked up: its last 256 characters.
std::string legacyDictionaryStoredKey(const std::string& key)
{
    if (key.size() <= DictElement::kMaxKeyLength)
        return key;
    return key.substr(key.size() - DictElement::kMaxKeyLength);
}

DictElement* legacyDictionaryNewElement(Ref* object)
{
    auto* element = new (std::nothrow) DictElement();
    if (!element)
        return nullptr;
    element->strKey[0] = '\0';
    element->intKey = 0;
    element->object = object;
    return element;
}

} // namespace

__Dictionary::~__Dictionary()
{
    removeAllObjects();
}

__Dictionary* __Dictionary::create()
{
    auto* result = new (std::nothrow) __Dictionary();
    if (result)
        result->autorelease();
    return result;
}

DictElement* __Dictionary::findString(const std::string& storedKey) const
{
    DictElement* found = nullptr;
    HASH_FIND(hh, elements, storedKey.data(), static_cast<unsigned>(storedKey.size()), found);
    return found;
}

DictElement* __Dictionary::findInt(intptr_t key) const
{
    DictElement* found = nullptr;
    HASH_FIND(hh, elements, &key, static_cast<unsigned>(sizeof(key)), found);
    return found;
}

void __Dictionary::addElement(DictElement* element, size_t keyLength)
{
    element->object->retain();
    if (dictType == kDictStr)
        HASH_ADD_KEYPTR(hh, elements, element->strKey, static_cast<unsigned>(keyLength), element);
    else
        HASH_ADD_KEYPTR(hh, elements, &element->intKey, static_cast<unsigned>(sizeof(intptr_t)), element);
}

void __Dictionary::removeElement(DictElement* element)
{
    HASH_DEL(elements, element);
    Ref* object = element->object;
    delete element;
    object->release();
}

void __Dictionary::setObject(Ref* object, const std::string& key)
{
    if (!object)
        return;
    if (dictType == kDictUnknown)
        dictType = kDictStr;
    if (dictType != kDictStr)
        return;

    const std::string stored = legacyDictionaryStoredKey(key);
    DictElement* found = findString(stored);
    if (found && found->object == object)
        return;

    DictElement* element = legacyDictionaryNewElement(object);
    if (!element)
        return;
    std::memcpy(element->strKey, stored.data(), stored.size());
    element->strKey[stored.size()] = '\0';

    if (!found) {
        addElement(element, stored.size());
        return;
    }
    // Keep the old object alive until the new element is in, in case it owns the new one.
    RefPtr<Ref> keep = found->object;
    removeElement(found);
    addElement(element, stored.size());
}

void __Dictionary::setObject(Ref* object, intptr_t key)
{
    if (!object)
        return;
    if (dictType == kDictUnknown)
        dictType = kDictInt;
    if (dictType != kDictInt)
        return;

    DictElement* found = findInt(key);
    if (found && found->object == object)
        return;

    DictElement* element = legacyDictionaryNewElement(object);
    if (!element)
        return;
    element->intKey = key;

    if (!found) {
        addElement(element, sizeof(intptr_t));
        return;
    }
    RefPtr<Ref> keep = found->object;
    removeElement(found);
    addElement(element, sizeof(intptr_t));
}

Ref* __Dictionary::objectForKey(const std::string& key) const
{
    if (dictType != kDictStr)
        return nullptr;
    DictElement* found = findString(legacyDictionaryStoredKey(key));
    return found ? found->object : nullptr;
}

Ref* __Dictionary::objectForKey(intptr_t key) const
{
    if (dictType != kDictInt)
        return nullptr;
    DictElement* found = findInt(key);
    return found ? found->object : nullptr;
}

unsigned int __Dictionary::count() const
{
    return HASH_COUNT(elements);
}

void __Dictionary::removeAllObjects()
{
    // One element at a time from the head: a released object's destructor may touch this
    // dictionary, so no iterator is held across a release.
    while (elements)
        removeElement(elements);
}

void __Dictionary::acceptVisitor(DataVisitor& visitor)
{
    visitor.visit(this);
}

__Dictionary* __Dictionary::clone() const
{
    __Dictionary* copy = create();
    if (!copy)
        return nullptr;
    for (DictElement* element = elements; element; element = element->next()) {
        auto* clonable = dynamic_cast<Clonable*>(element->object);
        if (!clonable)
            continue;
        auto* value = dynamic_cast<Ref*>(clonable->clone());
        if (!value)
            continue;
        if (dictType == kDictStr)
            copy->setObject(value, std::string(element->strKey));
        else
            copy->setObject(value, element->intKey);
    }
    return copy;
}

} // namespace engine
