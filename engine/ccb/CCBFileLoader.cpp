// builder::CCBFileLoader: the placeholder node and the embedded document its property names.
#include "ccb/CCBFileLoader.h"

#include "ccb/CCBReader.h"

#include <cstring>
#include <new>

namespace builder {

// Called without a parent or owner. The result of the nothrow new may be null, and the pointer
// goes straight to autoreleaseOrDelete.
CCBFileLoader* CCBFileLoader::create()
{
    return engine::autoreleaseOrDelete(new (std::nothrow) CCBFileLoader(), true);
}

engine::Node* CCBFileLoader::createNode(engine::Node*, CCBReader*)
{
    return CCBFile::create();
}

void CCBFileLoader::onHandlePropTypeCCBFile(engine::Node* node, engine::Node* parent, const char* name,
                                            engine::Node* value, CCBReader* reader)
{
    if (std::strcmp(name, "ccbFile") == 0) {
        // Only stores the embedded root. The swap happens later in CCBReader::readNodeGraph, once
        // the placeholder's properties are read, and a null value leaves the placeholder itself in
        // the tree.
        if (auto* file = dynamic_cast<CCBFile*>(node))
            file->setEmbeddedNode(value);
        return;
    }
    NodeLoader::onHandlePropTypeCCBFile(node, parent, name, value, reader);
}

} // namespace builder
