// Whether this build runs under AddressSanitizer, for the places that measure the process's
// memory: its allocator keeps freed blocks in a quarantine and pads every block, so resident
// sizes say little there and the allocator's own count of the bytes it handed out stands in.
#pragma once

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define ENGINE_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ENGINE_UNDER_ASAN 1
#endif
#endif

#ifdef ENGINE_UNDER_ASAN
// The sanitizer runtime's count (GCC ships no header for its allocator interface).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif
