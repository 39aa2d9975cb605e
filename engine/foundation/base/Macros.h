// Macros shared by every engine class: safe delete and release helpers.
#pragma once

#include <new>

#define ENGINE_SAFE_DELETE(p)                                                                                \
    do {                                                                                                     \
        delete (p);                                                                                          \
        (p) = nullptr;                                                                                       \
    } while (0)

#define ENGINE_SAFE_DELETE_ARRAY(p)                                                                          \
    do {                                                                                                     \
        delete[](p);                                                                                         \
        (p) = nullptr;                                                                                       \
    } while (0)

#define ENGINE_SAFE_RELEASE(p)                                                                               \
    do {                                                                                                     \
        if (p)                                                                                               \
            (p)->release();                                                                                  \
    } while (0)

#define ENGINE_SAFE_RELEASE_NULL(p)                                                                          \
    do {                                                                                                     \
        if (p) {                                                                                             \
            (p)->release();                                                                                  \
            (p) = nullptr;                                                                                   \
        }                                                                                                    \
    } while (0)

#define ENGINE_SAFE_RETAIN(p)                                                                                \
    do {                                                                                                     \
        if (p)                                                                                               \
            (p)->retain();                                                                                   \
    } while (0)

#define ENGINE_DISALLOW_COPY_AND_ASSIGN(T)                                                                   \
    T(const T&) = delete;                                                                                    \
    T& operator=(const T&) = delete

#if defined(__GNUC__)
#define ENGINE_FORMAT_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))
#else
#define ENGINE_FORMAT_PRINTF(fmt, args)
#endif
