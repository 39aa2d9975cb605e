// The loaders of labels: bitmap-font labels and system-font labels, both engine::Label.
#pragma once

#include "ccb/NodeLoader.h"
#include "scene/Label.h"

namespace builder {

// Declares two loaders that create the same node class and differ in the properties they accept.
// Both wrap NodeLoader in ColouredNodeLoader with engine::Label as the node type. Their handlers
// pass names they don't know straight to NodeLoader, so a handler of the same kind added to
// ColouredNodeLoader would be bypassed for these types.
class LabelBMFontLoader : public ColouredNodeLoader<NodeLoader, engine::Label> {
public:
    static LabelBMFontLoader* create() { return engine::createAutoreleased<LabelBMFontLoader>(); }

protected:
    engine::Node* createNode(engine::Node* parent, CCBReader* reader) override;
    void onHandlePropTypeFntFile(engine::Node* node, engine::Node* parent, const char* name,
                                 const std::string& value, CCBReader* reader) override;
    void onHandlePropTypeText(engine::Node* node, engine::Node* parent, const char* name,
                              const std::string& value, CCBReader* reader) override;
};

// Beyond font and text, it takes a size, alignments and dimensions, so it overrides one handler
// for each property type these are stored as.
class LabelTTFLoader : public ColouredNodeLoader<NodeLoader, engine::Label> {
public:
    static LabelTTFLoader* create() { return engine::createAutoreleased<LabelTTFLoader>(); }

protected:
    engine::Node* createNode(engine::Node* parent, CCBReader* reader) override;
    void onHandlePropTypeFontTTF(engine::Node* node, engine::Node* parent, const char* name,
                                 const std::string& value, CCBReader* reader) override;
    void onHandlePropTypeText(engine::Node* node, engine::Node* parent, const char* name,
                              const std::string& value, CCBReader* reader) override;
    void onHandlePropTypeFloatScale(engine::Node* node, engine::Node* parent, const char* name, float value,
                                    CCBReader* reader) override;
    // Serves both the horizontal and the vertical alignment, told apart by name.
    void onHandlePropTypeIntegerLabeled(engine::Node* node, engine::Node* parent, const char* name, int value,
                                        CCBReader* reader) override;
    void onHandlePropTypeSize(engine::Node* node, engine::Node* parent, const char* name,
                              const engine::Size& value, CCBReader* reader) override;
};

} // namespace builder
