// Macros shared by every engine class: two-phase creation and safe release helpers.
#pragma once

#include <new>

// Declares `static T* create()` for a class with a `bool init()`: allocates without throwing,
// initialises, autoreleases on success and deletes on failure.
#define ENGINE_CREATE_FUNC(T)                                                                                \
    static T* create()                                                                                       \
    {                                                                                                        \
        T* object = new (std::nothrow) T();                                                                  \
        return ::engine::autoreleaseOrDelete(object, object && object->init());                              \
    }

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
