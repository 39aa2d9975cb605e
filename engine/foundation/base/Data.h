// Data: an owned byte buffer. The bytes come from malloc and are released with free, so buffers
// produced by C decoders (zlib, image libraries) can be adopted without a copy.
#pragma once

#include <cstddef>

namespace engine {

class Data {
public:
    // A shared empty buffer for functions that return a reference to "nothing".
    static const Data Null;

    Data() = default;
    Data(const Data& other);
    Data(Data&& other) noexcept;
    ~Data();

    Data& operator=(const Data& other);
    // Takes the other's buffer and leaves it empty; a buffer this object held is freed first so
    // that assigning over a filled Data cannot leak it.
    Data& operator=(Data&& other) noexcept;

    unsigned char* getBytes() const { return _bytes; }
    int getSize() const { return _size; }

    // Frees the current buffer, then copies `size` bytes. A size <= 0 (or null bytes) leaves
    // the object empty.
    void copy(const unsigned char* bytes, int size);

    // Stores the pointer and size as given: no copy, nothing freed. Adopts a malloc-ed buffer,
    // or lends a foreign one for a call, after which fastSet(nullptr, 0) must undo the loan.
    void fastSet(unsigned char* bytes, int size);

    void clear();
    bool isNull() const;

private:
    unsigned char* _bytes = nullptr;
    int _size = 0;
};

} // namespace engine
