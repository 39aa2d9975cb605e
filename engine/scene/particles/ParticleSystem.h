// engine::ParticleSystem: the 2D point emitter. It spawns particles at a rate, moves them by one of
// two motion models (gravity mode: velocity, gravity, radial and tangential acceleration; radius
// mode: particles orbiting the emission point on a shrinking or growing radius), interpolates
// colour, size and spin over each particle's life and removes the expired ones. It can be set up
// in code or from a particle property list, which may carry its own texture as base64 text of
// zlib or gzip data.
//
// The class owns the simulation only: ParticleSystemQuad turns the particles into textured quads
// and draws them, by itself or inside a ParticleBatchNode.
//
// Particle attributes live in ParticleData, one array per attribute, and every step walks one
// attribute at a time over all particles, so that each loop reads memory in order. Expired
// particles are replaced by the last live one, so particle order is not stable.
//
// Randomness comes from a linear-congruential generator seeded from the C library's rand() once
// per emission batch: srand() fixes what a system does frame by frame.
//
// Main thread only.
#pragma once

#include <array>
#include <string>

#include "foundation/base/Types.h"
#include "foundation/base/Value.h"
#include "foundation/math/Vec2.h"
#include "renderer/RenderTypes.h"
#include "scene/Node.h"
#include "scene/TextureProtocol.h"
#include "scene/particles/PlayableProtocol.h"

namespace engine {

class ParticleBatchNode;
class Texture2D;

// The particles of one system, structure of arrays: attribute k of particle i is array_k[i].
// Every array holds getMaxCount() 32-bit elements, and room for a few more: its length is rounded
// up to whole blocks of kBlock elements, zeroed at first, so that per-attribute loops can run in
// whole blocks (which compilers turn into vector code) past the last live particle.
struct ParticleData {
    static constexpr int kBlock = 16;
    // `count` rounded up to whole blocks.
    static int blockCount(int count) { return (count + kBlock - 1) & ~(kBlock - 1); }

    float* posX = nullptr; // relative to the emission reference point
    float* posY = nullptr;
    float* startPosX = nullptr; // the reference point at emission (meaning set by the position type)
    float* startPosY = nullptr;

    float* colorR = nullptr;
    float* colorG = nullptr;
    float* colorB = nullptr;
    float* colorA = nullptr;

    float* colorStepR = nullptr; // per second
    float* colorStepG = nullptr;
    float* colorStepB = nullptr;
    float* colorStepA = nullptr;

    float* size = nullptr;
    float* sizeStep = nullptr;
    float* rotation = nullptr; // degrees
    float* rotationStep = nullptr;
    float* lifeLeft = nullptr; // seconds

    // The particle's quad in a batch node's atlas, counted from the system's atlas index.
    unsigned int* quadIndex = nullptr;

    // Gravity mode.
    float* velocityX = nullptr;
    float* velocityY = nullptr;
    float* radialAcc = nullptr;
    float* tangentialAcc = nullptr;

    // Radius mode.
    float* orbitAngle = nullptr; // radians
    float* orbitAngleStep = nullptr;
    float* orbitRadius = nullptr;
    float* orbitRadiusStep = nullptr;

    ParticleData() = default;
    ~ParticleData() { freeArrays(); }
    ParticleData(const ParticleData&) = delete;
    ParticleData& operator=(const ParticleData&) = delete;

    // Allocates every array for `count` particles (contents undefined); false, with nothing
    // allocated, when count is negative or past ParticleSystem::kMaxTotalParticles, or an
    // allocation fails.
    bool init(int count);
    // Frees every array; the store then holds no particles.
    void freeArrays();
    unsigned int getMaxCount() const { return _maxCount; }
    // Every attribute of particle `from` onto particle `to`.
    void copyParticle(int to, int from);
    // Exchanges the arrays of two stores.
    void swap(ParticleData& other);

private:
    // Every float array, in storage order (all attributes but quadIndex).
    static constexpr size_t kFloatArrays = 25;
    std::array<float**, kFloatArrays> floatArrays();

    unsigned int _maxCount = 0;
};

class ParticleSystem : public Node, public TextureProtocol, public PlayableProtocol {
public:
    enum class Mode : int {
        gravityMode = 0,
        radiusMode = 1,
    };

    enum class PositionType : int {
        free = 0,     // particles stay where they were emitted in world space
        relative = 1, // particles stay where they were emitted in the parent's space
        grouped = 2,  // particles move rigidly with the emitter
    };

    // Sentinels of duration, end size and end radius.
    static constexpr float kDurationInfinity = -1.0f;
    static constexpr float kStartSizeEqualToEndSize = -1.0f;
    static constexpr float kStartRadiusEqualToEndRadius = -1.0f;

