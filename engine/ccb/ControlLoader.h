// The loaders of extension controls: the base takes the enabled and selected flags and the
// control callback, the button its per-state titles, fonts, colours and backgrounds.
#pragma once

#include "ccb/NodeLoader.h"

namespace builder {

class ControlLoader : public NodeLoader {
protected:
    // No node of its own: every control class makes its own.
    engine::Node* createNode(engine::Node* parent, CCBReader* reader) override = 0;
    void onHandlePropTypeCheck(engine::Node* node, engine::Node* parent, const char* name, bool value,
                               CCBReader* reader) override;
    void onHandlePropTypeBlockControl(engine::Node* node, engine::Node* parent, const char* name,
                                      const BlockControlData* value, CCBReader* reader) override;
};

// Names of per-state properties end in "|1" (normal), "|2" (highlighted) or "|3" (disabled).
class ControlButtonLoader : public ControlLoader {
public:
    static ControlButtonLoader* create() { return engine::createAutoreleased<ControlButtonLoader>(); }

protected:
    engine::Node* createNode(engine::Node* parent, CCBReader* reader) override;
    void onHandlePropTypeCheck(engine::Node* node, engine::Node* parent, const char* name, bool value,
                               CCBReader* reader) override;
    void onHandlePropTypeString(engine::Node* node, engine::Node* parent, const char* name,
                                const std::string& value, CCBReader* reader) override;
    void onHandlePropTypeFontTTF(engine::Node* node, engine::Node* parent, const char* name,
                                 const std::string& value, CCBReader* reader) override;
    void onHandlePropTypeFloatScale(engine::Node* node, engine::Node* parent, const char* name, float value,
                                    CCBReader* reader) override;
    void onHandlePropTypePoint(engine::Node* node, engine::Node* parent, const char* name,
                               const engine::Vec2& value, CCBReader* reader) override;
    void onHandlePropTypeSize(engine::Node* node, engine::Node* parent, const char* name,
                              const engine::Size& value, CCBReader* reader) override;
    void onHandlePropTypeSpriteFrame(engine::Node* node, engine::Node* parent, const char* name,
                                     engine::SpriteFrame* value, CCBReader* reader) override;
    void onHandlePropTypeColor3(engine::Node* node, engine::Node* parent, const char* name,
                                const engine::Color3B& value, CCBReader* reader) override;
};

} // namespace builder
