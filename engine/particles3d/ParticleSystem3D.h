// The generic 3D particle layer: the plain particle record, the recycling store of records, the
// system node that owns one store, an emitter, affectors and a render, and the component bases.
#pragma once

#include <list>
#include <vector>

#include "foundation/base/Ref.h"
#include "foundation/math/Quaternion.h"
#include "foundation/math/Vec2.h"
#include "foundation/math/Vec3.h"
#include "foundation/math/Vec4.h"
#include "renderer/RenderState.h"
#include "scene/Node.h"
#include "scene/TextureProtocol.h"

namespace engine {

class ParticleSystem3D;
class Renderer;

struct Particle3D {
    virtual ~Particle3D() = default;

    Vec3 position;
    Quaternion orientation;
    Vec4 color{1, 1, 1, 1};
    Vec2 uvBottomLeft{0, 0};
    Vec2 uvTopRight{1, 1};
    float width = 1.0f;
    float height = 1.0f;
    float depth = 1.0f;
};

// Records are made only when a store is filled, then only move between its two lists; the store
// deletes them in destroyAll.
class ParticleStore {
public:
    using List = std::list<Particle3D*>;

    ParticleStore() = default;
    ParticleStore(const ParticleStore&) = delete;
    ParticleStore& operator=(const ParticleStore&) = delete;
    // A moved store walks from its own start: an iterator into the source's list is not kept.
    ParticleStore(ParticleStore&& other) noexcept
        : _active(std::move(other._active)), _free(std::move(other._free))
    {
    }

    Particle3D* takeFree();
    void addFree(Particle3D* particle);
    // Inline: a system's update walks every active record through these each frame.
    Particle3D* firstActive()
    {
        _cursor = _active.begin();
        _cursorAdvanced = false;
        return _cursor == _active.end() ? nullptr : *_cursor;
    }
    Particle3D* nextActive()
    {
        if (_cursorAdvanced)
            _cursorAdvanced = false;
        else if (_cursor != _active.end())
            ++_cursor;
        return _cursor == _active.end() ? nullptr : *_cursor;
    }
    void retireCurrent();
    void retireAll();
    void destroyAll();
    size_t activeCount() const { return _active.size(); }
    size_t freeCount() const { return _free.size(); }
    const List& activeList() const { return _active; }
    const List& freeList() const { return _free; }

private:
    List _active;
    List _free;
    List::iterator _cursor = _active.end();
    // Set by retireCurrent: the cursor already stands on the record that followed the retired one.
    bool _cursorAdvanced = false;
};

class Particle3DEmitter : public Ref {
public:
    ~Particle3DEmitter() override = default;
    virtual void updateEmitter(Particle3D* particle, float deltaTime);
    virtual void emit(int count);

    ParticleSystem3D* particleSystem = nullptr;
    bool enabled = true;
};

class Particle3DAffector : public Ref {
public:
    ~Particle3DAffector() override = default;
    virtual void updateAffector(Particle3D* particle, float deltaTime);

    ParticleSystem3D* particleSystem = nullptr;
    bool enabled = true;
};

class Particle3DRender : public Ref {
public:
    Particle3DRender();
    ~Particle3DRender() override;

    virtual void render(Renderer* renderer, const Mat4& transform, ParticleSystem3D* system) = 0;
    virtual void notifyStart() { visible = true; }
    virtual void notifyStop() { visible = false; }
    virtual void setRendererScale(const Vec3& scale) { rendererScale = scale; }
    virtual void reset() {}

    void copyAttributesTo(Particle3DRender* render) const;
    void setDepthTest(bool enabled);
    void setDepthWrite(bool enabled);
    void setBlendFunc(const BlendFunc& blendFunc);

    ParticleSystem3D* particleSystem = nullptr;
    RefPtr<RenderState::StateBlock> stateBlock;
    bool visible = true;
    Vec3 rendererScale{1, 1, 1};
    bool depthTest = true;
    bool depthWrite = false;
};

class ParticleSystem3D : public Node, public BlendProtocol {
public:
    enum class State { STOP = 0, RUNNING = 1, PAUSE = 2 };

    ParticleSystem3D();
    ~ParticleSystem3D() override;

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    void update(float delta) override;
    void setBlendFunc(const BlendFunc& blendFunc) override { _blend = blendFunc; }
    const BlendFunc& getBlendFunc() const override { return _blend; }

    virtual void startParticleSystem();
    virtual void stopParticleSystem();
    virtual void pauseParticleSystem();
    virtual void resumeParticleSystem();
    virtual int getAliveParticleCount() const { return 0; }

    State getState() const { return _state; }
    void setRender(Particle3DRender* render);
    Particle3DRender* getRender() const { return _render; }
    void addAffector(Particle3DAffector* affector);
    void removeAllAffector();
    void setParticleQuota(unsigned int quota) { _particleQuota = quota; }
    unsigned int getParticleQuota() const { return _particleQuota; }
    void setKeepLocal(bool keepLocal) { _keepLocal = keepLocal; }
    bool isKeepLocal() const { return _keepLocal; }
    void setEnabled(bool enabled) { _isEnabled = enabled; }
    bool isEnabled() const { return _isEnabled; }
    ParticleStore& getParticlePool() { return _particlePool; }
    const std::vector<RefPtr<Particle3DAffector>>& getAffectors() const { return _affectors; }

protected:
    State _state = State::STOP;
    RefPtr<Particle3DEmitter> _emitter;
    std::vector<RefPtr<Particle3DAffector>> _affectors;
    RefPtr<Particle3DRender> _render;
    ParticleStore _particlePool;
    unsigned int _particleQuota = 0;
    BlendFunc _blend = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
    bool _keepLocal = false;
    bool _isEnabled = true;
};

} // namespace engine
