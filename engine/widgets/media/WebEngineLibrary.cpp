// The web engine's table: WebKit first (it brings libwpe), then the backend (it brings the
// Wayland server library).
#include "widgets/media/WebEngineLibrary.h"

namespace engine::experimental::ui {

namespace {

LazyLibrary& webEngineLibrary()
{
    static LazyLibrary library({"libWPEWebKit-1.1.so.0", "libWPEBackend-fdo-1.0.so.1"});
    return library;
}

} // namespace

const WebEngineFunctions* webEngineFunctions()
{
    static WebEngineFunctions table;
    static const LazySymbol symbols[] = {ENGINE_WEB_ENGINE_FUNCTIONS(ENGINE_LAZY_SYMBOL)};
    return webEngineLibrary().load(symbols) ? &table : nullptr;
}

const std::string& webEngineFailure()
{
    return webEngineLibrary().failure();
}

} // namespace engine::experimental::ui
