// The allocator's settings, which the program owns: no library sets one (app/README.md).
#pragma once

#include <string>

namespace engine {

// Sets them for the program. main calls it first, before anything allocates much: it may start
// the program again once, from the beginning with the same arguments, so that the allocator reads
// the tunable it can only read at start (allocatorTunables); where that cannot be done it goes on
// with the settings alone.
void setUpAllocator(char** argv);

// The settings of a running process: blocks of kAllocatorMappedBytes and more have mappings of
// their own, and the heap's top is given back once more than kAllocatorKeptTopBytes of it is free.
void setAllocatorSettings();

// The value of GLIBC_TUNABLES to start the program with, from the one it was started with (null
// when none): the same with huge pages asked for the allocator's mappings, or empty where the
// allocator's huge pages are already named (a value the user chose stays).
std::string allocatorTunables(const char* current);

constexpr int kAllocatorMappedBytes = 4 << 20;
constexpr int kAllocatorKeptTopBytes = 32 << 20;

} // namespace engine
