// engine::BundleReader: the cursor's bounded reads of bytes, numbers, strings and seeks.
#include "3d/BundleReader.h"

#include <cstring>
#include <limits>

namespace engine {

void BundleReader::init(const char* buffer, int32_t length)
{
    _buffer = buffer;
    // A null buffer or a length of zero or less becomes length 0, so later reads copy nothing.
    _length = buffer && length > 0 ? length : 0;
    _position = 0;
}

size_t BundleReader::remaining() const
{
    // After a seek the position may be -1 or past the end; subtracting then could give a negative
    // number, which becomes a huge `size_t`.
    if (!_buffer || _position < 0 || _position >= _length)
        return 0;
    return static_cast<size_t>(_length - _position);
}

int32_t BundleReader::read(void* destination, size_t size, int32_t count)
{
    const size_t left = remaining();
    if (left == 0 || size == 0 || count <= 0)
        return 0;
    // With 10 bytes left, size 4 and count 3, `whole` is 2: 8 bytes are copied, the position goes
    // to the end and the answer is 2. Dividing avoids multiplying a large count into an overflow.
    const size_t whole = std::min(left / size, static_cast<size_t>(count));
    if (whole > 0)
        std::memcpy(destination, _buffer + _position, whole * size);
    if (whole < static_cast<size_t>(count))
        _position = _length; // the element the buffer ends in is not read
    else
        _position += static_cast<int32_t>(whole * size);
    return static_cast<int32_t>(whole);
}

std::string BundleReader::readString()
{
    uint32_t count = 0;
    if (read(&count, sizeof count, 1) != 1)
        return std::string();
    // The position then stays just behind the four count bytes.
    if (count == 0 || count > remaining())
        return std::string();
    std::string text(_buffer + _position, count);
    _position += static_cast<int32_t>(count);
    return text;
}

bool BundleReader::readMatrix(float* destination)
{
    return read(destination, sizeof(float), 16) == 16;
}

bool BundleReader::seek(int32_t offset, int origin)
{
    if (!_buffer)
        return false;
    // In 64 bits the sum of two 32-bit values cannot overflow.
    int64_t base;
    switch (origin) {
    case 0:
        base = 0;
        break;
    case 1:
        base = _position;
        break;
    case 2:
        base = _length;
        break;
    default:
        return false;
    }
    const int64_t target = base + offset;
    // A target outside the 32-bit range is outside the buffer as well.
    _position =
        target < 0 || target > std::numeric_limits<int32_t>::max() ? -1 : static_cast<int32_t>(target);
    return true;
}

} // namespace engine
