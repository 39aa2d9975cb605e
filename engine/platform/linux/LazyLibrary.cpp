// LazyLibrary: dlopen of the sonames in order, dlsym of each function through the handles.
#include "platform/linux/LazyLibrary.h"

#include <dlfcn.h>

#include <utility>

namespace engine {

LazyLibrary::LazyLibrary(std::vector<std::string> sonames) : _sonames(std::move(sonames)) {}

bool LazyLibrary::load(const LazySymbol* symbols, size_t count)
{
    std::call_once(_once, [&] {
        std::vector<void*> handles;
        for (const std::string& soname : _sonames) {
            // Functions bind on their first call, as they would have when linked; the library's
            // own symbols stay out of the program's global scope.
            void* handle = dlopen(soname.c_str(), RTLD_LAZY | RTLD_LOCAL);
            if (!handle) {
                const char* why = dlerror();
                _failure = why ? why : soname + ": cannot be opened";
                return;
            }
            handles.push_back(handle);
        }
        for (size_t i = 0; i < count; ++i) {
            void* address = nullptr;
            for (void* handle : handles) {
                if ((address = dlsym(handle, symbols[i].name)))
                    break;
            }
            if (!address) {
                std::string names;
                for (const std::string& soname : _sonames)
                    names += (names.empty() ? "" : ", ") + soname;
                _failure = (names.empty() ? std::string("no library") : names) +
                           (_sonames.size() > 1 ? " have" : " has") + " no function " + symbols[i].name;
                return;
            }
            *symbols[i].slot = address;
        }
        _loaded = true;
    });
    return _loaded;
}

} // namespace engine
