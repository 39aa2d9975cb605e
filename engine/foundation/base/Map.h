// Map<K, T*>: the engine's owning hash map from a key to a Ref pointer. Every value held is
// retained once by the map and released when it leaves (erase, replacement, clear, destruction).
//
// Null values are never stored: inserting null does nothing. A missing key makes the lookups
// return null. A pair leaves the table before its value is released, so a destructor that runs
// during the release sees the map already in its final state.
#pragma once

#include <cstddef>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/base/Ref.h"
#include "foundation/base/Vector.h"

namespace engine {

template <class K, class V> class Map {
    static_assert(std::is_pointer<V>::value, "engine::Map holds pointers to Ref-derived objects");

public:
    using storage_type = std::unordered_map<K, V>;
    using key_type = K;
    using mapped_type = V;
    using iterator = typename storage_type::iterator;
    using const_iterator = typename storage_type::const_iterator;

    Map() = default;
    explicit Map(size_t capacity) { reserve(capacity); }
    ~Map()
    {
        // Checked here rather than at class level: a class may hold a container of a type it
        // only declares, as long as the type is complete where the destructor is made.
        static_assert(std::is_convertible<V, const Ref*>::value,
                      "engine::Map holds pointers to Ref-derived objects");
        clear();
    }

    Map(const Map& other) : _data(other._data) { detail::retainAll(_data); }
    Map(Map&& other) noexcept : _data(std::move(other._data)) { other._data.clear(); }

    Map& operator=(const Map& other)
    {
        if (this != &other)
            detail::assignRetained(_data, other._data);
        return *this;
    }

    Map& operator=(Map&& other) noexcept
    {
        if (this != &other)
            detail::assignMoved(_data, other._data);
        return *this;
    }

    // ---- [capacity] -----------------------------------------------------------------------------
    void reserve(size_t capacity) { _data.reserve(capacity); }
    size_t bucketCount() const { return _data.bucket_count(); }
    size_t bucketSize(size_t n) const { return _data.bucket_size(n); }
    size_t bucket(const K& key) const { return _data.bucket(key); }
    size_t size() const { return _data.size(); }
    bool empty() const { return _data.empty(); }

    // ---- [lookup] -------------------------------------------------------------------------------
    std::vector<K> keys() const
    {
        std::vector<K> result;
        result.reserve(_data.size());
        for (const auto& entry : _data)
            result.push_back(entry.first);
        return result;
    }
    // Every key under which `object` is stored.
    std::vector<K> keys(const Ref* object) const
    {
        std::vector<K> result;
        for (const auto& entry : _data) {
            if (entry.second == object)
                result.push_back(entry.first);
        }
        return result;
    }

    V at(const K& key) const
    {
        auto it = _data.find(key);
        return it == _data.end() ? nullptr : it->second;
    }
    iterator find(const K& key) { return _data.find(key); }
    const_iterator find(const K& key) const { return _data.find(key); }
    bool contains(const K& key) const { return _data.find(key) != _data.end(); }

    V getRandomObject() const
    {
        if (_data.empty())
            return nullptr;
        auto it = _data.begin();
        std::advance(it, static_cast<ptrdiff_t>(detail::containerRandomIndex(_data.size())));
        return it->second;
    }

    // ---- [insertion] ----------------------------------------------------------------------------
    // Retains the value before the one already stored under the key is released, so
    // inserting the value a key already holds keeps it alive.
    void insert(const K& key, V object)
    {
        if (!object)
            return;
        object->retain();
        auto it = _data.find(key);
        if (it == _data.end()) {
            _data.emplace(key, object);
            return;
        }
        V old = it->second;
        it->second = object;
        old->release();
    }

    // ---- [removal] ------------------------------------------------------------------------------
    iterator erase(const_iterator position)
    {
        if (position == _data.cend())
            return _data.end();
        V object = position->second;
        // Remember the key of the following pair: the release may run a destructor that
        // changes this map and invalidates the iterator the table returns.
        iterator next = _data.erase(position);
        if (next == _data.end()) {
            object->release();
            return _data.end();
        }
        K nextKey = next->first;
        object->release();
        return _data.find(nextKey);
    }
    // Returns whether a pair was removed.
    bool erase(const K& key)
    {
        auto it = _data.find(key);
        if (it == _data.end())
            return false;
        V object = it->second;
        _data.erase(it);
        object->release();
        return true;
    }
    void erase(const std::vector<K>& keys)
    {
        for (const K& key : keys)
            erase(key);
    }

    void clear()
    {
        storage_type old;
        old.swap(_data);
        detail::releaseAll(old);
    }

    // ---- [iteration] ----------------------------------------------------------------------------
    iterator begin() { return _data.begin(); }
    const_iterator begin() const { return _data.begin(); }
    iterator end() { return _data.end(); }
    const_iterator end() const { return _data.end(); }
    const_iterator cbegin() const { return _data.cbegin(); }
    const_iterator cend() const { return _data.cend(); }

private:
    storage_type _data;
};

} // namespace engine
