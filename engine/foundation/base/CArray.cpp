// The growable C arrays of retained Ref pointers and of integers.
#include "foundation/base/CArray.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "foundation/base/Ref.h"

namespace engine {

namespace {

// Both create functions use this when asked for zero or less, so a capacity is at least 1 from the
// start. Growth relies on that: doubling 0 gives 0, and the loop in ccRefArrayEnsureExtraCapacity
// would never end.
constexpr int kCArrayDefaultCapacity = 7;

// Doubles a capacity unless that overflows the count type or the byte size.
bool cArrayDoubledCapacity(int capacity, size_t elementSize, int* doubled)
{
    // The first test keeps the doubled count within an int, the second keeps the byte size passed
    // to realloc from wrapping. With a 32-bit int, 1073741823 still doubles to 2147483646, while
    // 1073741824 is refused. `doubled` is written only on success.
    if (capacity > INT_MAX / 2 || static_cast<size_t>(capacity) * 2 > SIZE_MAX / elementSize)
        return false;
    *doubled = capacity * 2;
    return true;
}

} // namespace

ccRefArray* ccRefArrayCreate(int capacity)
{
    if (capacity <= 0)
        capacity = kCArrayDefaultCapacity;
    auto* arr = static_cast<ccRefArray*>(std::malloc(sizeof(ccRefArray)));
    if (!arr)
        return nullptr;
    arr->items = static_cast<Ref**>(std::calloc(static_cast<size_t>(capacity), sizeof(Ref*)));
    if (!arr->items) {
        // The record is already allocated here, so it must go too, or a failed creation would leak
        // it.
        std::free(arr);
        return nullptr;
    }
    arr->count = 0;
    arr->capacity = capacity;
    return arr;
}

void ccRefArrayFree(ccRefArray*& arr)
{
    if (!arr)
        return;
    // The elements must be released while the items block still exists. The caller's pointer is
    // cleared only at the end, so code run by those releases still sees a valid, shrinking array.
    ccRefArrayRemoveAll(arr);
    std::free(arr->items);
    std::free(arr);
    arr = nullptr;
}

bool ccRefArrayDoubleCapacity(ccRefArray* arr)
{
    int doubled = 0;
    if (!cArrayDoubledCapacity(arr->capacity, sizeof(Ref*), &doubled))
        return false;
    // The result goes into a local first: when realloc fails it returns null and the old block
    // stays allocated, so arr->items must keep pointing to it.
    auto* items = static_cast<Ref**>(std::realloc(arr->items, static_cast<size_t>(doubled) * sizeof(Ref*)));
    if (!items)
        return false;
    arr->items = items;
    arr->capacity = doubled;
    return true;
}

bool ccRefArrayEnsureExtraCapacity(ccRefArray* arr, int extra)
{
    if (extra < 0)
        return true;
    // 64-bit sum: count + extra may not fit in an int.
    while (static_cast<long long>(arr->capacity) < static_cast<long long>(arr->count) + extra) {
        // With count 6, capacity 7 and extra 10, 16 slots are needed, so the capacity goes 7, 14,
        // 28. If a later doubling fails, the earlier ones stay in effect; the elements are
        // unaffected.
        if (!ccRefArrayDoubleCapacity(arr))
            return false;
    }
    return true;
}

int ccRefArrayIndexOf(const ccRefArray* arr, const Ref* object)
{
    for (int i = 0; i < arr->count; ++i) {
        // Compares addresses, not contents. A null `object` finds the first null element, since
        // appending stores nulls as well.
        if (arr->items[i] == object)
            return i;
    }
    return -1;
}

bool ccRefArrayContains(const ccRefArray* arr, const Ref* object)
{
    return ccRefArrayIndexOf(arr, object) != -1;
}

void ccRefArrayAppend(ccRefArray* arr, Ref* object)
{
    // When growth fails the object is neither stored nor retained, and an unchanged count is the
    // only sign of it.
    if (arr->count >= arr->capacity && !ccRefArrayDoubleCapacity(arr))
        return;
    if (object)
        object->retain();
    arr->items[arr->count++] = object;
}

void ccRefArrayAppendWithResize(ccRefArray* arr, Ref* object)
{
    if (!ccRefArrayEnsureExtraCapacity(arr, 1))
        return;
    ccRefArrayAppend(arr, object);
}

void ccRefArrayRemoveAll(ccRefArray* arr)
{
    // count is read again on each round, so an element appended by a destructor during the loop is
    // released as well. The capacity is kept for reuse.
    while (arr->count > 0) {
        Ref* object = arr->items[--arr->count];
        if (object)
            object->release();
    }
}

void ccRefArrayRemoveAt(ccRefArray* arr, int index, bool releaseObj)
{
    if (index < 0 || index >= arr->count)
        return;
    // Read before the move overwrites the slot. With releaseObj false the array's retain is not
    // dropped, so the caller has to account for it.
    Ref* object = arr->items[index];
    // Lowered first so that count - index is the number of elements behind the gap: removing index
    // 1 of 5 makes count 4 and moves 3. Removing the last element moves nothing.
    --arr->count;
    std::memmove(arr->items + index, arr->items + index + 1,
                 static_cast<size_t>(arr->count - index) * sizeof(Ref*));
    // Released after the gap is closed, so a destructor that walks the array sees it whole.
    if (releaseObj && object)
        object->release();
}

void ccRefArrayRemove(ccRefArray* arr, Ref* object, bool releaseObj)
{
    int index = ccRefArrayIndexOf(arr, object);
    if (index != -1)
        ccRefArrayRemoveAt(arr, index, releaseObj);
}

ccIntArray* ccIntArrayCreate(int capacity)
{
    if (capacity <= 0)
        capacity = kCArrayDefaultCapacity;
    auto* arr = static_cast<ccIntArray*>(std::malloc(sizeof(ccIntArray)));
    if (!arr)
        return nullptr;
    arr->items = static_cast<int*>(std::malloc(static_cast<size_t>(capacity) * sizeof(int)));
    if (!arr->items) {
        std::free(arr);
        return nullptr;
    }
    arr->count = 0;
    arr->capacity = capacity;
    return arr;
}

// The pointer is passed by value, so unlike with ccRefArrayFree the caller's variable keeps the
// old address and must not be used afterwards.
void ccIntArrayFree(ccIntArray* arr)
{
    if (!arr)
        return;
    arr->count = 0;
    std::free(arr->items);
    std::free(arr);
}

void ccIntArrayInsertAt(ccIntArray* arr, int value, int index)
{
    if (index < 0 || index > arr->count)
        return;
    // With capacity 7, the insertion at count 5 still fits, and the one at count 6 doubles to 14
    // first. If growth fails, the function returns before anything has moved.
    if (arr->count + 1 >= arr->capacity) {
        int doubled = 0;
        if (!cArrayDoubledCapacity(arr->capacity, sizeof(int), &doubled))
            return;
        auto* items = static_cast<int*>(std::realloc(arr->items, static_cast<size_t>(doubled) * sizeof(int)));
        if (!items)
            return;
        arr->items = items;
        arr->capacity = doubled;
    }
    // The ranges overlap, which memmove allows. Inserting at index 2 of 5 shifts 3 values up;
    // index == count shifts none and appends.
    std::memmove(arr->items + index + 1, arr->items + index,
                 static_cast<size_t>(arr->count - index) * sizeof(int));
    ++arr->count;
    arr->items[index] = value;
}

void ccIntArrayRemoveAt(ccIntArray* arr, int index)
{
    if (index < 0 || index >= arr->count)
        return;
    --arr->count;
    std::memmove(arr->items + index, arr->items + index + 1,
                 static_cast<size_t>(arr->count - index) * sizeof(int));
}

} // namespace engine
