// The loader of "CCBFile" nodes: a placeholder whose "ccbFile" property reads the embedded
// document that takes its place.
#pragma once

#include "ccb/NodeLoader.h"

namespace builder {

class CCBFileLoader : public NodeLoader {
public:
    static CCBFileLoader* create();

protected:
    engine::Node* createNode(engine::Node* parent, CCBReader* reader) override;
    void onHandlePropTypeCCBFile(engine::Node* node, engine::Node* parent, const char* name,
                                 engine::Node* value, CCBReader* reader) override;
};

} // namespace builder
