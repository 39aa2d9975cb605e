// builder::NodeLoaderLibrary: the shared library, the default loaders it registers, and
// registration and lookup by class name.
#include "ccb/NodeLoaderLibrary.h"

#include "ccb/CCBFileLoader.h"
#include "ccb/ControlLoader.h"
#include "ccb/LabelLoader.h"
#include "ccb/LayerLoader.h"
#include "ccb/MenuItemLoader.h"
#include "ccb/NodeLoader.h"
#include "ccb/ParticleSystemQuadLoader.h"
#include "ccb/ScrollViewLoader.h"
#include "ccb/SpriteLoader.h"

#include <new>

namespace builder {

namespace {
NodeLoaderLibrary* s_sharedLibrary = nullptr;
}

NodeLoaderLibrary* NodeLoaderLibrary::getInstance()
{
    if (!s_sharedLibrary) {
        s_sharedLibrary = new NodeLoaderLibrary();
        s_sharedLibrary->registerDefaultNodeLoaders();
    }
    return s_sharedLibrary;
}

void NodeLoaderLibrary::destroyInstance()
{
    // The reference the instance pointer held is dropped on return.
    auto library = engine::RefPtr<NodeLoaderLibrary>::adopt(s_sharedLibrary);
    s_sharedLibrary = nullptr;
}

NodeLoaderLibrary* NodeLoaderLibrary::library()
{
    return engine::autoreleaseOrDelete(new (std::nothrow) NodeLoaderLibrary(), true);
}

NodeLoaderLibrary* NodeLoaderLibrary::newDefaultNodeLoaderLibrary()
{
    NodeLoaderLibrary* library = NodeLoaderLibrary::library();
    if (library)
        library->registerDefaultNodeLoaders();
    return library;
}

NodeLoaderLibrary::~NodeLoaderLibrary()
{
    purge(true);
}

void NodeLoaderLibrary::registerDefaultNodeLoaders()
{
    registerNodeLoader("CCNode", NodeLoader::create());
    registerNodeLoader("CCLayer", LayerLoader::create());
    registerNodeLoader("CCLayerColor", LayerColorLoader::create());
    registerNodeLoader("CCLayerGradient", LayerGradientLoader::create());
    registerNodeLoader("CCSprite", SpriteLoader::create());
    registerNodeLoader("CCLabelBMFont", LabelBMFontLoader::create());
    registerNodeLoader("CCLabelTTF", LabelTTFLoader::create());
    registerNodeLoader("CCScale9Sprite", Scale9SpriteLoader::create());
    registerNodeLoader("CCScrollView", ScrollViewLoader::create());
    registerNodeLoader("CCBFile", CCBFileLoader::create());
    registerNodeLoader("CCMenu", MenuLoader::create());
    registerNodeLoader("CCMenuItemImage", MenuItemImageLoader::create());
    registerNodeLoader("CCControlButton", ControlButtonLoader::create());
    registerNodeLoader("CCParticleSystemQuad", ParticleSystemQuadLoader::create());
}

void NodeLoaderLibrary::registerNodeLoader(const char* className, NodeLoader* loader)
{
    if (!className || !loader || _loaders.count(className))
        return;
    _loaders[className] = loader;
}

void NodeLoaderLibrary::unregisterNodeLoader(const char* className)
{
    auto found = className ? _loaders.find(className) : _loaders.end();
    if (found == _loaders.end())
        return;
    _loaders.erase(found);
}

NodeLoader* NodeLoaderLibrary::getNodeLoader(const char* className) const
{
    auto found = className ? _loaders.find(className) : _loaders.end();
    return found == _loaders.end() ? nullptr : found->second;
}

void NodeLoaderLibrary::purge(bool releaseNodeLoaders)
{
    // Without the release, the references the library held are left to whoever took them over.
    if (!releaseNodeLoaders)
        for (auto& [name, loader] : _loaders)
            static_cast<void>(loader.detach());
    _loaders.clear();
}

} // namespace builder
