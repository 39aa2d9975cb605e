// The loader of extension scroll views: the editor's content size is the view size, and the
// container is an embedded document.
#pragma once

#include "ccb/NodeLoader.h"

namespace builder {

class ScrollViewLoader : public NodeLoader {
public:
    static ScrollViewLoader* create() { return engine::createAutoreleased<ScrollViewLoader>(); }

protected:
    engine::Node* createNode(engine::Node* parent, CCBReader* reader) override;
    void onHandlePropTypeSize(engine::Node* node, engine::Node* parent, const char* name,
                              const engine::Size& value, CCBReader* reader) override;
    void onHandlePropTypeCCBFile(engine::Node* node, engine::Node* parent, const char* name,
                                 engine::Node* value, CCBReader* reader) override;
    void onHandlePropTypeCheck(engine::Node* node, engine::Node* parent, const char* name, bool value,
                               CCBReader* reader) override;
    void onHandlePropTypeFloat(engine::Node* node, engine::Node* parent, const char* name, float value,
                               CCBReader* reader) override;
    void onHandlePropTypeIntegerLabeled(engine::Node* node, engine::Node* parent, const char* name, int value,
                                        CCBReader* reader) override;
};

} // namespace builder
