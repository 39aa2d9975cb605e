// Macros shared by every engine class: copy prevention and printf-style format checks.
#pragma once

#define ENGINE_DISALLOW_COPY_AND_ASSIGN(T)                                                                   \
    T(const T&) = delete;                                                                                    \
    T& operator=(const T&) = delete

#if defined(__GNUC__)
#define ENGINE_FORMAT_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))
#else
#define ENGINE_FORMAT_PRINTF(fmt, args)
#endif
