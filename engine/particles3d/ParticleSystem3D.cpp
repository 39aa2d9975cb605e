// The generic 3D particle layer: ParticleStore, the emitter, affector and render bases, and
// ParticleSystem3D's run states, update and draw.
//
// Sections: [ParticleStore] [Components] [ParticleSystem3D]
#include "particles3d/ParticleSystem3D.h"

namespace engine {

// ---- [ParticleStore] ----------------------------------------------------------------------------

Particle3D* ParticleStore::takeFree()
{
    if (_free.empty())
        return nullptr;
    _active.splice(_active.end(), _free, _free.begin());
    return _active.back();
}

void ParticleStore::addFree(Particle3D* particle)
{
    _free.push_back(particle);
}

void ParticleStore::retireCurrent()
{
    if (_cursor == _active.end())
        return;
    auto retired = _cursor++;
    _free.splice(_free.end(), _active, retired);
    _cursorAdvanced = true;
}

void ParticleStore::retireAll()
{
    _free.splice(_free.end(), _active);
    _cursor = _active.begin();
    _cursorAdvanced = false;
}

void ParticleStore::destroyAll()
{
    retireAll();
    for (Particle3D* particle : _free)
        delete particle;
    _free.clear();
}

// ---- [Components] -------------------------------------------------------------------------------

void Particle3DEmitter::updateEmitter(Particle3D*, float) {}

void Particle3DEmitter::emit(int) {}

void Particle3DAffector::updateAffector(Particle3D*, float) {}

Particle3DRender::Particle3DRender()
{
    stateBlock = RenderState::StateBlock::create();
    stateBlock->setCullFace(false);
    stateBlock->setCullFaceSide(RenderState::CullFaceSide::BACK);
    stateBlock->setDepthTest(false);
    stateBlock->setDepthWrite(false);
    stateBlock->setBlend(true);
}

Particle3DRender::~Particle3DRender() = default;

void Particle3DRender::copyAttributesTo(Particle3DRender* render) const
{
    render->stateBlock = stateBlock;
    render->visible = visible;
    render->rendererScale = rendererScale;
    render->depthTest = depthTest;
    render->depthWrite = depthWrite;
}

void Particle3DRender::setDepthTest(bool enabled)
{
    depthTest = enabled;
    stateBlock->setDepthTest(enabled);
}

void Particle3DRender::setDepthWrite(bool enabled)
{
    depthWrite = enabled;
    stateBlock->setDepthWrite(enabled);
}

void Particle3DRender::setBlendFunc(const BlendFunc& blendFunc)
{
    stateBlock->setBlendFunc(blendFunc);
}

// ---- [ParticleSystem3D] -------------------------------------------------------------------------

ParticleSystem3D::ParticleSystem3D() = default;

ParticleSystem3D::~ParticleSystem3D()
{
    removeAllAffector();
}

void ParticleSystem3D::startParticleSystem()
{
    if (_state == State::RUNNING)
        return;
    if (_render)
        _render->notifyStart();
    scheduleUpdate();
    _state = State::RUNNING;
}

void ParticleSystem3D::stopParticleSystem()
{
    if (_state == State::STOP)
        return;
    if (_render)
        _render->notifyStop();
    unscheduleUpdate();
    _state = State::STOP;
}

void ParticleSystem3D::pauseParticleSystem()
{
    if (_state == State::RUNNING)
        _state = State::PAUSE;
}

void ParticleSystem3D::resumeParticleSystem()
{
    if (_state == State::PAUSE)
        _state = State::RUNNING;
}

void ParticleSystem3D::update(float delta)
{
    if (_state != State::RUNNING)
        return;
    for (Particle3D* particle = _particlePool.firstActive(); particle;
         particle = _particlePool.nextActive()) {
        if (_emitter)
            _emitter->updateEmitter(particle, delta);
        for (Particle3DAffector* affector : _affectors)
            affector->updateAffector(particle, delta);
    }
}

void ParticleSystem3D::draw(Renderer* renderer, const Mat4& transform, uint32_t)
{
    if (getAliveParticleCount() != 0 && _render)
        _render->render(renderer, transform, this);
}

void ParticleSystem3D::setRender(Particle3DRender* render)
{
    if (render == _render)
        return;
    _render = render;
    if (_render)
        _render->particleSystem = this;
}

void ParticleSystem3D::addAffector(Particle3DAffector* affector)
{
    if (!affector)
        return;
    for (Particle3DAffector* present : _affectors)
        if (present == affector)
            return;
    affector->particleSystem = this;
    _affectors.push_back(affector);
}

void ParticleSystem3D::removeAllAffector()
{
    _affectors.clear();
}

} // namespace engine
