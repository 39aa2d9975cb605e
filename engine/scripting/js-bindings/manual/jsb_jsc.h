// Compiled scripts (.jsc) and the one-time start of the script engine.
//
// A .jsc file is a SpiderMonkey 102 stencil (JS::EncodeStencil) behind a header of our own,
// because the decoder trusts its input and a damaged stencil can crash or hang it:
//
//   offset  size  field
//   0       8     magic "ENGJSC\0" and format version 1
//   8       4     build-id length n (little endian, at most 255)
//   12      n     build id: format, engine version, SpiderMonkey version, pointer width
//   12+n    8     payload length (little endian)
//   20+n    8     XXH64 of the payload (seed 0, little endian)
//   28+n    ...   payload: the encoded stencil
//
// Everything is checked before the payload reaches the decoder; a file made by another engine
// build, or damaged, is refused with a reason.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "jsb_js_api.h"

// The build id of this engine build, also given to SpiderMonkey's own stencil check.
const std::string& jsb_jsc_build_id();

// JS_Init with the build id, once per process (JS_ShutDown follows at exit when no context is
// left). False when the engine could not start.
bool jsb_init_script_engine();
// Counts live contexts for the exit handler (the core calls it as it makes and destroys one).
void jsb_note_context_alive(bool alive);
// How many contexts have been made so far: what is cached in a runtime (pinned keys, template
// objects) is valid while this has the value it had when it was cached. Inline: the natives'
// conversions test it on every call.
extern unsigned jsb_context_generation_count;
inline unsigned jsb_context_generation()
{
    return jsb_context_generation_count;
}

// Wraps an encoded stencil in the header.
bool jsb_jsc_wrap(const uint8_t* payload, size_t size, std::vector<uint8_t>* out);
// Checks a .jsc image; on success points at its payload, else says why it was refused.
bool jsb_jsc_unwrap(const uint8_t* data, size_t size, const uint8_t** payload, size_t* payloadSize,
                    std::string* reason);

// Compiles UTF-8 source into a .jsc image. The file name is what error reports and stack
// traces will show. On failure the pending exception is left for the caller.
bool jsb_jsc_compile(JSContext* cx, const char* source, size_t length, const char* filename,
                     std::vector<uint8_t>* out);
// Decodes a .jsc image and instantiates it in the current global; null with a reason on failure
// (nothing left pending).
JSScript* jsb_jsc_decode(JSContext* cx, const uint8_t* data, size_t size, std::string* reason);
