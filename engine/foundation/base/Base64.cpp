// base64Decode: the base64 decoder for byte data embedded in text.
#include "foundation/base/Base64.h"

#include "foundation/base/Log.h"

#include <array>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace engine {

namespace {

constexpr unsigned char kBase64NotInAlphabet = 0xFF;

constexpr std::array<unsigned char, 256> makeBase64DecodeTable()
{
    const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::array<unsigned char, 256> table{};
    for (auto& entry : table)
        entry = kBase64NotInAlphabet;
    for (unsigned char i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(alphabet[i])] = i;
    return table;
}

constexpr std::array<unsigned char, 256> kBase64DecodeTable = makeBase64DecodeTable();

} // namespace

int base64Decode(const unsigned char* in, unsigned int inLength, unsigned char** out)
{
    if (out == nullptr)
        return 0;
    *out = nullptr;

    // The decoded length must fit the int result.
    ENGINE_FAIL_IF(inLength / 4 > static_cast<unsigned int>(INT_MAX / 3), 0, "Base64Utils: error decoding");
    const size_t capacity = static_cast<size_t>(inLength) * 3 / 4 + 1;
    auto* buffer = static_cast<unsigned char*>(malloc(capacity));
    ENGINE_FAIL_IF(buffer == nullptr, 0, "Base64Utils: error decoding");

    size_t written = 0;
    unsigned int group = 0;
    int pending = 0;
    bool incomplete = false;
    for (unsigned int i = 0; in != nullptr && i < inLength; ++i) {
        const unsigned char c = in[i];
        if (c == '=') {
            if (pending == 3) {
                buffer[written++] = static_cast<unsigned char>(group >> 10);
                buffer[written++] = static_cast<unsigned char>(group >> 2);
            } else if (pending == 2) {
                buffer[written++] = static_cast<unsigned char>(group >> 4);
            } else if (pending == 1) {
                incomplete = true;
            }
            pending = 0;
            break;
        }
        const unsigned char value = kBase64DecodeTable[c];
        if (value == kBase64NotInAlphabet)
            continue;
        group = (group << 6) | value;
        if (++pending == 4) {
            buffer[written++] = static_cast<unsigned char>(group >> 16);
            buffer[written++] = static_cast<unsigned char>(group >> 8);
            buffer[written++] = static_cast<unsigned char>(group);
            group = 0;
            pending = 0;
        }
    }

    if (incomplete) {
        // The decoder's own diagnostic goes to standard error; the log carries the one failure line.
        fprintf(stderr, "base64Decode: encoding incomplete: at least 2 bits missing\n");
        log("Base64Utils: error decoding");
        free(buffer);
        return 0;
    }
    if (written == 0) {
        // Nothing decoded is not an error, but an empty buffer would only be leaked by callers
        // that free only what has content.
        free(buffer);
        return 0;
    }
    *out = buffer;
    return static_cast<int>(written);
}

} // namespace engine
