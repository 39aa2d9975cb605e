// The loaders of labels: bitmap-font labels and system-font labels, both engine::Label.
#pragma once

#include "editor-support/ccb/NodeLoader.h"

namespace builder {

// Loader for bitmap-font labels, driven through the protected NodeLoader hooks it overrides. The
// handlers get the label as a plain engine::Node, so reaching label functions takes a downcast
// that holds only for the kind of node createNode makes here.
class LabelBMFontLoader : public NodeLoader {
public:
    // Names the concrete class, so a subclass needs a create() of its own; calling this one
    // through it would still make a LabelBMFontLoader.
    static LabelBMFontLoader* create() { return createLoader<LabelBMFontLoader>(); }

protected:
    engine::Node* createNode(engine::Node* parent, CCBReader* reader) override;
    void onHandlePropTypeColor3(engine::Node* node, engine::Node* parent, const char* name,
                                const engine::Color3B& value, CCBReader* reader) override;
    void onHandlePropTypeByte(engine::Node* node, engine::Node* parent, const char* name, unsigned char value,
                              CCBReader* reader) override;
    void onHandlePropTypeBlendFunc(engine::Node* node, engine::Node* parent, const char* name,
                                   const engine::BlendFunc& value, CCBReader* reader) override;
    // The font arrives here as a string, where LabelTTFLoader has its FontTTF hook instead. The
    // reference belongs to the caller, so text needed after the call must be copied.
    void onHandlePropTypeFntFile(engine::Node* node, engine::Node* parent, const char* name,
                                 const std::string& value, CCBReader* reader) override;
    void onHandlePropTypeText(engine::Node* node, engine::Node* parent, const char* name,
                              const std::string& value, CCBReader* reader) override;
};

// Loader for system-font labels. Beside the colour, byte, blend and text hooks it shares in kind
// with LabelBMFontLoader, it overrides ones for scaled floats, labelled integers and sizes. It
// does not derive from the bitmap loader, so a change to a shared hook has to be made in both.
class LabelTTFLoader : public NodeLoader {
public:
    static LabelTTFLoader* create() { return createLoader<LabelTTFLoader>(); }

protected:
    engine::Node* createNode(engine::Node* parent, CCBReader* reader) override;
    void onHandlePropTypeColor3(engine::Node* node, engine::Node* parent, const char* name,
                                const engine::Color3B& value, CCBReader* reader) override;
    void onHandlePropTypeByte(engine::Node* node, engine::Node* parent, const char* name, unsigned char value,
                              CCBReader* reader) override;
    void onHandlePropTypeBlendFunc(engine::Node* node, engine::Node* parent, const char* name,
                                   const engine::BlendFunc& value, CCBReader* reader) override;
    void onHandlePropTypeFontTTF(engine::Node* node, engine::Node* parent, const char* name,
                                 const std::string& value, CCBReader* reader) override;
    void onHandlePropTypeText(engine::Node* node, engine::Node* parent, const char* name,
                              const std::string& value, CCBReader* reader) override;
    // Takes a single float, unlike the Size hook below; the name argument tells properties of the
    // same type apart.
    void onHandlePropTypeFloatScale(engine::Node* node, engine::Node* parent, const char* name, float value,
                                    CCBReader* reader) override;
    void onHandlePropTypeIntegerLabeled(engine::Node* node, engine::Node* parent, const char* name, int value,
                                        CCBReader* reader) override;
    void onHandlePropTypeSize(engine::Node* node, engine::Node* parent, const char* name,
                              const engine::Size& value, CCBReader* reader) override;
};

} // namespace builder
