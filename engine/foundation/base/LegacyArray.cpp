// The legacy Ref-counted array.
#include "foundation/base/LegacyArray.h"

#include <algorithm>
#include <new>

namespace engine {

__Array::~__Array()
{
    ccRefArrayFree(data);
}

__Array* __Array::create()
{
    auto* result = new (std::nothrow) __Array();
    return autoreleaseOrDelete(result, result && result->init());
}

bool __Array::init()
{
    if (!data)
        data = ccRefArrayCreate(7);
    return data != nullptr;
}

void __Array::addObject(Ref* object)
{
    if (data)
        ccRefArrayAppendWithResize(data, object);
}

bool __Array::containsObject(const Ref* object) const
{
    return data && ccRefArrayContains(data, object);
}

void __Array::removeObject(Ref* object, bool releaseObj)
{
    if (data)
        ccRefArrayRemove(data, object, releaseObj);
}

void __Array::removeAllObjects()
{
    if (data)
        ccRefArrayRemoveAll(data);
}

void __Array::acceptVisitor(DataVisitor& visitor)
{
    visitor.visit(this);
}

__Array* __Array::clone() const
{
    const int count = data ? data->count : 0;
    auto* copy = new (std::nothrow) __Array();
    if (!copy)
        return nullptr;
    copy->data = ccRefArrayCreate(std::max(count, 1));
    if (!copy->data) {
        delete copy;
        return nullptr;
    }
    copy->autorelease();
    for (int i = 0; i < count; ++i) {
        Ref* element = data->items[i];
        if (!element)
            break;
        auto* clonable = dynamic_cast<Clonable*>(element);
        if (!clonable)
            continue;
        if (auto* value = dynamic_cast<Ref*>(clonable->clone()))
            ccRefArrayAppendWithResize(copy->data, value);
    }
    return copy;
}

} // namespace engine