    // The largest capacity of one system: its quads are drawn with 16-bit indices, which reach
    // 16,384 quads. Property lists asking for more are capped to it; code asking for more is
    // refused.
    static constexpr int kMaxTotalParticles = 16384;
    // The largest embedded texture (after inflation) a property list may carry, and the largest
    // base64 text it may hold for it: far beyond any particle texture.
    static constexpr ssize_t kMaxEmbeddedTextureBytes = 8 * 1024 * 1024;
    static constexpr size_t kMaxEmbeddedTextureText = 16 * 1024 * 1024;

    static ParticleSystem* create(const std::string& plistFile);
    static ParticleSystem* createWithTotalParticles(int numberOfParticles);

    // ---- [Running] ------------------------------------------------------------------------------
    // Emits `count` particles at the end of the live range (at most the free slots).
    void addParticles(int count);
    void stopSystem();
    // Active again from elapsed time 0; every live particle expires in the next update.
    void resetSystem();
    bool isFull() const;

    void update(float dt) override;
    virtual void updateParticleQuads();
    virtual void postStep();
    virtual void updateWithNoTime();

    void onEnter() override;
    void onExit() override;

    void start() override;
    void stop() override;

    virtual bool isAutoRemoveOnFinish() const;
    virtual void setAutoRemoveOnFinish(bool value);

    // ---- [Gravity mode] -------------------------------------------------------------------------
    virtual const Vec2& getGravity();
    virtual void setGravity(const Vec2& g);
    virtual float getSpeed() const;
    virtual void setSpeed(float speed);
    virtual float getSpeedVar() const;
    virtual void setSpeedVar(float speed);
    virtual float getTangentialAccel() const;
    virtual void setTangentialAccel(float t);
    virtual float getTangentialAccelVar() const;
    virtual void setTangentialAccelVar(float t);
    virtual float getRadialAccel() const;
    virtual void setRadialAccel(float t);
    virtual float getRadialAccelVar() const;
    virtual void setRadialAccelVar(float t);
    virtual bool getRotationIsDir() const;
    virtual void setRotationIsDir(bool t);

    // ---- [Radius mode] --------------------------------------------------------------------------
    virtual float getStartRadius() const;
    virtual void setStartRadius(float startRadius);
    virtual float getStartRadiusVar() const;
    virtual void setStartRadiusVar(float startRadiusVar);
    virtual float getEndRadius() const;
    virtual void setEndRadius(float endRadius);
    virtual float getEndRadiusVar() const;
    virtual void setEndRadiusVar(float endRadiusVar);
    virtual float getRotatePerSecond() const;
    virtual void setRotatePerSecond(float degrees);
    virtual float getRotatePerSecondVar() const;
    virtual void setRotatePerSecondVar(float degrees);

    // ---- [State, blending and batching] ---------------------------------------------------------
    virtual bool isActive() const;
    virtual bool isBlendAdditive() const;
    virtual void setBlendAdditive(bool value);

    virtual ParticleBatchNode* getBatchNode() const;
    virtual void setBatchNode(ParticleBatchNode* batchNode);

    int getParticleCount() const { return _particleCount; }
    int getAtlasIndex() const { return _atlasIndex; }
    void setAtlasIndex(int index) { _atlasIndex = index; }
    const std::string& getResourceFile() const { return _resourceFile; }

    virtual int getTotalParticles() const;
    // Stores the capacity; ParticleSystemQuad reallocates.
    virtual void setTotalParticles(int totalParticles);

    // ---- [Emitter-wide properties] --------------------------------------------------------------
    float getDuration() const { return _duration; }
    void setDuration(float duration) { _duration = duration; }
    const Vec2& getSourcePosition() const { return _sourcePosition; }
    void setSourcePosition(const Vec2& pos) { _sourcePosition = pos; }
    const Vec2& getPosVar() const { return _posVar; }
    void setPosVar(const Vec2& pos) { _posVar = pos; }
    float getLife() const { return _life; }
    void setLife(float life) { _life = life; }
    float getLifeVar() const { return _lifeVar; }
    void setLifeVar(float lifeVar) { _lifeVar = lifeVar; }
    float getAngle() const { return _angle; }
    void setAngle(float angle) { _angle = angle; }
    float getAngleVar() const { return _angleVar; }
    void setAngleVar(float angleVar) { _angleVar = angleVar; }
    float getStartSize() const { return _startSize; }
    void setStartSize(float startSize) { _startSize = startSize; }
    float getStartSizeVar() const { return _startSizeVar; }
    void setStartSizeVar(float sizeVar) { _startSizeVar = sizeVar; }
    float getEndSize() const { return _endSize; }
    void setEndSize(float endSize) { _endSize = endSize; }
    float getEndSizeVar() const { return _endSizeVar; }
    void setEndSizeVar(float sizeVar) { _endSizeVar = sizeVar; }
    const Color4F& getStartColor() const { return _startColor; }
    void setStartColor(const Color4F& color) { _startColor = color; }
    const Color4F& getStartColorVar() const { return _startColorVar; }
    void setStartColorVar(const Color4F& color) { _startColorVar = color; }
    const Color4F& getEndColor() const { return _endColor; }
    void setEndColor(const Color4F& color) { _endColor = color; }
    const Color4F& getEndColorVar() const { return _endColorVar; }
    void setEndColorVar(const Color4F& color) { _endColorVar = color; }
    float getStartSpin() const { return _startSpin; }
    void setStartSpin(float spin) { _startSpin = spin; }
    float getStartSpinVar() const { return _startSpinVar; }
    void setStartSpinVar(float pinVar) { _startSpinVar = pinVar; }
    float getEndSpin() const { return _endSpin; }
    void setEndSpin(float endSpin) { _endSpin = endSpin; }
    float getEndSpinVar() const { return _endSpinVar; }
    void setEndSpinVar(float endSpinVar) { _endSpinVar = endSpinVar; }
    float getEmissionRate() const { return _emissionRate; }
    void setEmissionRate(float rate) { _emissionRate = rate; }
    Mode getEmitterMode() const { return _emitterMode; }
    void setEmitterMode(Mode mode) { _emitterMode = mode; }
    PositionType getPositionType() const { return _positionType; }
    void setPositionType(PositionType type) { _positionType = type; }

