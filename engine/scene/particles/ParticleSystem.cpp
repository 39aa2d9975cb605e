// The particle simulation: particle storage, emission, the update step, blending rules and the
// particle property-list reader.
//
// Sections: [PARTICLE DATA] [CREATION] [PROPERTY LISTS] [EMISSION] [RUNNING] [ACCESSORS]
// [TEXTURE AND BLENDING]
#include "scene/particles/ParticleSystem.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <utility>

#include "foundation/base/Base64.h"
#include "foundation/base/Log.h"
#include "foundation/base/ScriptSupport.h"
#include "foundation/base/ZipUtils.h"
#include "platform/FileUtils.h"
#include "platform/Image.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "scene/SceneHost.h"
#include "scene/particles/ParticleBatchNode.h"

namespace engine {

namespace {

// Angles are kept in degrees in the settings and turned into radians once, when a particle is
// emitted.
constexpr float kParticleDegreesToRadians = 0.017453292f;
// Used only to turn a flight direction back into a node-style rotation in degrees.
constexpr float kParticleRadiansToDegrees = 57.29578f;

// One step of the emitter's generator: a value in [-1, 1) in steps of 2^-14, assembled from the
// seed's low 15 bits as the top of a float mantissa with the exponent of 2.0, so that no division
// is needed.
inline float particleRandomMinus1To1(uint32_t& seed)
{
    // Unsigned arithmetic wraps at 2^32 by definition, so the overflow here is intended. The
    // caller's seed is advanced in place, which makes the sequence depend on the order of the
    // calls.
    seed = seed * 134775813u + 1u;
    // The 15 bits land in the top of the 23-bit mantissa, so the float is 2 + k / 16384 for k from
    // 0 to 32767. k = 0 ends as -1, k = 16384 as 0 and k = 32767 as about 0.99994.
    const uint32_t bits = ((seed & 0x7FFFu) << 8) | 0x40000000u;
    float value;
    // Copying the bytes is the defined way to reinterpret the bits; a pointer cast would break the
    // aliasing rules.
    std::memcpy(&value, &bits, sizeof(value));
    return value - 3.0f;
}

// Keeps drawn colours in range: 0.76 + 0.5 becomes 1, and 0.2 - 0.5 becomes 0.
inline float particleClamp01(float value)
{
    return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
}

// A blend factor stored as a real number: negative, huge and NaN values have no factor.
GLenum particleBlendFactorFromReal(float value)
{
    // Written as a negated >= so that NaN, which fails each comparison, takes this branch together
    // with the negative values.
    if (!(value >= 0.0f))
        return 0;
    // The literal rounds to 2^32 as a float. Values from there up do not fit the integer, and
    // converting them would be undefined.
    if (value >= 4294967295.0f)
        return 0xFFFFFFFFu;
    // The fraction is dropped, so 770.0 and 770.9 both give 770.
    return static_cast<GLenum>(value);
}

// values[i] += steps[i] * dt over whole blocks. The restrict-qualified parameters tell the
// compiler the arrays never overlap, which it needs to turn the loop into vector code.
void particleStepArray(float* __restrict values, const float* __restrict steps, float dt, int blocks)
{
    // blocks is a number of elements, as blockCount() returns it, not a number of blocks; it may
    // run past the live particles but stays within the allocation.
    for (int i = 0; i < blocks; ++i)
        values[i] += steps[i] * dt;
}

// Sizes grow by their steps and stop at 0.
void particleStepSizes(float* __restrict sizes, const float* __restrict steps, float dt, int blocks)
{
    for (int i = 0; i < blocks; ++i) {
        // A size of 3 with a step of -20 over 0.2 seconds would reach -1 and is stored as 0, so no
        // quad is turned inside out by a negative size.
        const float grown = sizes[i] + steps[i] * dt;
        sizes[i] = grown > 0.0f ? grown : 0.0f;
    }
}

// Gravity-mode motion runs in chunks of this many particles through a length array on the stack.
constexpr int kParticleMotionChunk = 256;
// As the chunk is a whole number of blocks, a chunk's rounded-up count never exceeds the length
// array, and each chunk starts on a block boundary of the particle arrays.
static_assert(kParticleMotionChunk % ParticleData::kBlock == 0, "chunks start on a block");

// First half of the length computation; update() takes the roots in the same array afterwards.
// Output must not overlap the inputs.
[[gnu::noinline]] void particleSquaredLengths(const float* __restrict x, const float* __restrict y,
                                              float* __restrict out, int n)
{
    const int blocks = ParticleData::blockCount(n);
    for (int i = 0; i < blocks; ++i)
        out[i] = x[i] * x[i] + y[i] * y[i];
}

// One gravity-mode step. `length` holds each offset's length, or +infinity where the offset has no
// direction, so that the division gives a zero radial vector there.
[[gnu::noinline]] void particleGravityMove(float* __restrict x, float* __restrict y, float* __restrict vx,
                                           float* __restrict vy, const float* __restrict radialAcc,
                                           const float* __restrict tangentialAcc,
                                           const float* __restrict length, float gx, float gy, float dt,
                                           float flip, int n)
{
    const int blocks = ParticleData::blockCount(n);
    for (int i = 0; i < blocks; ++i) {
        // The unit vector from the origin to the particle. An offset of (3, 4) with length 5 gives
        // (0.6, 0.8).
        const float radialX = x[i] / length[i];
        const float radialY = y[i] / length[i];
        // The tangential direction is the radial one turned by a quarter, (-radialY, radialX).
        // With (0.6, 0.8), a radial acceleration of 10 and a tangential one of 5, this adds 6 - 4
        // = 2 to x and 8 + 3 = 11 to y.
        const float ax = gx + radialX * radialAcc[i] - radialY * tangentialAcc[i];
        const float ay = gy + radialY * radialAcc[i] + radialX * tangentialAcc[i];
        // The velocity is advanced before the position, so the position step already uses the new
        // velocity. Swapping the two changes the paths.
        vx[i] += ax * dt;
        vy[i] += ay * dt;
        // flip scales the movement only; the stored velocity keeps its sign from step to step.
        x[i] += vx[i] * dt * flip;
        y[i] += vy[i] * dt * flip;
    }
}

// The decoder and the inflater hand over raw buffers that are released with free(), not delete, so
// the unique_ptr needs this deleter.
struct ParticleFreeDeleter {
    void operator()(unsigned char* bytes) const { std::free(bytes); }
};
using ParticleBuffer = std::unique_ptr<unsigned char, ParticleFreeDeleter>;

} // namespace

// ---- [PARTICLE DATA] ----------------------------------------------------------------------------

std::array<float**, ParticleData::kFloatArrays> ParticleData::floatArrays()
{
    // The one list that allocation, release and swapping go through. An attribute left out here
    // would never be allocated, and if the list were shorter than kFloatArrays the remaining
    // entries would be null and init() would dereference them. copyParticle() names the attributes
    // again and must be kept in step.
    return {&posX,          &posY,       &startPosX,      &startPosY,   &colorR,
            &colorG,        &colorB,     &colorA,         &colorStepR,  &colorStepG,
            &colorStepB,    &colorStepA, &size,           &sizeStep,    &rotation,
            &rotationStep,  &lifeLeft,   &velocityX,      &velocityY,   &radialAcc,
            &tangentialAcc, &orbitAngle, &orbitAngleStep, &orbitRadius, &orbitRadiusStep};
}

// Replaces whatever the object held. It either ends with every array allocated or with none and a
// maximum of 0. A count of 0 succeeds without arrays, so the pointers may be null after success.
bool ParticleData::init(int count)
{
    freeArrays();
    if (count < 0 || count > ParticleSystem::kMaxTotalParticles)
        return false;
    if (count == 0)
        return true;
    // Rounded up to whole blocks, so the element-wise passes may run past the last live particle
    // without leaving the memory.
    const auto elements = static_cast<size_t>(blockCount(count));
    bool allocated = true;
    // A failure does not stop the loop, it is only remembered. Each pointer is then null or valid,
    // and freeArrays() can release the lot.
    for (float** array : floatArrays()) {
        *array = static_cast<float*>(std::calloc(elements, sizeof(float)));
        allocated = allocated && *array;
    }
    // The quad index array is allocated with the same number of elements as the float arrays and
    // is meant to have the same width.
    static_assert(sizeof(unsigned int) == sizeof(float), "every particle attribute is 32 bits wide");
    quadIndex = static_cast<unsigned int*>(std::calloc(elements, sizeof(unsigned int)));
    if (!allocated || !quadIndex) {
        freeArrays();
        return false;
    }
    // Set last, so a non-zero maximum means that all arrays exist; update() and addParticles()
    // bound themselves by it.
    _maxCount = static_cast<unsigned int>(count);
    return true;
}

// Can be called repeatedly: free() ignores null, and the pointers and the maximum are cleared
// after the release.
void ParticleData::freeArrays()
{
    for (float** array : floatArrays()) {
        std::free(*array);
        *array = nullptr;
    }
    std::free(quadIndex);
    quadIndex = nullptr;
    _maxCount = 0;
}

// Exchanges the array pointers and the maximum, so it costs the same for any number of particles
// and cannot fail. The live count belongs to the system, not to this struct, and is left to the
// caller.
void ParticleData::swap(ParticleData& other)
{
    const auto mine = floatArrays();
    const auto theirs = other.floatArrays();
    for (size_t i = 0; i < mine.size(); ++i)
        std::swap(*mine[i], *theirs[i]);
    std::swap(quadIndex, other.quadIndex);
    std::swap(_maxCount, other._maxCount);
}

// Copies every attribute, the quad index included; update() puts the slot's own index back
// afterwards. An attribute missing here would leave the moved particle with the value of the dead
// one it replaces.
void ParticleData::copyParticle(int to, int from)
{
    posX[to] = posX[from];
    posY[to] = posY[from];
    startPosX[to] = startPosX[from];
    startPosY[to] = startPosY[from];
    colorR[to] = colorR[from];
    colorG[to] = colorG[from];
    colorB[to] = colorB[from];
    colorA[to] = colorA[from];
    colorStepR[to] = colorStepR[from];
    colorStepG[to] = colorStepG[from];
    colorStepB[to] = colorStepB[from];
    colorStepA[to] = colorStepA[from];
    size[to] = size[from];
    sizeStep[to] = sizeStep[from];
    rotation[to] = rotation[from];
    rotationStep[to] = rotationStep[from];
    lifeLeft[to] = lifeLeft[from];
    quadIndex[to] = quadIndex[from];
    velocityX[to] = velocityX[from];
    velocityY[to] = velocityY[from];
    radialAcc[to] = radialAcc[from];
    tangentialAcc[to] = tangentialAcc[from];
    orbitAngle[to] = orbitAngle[from];
    orbitAngleStep[to] = orbitAngleStep[from];
    orbitRadius[to] = orbitRadius[from];
    orbitRadiusStep[to] = orbitRadiusStep[from];
}

// ---- [CREATION] ---------------------------------------------------------------------------------

ParticleSystem::ParticleSystem() = default;

// The arrays are plain pointers owned by the system, so they are released explicitly.
ParticleSystem::~ParticleSystem()
{
    _particleData.freeArrays();
}

// A failed allocation skips the initialiser, since the right-hand side of && is then not
// evaluated.
ParticleSystem* ParticleSystem::create(const std::string& plistFile)
{
    auto* system = new (std::nothrow) ParticleSystem();
    return autoreleaseOrDelete(system, system && system->initWithFile(plistFile));
}

ParticleSystem* ParticleSystem::createWithTotalParticles(int numberOfParticles)
{
    auto* system = new (std::nothrow) ParticleSystem();
    return autoreleaseOrDelete(system, system && system->initWithTotalParticles(numberOfParticles));
}

// Gives a system of 150 particles when no capacity is named.
bool ParticleSystem::init()
{
    return initWithTotalParticles(150);
}

// The base of all initialisers. It also resets blending, position type, emitter mode and
// auto-removal, so callers apply their own settings after it. It may be called again: the old
// arrays and all live particles are dropped.
bool ParticleSystem::initWithTotalParticles(int numberOfParticles)
{
    // Checked before anything is changed, so a refused capacity leaves an existing system as it
    // was. 0 is accepted and gives a system that never emits.
    ENGINE_FAIL_IF(numberOfParticles < 0 || numberOfParticles > kMaxTotalParticles, false,
                   "ParticleSystem: a capacity of %d particles is refused (0 to %d)", numberOfParticles,
                   kMaxTotalParticles);
    _totalParticles = numberOfParticles;
    // The arrays come back with undefined contents: no particle survives a new allocation.
    _particleCount = 0;
    _particleData.freeArrays();
    // After a failure _totalParticles still names the requested capacity while the arrays hold
    // nothing; the emission code takes the smaller of the two and so adds nothing.
    if (!_particleData.init(numberOfParticles)) {
        log("ParticleSystem: no memory for %d particles", numberOfParticles);
        _allocatedParticles = 0;
        return false;
    }
    _allocatedParticles = numberOfParticles;
    // A batch node needs the numbering; without one it keeps every slot's value defined.
    for (int i = 0; i < numberOfParticles; ++i)
        _particleData.quadIndex[i] = static_cast<unsigned int>(i);
    _isActive = true;
    // The pair for textures with premultiplied alpha. adjustBlendFunc() replaces it when a texture
    // without it is set.
    _blendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    _positionType = PositionType::free;
    _emitterMode = Mode::gravityMode;
    _isAutoRemoveOnFinish = false;
    return true;
}

// ---- [PROPERTY LISTS] ---------------------------------------------------------------------------

std::string ParticleSystem::listName() const
{
    return _resourceFile.empty() ? std::string("a particle dictionary") : _resourceFile;
}

// Finds the list, reads it and passes on the folder as the caller wrote it, while _resourceFile
// keeps the full path for messages, for the texture lookup and for the cache key.
bool ParticleSystem::initWithFile(const std::string& plistFile)
{
    FileUtils* fileUtils = FileUtils::getInstance();
    _resourceFile = fileUtils ? fileUtils->fullPathForFilename(plistFile) : std::string();
    // A missing FileUtils leaves _resourceFile empty, and the first half of the test then stops
    // before the pointer is used.
    ENGINE_FAIL_IF(_resourceFile.empty() || !fileUtils->isFileExist(_resourceFile), false,
                   "ParticleSystem: %s: cannot be found", plistFile.c_str());
    ValueMap dictionary = fileUtils->getValueMapFromFile(_resourceFile);
    // The file reader has said why it read nothing.
    if (dictionary.empty())
        return false;
    // "fx/fire.plist" gives "fx/", with the slash kept so that names can be appended directly;
    // "fire.plist" gives an empty folder.
    const size_t slash = plistFile.rfind('/');
    const std::string dirname = slash == std::string::npos ? std::string() : plistFile.substr(0, slash + 1);
    return initWithDictionary(dictionary, dirname);
}

// For dictionaries without a folder: texture names are then taken as they stand.
bool ParticleSystem::initWithDictionary(ValueMap& dictionary)
{
    return initWithDictionary(dictionary, "");
}

// Capacity first, then the settings, then the mode-specific part, then the texture. A refusal
// after the allocation returns false with part of the settings already applied.
bool ParticleSystem::initWithDictionary(ValueMap& dictionary, const std::string& dirname)
{
    // A list without a capacity is no particle list (an unreadable file reads as an empty one).
    ENGINE_FAIL_IF(dictionary.find("maxParticles") == dictionary.end(), false,
                   "ParticleSystem: %s: refused: it has no \"maxParticles\"", listName().c_str());
    // Missing keys read as 0 and are added, as the caller's dictionary is read by index.
    auto readFloat = [&dictionary](const char* key) { return dictionary[key].asFloat(); };
    // Reading by index adds missing keys, so a key whose absence matters has to be tested with
    // find() before it is read, as is done for "maxParticles" above.
    auto readInt = [&dictionary](const char* key) { return dictionary[key].asInt(); };

    int maxParticles = readInt("maxParticles");
    ENGINE_FAIL_IF(maxParticles < 0, false, "ParticleSystem: %s: refused: \"maxParticles\" is %d",
                   listName().c_str(), maxParticles);
    // Too large a capacity is reduced, not refused, and the rate computed further down uses the
    // reduced number.
    if (maxParticles > kMaxTotalParticles) {
        log("ParticleSystem: %s: \"maxParticles\" %d is capped to %d", listName().c_str(), maxParticles,
            kMaxTotalParticles);
        maxParticles = kMaxTotalParticles;
    }
    // Must run before the settings are read, as it resets blending and emitter mode.
    if (!initWithTotalParticles(maxParticles))
        return false;

    // A non-empty "configName" marks the newer format, in which a few numbers are stored in
    // another form.
    _configName = dictionary["configName"].asString();
    const bool newerVersion = !_configName.empty();

    _angle = readFloat("angle");
    _angleVar = readFloat("angleVariance");
    _duration = readFloat("duration");

    _blendFunc.src = newerVersion ? particleBlendFactorFromReal(readFloat("blendFuncSource"))
                                  : static_cast<GLenum>(readInt("blendFuncSource"));
    _blendFunc.dst = static_cast<GLenum>(readInt("blendFuncDestination"));

    _startColor = {readFloat("startColorRed"), readFloat("startColorGreen"), readFloat("startColorBlue"),
                   readFloat("startColorAlpha")};
    _startColorVar = {readFloat("startColorVarianceRed"), readFloat("startColorVarianceGreen"),
                      readFloat("startColorVarianceBlue"), readFloat("startColorVarianceAlpha")};
    _endColor = {readFloat("finishColorRed"), readFloat("finishColorGreen"), readFloat("finishColorBlue"),
                 readFloat("finishColorAlpha")};
    _endColorVar = {readFloat("finishColorVarianceRed"), readFloat("finishColorVarianceGreen"),
                    readFloat("finishColorVarianceBlue"), readFloat("finishColorVarianceAlpha")};

    _startSize = readFloat("startParticleSize");
    _startSizeVar = readFloat("startParticleSizeVariance");
    _endSize = readFloat("finishParticleSize");
    _endSizeVar = readFloat("finishParticleSizeVariance");

    // The list places the node itself; the emission origin inside it stays where it is.
    const float x = readFloat("sourcePositionx");
    const float y = readFloat("sourcePositiony");
    setPosition(x, y);
    _posVar.x = readFloat("sourcePositionVariancex");
    _posVar.y = readFloat("sourcePositionVariancey");

    _startSpin = readFloat("rotationStart");
    _startSpinVar = readFloat("rotationStartVariance");
    _endSpin = readFloat("rotationEnd");
    _endSpinVar = readFloat("rotationEndVariance");

    // A list without the key reads as 0 and becomes a gravity emitter.
    const int emitterType = readInt("emitterType");
    if (emitterType == static_cast<int>(Mode::gravityMode)) {
        _emitterMode = Mode::gravityMode;
        _gravity.x = readFloat("gravityx");
        _gravity.y = readFloat("gravityy");
        _speed = readFloat("speed");
        _speedVar = readFloat("speedVariance");
        _radialAccel = readFloat("radialAcceleration");
        _radialAccelVar = readFloat("radialAccelVariance");
        _tangentialAccel = readFloat("tangentialAcceleration");
        _tangentialAccelVar = readFloat("tangentialAccelVariance");
        _rotationIsDir = dictionary["rotationIsDir"].asBool();
    } else if (emitterType == static_cast<int>(Mode::radiusMode)) {
        // Particles start at "maxRadius" and move to "minRadius", so the names in the list
        // describe a spiral inwards, while the fields only say start and end.
        _emitterMode = Mode::radiusMode;
        // The newer format stores these three as whole numbers.
        _startRadius = newerVersion ? static_cast<float>(readInt("maxRadius")) : readFloat("maxRadius");
        _startRadiusVar = readFloat("maxRadiusVariance");
        _endRadius = newerVersion ? static_cast<float>(readInt("minRadius")) : readFloat("minRadius");
        auto endRadiusVar = dictionary.find("minRadiusVariance");
        _endRadiusVar = endRadiusVar != dictionary.end() ? endRadiusVar->second.asFloat() : 0.0f;
        _rotatePerSecond =
            newerVersion ? static_cast<float>(readInt("rotatePerSecond")) : readFloat("rotatePerSecond");
        _rotatePerSecondVar = readFloat("rotatePerSecondVariance");
    } else {
        log("ParticleSystem: %s: refused: \"emitterType\" %d is neither 0 (gravity) nor 1 (radius)",
            listName().c_str(), emitterType);
        return false;
    }

    _life = readFloat("particleLifespan");
    _lifeVar = readFloat("particleLifespanVariance");
    // Enough to keep the system full: 250 particles living 2.5 seconds give 100 per second. A
    // lifespan of 0 with a positive capacity gives an infinite rate, which update() reads as
    // filling every free slot.
    _emissionRate = static_cast<float>(_totalParticles) / _life;

    // A batched system draws with its batch node's texture.
    if (_batchNode)
        return true;
    return loadListTexture(dictionary, dirname);
}

// Tries the texture file, then the image embedded in the list. A list with neither still succeeds,
// without a texture; false is returned only when embedded data is present, is needed and cannot be
// used.
bool ParticleSystem::loadListTexture(ValueMap& dictionary, const std::string& dirname)
{
    // Cleared before a texture is set, as adjustBlendFunc() turns it on again where the texture
    // and the blend pair call for it.
    _opacityModifyRGB = false;

    const std::string name = dictionary["textureFileName"].asString();
    const size_t slash = name.rfind('/');
    // The name the list means, relative to the search paths: the list's own folder holds it.
    std::string textureName = name;
    // The list's folder replaces the folder in the name, unless they agree: with "fx/", both
    // "star.png" and "images/star.png" become "fx/star.png", and "fx/star.png" stays as it is.
    if (slash != std::string::npos) {
        if (!dirname.empty() && name.compare(0, slash + 1, dirname) != 0)
            textureName = dirname + name.substr(slash + 1);
    } else if (!dirname.empty() && !name.empty()) {
        textureName = dirname + name;
    }

    FileUtils* fileUtils = FileUtils::getInstance();
    SceneHost* host = SceneHost::current();
    TextureCache* textureCache = host ? host->getTextureCache() : nullptr;

    std::string path;
    if (!name.empty() && fileUtils) {
        if (_resourceFile.empty()) {
            // A dictionary made by the caller names files as the caller does.
            path = textureName;
        } else {
            // A name read from a file is looked up in the file's folder and stays under a
            // resource root.
            const size_t listSlash = _resourceFile.rfind('/');
            // The folder of the list's full path with its slash, or the current directory when the
            // path has none.
            const std::string root =
                listSlash == std::string::npos ? std::string("./") : _resourceFile.substr(0, listSlash + 1);
            // With a known folder only the part after the last slash is kept, so "images/star.png"
            // is looked up as "star.png" beside the list. Without one, the name keeps its own
            // folder.
            const std::string relative =
                dirname.empty() || slash == std::string::npos ? name : name.substr(slash + 1);
            std::string why;
            path = fileUtils->resolveNameFromData(root, relative, &why);
            if (path.empty())
                log("ParticleSystem: %s: texture \"%s\" is refused: %s", listName().c_str(), name.c_str(),
                    why.c_str());
            else if (!fileUtils->isFileExist(path))
                path.clear(); // a missing file falls back to the embedded data
        }
    }

    Texture2D* texture = nullptr;
    if (!path.empty() && textureCache) {
        // A failed load is no error yet, as the embedded image may follow, so the notification is
        // turned off for this one call. The former value is put back, not simply true, to respect
        // a caller that had turned it off.
        const bool notify = fileUtils->isPopupNotify();
        fileUtils->setPopupNotify(false);
        texture = textureCache->addImage(path);
        fileUtils->setPopupNotify(notify);
    }
    if (texture) {
        setTexture(texture);
    } else {
        auto embedded = dictionary.find("textureImageData");
        const std::string text = embedded != dictionary.end() ? embedded->second.asString() : std::string();
        if (!text.empty()) {
            // The length is limited before decoding, so the decoder's work and memory are bounded
            // by a known size.
            ENGINE_FAIL_IF(
                text.size() > kMaxEmbeddedTextureText, false,
                "ParticleSystem: %s: refused: its embedded texture text is %zu bytes (at most %zu)",
                listName().c_str(), text.size(), kMaxEmbeddedTextureText);
            unsigned char* decodedBytes = nullptr;
            const int decodedLength = base64Decode(reinterpret_cast<const unsigned char*>(text.data()),
                                                   static_cast<unsigned int>(text.size()), &decodedBytes);
            // Ownership is taken before the result is checked, so the buffer is released on the
            // refusing path as well.
            ParticleBuffer decoded(decodedBytes);
            ENGINE_FAIL_IF(decodedLength <= 0 || !decoded, false,
                           "ParticleSystem: %s: refused: its embedded texture is not base64 text",
                           listName().c_str());
            unsigned char* inflatedBytes = nullptr;
            // The output limit is needed besides the one on the text, because a short compressed
            // input can expand to a very large result.
            const ssize_t inflatedLength = ZipUtils::inflateMemory(decoded.get(), decodedLength,
                                                                   &inflatedBytes, kMaxEmbeddedTextureBytes);
            ParticleBuffer inflated(inflatedBytes);
            ENGINE_FAIL_IF(
                inflatedLength <= 0 || !inflated, false,
                "ParticleSystem: %s: refused: its embedded texture does not inflate (zlib or gzip data "
                "of at most %zd bytes)",
                listName().c_str(), kMaxEmbeddedTextureBytes);
            auto image = RefPtr<Image>::adopt(new (std::nothrow) Image());
            // The image reads from the inflated buffer, which stays alive until the end of this
            // block.
            ENGINE_FAIL_IF(!image || !image->initWithImageData(inflated.get(), inflatedLength), false,
                           "ParticleSystem: %s: refused: its embedded texture is no image",
                           listName().c_str());
            // The list's path is part of the key, so two lists that embed different images under
            // the same texture name do not get each other's texture.
            texture = textureCache ? textureCache->addImage(image, _resourceFile + textureName) : nullptr;
            if (texture)
                setTexture(texture);
        }
    }

    // Looked up with find() because the default is 1, whereas reading a missing key by index would
    // give 0 and multiply the movement away.
    auto flipped = dictionary.find("yCoordFlipped");
    _yCoordFlipped = flipped != dictionary.end() ? flipped->second.asInt() : 1;
    return true;
}

// ---- [EMISSION] ---------------------------------------------------------------------------------

Vec2 ParticleSystem::emissionReferencePoint() const
{
    // The origin recorded in a particle at birth: the emitter's place in the world, its place in
    // its parent, or zero when particles belong to the node itself.
    switch (_positionType) {
    case PositionType::free:
        return convertToWorldSpace(Vec2::ZERO);
    case PositionType::relative:
        return _position;
    case PositionType::grouped:
    default:
        return Vec2::ZERO;
    }
}

// Appends up to count particles after the live ones, filling one attribute at a time over the
// range from first to end. The loops share one seed, so reordering them or adding a draw changes
// the values of everything drawn later.
void ParticleSystem::addParticles(int count)
{
    // The arrays bound the live range whatever the capacity value says.
    const int capacity = std::min(_totalParticles, static_cast<int>(_particleData.getMaxCount()));
    // With room for 100 and 95 alive, a request for 10 adds 5. A full system or a negative request
    // returns without using up a random number.
    count = std::min(count, capacity - _particleCount);
    if (count <= 0)
        return;

    // One draw from the C library per call; the rest come from the local generator.
    uint32_t seed = static_cast<uint32_t>(std::rand());
    const int first = _particleCount;
    const int end = first + count;
    _particleCount = end;
    ParticleData& d = _particleData;

    // Lives come first because the steps below divide by them. A life of 0 makes those steps
    // infinite or NaN, but update() ages and removes such a particle in the same call, before the
    // steps are applied.
    for (int i = first; i < end; ++i)
        d.lifeLeft[i] = std::max(0.0f, _life + _lifeVar * particleRandomMinus1To1(seed));

    for (int i = first; i < end; ++i)
        d.posX[i] = _sourcePosition.x + _posVar.x * particleRandomMinus1To1(seed);
    for (int i = first; i < end; ++i)
        d.posY[i] = _sourcePosition.y + _posVar.y * particleRandomMinus1To1(seed);

    const float startColor[4] = {_startColor.r, _startColor.g, _startColor.b, _startColor.a};
    const float startColorVar[4] = {_startColorVar.r, _startColorVar.g, _startColorVar.b, _startColorVar.a};
    const float endColor[4] = {_endColor.r, _endColor.g, _endColor.b, _endColor.a};
    const float endColorVar[4] = {_endColorVar.r, _endColorVar.g, _endColorVar.b, _endColorVar.a};
    float* const colors[4] = {d.colorR, d.colorG, d.colorB, d.colorA};
    float* const steps[4] = {d.colorStepR, d.colorStepG, d.colorStepB, d.colorStepA};
    for (int c = 0; c < 4; ++c) {
        float* color = colors[c];
        for (int i = first; i < end; ++i)
            color[i] = particleClamp01(startColor[c] + startColorVar[c] * particleRandomMinus1To1(seed));
    }
    // The end colours are kept in the step arrays until every channel is drawn.
    for (int c = 0; c < 4; ++c) {
        float* step = steps[c];
        for (int i = first; i < end; ++i)
            step[i] = particleClamp01(endColor[c] + endColorVar[c] * particleRandomMinus1To1(seed));
    }
    // From here the step arrays hold change per second: red going from 0.76 to 0 in 3.8 seconds
    // gets -0.2. Both loops above must be finished, as this one overwrites the end colour it
    // reads.
    for (int c = 0; c < 4; ++c) {
        const float* color = colors[c];
        float* step = steps[c];
        for (int i = first; i < end; ++i)
            step[i] = (step[i] - color[i]) / d.lifeLeft[i];
    }

    for (int i = first; i < end; ++i)
        d.size[i] = std::max(0.0f, _startSize + _startSizeVar * particleRandomMinus1To1(seed));
    // The marker is compared exactly and means that the size stays as drawn; _endSizeVar is then
    // not used.
    if (_endSize == kStartSizeEqualToEndSize) {
        for (int i = first; i < end; ++i)
            d.sizeStep[i] = 0.0f;
    } else {
        for (int i = first; i < end; ++i) {
            const float endSize = std::max(0.0f, _endSize + _endSizeVar * particleRandomMinus1To1(seed));
            // From size 54 to 10 in 4 seconds is a step of -11 per second.
            d.sizeStep[i] = (endSize - d.size[i]) / d.lifeLeft[i];
        }
    }

    for (int i = first; i < end; ++i)
        d.rotation[i] = _startSpin + _startSpinVar * particleRandomMinus1To1(seed);
    for (int i = first; i < end; ++i) {
        const float endSpin = _endSpin + _endSpinVar * particleRandomMinus1To1(seed);
        d.rotationStep[i] = (endSpin - d.rotation[i]) / d.lifeLeft[i];
    }

    // Taken once for the batch, so all particles added by this call share the same origin even if
    // the emitter is moved later.
    const Vec2 reference = emissionReferencePoint();
    for (int i = first; i < end; ++i)
        d.startPosX[i] = reference.x;
    for (int i = first; i < end; ++i)
        d.startPosY[i] = reference.y;

    // Only the arrays of the current mode are written; those of the other mode keep old contents
    // and must not be read.
    if (_emitterMode == Mode::radiusMode) {
        for (int i = first; i < end; ++i)
            d.orbitRadius[i] = _startRadius + _startRadiusVar * particleRandomMinus1To1(seed);
        for (int i = first; i < end; ++i)
            d.orbitAngle[i] =
                (_angle + _angleVar * particleRandomMinus1To1(seed)) * kParticleDegreesToRadians;
        for (int i = first; i < end; ++i)
            d.orbitAngleStep[i] = (_rotatePerSecond + _rotatePerSecondVar * particleRandomMinus1To1(seed)) *
                                  kParticleDegreesToRadians;
        // As with the size, the marker keeps the radius constant and skips the draws for the end
        // radius.
        if (_endRadius == kStartRadiusEqualToEndRadius) {
            for (int i = first; i < end; ++i)
                d.orbitRadiusStep[i] = 0.0f;
        } else {
            for (int i = first; i < end; ++i) {
                const float endRadius = _endRadius + _endRadiusVar * particleRandomMinus1To1(seed);
                d.orbitRadiusStep[i] = (endRadius - d.orbitRadius[i]) / d.lifeLeft[i];
            }
        }
    } else {
        for (int i = first; i < end; ++i)
            d.radialAcc[i] = _radialAccel + _radialAccelVar * particleRandomMinus1To1(seed);
        for (int i = first; i < end; ++i)
            d.tangentialAcc[i] = _tangentialAccel + _tangentialAccelVar * particleRandomMinus1To1(seed);
        // Angle and speed are drawn together for each particle. An angle of 90 degrees at speed 60
        // gives a velocity of (0, 60).
        for (int i = first; i < end; ++i) {
            const float a = (_angle + _angleVar * particleRandomMinus1To1(seed)) * kParticleDegreesToRadians;
            const float s = _speed + _speedVar * particleRandomMinus1To1(seed);
            d.velocityX[i] = std::cos(a) * s;
            d.velocityY[i] = std::sin(a) * s;
        }
        // Replaces the start spin drawn above with the direction of flight, so the velocities have
        // to be known first. The sign is reversed: a particle flying straight up gets -90 degrees.
        if (_rotationIsDir) {
            for (int i = first; i < end; ++i)
                d.rotation[i] = -std::atan2(d.velocityY[i], d.velocityX[i]) * kParticleRadiansToDegrees;
        }
    }
}

// ---- [RUNNING] ----------------------------------------------------------------------------------

void ParticleSystem::onEnter()
{
    // A script may take the call over; the flag it leaves is the node's own hook's.
    if (scriptTakesOverNodeEvent(kNodeOnEnter))
        return;
    // The node is entered before its updates are scheduled; onExit() undoes the two in reverse
    // order.
    Node::onEnter();
    scheduleUpdateWithPriority(1);
}

void ParticleSystem::onExit()
{
    if (scriptTakesOverNodeEvent(kNodeOnExit))
        return;
    unscheduleUpdate();
    Node::onExit();
}

// Ends emission only. Live particles keep moving and ageing in update() until their lives run out.
void ParticleSystem::stopSystem()
{
    _isActive = false;
    _elapsed = _duration;
    // Drops the time saved up towards the next particle, so a restart does not begin with
    // particles owed from before.
    _emitCounter = 0.0f;
}

// Restarts emission and marks live particles as dead instead of setting the count to 0. The next
// update() then removes them by its usual path, which also collapses their quads in a batch node.
// That removal follows emission, so their slots are free only from the update after it.
void ParticleSystem::resetSystem()
{
    _isActive = true;
    _elapsed = 0.0f;
    for (int i = 0; i < _particleCount; ++i)
        _particleData.lifeLeft[i] = 0.0f;
}

void ParticleSystem::start()
{
    resetSystem();
}

void ParticleSystem::stop()
{
    stopSystem();
}

bool ParticleSystem::isFull() const
{
    return _particleCount == _totalParticles;
}

// Runs a full step of zero length: dead particles are removed and quads rewritten without anything
// moving. Particles can still be emitted if saved-up time or an infinite rate calls for them.
void ParticleSystem::updateWithNoTime()
{
    update(0.0f);
}

// Called at the end of each completed update; a system of this base type has no quads to write.
void ParticleSystem::updateParticleQuads() {}

// Follows the quad update for a visible system outside a batch node; nothing to do here.
void ParticleSystem::postStep() {}

// The order matters: new particles are aged at once, dead ones leave before anything moves, and
// quads are written last from the final values.
void ParticleSystem::update(float dt)
{
    ParticleData& d = _particleData;

    // 1. Emission.
    if (_isActive && _emissionRate != 0.0f) {
        // Seconds per particle, the reciprocal of the emission rate: 100 per second gives 0.01. An
        // infinite rate gives 0.
        const float rate = 1.0f / _emissionRate;
        const int capacity = std::min(_totalParticles, static_cast<int>(d.getMaxCount()));
        // A full system keeps no time back, so that no burst follows when slots free up.
        if (_particleCount < capacity) {
            _emitCounter += dt;
            if (_emitCounter < 0.0f)
                _emitCounter = 0.0f;
        }
        const int room = capacity - _particleCount;
        int emit = 0;
        if (room > 0) {
            if (rate == 0.0f) {
                emit = room; // an infinite rate fills every free slot
            } else if (rate > 0.0f) {
                // With 0.035 seconds saved and 0.01 per particle, 3 are emitted and 0.005 carries
                // over. The comparison with room is made on floats, before the conversion, because
                // a huge quotient would not fit an int.
                const float wanted = _emitCounter / rate;
                emit = wanted >= static_cast<float>(room) ? room
                                                          : (wanted > 0.0f ? static_cast<int>(wanted) : 0);
            }
        }
        addParticles(emit);
        if (emit > 0)
            _emitCounter -= rate * static_cast<float>(emit);

        _elapsed = std::max(0.0f, _elapsed + dt);
        // Tested after emission, so the step that crosses the end still releases its particles:
        // with a duration of 0.1 and steps of 0.06, the second step emits and then stops the
        // emitter.
        if (_duration != kDurationInfinity && _duration < _elapsed) {
            _isActive = false;
            _elapsed = _duration;
            _emitCounter = 0.0f;
        }
    }

    // 2. Ageing. Element-wise passes run in whole blocks: the slots past the live ones are
    // allocated and hold no live particle, so what happens to them does not matter.
    {
        float* __restrict lifeLeft = d.lifeLeft;
        const int blocks = ParticleData::blockCount(_particleCount);
        for (int i = 0; i < blocks; ++i)
            lifeLeft[i] -= dt;
    }

    // 3. Removal: the last live particle fills the hole. Each slot keeps its own quad index, and
    // every slot that leaves the live range has its batch quad collapsed, as quads are written in
    // slot order and the batch draws all of its quads.
    for (int i = 0; i < _particleCount; ++i) {
        // A life of exactly 0 counts as dead, which is what resetSystem() relies on even in a step
        // of zero length.
        if (d.lifeLeft[i] > 0.0f)
            continue;
        // Dead particles at the end are dropped first, so that the one moved into the hole is
        // alive. With lives 5, 0, 3, 0 and i = 1, slot 3 is dropped, slot 2 moves to slot 1, and
        // two particles remain.
        while (_particleCount - 1 > i && d.lifeLeft[_particleCount - 1] <= 0.0f) {
            if (_batchNode)
                _batchNode->disableParticle(_atlasIndex + static_cast<int>(d.quadIndex[_particleCount - 1]));
            --_particleCount;
        }
        const int last = _particleCount - 1;
        // Read before the copy: it is the quad of the slot being vacated, and the one to collapse.
        const unsigned int leaving = d.quadIndex[last];
        if (last > i) {
            const unsigned int kept = d.quadIndex[i];
            d.copyParticle(i, last);
            d.quadIndex[i] = kept;
        }
        if (_batchNode)
            _batchNode->disableParticle(_atlasIndex + static_cast<int>(leaving));
        --_particleCount;
        // Reached only when a particle has just been removed, so a system that has not emitted yet
        // is not taken away.
        if (_particleCount == 0 && _isAutoRemoveOnFinish) {
            unscheduleUpdate();
            // The parent may hold the last reference: nothing of this node is touched after it.
            if (Node* parent = _parent)
                parent->removeChild(this, true);
            // Skips motion and quads, which would touch members of a node that may be gone.
            return;
        }
    }

    // Taken after the removal, so the passes below cover the remaining particles only.
    const int count = _particleCount;
    const int blocks = ParticleData::blockCount(count);
    const float flip = static_cast<float>(_yCoordFlipped);

    // 4./5. Motion.
    if (_emitterMode == Mode::gravityMode) {
        // Fixed size on the stack, so a step needs no allocation however many particles live. 600
        // particles are handled as 256, 256 and 88.
        float length[kParticleMotionChunk];
        for (int first = 0; first < count; first += kParticleMotionChunk) {
            const int n = std::min(kParticleMotionChunk, count - first);
            const int chunkBlocks = ParticleData::blockCount(n);
            particleSquaredLengths(d.posX + first, d.posY + first, length, n);
            // No direction at the reference point itself, nor for offsets too short to normalise.
            for (int i = 0; i < chunkBlocks; ++i) {
                // An offset of (1e-30, 0) squares to 0 in a float, so its length is 0; dividing by
                // infinity instead yields a zero direction and avoids 0 / 0, leaving gravity alone
                // to act.
                const float l = std::sqrt(length[i]);
                length[i] = l >= 2e-37f ? l : std::numeric_limits<float>::infinity();
            }
            particleGravityMove(d.posX + first, d.posY + first, d.velocityX + first, d.velocityY + first,
                                d.radialAcc + first, d.tangentialAcc + first, length, _gravity.x, _gravity.y,
                                dt, flip, n);
        }
    } else {
        // Angle and radius are advanced first, and the position is then computed afresh from them,
        // so it does not accumulate. The position drawn at emission is overwritten.
        particleStepArray(d.orbitAngle, d.orbitAngleStep, dt, blocks);
        particleStepArray(d.orbitRadius, d.orbitRadiusStep, dt, blocks);
        // The minus sign puts angle 0 on the negative x side: radius 100 gives (-100, 0).
        for (int i = 0; i < count; ++i)
            d.posX[i] = -std::cos(d.orbitAngle[i]) * d.orbitRadius[i];
        for (int i = 0; i < count; ++i)
            d.posY[i] = -std::sin(d.orbitAngle[i]) * d.orbitRadius[i] * flip;
    }

    // 6. Colour, size and spin.
    particleStepArray(d.colorR, d.colorStepR, dt, blocks);
    // No clamping is needed: the colour runs in a straight line between two clamped ends and the
    // particle is removed when its life is over.
    particleStepArray(d.colorG, d.colorStepG, dt, blocks);
    particleStepArray(d.colorB, d.colorStepB, dt, blocks);
    particleStepArray(d.colorA, d.colorStepA, dt, blocks);
    particleStepSizes(d.size, d.sizeStep, dt, blocks);
    particleStepArray(d.rotation, d.rotationStep, dt, blocks);

    // 7. Quads.
    updateParticleQuads();
    // In a batch node the particles go straight into the shared atlas, so the system has no buffer
    // of its own to follow up on.
    if (_visible && !_batchNode)
        postStep();
}

bool ParticleSystem::isAutoRemoveOnFinish() const
{
    return _isAutoRemoveOnFinish;
}

void ParticleSystem::setAutoRemoveOnFinish(bool value)
{
    _isAutoRemoveOnFinish = value;
}

// ---- [ACCESSORS] --------------------------------------------------------------------------------

const Vec2& ParticleSystem::getGravity()
{
    return _gravity;
}
// Read in each update, so a change also bends the paths of particles already in flight.
void ParticleSystem::setGravity(const Vec2& g)
{
    _gravity = g;
}
float ParticleSystem::getSpeed() const
{
    return _speed;
}
// Like the other launch settings, read only at emission: particles already in flight keep their
// velocity.
void ParticleSystem::setSpeed(float speed)
{
    _speed = speed;
}
float ParticleSystem::getSpeedVar() const
{
    return _speedVar;
}
void ParticleSystem::setSpeedVar(float speedVar)
{
    _speedVar = speedVar;
}
float ParticleSystem::getTangentialAccel() const
{
    return _tangentialAccel;
}
// Positive values push a quarter turn ahead of the outward direction; at (1, 0) that is towards
// (0, 1). Stored per particle at birth.
void ParticleSystem::setTangentialAccel(float t)
{
    _tangentialAccel = t;
}
float ParticleSystem::getTangentialAccelVar() const
{
    return _tangentialAccelVar;
}
void ParticleSystem::setTangentialAccelVar(float t)
{
    _tangentialAccelVar = t;
}
float ParticleSystem::getRadialAccel() const
{
    return _radialAccel;
}
// Positive values push away from the emitter's origin, negative ones pull towards it.
void ParticleSystem::setRadialAccel(float t)
{
    _radialAccel = t;
}
float ParticleSystem::getRadialAccelVar() const
{
    return _radialAccelVar;
}
void ParticleSystem::setRadialAccelVar(float t)
{
    _radialAccelVar = t;
}
bool ParticleSystem::getRotationIsDir() const
{
    return _rotationIsDir;
}
// Affects gravity mode only, and only particles emitted afterwards; the rotation is not adjusted
// when the flight direction changes later.
void ParticleSystem::setRotationIsDir(bool t)
{
    _rotationIsDir = t;
}
float ParticleSystem::getStartRadius() const
{
    return _startRadius;
}
void ParticleSystem::setStartRadius(float startRadius)
{
    _startRadius = startRadius;
}
float ParticleSystem::getStartRadiusVar() const
{
    return _startRadiusVar;
}
void ParticleSystem::setStartRadiusVar(float startRadiusVar)
{
    _startRadiusVar = startRadiusVar;
}
float ParticleSystem::getEndRadius() const
{
    return _endRadius;
}
// kStartRadiusEqualToEndRadius keeps each particle at its start radius.
void ParticleSystem::setEndRadius(float endRadius)
{
    _endRadius = endRadius;
}
float ParticleSystem::getEndRadiusVar() const
{
    return _endRadiusVar;
}
void ParticleSystem::setEndRadiusVar(float endRadiusVar)
{
    _endRadiusVar = endRadiusVar;
}
float ParticleSystem::getRotatePerSecond() const
{
    return _rotatePerSecond;
}
// Degrees per second, converted to radians when a particle is emitted in radius mode.
void ParticleSystem::setRotatePerSecond(float degrees)
{
    _rotatePerSecond = degrees;
}
float ParticleSystem::getRotatePerSecondVar() const
{
    return _rotatePerSecondVar;
}
void ParticleSystem::setRotatePerSecondVar(float degrees)
{
    _rotatePerSecondVar = degrees;
}

bool ParticleSystem::isActive() const
{
    return _isActive;
}

int ParticleSystem::getTotalParticles() const
{
    return _totalParticles;
}

// Changes the number only and does not touch the arrays. Emission uses the smaller of this value
// and the allocated maximum, so raising it here alone makes no room.
void ParticleSystem::setTotalParticles(int totalParticles)
{
    _totalParticles = totalParticles;
}

ParticleBatchNode* ParticleSystem::getBatchNode() const
{
    return _batchNode;
}

// On joining a batch node the slots are numbered from 0 again, so that slot i writes to quad
// _atlasIndex + i. The smaller of capacity and allocation bounds the loop. Passing null leaves the
// numbers as they are.
void ParticleSystem::setBatchNode(ParticleBatchNode* batchNode)
{
    if (_batchNode == batchNode)
        return;
    _batchNode = batchNode;
    if (batchNode) {
        const int slots = std::min(_totalParticles, static_cast<int>(_particleData.getMaxCount()));
        for (int i = 0; i < slots; ++i)
            _particleData.quadIndex[i] = static_cast<unsigned int>(i);
    }
}

// ---- [TEXTURE AND BLENDING] ---------------------------------------------------------------------

Texture2D* ParticleSystem::getTexture() const
{
    return _texture;
}

// A new texture may change the blend function, because the fitting factors depend on whether its
// colours are already multiplied by alpha.
void ParticleSystem::setTexture(Texture2D* texture)
{
    if (_texture == texture)
        return;
    _texture = texture;
    adjustBlendFunc();
}

const BlendFunc& ParticleSystem::getBlendFunc() const
{
    return _blendFunc;
}

// The stored pair may differ from the one passed: GL_ONE, GL_ONE_MINUS_SRC_ALPHA with a texture
// that lacks premultiplied alpha ends up with GL_SRC_ALPHA as its source.
void ParticleSystem::setBlendFunc(const BlendFunc& blendFunc)
{
    if (_blendFunc == blendFunc)
        return;
    _blendFunc = blendFunc;
    adjustBlendFunc();
}

// Only the premultiplied pair is adjusted; other pairs are kept as chosen. Without a texture the
// decision waits until setTexture() calls again.
void ParticleSystem::adjustBlendFunc()
{
    if (!_texture)
        return;
    const BlendFunc premultiplied{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    _opacityModifyRGB = false;
    if (_blendFunc == premultiplied) {
        // Colours already multiplied by alpha are added as they are, so opacity has to scale red,
        // green and blue too, which the flag records. Otherwise the blend stage does the
        // multiplying through GL_SRC_ALPHA.
        if (_texture->hasPremultipliedAlpha())
            _opacityModifyRGB = true;
        else
            _blendFunc = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
    }
}

bool ParticleSystem::isBlendAdditive() const
{
    return _blendFunc.src == GL_SRC_ALPHA && _blendFunc.dst == GL_ONE;
}

// Writes the pair directly, without adjustBlendFunc(), so _opacityModifyRGB keeps the value it
// had. That is why the order of this call and setTexture() matters.
void ParticleSystem::setBlendAdditive(bool additive)
{
    if (additive) {
        _blendFunc = {GL_SRC_ALPHA, GL_ONE};
    } else if (_texture && !_texture->hasPremultipliedAlpha()) {
        // Turning additive off chooses the normal pair for the current texture; without a texture
        // the premultiplied pair is stored, which setTexture() can still correct.
        _blendFunc = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
    } else {
        _blendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    }
}

} // namespace engine
