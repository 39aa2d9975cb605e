// For a benchmark whose figures stand for the program's frames: the allocator settings the program
// sets at its start (app/Allocator.h), for the engine's rows and their baselines alike, named on
// one line before the figures. Called first in main: it may start the benchmark again once.
#pragma once

#include <cstdio>
#include <cstdlib>

#include "Allocator.h"

namespace bench {

inline void useProgramAllocator(const char* benchmark, char** argv)
{
    engine::setUpAllocator(argv);
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    std::printf("%s: the program's allocator settings (GLIBC_TUNABLES=%s, own mappings from %d MiB, "
                "%d MiB kept free at the heap's top)\n",
                benchmark, tunables ? tunables : "", engine::kAllocatorMappedBytes >> 20,
                engine::kAllocatorKeptTopBytes >> 20);
}

} // namespace bench
