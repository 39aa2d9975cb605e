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

    Vector(const Vector& other) : _data(other._data) { detail::retainAll(_data); }
    Vector(Vector&& other) noexcept : _data(std::move(other._data)) { other._data.clear(); }

    Vector& operator=(const Vector& other)
    {
        if (this != &other)
            detail::assignRetained(_data, other._data);
        return *this;
    }

    Vector& operator=(Vector&& other) noexcept
    {
        if (this != &other)
            detail::assignMoved(_data, other._data);
        return *this;
    }

    // ---- [capacity] -----------------------------------------------------------------------------
    void reserve(size_t capacity) { _data.reserve(capacity); }
    size_t capacity() const { return _data.capacity(); }
    size_t size() const { return _data.size(); }
    bool empty() const { return _data.empty(); }
    size_t max_size() const { return _data.max_size(); }
    void shrinkToFit() { _data.shrink_to_fit(); }

    // ---- [lookup] -------------------------------------------------------------------------------
    // Index of the first occurrence, or -1.
    ptrdiff_t getIndex(const Ref* object) const
    {
        auto it = std::find(_data.begin(), _data.end(), object);
        return it == _data.end() ? -1 : static_cast<ptrdiff_t>(it - _data.begin());
    }
    iterator find(const Ref* object) { return std::find(_data.begin(), _data.end(), object); }
    const_iterator find(const Ref* object) const { return std::find(_data.begin(), _data.end(), object); }
    bool contains(const Ref* object) const { return getIndex(object) != -1; }

    T at(size_t index) const { return index < _data.size() ? _data[index] : nullptr; }
    T front() const { return _data.empty() ? nullptr : _data.front(); }
    T back() const { return _data.empty() ? nullptr : _data.back(); }
    T getRandomObject() const
    {
        return _data.empty() ? nullptr : _data[detail::containerRandomIndex(_data.size())];
    }

    // Same pointers in the same order.
    bool equals(const Vector& other) const { return _data == other._data; }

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
        const size_t count = other._data.size();
        _data.reserve(_data.size() + count);
        for (size_t i = 0; i < count; ++i)
            pushBack(other._data[i]);
    }
    // Inserts before `index`; index == size() appends.
    void insert(size_t index, T object)
    {
        if (!object || index > _data.size())
            return;
        _data.insert(_data.begin() + static_cast<ptrdiff_t>(index), object);
        object->retain();
    }

    // ---- [removal] ------------------------------------------------------------------------------
    void popBack()
    {
        if (_data.empty())
            return;
        T last = _data.back();
        _data.pop_back();
        last->release();
    }

    // Removes the first occurrence, or every occurrence when removeAll is set.
    void eraseObject(const Ref* object, bool removeAll = false)
    {
        if (!object)
            return;
        if (removeAll) {
            storage_type removed;
            auto kept = std::stable_partition(_data.begin(), _data.end(),
                                              [object](T element) { return element != object; });
            removed.assign(kept, _data.end());
            _data.erase(kept, _data.end());
            detail::releaseAll(removed);
        } else {
            auto it = std::find(_data.begin(), _data.end(), object);
            if (it != _data.end())
                erase(it);
        }
    }

    // Returns the iterator that follows the removed element.
    iterator erase(const_iterator position)
    {
        if (position == _data.cend())
            return _data.end();
        T object = *position;
        iterator next = _data.erase(position);
        // The release may run a destructor that touches this vector; hand back a position
        // recomputed from an index rather than one that might have been invalidated.
        const ptrdiff_t index = next - _data.begin();
        object->release();
        return _data.begin() + std::min<ptrdiff_t>(index, static_cast<ptrdiff_t>(_data.size()));
    }
    iterator erase(const_iterator first, const_iterator last)
    {
        const ptrdiff_t index = first - _data.cbegin();
        storage_type removed(first, last);
        _data.erase(first, last);
        detail::releaseAll(removed);
        return _data.begin() + std::min<ptrdiff_t>(index, static_cast<ptrdiff_t>(_data.size()));
    }
    iterator erase(size_t index)
    {
        if (index >= _data.size())
            return _data.end();
        return erase(_data.cbegin() + static_cast<ptrdiff_t>(index));
    }

    void clear()
    {
        storage_type old;
        old.swap(_data);
        detail::releaseAll(old);
    }

    // ---- [rearranging (no change to any reference count)] ---------------------------------------
    void swap(const Ref* object1, const Ref* object2)
    {
        ptrdiff_t i1 = getIndex(object1);
        ptrdiff_t i2 = getIndex(object2);
        if (i1 >= 0 && i2 >= 0)
            std::swap(_data[static_cast<size_t>(i1)], _data[static_cast<size_t>(i2)]);
    }
    void swap(size_t index1, size_t index2)
    {
        if (index1 < _data.size() && index2 < _data.size())
            std::swap(_data[index1], _data[index2]);
    }
    void swap(Vector& other) noexcept { _data.swap(other._data); }
    void reverse() { std::reverse(_data.begin(), _data.end()); }

    // Releases the element at index and stores and retains the new one. The new element is
    // retained first, so replacing an element with itself cannot free it.
    void replace(size_t index, T object)
    {
        if (!object || index >= _data.size())
            return;
        object->retain();
        T old = _data[index];
        _data[index] = object;
        old->release();
    }

    // ---- [iteration] ----------------------------------------------------------------------------
    iterator begin() { return _data.begin(); }
    const_iterator begin() const { return _data.begin(); }
    iterator end() { return _data.end(); }
    const_iterator end() const { return _data.end(); }
    const_iterator cbegin() const { return _data.cbegin(); }
    const_iterator cend() const { return _data.cend(); }
    reverse_iterator rbegin() { return _data.rbegin(); }
    const_reverse_iterator rbegin() const { return _data.rbegin(); }
    reverse_iterator rend() { return _data.rend(); }
    const_reverse_iterator rend() const { return _data.rend(); }
    const_reverse_iterator crbegin() const { return _data.crbegin(); }
    const_reverse_iterator crend() const { return _data.crend(); }

private:
    storage_type _data;
};

} // namespace engine
