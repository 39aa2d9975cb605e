// The script-driven 3D particle system: one class for the root system built from a particle
// script and for each of its techniques, which hold the components and the particle pools.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "particles3d/PUParticle3D.h"
#include "particles3d/PURender.h"
#include "particles3d/ParticleSystem3D.h"

namespace engine {

// Holds the state of a scripted particle system: its components, its named particle pools, its
// quotas and the position difference that makeParticleLocal adds to particles. While a script is
// translated, the system and technique translators fill an instance through the plain setters, and
// the renderer translator installs the render that getPURender hands back. Emitters, observers and
// behaviour templates are held by RefPtr, whereas listeners and the parent system are raw pointers
// that these fields do not keep alive. The inline setters store values and do nothing else, so
// none of them builds or resizes a pool.
class PUAffector;
class PUBehaviour;
class PUEmitter;
class PUListener;
class PUObserver;

// Particle records one root system may make over its life, its techniques and every carried copy
// of them together. Quotas multiply through nested copies; a fill that would pass this is refused.
constexpr size_t kMaxParticleRecordsPerSystem = 200000;

class PUParticleSystem3D : public ParticleSystem3D {
public:
    using ParticlePoolMap = std::map<std::string, ParticleStore>;

    static PUParticleSystem3D* create();
    static PUParticleSystem3D* create(const std::string& filePath);
    static PUParticleSystem3D* create(const std::string& filePath, const std::string& materialPath);

    PUParticleSystem3D();
    ~PUParticleSystem3D() override;

    bool initWithFilePath(const std::string& filePath);
    bool initWithFilePathAndMaterialPath(const std::string& filePath, const std::string& materialPath);
    bool initSystem(const std::string& filePath);

    void update(float delta) override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    void startParticleSystem() override;
    void stopParticleSystem() override;
    void pauseParticleSystem() override;
    void resumeParticleSystem() override;
    int getAliveParticleCount() const override;
    virtual PUParticleSystem3D* clone();
    virtual void copyAttributesTo(PUParticleSystem3D* system);

    // ---- [components] ---------------------------------------------------------------------------
    void addEmitter(PUEmitter* emitter);
    void addObserver(PUObserver* observer);
    void addBehaviourTemplate(PUBehaviour* behaviour);
    void addListener(PUListener* listener);
    void removeListener(PUListener* listener);
    void removeAllEmitter();
    void removeAllObserver();
    void removeAllBehaviourTemplate();
    void removeAllListener();
    PUEmitter* getEmitter(const std::string& name) const;
    PUAffector* getAffector(const std::string& name) const;
    PUObserver* getObserver(const std::string& name) const;
    void clearAllParticles();
    // This and the three getters after it return the live vector, not a copy. Adding or removing a
    // component while a caller loops over the result can invalidate its iterators, so copy the
    // vector first if the loop body may change it.
    const std::vector<RefPtr<PUEmitter>>& getEmitters() const { return _emitters; }
    const std::vector<RefPtr<PUObserver>>& getObservers() const { return _observers; }
    const std::vector<RefPtr<PUBehaviour>>& getBehaviourTemplates() const { return _behaviourTemplates; }
    const std::vector<PUListener*>& getListeners() const { return _listeners; }
    // The cast is unchecked: _render must hold a PURender or nothing. An empty _render gives null,
    // so callers have to test the result.
    PURender* getPURender() const { return static_cast<PURender*>(_render.get()); }

    // ---- [frame] --------------------------------------------------------------------------------
    void forceUpdate(float delta);
    void prepare();
    void unPrepare();
    Vec3 getDerivedPosition();
    Quaternion getDerivedOrientation();
    Vec3 getDerivedScale();
    void calulateRotationOffset();
    void rotationOffset(Vec3& pos);
    void notifyRescaled(const Vec3& scale);
    void emitParticlesNow(PUEmitter* emitter, unsigned requested);
    // Shifts a particle by the system's own movement so that it travels along with a system that
    // keeps its particles local. The return value tells whether the shift was made. The difference
    // is added on every call, so a particle should pass through here once per movement: with a
    // difference of (2, 0, 0), a particle at (5, 1, 0) goes to (7, 1, 0), and a second call would
    // take it to (9, 1, 0).
    bool makeParticleLocal(PUParticle3D* particle)
    {
        // A null particle and a system without _keepLocal both answer false, and nothing is moved.
        if (!particle || !_keepLocal)
            return false;
        particle->position += _latestPositionDiff;
        return true;
    }

