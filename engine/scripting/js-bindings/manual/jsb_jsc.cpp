// Compiled scripts and the one-time engine start (see jsb_jsc.h).
#include "jsb_jsc.h"

#include <xxhash.h>

#include <cstdlib>
#include <cstring>

#include "jsb_failures.h"
#include "platform/Application.h"

namespace {

// Turns script source into a checked binary image and back into a runnable script, and starts the
// engine that both need. Compiling encodes a stencil and passes it to jsb_jsc_wrap; decoding goes
// through jsb_jsc_unwrap first, so the decoder sees only bytes whose build id, length and checksum
// matched. Both directions compare against the one string from jsb_jsc_build_id, so a change to
// any part of it makes older images be refused.
constexpr uint8_t kJscMagic[8] = {'E', 'N', 'G', 'J', 'S', 'C', 0, 1};
constexpr size_t kJscMaxBuildId = 255;
bool s_jscEngineStarted = false;
// Set while a context exists, so that the exit handler leaves a live engine alone.
int s_jscLiveContexts = 0;

void jscPut32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void jscPut64(std::vector<uint8_t>& out, uint64_t v)
{
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The caller must have checked that all the bytes are there. Each byte is widened before the
// shift, since shifting a promoted int by 32 or more is undefined; bytes 2C 01 00 00 give 300 on
// any host byte order.
uint64_t jscGet(const uint8_t* p, int bytes)
{
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v |= static_cast<uint64_t>(p[i]) << (8 * i);
    return v;
}

bool jscBuildIdOp(JS::BuildIdCharVector* buildId)
{
    const std::string& id = jsb_jsc_build_id();
    return buildId->append(id.data(), id.size());
}

void jscShutDownAtExit()
{
    // JS_ShutDown must not run while a context still exists.
    if (s_jscLiveContexts == 0)
        JS_ShutDown();
}

} // namespace

const std::string& jsb_jsc_build_id()
{
    static const std::string id = std::string("jsc1;") + engine::engineVersion() + ";" +
                                  JS_GetImplementationVersion() + ";" + (sizeof(void*) == 8 ? "64" : "32");
    return id;
}

bool jsb_init_script_engine()
{
    if (s_jscEngineStarted)
        return true;
    // Process-wide and before JS_Init: the stencil coder refuses to work (it crashes) without a
    // build id. The JIT backend stays: the script compilers are switched on per context.
    JS::SetProcessBuildIdOp(jscBuildIdOp);
    if (!JS_Init())
        return false;
    s_jscEngineStarted = true;
    std::atexit(jscShutDownAtExit);
    return true;
}

unsigned jsb_context_generation_count = 0;

void jsb_note_context_alive(bool alive)
{
    // Only creation raises the generation, so values cached under a destroyed context go stale
    // when the next one is made.
    s_jscLiveContexts += alive ? 1 : -1;
    if (alive)
        ++jsb_context_generation_count;
}

// The payload must not lie inside *out, which is cleared before the payload is copied.
bool jsb_jsc_wrap(const uint8_t* payload, size_t size, std::vector<uint8_t>* out)
{
    const std::string& id = jsb_jsc_build_id();
    if (id.size() > kJscMaxBuildId)
        return false;
    try {
        out->clear();
        // 28 is the fixed part: 8 magic, 4 id length, 8 payload length and 8 checksum. A 20-byte
        // id and a 100-byte payload make 148 bytes.
        out->reserve(28 + id.size() + size);
        out->insert(out->end(), kJscMagic, kJscMagic + sizeof kJscMagic);
        jscPut32(*out, static_cast<uint32_t>(id.size()));
        out->insert(out->end(), id.begin(), id.end());
        jscPut64(*out, size);
        jscPut64(*out, XXH64(payload, size, 0));
        out->insert(out->end(), payload, payload + size);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// On success *payload points into data, with no copy made, so data must outlive its use. On
// refusal only *reason is written.
bool jsb_jsc_unwrap(const uint8_t* data, size_t size, const uint8_t** payload, size_t* payloadSize,
                    std::string* reason)
{
    // Twelve bytes cover the magic and the id length, so the read at offset 8 stays in bounds.
    if (!data || size < 12 || std::memcmp(data, kJscMagic, sizeof kJscMagic) != 0) {
        *reason = "not a compiled script of this engine (bad magic)";
        return false;
    }
    const uint64_t idLength = jscGet(data + 8, 4);
    // Makes the later header reads and the subtraction for bodySize valid: with an id length of
    // 13, a 40-byte image is refused because it needs at least 41.
    if (idLength > kJscMaxBuildId || size < 28 + idLength) {
        *reason = "truncated or damaged header";
        return false;
    }
    const std::string& id = jsb_jsc_build_id();
    if (idLength != id.size() || std::memcmp(data + 12, id.data(), id.size()) != 0) {
        *reason = "made by another engine build";
        return false;
    }
    const uint8_t* body = data + 28 + idLength;
    const size_t bodySize = size - 28 - static_cast<size_t>(idLength);
    // The match must be exact, so extra bytes at the end are refused as well as missing ones.
    if (jscGet(data + 12 + idLength, 8) != bodySize) {
        *reason = "truncated or damaged (length does not match)";
        return false;
    }
    if (jscGet(data + 20 + idLength, 8) != XXH64(body, bodySize, 0)) {
        *reason = "damaged (checksum does not match)";
        return false;
    }
    *payload = body;
    *payloadSize = bodySize;
    return true;
}

bool jsb_jsc_compile(JSContext* cx, const char* source, size_t length, const char* filename,
                     std::vector<uint8_t>* out)
{
    JS::CompileOptions options(cx);
    options.setFileAndLine(filename, 1);
    JS::SourceText<mozilla::Utf8Unit> text;
    // Borrowed means the text is not copied or freed here: source must stay valid until
    // compilation ends.
    if (!text.init(cx, source, length, JS::SourceOwnership::Borrowed))
        return false;
    RefPtr<JS::Stencil> stencil = JS::CompileGlobalScriptToStencil(cx, options, text);
    if (!stencil)
        return false;
    JS::TranscodeBuffer buffer;
    if (JS::EncodeStencil(cx, stencil, buffer) != JS::TranscodeResult::Ok)
        return jsb_fail_encode_script_if_clear(cx);
    if (!jsb_jsc_wrap(buffer.begin(), buffer.length(), out))
        return jsb_fail_out_of_memory(cx);
    return true;
}

JSScript* jsb_jsc_decode(JSContext* cx, const uint8_t* data, size_t size, std::string* reason)
{
    const uint8_t* payload = nullptr;
    size_t payloadSize = 0;
    if (!jsb_jsc_unwrap(data, size, &payload, &payloadSize, reason))
        return nullptr;
    JS::Stencil* raw = nullptr;
    const JS::TranscodeResult result =
        JS::DecodeStencil(cx, JS::DecodeOptions(), JS::TranscodeRange(payload, payloadSize), &raw);
    // DecodeStencil hands over a reference in raw; adopting it without adding another lets RefPtr
    // release it on every return.
    RefPtr<JS::Stencil> stencil = already_AddRefed<JS::Stencil>(raw);
    // Some refusals come back as Throw with nothing pending; any leftover is dropped.
    JS_ClearPendingException(cx);
    if (result != JS::TranscodeResult::Ok || !stencil) {
        *reason = result == JS::TranscodeResult::Failure_BadBuildId ? "made by another engine build"
                                                                    : "could not be decoded";
        return nullptr;
    }
    JSScript* script = JS::InstantiateGlobalStencil(cx, JS::InstantiateOptions(), stencil);
    if (!script) {
        JS_ClearPendingException(cx);
        *reason = "could not be instantiated";
    }
    // The result is a bare pointer, so the caller must root it before anything that can collect.
    return script;
}