    // ---- [Texture and blending] -----------------------------------------------------------------
    Texture2D* getTexture() const override;
    void setTexture(Texture2D* texture) override;
    void setBlendFunc(const BlendFunc& blendFunc) override;
    const BlendFunc& getBlendFunc() const override;

    void setOpacityModifyRGB(bool opacityModifyRGB) override { _opacityModifyRGB = opacityModifyRGB; }
    bool isOpacityModifyRGB() const override { return _opacityModifyRGB; }

    // ---- [Initialisers] -------------------------------------------------------------------------
    bool init() override;
    virtual bool initWithTotalParticles(int numberOfParticles);
    bool initWithFile(const std::string& plistFile);
    // Keys missing from the dictionary are added to it (as null values) while it is read.
    bool initWithDictionary(ValueMap& dictionary);
    // `dirname` is the folder, ending in "/", that texture names of the list are taken from.
    bool initWithDictionary(ValueMap& dictionary, const std::string& dirname);

protected:
    ParticleSystem();
    ~ParticleSystem() override;

    // Re-derives the blend function and opacityModifyRGB after the texture or blend changed.
    virtual void adjustBlendFunc();

    // The emitter's reference point for the position type: the origin in world space (free),
    // the node's position (relative) or (0, 0) (grouped).
    Vec2 emissionReferencePoint() const;

    // The texture of the list being read: its file, else its embedded data; false ends the load.
    bool loadListTexture(ValueMap& dictionary, const std::string& dirname);

    // The name under which a list refers to things: its file, or a word for a dictionary.
    std::string listName() const;

    ParticleData _particleData;

    // Gravity mode.
    Vec2 _gravity;
    float _speed = 0.0f;
    float _speedVar = 0.0f;
    float _tangentialAccel = 0.0f;
    float _tangentialAccelVar = 0.0f;
    float _radialAccel = 0.0f;
    float _radialAccelVar = 0.0f;
    bool _rotationIsDir = false;

    // Radius mode.
    float _startRadius = 0.0f;
    float _startRadiusVar = 0.0f;
    float _endRadius = 0.0f;
    float _endRadiusVar = 0.0f;
    float _rotatePerSecond = 0.0f;
    float _rotatePerSecondVar = 0.0f;

    float _duration = 0.0f;
    Vec2 _sourcePosition;
    Vec2 _posVar;
    float _life = 0.0f;
    float _lifeVar = 0.0f;
    float _angle = 0.0f;
    float _angleVar = 0.0f;
    float _startSize = 0.0f;
    float _startSizeVar = 0.0f;
    float _endSize = 0.0f;
    float _endSizeVar = 0.0f;
    Color4F _startColor;
    Color4F _startColorVar;
    Color4F _endColor;
    Color4F _endColorVar;
    float _startSpin = 0.0f;
    float _startSpinVar = 0.0f;
    float _endSpin = 0.0f;
    float _endSpinVar = 0.0f;
    float _emissionRate = 0.0f;
    int _totalParticles = 0;
    Mode _emitterMode = Mode::gravityMode;
    PositionType _positionType = PositionType::free;
    BlendFunc _blendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    bool _opacityModifyRGB = false;
    bool _isAutoRemoveOnFinish = false;
    bool _isActive = true;
    int _particleCount = 0;
    int _atlasIndex = 0;
    ParticleBatchNode* _batchNode = nullptr; // not retained: the batch node is the parent
    RefPtr<Texture2D> _texture;
    std::string _resourceFile;
    std::string _configName;
    int _yCoordFlipped = 1;
    float _emitCounter = 0.0f; // time not yet turned into particles
    float _elapsed = 0.0f;
    int _allocatedParticles = 0;

private:
    ENGINE_DISALLOW_COPY_AND_ASSIGN(ParticleSystem);
};

} // namespace engine
