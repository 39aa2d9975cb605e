// The preset emitters: their settings table and the built-in texture they share.
#include "scene/particles/ParticleExamples.h"

#include <new>

#include "platform/Image.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "scene/SceneHost.h"

namespace engine {

namespace {

// A 32 x 32 RGBA PNG: a white disc whose alpha falls off with the square of the distance from
// the centre.
const unsigned char kParticleExamplesDiscPng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00,
    0x00, 0x00, 0x20, 0x00, 0x00, 0x00, 0x20, 0x08, 0x06, 0x00, 0x00, 0x00, 0x73, 0x7a, 0x7a, 0xf4, 0x00,
    0x00, 0x02, 0x25, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0xd5, 0x97, 0x3b, 0x6a, 0x02, 0x61, 0x14, 0x46,
    0x35, 0xbe, 0x9d, 0x88, 0xaf, 0x89, 0x28, 0x89, 0x16, 0x82, 0x82, 0x82, 0x36, 0x11, 0x11, 0xac, 0x44,
    0x04, 0xb1, 0x91, 0x54, 0x82, 0xa4, 0xb3, 0x1b, 0xb0, 0x4c, 0x93, 0x22, 0x4d, 0x1a, 0x17, 0x60, 0xe7,
    0x12, 0xd2, 0x66, 0x01, 0xee, 0xc0, 0x75, 0x64, 0x15, 0xe6, 0x1b, 0x38, 0x03, 0x32, 0xf8, 0x40, 0x92,
    0x30, 0x93, 0xe2, 0x34, 0x77, 0xee, 0xfd, 0xee, 0xe3, 0xbf, 0xf3, 0x0a, 0xec, 0xf7, 0xfb, 0x80, 0x97,
    0x5c, 0x1b, 0x10, 0x84, 0x9b, 0x13, 0x38, 0xd7, 0x7f, 0xbd, 0x00, 0x27, 0x69, 0x48, 0x84, 0x45, 0x44,
    0x44, 0x5d, 0x44, 0xb8, 0x16, 0x3a, 0x28, 0xe6, 0xc7, 0x05, 0x38, 0x89, 0x9d, 0xa4, 0x31, 0x91, 0x10,
    0x86, 0xb8, 0x75, 0x61, 0x70, 0x2d, 0x76, 0x50, 0xcc, 0xc5, 0x42, 0x2e, 0x25, 0x0f, 0x21, 0x16, 0x27,
    0x41, 0x4a, 0x64, 0x44, 0x4e, 0xe4, 0x85, 0x09, 0x79, 0x6c, 0x19, 0x7c, 0x0c, 0x62, 0x22, 0x68, 0x04,
    0xaf, 0x2d, 0xc0, 0x49, 0x6e, 0x8f, 0x36, 0x89, 0x68, 0x56, 0xdc, 0x89, 0xa2, 0xb8, 0x17, 0x65, 0x51,
    0x81, 0x32, 0xb6, 0x22, 0x3e, 0x59, 0x62, 0x92, 0x68, 0x9c, 0x2c, 0xe2, 0x5c, 0xf2, 0x18, 0x9d, 0xa4,
    0xe9, 0xb2, 0x44, 0xb2, 0xaa, 0xa8, 0x8b, 0x86, 0x68, 0x42, 0x03, 0x5b, 0x15, 0x9f, 0x12, 0x31, 0x69,
    0x34, 0x62, 0xa7, 0x8a, 0x38, 0xd7, 0xb9, 0xc1, 0x48, 0x0b, 0xe2, 0x01, 0x71, 0x3b, 0x51, 0x5b, 0x3c,
    0x8a, 0xae, 0xe8, 0x41, 0x17, 0x5b, 0x1b, 0x9f, 0x2a, 0x31, 0x05, 0x34, 0x8c, 0x53, 0x93, 0x70, 0x17,
    0x70, 0xc3, 0xb9, 0x25, 0xa9, 0xbe, 0xc0, 0x78, 0x6b, 0xa2, 0x25, 0x3a, 0xa2, 0x2f, 0x06, 0x62, 0x24,
    0xc6, 0x30, 0xc2, 0xd6, 0xc7, 0xa7, 0x45, 0x4c, 0x19, 0x8d, 0x34, 0x9a, 0x11, 0x72, 0x1c, 0x2d, 0x20,
    0xc8, 0xe6, 0xc6, 0x39, 0x3f, 0x93, 0x2e, 0x6a, 0x74, 0xd6, 0x23, 0xc9, 0x44, 0x3c, 0x89, 0x99, 0x98,
    0xc3, 0x0c, 0xdb, 0x04, 0x9f, 0x1e, 0x31, 0x35, 0x34, 0x4c, 0x34, 0xe3, 0xe4, 0x08, 0x1e, 0x2b, 0xc0,
    0xe9, 0xde, 0x60, 0x89, 0x4a, 0x8c, 0xb2, 0x85, 0xe0, 0x50, 0x4c, 0x49, 0xb8, 0x10, 0x96, 0x58, 0x82,
    0x85, 0x6d, 0x8e, 0xcf, 0x90, 0x98, 0x16, 0x1a, 0x25, 0x34, 0x0d, 0xf7, 0x14, 0x8e, 0x2d, 0x5e, 0x8a,
    0x4d, 0xae, 0x70, 0x9e, 0x1d, 0xba, 0xb2, 0x85, 0x9f, 0x49, 0xf6, 0x22, 0xde, 0xc4, 0x3b, 0xbc, 0x61,
    0xb3, 0xf0, 0x99, 0x12, 0xd3, 0x41, 0xa3, 0x82, 0x66, 0xca, 0xbd, 0x90, 0xee, 0xf1, 0x27, 0x58, 0x9a,
    0x22, 0x95, 0xb7, 0x39, 0xd7, 0x09, 0xdd, 0xd9, 0x09, 0x5e, 0xc5, 0x4a, 0xac, 0xc5, 0x06, 0xd6, 0xd8,
    0x5e, 0xf1, 0x99, 0x13, 0xd3, 0x47, 0xa3, 0x8a, 0x66, 0x86, 0x1c, 0x61, 0x77, 0x01, 0x87, 0xe3, 0xcf,
    0x71, 0x4f, 0xd7, 0xd9, 0xec, 0x01, 0xe7, 0xbb, 0xa0, 0xcb, 0x15, 0x49, 0x3f, 0xc4, 0x27, 0x7c, 0x60,
    0x5b, 0xe1, 0xb3, 0x20, 0x66, 0x80, 0x46, 0x1d, 0xcd, 0x9c, 0xfb, 0x18, 0x0e, 0x0b, 0x88, 0xf2, 0x48,
    0xcd, 0xb3, 0xbd, 0x0d, 0x6e, 0xaf, 0x11, 0x4b, 0x66, 0x31, 0xea, 0x35, 0x09, 0xb7, 0x62, 0x07, 0x5b,
    0x6c, 0x6b, 0x7c, 0x2c, 0x62, 0x46, 0x68, 0x34, 0xd0, 0xcc, 0x93, 0x23, 0x7a, 0xae, 0x00, 0x93, 0x33,
    0x6b, 0xb2, 0x48, 0x63, 0x46, 0xba, 0xe4, 0xbc, 0x37, 0x74, 0x6d, 0x27, 0xfe, 0x82, 0x1d, 0xb6, 0x0d,
    0x3e, 0x4b, 0x62, 0xc6, 0x68, 0x34, 0xd1, 0x34, 0xff, 0x45, 0x01, 0x9e, 0x1d, 0x81, 0xa7, 0x4b, 0xe8,
    0xf9, 0x6d, 0xe8, 0xf9, 0x83, 0xc8, 0xf3, 0x47, 0xb1, 0x2f, 0x5e, 0x46, 0x9e, 0xbf, 0x8e, 0x7d, 0xf1,
    0x41, 0xe2, 0xf9, 0x27, 0x99, 0x2f, 0x3e, 0x4a, 0x7d, 0xf1, 0x59, 0xee, 0x8b, 0x1f, 0x13, 0x5f, 0xfc,
    0x9a, 0xf9, 0xe6, 0xe7, 0xf4, 0xcf, 0xf8, 0x06, 0xbf, 0x22, 0x7a, 0x35, 0xa1, 0x5d, 0x82, 0x19, 0x00,
    0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82,
};

// The key under which the built-in texture is stored and looked up. It is not the name of a file
// on disk; the lookup and the insertion below must use the same string, or each new preset would
// decode the image again.
const char* const kParticleExamplesTextureKey = "/__firePngData";

// Gives the shared disc texture, decoding the embedded PNG only when the cache does not hold it
// yet. Returns null when there is no current host, no cache, no memory for the image, or the
// decoding or upload fails; the initialisers then leave the emitter without a texture and still
// succeed.
Texture2D* particleExamplesTexture()
{
    SceneHost* host = SceneHost::current();
    TextureCache* cache = host ? host->getTextureCache() : nullptr;
    if (!cache)
        return nullptr;
    // The lookup comes first, so a second emitter made while the texture is cached costs no
    // decoding.
    Texture2D* texture = cache->getTextureForKey(kParticleExamplesTextureKey);
    if (texture)
        return texture;
    // adopt() takes over the reference that new created, so the image is released when this
    // function returns, whichever way it ends.
    auto image = RefPtr<Image>::adopt(new (std::nothrow) Image());
    if (!image)
        return nullptr;
    // When decoding fails, texture keeps the null from the lookup and that is what the caller
    // gets.
    if (image->initWithImageData(kParticleExamplesDiscPng, sizeof(kParticleExamplesDiscPng)))
        texture = cache->addImage(image, kParticleExamplesTextureKey);
    return texture;
}

// One preset's look, in the columns of its settings table. Places are fractions of the window size
// plus points: x = W * fx + dx, y = H * fy + dy.
struct ParticlePresetRange {
    // A centre and the spread around it. At emission a particle draws value + variance * r with r
    // in [-1, 1), so a speed of {60, 20} gives 40 up to just under 80.
    float value;
    float variance;
};
// Fraction and offset alternate by axis: fx, dx, then fy, dy. In a 480 x 320 window {0.5, 0, 0,
// 60} comes out as (240, 60).
struct ParticlePresetPlace {
    float fx, dx, fy, dy;
};
// The tables below fill this struct by position, so moving, inserting or removing a field shifts
// the values of each table after that point, often without a compile error as most fields are
// floats.
struct ParticlePresetSpec {
    // Seconds during which the emitter releases particles; those already released live out their
    // own lives afterwards.
    float duration;
    Vec2 gravity;
    // The accelerations act along and across the line from the emitter's origin to the particle: a
    // negative radial value pulls inwards. The angle is in degrees, with 90 pointing up the y
    // axis.
    ParticlePresetRange speed, radialAccel, tangentialAccel, angle;
    // posVar is a spread to both sides of the origin, so half the window width around a centred
    // emitter covers the full width.
    ParticlePresetPlace position, posVar;
    // Life is in seconds. startSize also serves as the end size, as no preset changes size while
    // it lives.
    ParticlePresetRange life, startSize;
    // Each channel is drawn separately and clamped to 0..1, so a grey start of 0.5 with a variance
    // of 0.5 yields particles of many different tints.
    Color4F startColor, startColorVar, endColor, endColorVar;
    // Emission rate: capacity / rateDivisor when the divisor is set, else fixedRate.
    float rateDivisor;
    // Particles per second, read only when rateDivisor is 0. Such a preset keeps its rate whatever
    // capacity it is created with.
    float fixedRate;
    // Passed to setBlendAdditive() by the shared initialiser; the sun turns additive blending on
    // itself and does not read this field.
    bool additive;
};

// Serves as a variance of zero in all four channels: the particles then share exactly the same
// colour.
const Color4F kParticlePresetNone(0.0f, 0.0f, 0.0f, 0.0f);
// As an end colour under additive blending, black adds nothing to the picture, so particles fade
// away although their alpha stays at 1.
const Color4F kParticlePresetBlack(0.0f, 0.0f, 0.0f, 1.0f);

// clang-format off
const ParticlePresetSpec kParticlePresetFire = {
    -1.0f, Vec2(0, 0), {60, 20}, {0, 0}, {0, 0}, {90, 10},
    {0.5f, 0, 0, 60}, {0, 40, 0, 20}, {3.0f, 0.25f}, {54, 10},
    Color4F(0.76f, 0.25f, 0.12f, 1), kParticlePresetNone, kParticlePresetBlack, kParticlePresetNone,
    3.0f, 0, true};
// At the mean speed of 180 against a gravity of -90, a particle launched straight up climbs for 2
// seconds and about 180 points, then falls for the rest of its life of about 3.5 seconds.
const ParticlePresetSpec kParticlePresetFireworks = {
    -1.0f, Vec2(0, -90), {180, 50}, {0, 0}, {0, 0}, {90, 20},
    {0.5f, 0, 0.5f, 0}, {0, 0, 0, 0}, {3.5f, 1}, {8, 2},
    Color4F(0.5f, 0.5f, 0.5f, 1), Color4F(0.5f, 0.5f, 0.5f, 0.1f),
    Color4F(0.1f, 0.1f, 0.1f, 0.2f), Color4F(0.1f, 0.1f, 0.1f, 0.2f),
    3.5f, 0, false};
// An angle variance of 360 sends particles in all directions. With the default 350 particles the
// rate is 350 / 1 per second, and a mean life of 1 second keeps the system near its capacity.
const ParticlePresetSpec kParticlePresetSun = {
    -1.0f, Vec2(0, 0), {20, 5}, {0, 0}, {0, 0}, {90, 360},
    {0.5f, 0, 0.5f, 0}, {0, 0, 0, 0}, {1, 0.5f}, {30, 10},
    Color4F(0.76f, 0.25f, 0.12f, 1), kParticlePresetNone, kParticlePresetBlack, kParticlePresetNone,
    1.0f, 0, true};
// The inward pull of 80 and the sideways push of 80 together bend the outgoing paths into a swirl.
// The default 200 particles give 200 / 4 = 50 per second.
const ParticlePresetSpec kParticlePresetGalaxy = {
    -1.0f, Vec2(0, 0), {60, 10}, {-80, 0}, {80, 0}, {90, 360},
    {0.5f, 0, 0.5f, 0}, {0, 0, 0, 0}, {4, 1}, {37, 10},
    Color4F(0.12f, 0.25f, 0.76f, 1), kParticlePresetNone, kParticlePresetBlack, kParticlePresetNone,
    4.0f, 0, true};
// Pulled inwards more strongly (-60) than sideways (15), so particles slow down and curl only a
// little. The start colour spans the full range of each channel.
const ParticlePresetSpec kParticlePresetFlower = {
    -1.0f, Vec2(0, 0), {80, 10}, {-60, 0}, {15, 0}, {90, 360},
    {0.5f, 0, 0.5f, 0}, {0, 0, 0, 0}, {4, 1}, {30, 10},
    Color4F(0.5f, 0.5f, 0.5f, 1), Color4F(0.5f, 0.5f, 0.5f, 0.5f), kParticlePresetBlack, kParticlePresetNone,
    4.0f, 0, true};
// The strong gravity to the upper left outweighs the slow launch speed of 10 to 20, which draws
// the particles out into a tail on that side.
const ParticlePresetSpec kParticlePresetMeteor = {
    -1.0f, Vec2(-200, 200), {15, 5}, {0, 0}, {0, 0}, {90, 360},
    {0.5f, 0, 0.5f, 0}, {0, 0, 0, 0}, {2, 1}, {60, 10},
    Color4F(0.2f, 0.4f, 0.7f, 1), Color4F(0, 0, 0.2f, 0.1f), kParticlePresetBlack, kParticlePresetNone,
    2.0f, 0, true};
// Speed, angle, life and size have no variance, so the particles follow one another along the same
// curve and differ only in colour. The default 500 give 500 / 12, about 41.7 per second.
const ParticlePresetSpec kParticlePresetSpiral = {
    -1.0f, Vec2(0, 0), {150, 0}, {-380, 0}, {45, 0}, {90, 0},
    {0.5f, 0, 0.5f, 0}, {0, 0, 0, 0}, {12, 0}, {20, 0},
    Color4F(0.5f, 0.5f, 0.5f, 1), Color4F(0.5f, 0.5f, 0.5f, 0),
    Color4F(0.5f, 0.5f, 0.5f, 1), Color4F(0.5f, 0.5f, 0.5f, 0),
    12.0f, 0, false};
// The divisor equals the duration: 700 / 0.1 is 7000 per second for 0.1 seconds, which releases
// the whole capacity in one burst. Changing only one of the two breaks that match.
const ParticlePresetSpec kParticlePresetExplosion = {
    0.1f, Vec2(0, 0), {70, 40}, {0, 0}, {0, 0}, {90, 360},
    {0.5f, 0, 0.5f, 0}, {0, 0, 0, 0}, {5, 2}, {15, 10},
    Color4F(0.7f, 0.1f, 0.2f, 1), Color4F(0.5f, 0.5f, 0.5f, 0),
    Color4F(0.5f, 0.5f, 0.5f, 0), Color4F(0.5f, 0.5f, 0.5f, 0),
    0.1f, 0, false};
// Rises from the middle of the bottom edge, starting within 20 points to either side, with angles
// of 85 to 95 degrees.
const ParticlePresetSpec kParticlePresetSmoke = {
    -1.0f, Vec2(0, 0), {25, 10}, {0, 0}, {0, 0}, {90, 5},
    {0.5f, 0, 0, 0}, {0, 20, 0, 0}, {4, 1}, {60, 10},
    Color4F(0.8f, 0.8f, 0.8f, 1), Color4F(0.02f, 0.02f, 0.02f, 0), kParticlePresetBlack, kParticlePresetNone,
    4.0f, 0, false};
// Starts 10 points above the top edge across the whole width and falls. At 10 per second and a
// mean life of 45 seconds about 450 are alive, below the default capacity of 700; the end alpha of
// 0 fades them out.
const ParticlePresetSpec kParticlePresetSnow = {
    -1.0f, Vec2(0, -1), {5, 1}, {0, 1}, {0, 1}, {-90, 5},
    {0.5f, 0, 1, 10}, {0.5f, 0, 0, 0}, {45, 15}, {10, 5},
    Color4F(1, 1, 1, 1), kParticlePresetNone, Color4F(1, 1, 1, 0), kParticlePresetNone,
    0, 10.0f, false};
// 20 per second living 4.5 seconds keep about 90 particles alive, far below the default capacity
// of 1000.
const ParticlePresetSpec kParticlePresetRain = {
    -1.0f, Vec2(10, -10), {130, 30}, {0, 1}, {0, 1}, {-90, 5},
    {0.5f, 0, 1, 0}, {0.5f, 0, 0, 0}, {4.5f, 0}, {4, 2},
    Color4F(0.7f, 0.8f, 1, 1), kParticlePresetNone, Color4F(0.7f, 0.8f, 1, 0.5f), kParticlePresetNone,
    0, 20.0f, false};
// clang-format on

void particlePresetApply(ParticleSystemQuad& system, const ParticlePresetSpec& spec)
{
    // The window size is read once, here; a later change of size does not move the emitter.
    // Without a host the size is zero and only the point offsets remain, so fire would sit at (0,
    // 60).
    SceneHost* host = SceneHost::current();
    const Size win = host ? host->getWinSize() : Size::ZERO;

    system.setDuration(spec.duration);
    system.setEmitterMode(ParticleSystem::Mode::gravityMode);
    system.setGravity(spec.gravity);
    system.setSpeed(spec.speed.value);
    system.setSpeedVar(spec.speed.variance);
    system.setRadialAccel(spec.radialAccel.value);
    system.setRadialAccelVar(spec.radialAccel.variance);
    system.setTangentialAccel(spec.tangentialAccel.value);
    system.setTangentialAccelVar(spec.tangentialAccel.variance);
    system.setAngle(spec.angle.value);
    system.setAngleVar(spec.angle.variance);
    system.setPosition(win.width * spec.position.fx + spec.position.dx,
                       win.height * spec.position.fy + spec.position.dy);
    // The same formula as for the position, but the result is a spread: snow in a window 480 wide
    // gets 240 to each side.
    system.setPosVar(
        Vec2(win.width * spec.posVar.fx + spec.posVar.dx, win.height * spec.posVar.fy + spec.posVar.dy));
    system.setLife(spec.life.value);
    system.setLifeVar(spec.life.variance);
    system.setStartSize(spec.startSize.value);
    system.setStartSizeVar(spec.startSize.variance);
    // This marker makes addParticles() store a size step of 0, so a particle keeps the size it was
    // born with.
    system.setEndSize(ParticleSystem::kStartSizeEqualToEndSize);
    system.setStartSpin(0.0f);
    system.setStartSpinVar(0.0f);
    system.setEndSpin(0.0f);
    system.setEndSpinVar(0.0f);
    system.setStartColor(spec.startColor);
    system.setStartColorVar(spec.startColorVar);
    system.setEndColor(spec.endColor);
    system.setEndColorVar(spec.endColorVar);
    // Uses the capacity, so the base initialiser must have run before. Fire with 250 particles
    // emits 250 / 3, about 83.3 per second, and with 500 twice that; as 3 is also its mean life,
    // the system stays close to full.
    system.setEmissionRate(spec.rateDivisor > 0.0f
                               ? static_cast<float>(system.getTotalParticles()) / spec.rateDivisor
                               : spec.fixedRate);
}

} // namespace

