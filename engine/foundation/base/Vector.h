// Vector<T*>: the engine's owning sequence of Ref pointers. Every element held is retained once
// by the vector and released when it leaves (erase, replace, clear, destruction).
//
// Null pointers are never stored: inserting null does nothing. Indexes outside the vector make
// the accessors return null and the mutators do nothing, so a bad index cannot corrupt memory.
// Where an element is both removed and released, it leaves the storage first, so a destructor
// that runs during the release sees the vector already in its final state.
#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <random>
#include <type_traits>
#include <utility>
#include <vector>

#include "foundation/base/Ref.h"

namespace engine {

namespace detail {
// Uniform index in [0, size) for the containers' getRandomObject; size must be > 0.
inline size_t containerRandomIndex(size_t size)
{
    static std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<size_t> pick(0, size - 1);
    return pick(generator);
}

// The object a container's item holds: a Vector's element, or the value of a Map's pair.
template <class T> T* heldObject(T* object)
{
    return object;
}
template <class K, class V> V heldObject(const std::pair<const K, V>& entry)
{
    return entry.second;
}

template <class Storage> void retainAll(const Storage& items)
{
    for (const auto& item : items)
        heldObject(item)->retain();
}
template <class Storage> void releaseAll(const Storage& items)
{
    for (const auto& item : items)
        heldObject(item)->release();
}

// A container's copy assignment: the incoming objects are retained before the old ones are
// released, so an object held by both containers (or kept alive only through this one) survives.
template <class Storage> void assignRetained(Storage& data, const Storage& source)
{
    Storage incoming(source);
    retainAll(incoming);
    Storage old;
    old.swap(data);
    data.swap(incoming);
    releaseAll(old);
}

// A container's move assignment: `source` is left empty and the old objects are released last.
template <class Storage> void assignMoved(Storage& data, Storage& source)
{
    Storage old;
    old.swap(data);
    data.swap(source);
    source.clear();
    releaseAll(old);
}
} // namespace detail

template <class T> class Vector {
    static_assert(std::is_pointer<T>::value, "engine::Vector holds pointers to Ref-derived objects");

public:
    using storage_type = std::vector<T>;
    using value_type = T;
    using iterator = typename storage_type::iterator;
    using const_iterator = typename storage_type::const_iterator;
    using reverse_iterator = typename storage_type::reverse_iterator;
    using const_reverse_iterator = typename storage_type::const_reverse_iterator;

    Vector() = default;
    explicit Vector(size_t capacity) { reserve(capacity); }
    Vector(std::initializer_list<T> list)
    {
        reserve(list.size());
        for (T object : list)
            pushBack(object);
    }
    ~Vector()
    {
        // Checked here rather than at class level: a class may hold a container of a type it
        // only declares, as long as the type is complete where the destructor is made.
        static_assert(std::is_convertible<T, const Ref*>::value,
                      "engine::Vector holds pointers to Ref-derived objects");
        clear();
    }

    Vector(const Vector& other) : _data(other.begin(), other.end()) { detail::retainAll(_data); }
    Vector(Vector&& other) noexcept : _data(std::move(other._data)), _head(other._head)
    {
        other._data.clear();
        other._head = 0;
    }

    // Both assignments take the incoming objects (retained first, for a copy) before the old
    // ones are released, so an object held by both, or kept alive only through this vector,
    // survives, and a release sees this vector in its final state.
    Vector& operator=(const Vector& other)
    {
        if (this != &other) {
            Vector incoming(other);
            swap(incoming);
        }
        return *this;
    }

    Vector& operator=(Vector&& other) noexcept
    {
        if (this != &other) {
            Vector old;
            old.swap(*this);
            swap(other);
        }
        return *this;
    }

    // ---- [capacity] -----------------------------------------------------------------------------
    void reserve(size_t capacity) { _data.reserve(_head + capacity); }
    size_t capacity() const { return _data.capacity() - _head; }
    size_t size() const { return _data.size() - _head; }
    bool empty() const { return _data.size() == _head; }
    size_t max_size() const { return _data.max_size(); }
    void shrinkToFit()
    {
        closeGap();
        _data.shrink_to_fit();
    }

    // ---- [lookup] -------------------------------------------------------------------------------
    // Index of the first occurrence, or -1.
    ptrdiff_t getIndex(const Ref* object) const
    {
        auto it = std::find(begin(), end(), object);
        return it == end() ? -1 : static_cast<ptrdiff_t>(it - begin());
    }
    iterator find(const Ref* object) { return std::find(begin(), end(), object); }
    const_iterator find(const Ref* object) const { return std::find(begin(), end(), object); }
    bool contains(const Ref* object) const { return getIndex(object) != -1; }

    T at(size_t index) const { return index < size() ? _data[_head + index] : nullptr; }
    T front() const { return empty() ? nullptr : _data[_head]; }
    T back() const { return empty() ? nullptr : _data.back(); }
    T getRandomObject() const
    {
        return empty() ? nullptr : _data[_head + detail::containerRandomIndex(size())];
    }

    // Same pointers in the same order.
    bool equals(const Vector& other) const { return std::equal(begin(), end(), other.begin(), other.end()); }

    // ---- [insertion] ----------------------------------------------------------------------------
    void pushBack(T object)
    {
        if (!object)
            return;
        _data.push_back(object);
        object->retain();
    }
    void pushBack(const Vector& other)
    {
        // Index loop over a fixed count: `other` may be this vector.
        const size_t count = other.size();
        reserve(size() + count);
        for (size_t i = 0; i < count; ++i)
            pushBack(other._data[other._head + i]);
    }
    // Inserts before `index`; index == size() appends.
    void insert(size_t index, T object)
    {
        if (!object || index > size())
            return;
        _data.insert(begin() + static_cast<ptrdiff_t>(index), object);
        object->retain();
    }

    // ---- [removal] ------------------------------------------------------------------------------
    void popBack()
    {
        if (empty())
            return;
        T last = _data.back();
        _data.pop_back();
        noteRemoval();
        last->release();
    }

    // Removes the first occurrence, or every occurrence when removeAll is set.
    void eraseObject(const Ref* object, bool removeAll = false)
    {
        if (!object)
            return;
        if (removeAll) {
            storage_type removed;
            auto kept =
                std::stable_partition(begin(), end(), [object](T element) { return element != object; });
            removed.assign(kept, end());
            _data.erase(kept, _data.end());
            noteRemoval();
            detail::releaseAll(removed);
        } else {
            auto it = find(object);
            if (it != end())
                erase(it);
        }
    }

    // Returns the iterator that follows the removed element.
    iterator erase(const_iterator position)
    {
        if (position == cend())
            return end();
        const ptrdiff_t index = position - cbegin();
        T object = *position;
        // An element in the front half leaves by moving the ones before it up a place, into a
        // gap at the front, so that taking the elements out from the first on costs no more
        // than taking them from the back.
        if (static_cast<size_t>(index) < size() / 2) {
            const iterator at = begin() + index;
            std::move_backward(begin(), at, at + 1);
            ++_head;
        } else {
            _data.erase(position);
        }
        noteRemoval();
        // The release may run a destructor that touches this vector; hand back a position
        // recomputed from an index rather than one that might have been invalidated.
        object->release();
        return begin() + std::min<ptrdiff_t>(index, static_cast<ptrdiff_t>(size()));
    }
    iterator erase(const_iterator first, const_iterator last)
    {
        const ptrdiff_t index = first - cbegin();
        storage_type removed(first, last);
        _data.erase(first, last);
        noteRemoval();
        detail::releaseAll(removed);
        return begin() + std::min<ptrdiff_t>(index, static_cast<ptrdiff_t>(size()));
    }
    iterator erase(size_t index)
    {
        if (index >= size())
            return end();
        return erase(cbegin() + static_cast<ptrdiff_t>(index));
    }

    void clear()
    {
        storage_type old;
        old.swap(_data);
        const size_t head = _head;
        _head = 0;
        for (size_t i = head; i < old.size(); ++i)
            old[i]->release();
    }

    // ---- [rearranging (no change to any reference count)] ---------------------------------------
    void swap(const Ref* object1, const Ref* object2)
    {
        ptrdiff_t i1 = getIndex(object1);
        ptrdiff_t i2 = getIndex(object2);
        if (i1 >= 0 && i2 >= 0)
            std::swap(_data[_head + static_cast<size_t>(i1)], _data[_head + static_cast<size_t>(i2)]);
    }
    void swap(size_t index1, size_t index2)
    {
        if (index1 < size() && index2 < size())
            std::swap(_data[_head + index1], _data[_head + index2]);
    }
    void swap(Vector& other) noexcept
    {
        _data.swap(other._data);
        std::swap(_head, other._head);
    }
    void reverse() { std::reverse(begin(), end()); }

    // Releases the element at index and stores and retains the new one. The new element is
    // retained first, so replacing an element with itself cannot free it.
    void replace(size_t index, T object)
    {
        if (!object || index >= size())
            return;
        object->retain();
        T old = _data[_head + index];
        _data[_head + index] = object;
        old->release();
    }

    // ---- [iteration] ----------------------------------------------------------------------------
    iterator begin() { return _data.begin() + static_cast<ptrdiff_t>(_head); }
    const_iterator begin() const { return _data.begin() + static_cast<ptrdiff_t>(_head); }
    iterator end() { return _data.end(); }
    const_iterator end() const { return _data.end(); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }
    reverse_iterator rbegin() { return _data.rbegin(); }
    const_reverse_iterator rbegin() const { return _data.rbegin(); }
    reverse_iterator rend() { return reverse_iterator(begin()); }
    const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }
    const_reverse_iterator crbegin() const { return rbegin(); }
    const_reverse_iterator crend() const { return rend(); }

private:
    // After any removal: an empty vector starts again at the front, and a gap grown larger than
    // what is left is closed, so the gap never holds more slots than the elements do.
    void noteRemoval()
    {
        if (_head == 0)
            return;
        if (empty()) {
            _data.clear();
            _head = 0;
        } else if (_head > size()) {
            closeGap();
        }
    }
    void closeGap()
    {
        _data.erase(_data.begin(), _data.begin() + static_cast<ptrdiff_t>(_head));
        _head = 0;
    }

    // The elements are _data[_head] on; the slots before them are a gap left by removals at the
    // front, holding nothing the vector owns.
    storage_type _data;
    size_t _head = 0;
};

} // namespace engine