    // ---- [accessors] ----------------------------------------------------------------------------
    unsigned int getEmittedEmitterQuota() const { return _emittedEmitterQuota; }
    // Stores the number only. Records that already sit in a pool are neither added nor dropped by
    // a new quota.
    void setEmittedEmitterQuota(unsigned int quota) { _emittedEmitterQuota = quota; }
    unsigned int getEmittedSystemQuota() const { return _emittedSystemQuota; }
    void setEmittedSystemQuota(unsigned int quota) { _emittedSystemQuota = quota; }
    float getParticleSystemScaleVelocity() const { return _particleSystemScaleVelocity; }
    void setParticleSystemScaleVelocity(float scale) { _particleSystemScaleVelocity = scale; }
    float getTimeElapsedSinceStart() const { return _timeElapsedSinceStart; }
    float getDefaultWidth() const { return _defaultWidth; }
    void setDefaultWidth(float width) { _defaultWidth = width; }
    float getDefaultHeight() const { return _defaultHeight; }
    void setDefaultHeight(float height) { _defaultHeight = height; }
    float getDefaultDepth() const { return _defaultDepth; }
    void setDefaultDepth(float depth) { _defaultDepth = depth; }
    float getMaxVelocity() const { return _maxVelocity; }
    // Records that a limit was given as well as its value. The flag is what tells an explicit 9999
    // from the initial 9999, so code that writes _maxVelocity directly would leave
    // isMaxVelocitySet answering false.
    void setMaxVelocity(float maxVelocity)
    {
        _maxVelocity = maxVelocity;
        _maxVelocitySet = true;
    }
    bool isMaxVelocitySet() const { return _maxVelocitySet; }
    const std::string& getMaterialName() const { return _matName; }
    // Keeps the name without loading anything. PURendererTranslator looks the material up by this
    // name when it builds the technique's render, so a later change here does not reach a render
    // already made.
    void setMaterialName(const std::string& name) { _matName = name; }
    bool isMarkedForEmission() const { return _isMarkedForEmission; }
    void setMarkedForEmission(bool marked) { _isMarkedForEmission = marked; }
    PUParticleSystem3D* getParentParticleSystem() const { return _parentParticleSystem; }
    bool isPrepared() const { return _prepared; }
    bool arePoolsCreated() const { return _poolsCreated; }
    const Vec3& getLatestPositionDiff() const { return _latestPositionDiff; }
    const Quaternion& getRotationDelta() const { return _rotationDelta; }
    const ParticlePoolMap& getEmittedEmitterParticlePool() const { return _emittedEmitterParticlePool; }
    const ParticlePoolMap& getEmittedSystemParticlePool() const { return _emittedSystemParticlePool; }
    // The root whose record budget this system draws on.
    PUParticleSystem3D* getBudgetOwner();
    size_t getRecordsMade() const { return _recordsMade; }

    // Folders whose materials have been loaded in this process.
    static const std::vector<std::string>& getLoadedMaterialFolders();
    // The "materials" folder beside the folder of a particle script's full path.
    static std::string materialFolderOf(const std::string& fullPath);

private:
    void finishStop();
    void createPools();
    bool emitsItself(const std::string& techniqueName) const;
    void emitParticles(ParticleStore& store, PUEmitter* emitter, unsigned requested, float elapsedTime);
    void emitParticlesNowFor(PUEmitter* emitter, float delta);
    ParticleStore* storeFor(PUEmitter* emitter);
    void preUpdator(float delta);
    void updator(float delta);
    void postUpdator(float delta);
    void processParticle(ParticleStore& store, bool& firstActiveParticle, bool& firstParticle, float delta);
    void processMotion(PUParticle3D* particle, float delta, const Vec3& scale, bool firstActiveParticle);
    void initParticleForExpiration(PUParticle3D* particle, float delta);
    void releaseEmittedStores();

    std::vector<RefPtr<PUEmitter>> _emitters;
    std::vector<RefPtr<PUObserver>> _observers;
    // std::map never moves its entries, so a pointer to one store stays valid while stores for
    // other names are inserted. It ends when its own entry is erased or the map is cleared.
    ParticlePoolMap _emittedEmitterParticlePool;
    ParticlePoolMap _emittedSystemParticlePool;
    unsigned int _emittedEmitterQuota = 50;
    // Small quotas grow fast once systems carry systems: 10 copies that each carry 10 copies of a
    // system with 2500 particles ask for 10 x 10 x 2500 = 250000 records, which is past
    // kMaxParticleRecordsPerSystem.
    unsigned int _emittedSystemQuota = 10;
    std::vector<RefPtr<PUBehaviour>> _behaviourTemplates;
    // Raw pointers, unlike the RefPtr lists above: the vector holds no reference of its own, so a
    // listener has to be taken out before it is destroyed.
    std::vector<PUListener*> _listeners;
    bool _prepared = false;
    bool _poolsCreated = false;
    float _particleSystemScaleVelocity = 1.0f;
    float _timeElapsedSinceStart = 0.0f;
    Quaternion _rotationDelta;
    Vec3 _rotationCentre;
    float _defaultWidth = 50.0f;
    float _defaultHeight = 50.0f;
    float _defaultDepth = 50.0f;
    float _maxVelocity = 9999.0f;
    // Set by setMaxVelocity together with the value; the two belong together and have to be copied
    // together.
    bool _maxVelocitySet = false;
    std::string _matName;
    bool _isMarkedForEmission = false;
    Vec3 _latestPositionDiff;
    Vec3 _latestPosition;
    Quaternion _latestOrientation;
    // A plain back pointer. It holds no reference, so parent and child do not keep each other
    // alive through it; it is null until a parent is assigned.
    PUParticleSystem3D* _parentParticleSystem = nullptr;
    size_t _recordsMade = 0;
    bool _refusalReported = false;
};

} // namespace engine