// Both creators end in the preset's own initWithTotalParticles(), create() by way of init() and
// the default capacity. The test of system before the call keeps a failed allocation from being
// dereferenced.
#define ENGINE_PARTICLE_PRESET_CREATORS(Name, defaultCapacity)                                               \
    Name* Name::create()                                                                                     \
    {                                                                                                        \
        auto* system = new (std::nothrow) Name();                                                            \
        return autoreleaseOrDelete(system, system && system->init());                                        \
    }                                                                                                        \
    Name* Name::createWithTotalParticles(int numberOfParticles)                                              \
    {                                                                                                        \
        auto* system = new (std::nothrow) Name();                                                            \
        return autoreleaseOrDelete(system, system && system->initWithTotalParticles(numberOfParticles));     \
    }                                                                                                        \
    bool Name::init()                                                                                        \
    {                                                                                                        \
        return initWithTotalParticles(defaultCapacity);                                                      \
    }

// Every preset but the sun: the settings, then the texture, then the blending.
#define ENGINE_PARTICLE_PRESET_INIT(Name, spec)                                                              \
    bool Name::initWithTotalParticles(int numberOfParticles)                                                 \
    {                                                                                                        \
        if (!ParticleSystemQuad::initWithTotalParticles(numberOfParticles))                                  \
            return false;                                                                                    \
        particlePresetApply(*this, spec);                                                                    \
        if (Texture2D* texture = particleExamplesTexture())                                                  \
            setTexture(texture);                                                                             \
        setBlendAdditive(spec.additive);                                                                     \
        return true;                                                                                         \
    }

