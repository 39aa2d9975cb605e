// The engine's plain C arrays: a growable array of retained Ref pointers, which the scheduler,
// the action manager and the parallax node build on, and a growable array of integers used by
// tile map layers. Both are malloc'ed records whose fields callers read directly.
#pragma once

namespace engine {

class Ref;

struct ccRefArray {
    int count;
    int capacity;
    Ref** items; // each element is retained by the array
};

struct ccIntArray {
    int count;
    int capacity;
    int* items;
};

// A capacity of 0 (or less) gives 7. Returns null when the memory is not available.
ccRefArray* ccRefArrayCreate(int capacity);
// Releases every element, frees the array and sets the caller's pointer to null.
void ccRefArrayFree(ccRefArray*& arr);
// Returns false, leaving the array as it was, when the larger block cannot be had.
bool ccRefArrayDoubleCapacity(ccRefArray* arr);
// Doubles until count + extra elements fit; false when that fails.
bool ccRefArrayEnsureExtraCapacity(ccRefArray* arr, int extra);
int ccRefArrayIndexOf(const ccRefArray* arr, const Ref* object);
bool ccRefArrayContains(const ccRefArray* arr, const Ref* object);
// Callers make room first with ccRefArrayEnsureExtraCapacity; a full array is grown here
// rather than written past its end.
void ccRefArrayAppend(ccRefArray* arr, Ref* object);
void ccRefArrayAppendWithResize(ccRefArray* arr, Ref* object);
// Releases from the last element to the first; count already excludes an element while its
// release runs.
void ccRefArrayRemoveAll(ccRefArray* arr);
// An index outside 0..count-1 changes nothing.
void ccRefArrayRemoveAt(ccRefArray* arr, int index, bool releaseObj = true);
// Removes the first occurrence only.
void ccRefArrayRemove(ccRefArray* arr, Ref* object, bool releaseObj = true);

// A capacity of 0 (or less) gives 7. Returns null when the memory is not available.
ccIntArray* ccIntArrayCreate(int capacity);
void ccIntArrayFree(ccIntArray* arr);
// Keeps one slot free: an array whose next insertion would fill it doubles first. An index
// outside 0..count changes nothing.
void ccIntArrayInsertAt(ccIntArray* arr, int value, int index);
// An index outside 0..count-1 changes nothing.
void ccIntArrayRemoveAt(ccIntArray* arr, int index);

} // namespace engine
