// LazyLibrary: the libraries of a heavy, rarely used subsystem (the web engine, FFmpeg), opened
// with dlopen the first time the subsystem is used instead of being linked to the program, so that
// a launch neither maps them (with all they need in turn) nor binds their symbols. The subsystem
// lists the functions it calls as a table of pointers typed after the libraries' own declarations
// and reaches every one of them through that table:
//
//     #define PAGE_FUNCTIONS(X) X(page_new) X(page_load)
//     struct PageFunctions {
//         PAGE_FUNCTIONS(ENGINE_LAZY_POINTER)
//     };
//     const PageFunctions* pageFunctions()
//     {
//         static PageFunctions table;
//         static const LazySymbol symbols[] = {PAGE_FUNCTIONS(ENGINE_LAZY_SYMBOL)};
//         static LazyLibrary library({"libpage.so.1"});
//         return library.load(symbols) ? &table : nullptr;
//     }
//
// (ENGINE_LAZY_SYMBOL names the table `table`.) Nothing calls the libraries before load has
// succeeded; the build links only their headers (engine_headers_only in cmake/Engine.cmake), so
// a direct call that slipped past the table fails to link.
#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

// One function of a table: its name in the libraries and the table's pointer it fills.
struct LazySymbol {
    const char* name;
    void** slot;
};

#define ENGINE_LAZY_POINTER(name) decltype(&::name) name = nullptr;
#define ENGINE_LAZY_SYMBOL(name) ::engine::LazySymbol{#name, reinterpret_cast<void**>(&table.name)},

class LazyLibrary {
public:
    // The libraries by their sonames; a function is taken from the first of them (or of what
    // each needs in turn) that has it.
    explicit LazyLibrary(std::vector<std::string> sonames);

    // Opens the libraries and fills the slots the first time it is called, once, from whichever
    // thread comes first; true when every library opened and every function was found. The
    // libraries then stay loaded for the life of the process. A failure stays too: later calls
    // answer false at once.
    bool load(const LazySymbol* symbols, size_t count);
    template <size_t N> bool load(const LazySymbol (&symbols)[N]) { return load(symbols, N); }

    // Why load failed, naming the library ("libpage.so.1: cannot open shared object file: ...")
    // or the function ("libpage.so.1 has no function page_new", "libpage.so.1, libink.so.2 have
    // no function page_new"); "" before load and after success.
    const std::string& failure() const { return _failure; }

private:
    std::vector<std::string> _sonames;
    std::once_flag _once;
    bool _loaded = false;
    std::string _failure;
};

} // namespace engine