// The number is the default capacity, and through rateDivisor it also sets the rate of most
// presets. The initialisers generated further down set the texture before the blending because
// setBlendAdditive(false) picks its factors by whether the texture has premultiplied alpha.
ENGINE_PARTICLE_PRESET_CREATORS(ParticleFire, 250)
ENGINE_PARTICLE_PRESET_CREATORS(ParticleFireworks, 1500)
ENGINE_PARTICLE_PRESET_CREATORS(ParticleSun, 350)
ENGINE_PARTICLE_PRESET_CREATORS(ParticleGalaxy, 200)
ENGINE_PARTICLE_PRESET_CREATORS(ParticleFlower, 250)
ENGINE_PARTICLE_PRESET_CREATORS(ParticleMeteor, 150)
ENGINE_PARTICLE_PRESET_CREATORS(ParticleSpiral, 500)
ENGINE_PARTICLE_PRESET_CREATORS(ParticleExplosion, 700)
ENGINE_PARTICLE_PRESET_CREATORS(ParticleSmoke, 200)
ENGINE_PARTICLE_PRESET_CREATORS(ParticleSnow, 700)
ENGINE_PARTICLE_PRESET_CREATORS(ParticleRain, 1000)

ENGINE_PARTICLE_PRESET_INIT(ParticleFire, kParticlePresetFire)
ENGINE_PARTICLE_PRESET_INIT(ParticleFireworks, kParticlePresetFireworks)
ENGINE_PARTICLE_PRESET_INIT(ParticleGalaxy, kParticlePresetGalaxy)
ENGINE_PARTICLE_PRESET_INIT(ParticleFlower, kParticlePresetFlower)
ENGINE_PARTICLE_PRESET_INIT(ParticleMeteor, kParticlePresetMeteor)
ENGINE_PARTICLE_PRESET_INIT(ParticleSpiral, kParticlePresetSpiral)
ENGINE_PARTICLE_PRESET_INIT(ParticleExplosion, kParticlePresetExplosion)
ENGINE_PARTICLE_PRESET_INIT(ParticleSmoke, kParticlePresetSmoke)
ENGINE_PARTICLE_PRESET_INIT(ParticleSnow, kParticlePresetSnow)
ENGINE_PARTICLE_PRESET_INIT(ParticleRain, kParticlePresetRain)

// The sun turns additive blending on first and takes its texture last.
bool ParticleSun::initWithTotalParticles(int numberOfParticles)
{
    // Must come first: it allocates the particles and resets the blend function and emitter mode,
    // which would undo settings made earlier.
    if (!ParticleSystemQuad::initWithTotalParticles(numberOfParticles))
        return false;
    // With the additive pair already in place, ParticleSystem::adjustBlendFunc() finds no
    // premultiplied pair when the texture arrives and leaves _opacityModifyRGB false. Setting the
    // texture first, as the other presets do, can turn that flag on, so the order changes the
    // result.
    setBlendAdditive(true);
    particlePresetApply(*this, kParticlePresetSun);
    if (Texture2D* texture = particleExamplesTexture())
        setTexture(texture);
    return true;
}

#undef ENGINE_PARTICLE_PRESET_INIT
#undef ENGINE_PARTICLE_PRESET_CREATORS

} // namespace engine
