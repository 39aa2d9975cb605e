// builder::NodeLoaderLibrary: the node loaders by the class names .ccbi documents give.
#pragma once

#include "foundation/base/Ref.h"

#include <map>
#include <string>

namespace builder {

class NodeLoader;

class NodeLoaderLibrary : public engine::Ref {
public:
    // The shared library, made on first use with the default loaders.
    static NodeLoaderLibrary* getInstance();
    static void destroyInstance();
    // A library of its own, autoreleased: empty, or with the default loaders.
    static NodeLoaderLibrary* library();
    static NodeLoaderLibrary* newDefaultNodeLoaderLibrary();

    ~NodeLoaderLibrary() override;

    void registerDefaultNodeLoaders();
    // A name already registered keeps its first loader.
    void registerNodeLoader(const char* className, NodeLoader* loader);
    void unregisterNodeLoader(const char* className);
    NodeLoader* getNodeLoader(const char* className) const;
    void purge(bool releaseNodeLoaders);

private:
    std::map<std::string, engine::RefPtr<NodeLoader>> _loaders;
};

} // namespace builder
