// PhysicsSprite: a sprite bound to one Chipmunk body, for scripts that drive the physics library
// directly. Its position and rotation are the body's (read and written through it), and once per
// frame, after the scheduler's update, its transform is rebuilt from the body while it is on
// stage. The body is not owned: whoever made it keeps it alive while the sprite uses it. Without
// a body the sprite behaves as a plain sprite.
#pragma once

#include <chipmunk/chipmunk.h>

#include <string>

#include "scene/Sprite.h"

namespace engine {

class EventListenerCustom;
class SpriteFrame;

namespace extension {

class PhysicsSprite : public Sprite {
public:
    static PhysicsSprite* create(const std::string& filename);
    static PhysicsSprite* create(const std::string& filename, const Rect& rect);
    static PhysicsSprite* createWithSpriteFrame(SpriteFrame* spriteFrame);
    static PhysicsSprite* createWithSpriteFrameName(const std::string& spriteFrameName);

    // Every physics sprite that follows `body` lets it go and stands where it last was: the body
    // is about to be freed. Main thread only.
    static void forgetBody(cpBody* body);

    cpBody* getCPBody() const { return _CPBody; }
    void setCPBody(cpBody* body) { _CPBody = body; }
    bool getIgnoreBodyRotation() const { return _ignoreBodyRotation; }
    void setIgnoreBodyRotation(bool ignore) { _ignoreBodyRotation = ignore; }

    // Always: a batch node rewrites the sprite's quad every frame.
    bool isDirty() const override { return true; }

    // The body's position, in one static shared by every physics sprite, valid until the next
    // call.
    const Vec2& getPosition() const override;
    void getPosition(float* x, float* y) const override;
    float getPositionX() const override;
    float getPositionY() const override;
    Vec3 getPosition3D() const override;
    void setPosition(const Vec2& position) override;
    void setPosition(float x, float y) override;
    void setPositionX(float x) override;
    void setPositionY(float y) override;
    void setPosition3D(const Vec3& position) override;

    float getRotation() const override;
    void setRotation(float rotation) override;

    void onEnter() override;
    void onExit() override;

    // Rebuilds the node-to-parent transform from the body.
    virtual void syncTransformFromBody();

protected:
    PhysicsSprite();
    ~PhysicsSprite() override;

    void removeAfterUpdateListener();

    bool _ignoreBodyRotation = false;
    cpBody* _CPBody = nullptr;
    RefPtr<EventListenerCustom> _syncTransform;
};

} // namespace extension
} // namespace engine
