// Value's readers: every conversion of a string (and of numbers taken from the bytes) in the "C"
// locale, copies, moves and the description of nested values built from the input.
#include <cstring>

#include "FuzzSupport.h"
#include "foundation/base/Value.h"

namespace {

void fuzzValueReadAll(const engine::Value& v)
{
    (void)v.asByte();
    (void)v.asInt();
    (void)v.asFloat();
    (void)v.asDouble();
    (void)v.asBool();
    (void)v.asString();
}

// A nested value from the bytes: each byte picks a kind; containers take the next few values.
engine::Value fuzzValueBuild(fuzz::Bytes& in, int depth)
{
    const uint8_t kind = in.byte();
    switch (kind % 9) {
    case 0:
        return engine::Value(in.byte());
    case 1:
        return engine::Value(static_cast<int>(in.u32()));
    case 2: {
        uint32_t bits = in.u32();
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return engine::Value(f);
    }
    case 3: {
        uint64_t bits = (static_cast<uint64_t>(in.u32()) << 32) | in.u32();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return engine::Value(d);
    }
    case 4:
        return engine::Value((kind & 0x10) != 0);
    case 5:
        return engine::Value(in.take(in.byte() % 32));
    case 6:
    case 7:
    case 8: {
        if (depth > 8)
            return engine::Value();
        const int count = in.byte() % 5;
        if (kind % 9 == 6) {
            engine::ValueVector vector;
            for (int i = 0; i < count; ++i)
                vector.push_back(fuzzValueBuild(in, depth + 1));
            return engine::Value(vector);
        }
        if (kind % 9 == 7) {
            engine::ValueMap map;
            for (int i = 0; i < count; ++i) {
                std::string key = in.take(in.byte() % 8);
                map[key] = fuzzValueBuild(in, depth + 1);
            }
            return engine::Value(std::move(map));
        }
        engine::ValueMapIntKey map;
        for (int i = 0; i < count; ++i) {
            const int key = static_cast<int>(in.u32());
            map[key] = fuzzValueBuild(in, depth + 1);
        }
        return engine::Value(map);
    }
    }
    return engine::Value();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    engine::Value fromString(text);
    fuzzValueReadAll(fromString);
    engine::Value fromCString(text.c_str());
    fuzzValueReadAll(fromCString);

    fuzz::Bytes in(data, size);
    engine::Value built = fuzzValueBuild(in, 0);
    fuzzValueReadAll(built);
    engine::Value copy(built);
    engine::Value assigned;
    assigned = copy;
    engine::Value moved(std::move(copy));
    (void)moved.getDescription();
    assigned = fromString;
    fuzzValueReadAll(assigned);
    // What a value prints is itself read again as text.
    engine::Value printed(built.asString());
    fuzzValueReadAll(printed);
    return 0;
}
