// Makes the configuration report 32-bit element indices as offered or not, whatever the driver
// said, and sets the given renderer up again under that answer; the scope's end puts back what the
// driver's probe found and sets the renderer up once more. Tests draw the same frame with 16-bit
// and 32-bit indices with it.
#pragma once

#include "foundation/base/Configuration.h"
#include "renderer/Renderer.h"

namespace test {

class ScopedIndexWidth {
public:
    ScopedIndexWidth(engine::Renderer* renderer, bool wide)
        : _renderer(renderer), _probed(engine::Configuration::getInstance()->getGPUInfo())
    {
        engine::Configuration::GPUInfo info = _probed;
        info.supportsElementIndexUint = wide;
        engine::Configuration::getInstance()->setGPUInfo(info);
        if (_renderer)
            _renderer->initGLView();
    }
    ~ScopedIndexWidth()
    {
        engine::Configuration::getInstance()->setGPUInfo(_probed);
        if (_renderer)
            _renderer->initGLView();
    }
    ScopedIndexWidth(const ScopedIndexWidth&) = delete;
    ScopedIndexWidth& operator=(const ScopedIndexWidth&) = delete;

private:
    engine::Renderer* _renderer;
    engine::Configuration::GPUInfo _probed;
};

} // namespace test
