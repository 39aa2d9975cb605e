// The loader of particle systems: emitter mode, rates, the value and variance pairs, colours,
// blending and the texture.
#pragma once

#include "ccb/NodeLoader.h"

namespace builder {

class ParticleSystemQuadLoader : public NodeLoader {
public:
    static ParticleSystemQuadLoader* create()
    {
        return engine::createAutoreleased<ParticleSystemQuadLoader>();
    }

protected:
    engine::Node* createNode(engine::Node* parent, CCBReader* reader) override;
    void onHandlePropTypeIntegerLabeled(engine::Node* node, engine::Node* parent, const char* name, int value,
                                        CCBReader* reader) override;
    void onHandlePropTypePoint(engine::Node* node, engine::Node* parent, const char* name,
                               const engine::Vec2& value, CCBReader* reader) override;
    void onHandlePropTypeFloat(engine::Node* node, engine::Node* parent, const char* name, float value,
                               CCBReader* reader) override;
    void onHandlePropTypeInteger(engine::Node* node, engine::Node* parent, const char* name, int value,
                                 CCBReader* reader) override;
    void onHandlePropTypeFloatVar(engine::Node* node, engine::Node* parent, const char* name,
                                  const engine::Vec2& value, CCBReader* reader) override;
    void onHandlePropTypeColor4FVar(engine::Node* node, engine::Node* parent, const char* name,
                                    const std::vector<engine::Color4F>& value, CCBReader* reader) override;
    void onHandlePropTypeBlendFunc(engine::Node* node, engine::Node* parent, const char* name,
                                   const engine::BlendFunc& value, CCBReader* reader) override;
    void onHandlePropTypeTexture(engine::Node* node, engine::Node* parent, const char* name,
                                 engine::Texture2D* value, CCBReader* reader) override;
};

} // namespace builder
