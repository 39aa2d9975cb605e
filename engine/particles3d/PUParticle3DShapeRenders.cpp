// The box and sphere renders: their shapes built once and drawn per particle.
#include "particles3d/PUParticle3DShapeRenders.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "foundation/math/Mat4.h"
#include "particles3d/PUParticleSystem3D.h"
#include "scene/Camera.h"

namespace engine {

namespace {

// Both renders cap the number of live particles, make sure the indices cover them, write each
// particle's vertices and call drawShapes. Indices depend only on a shape's slot, so they are
// filled ahead for the quota and kept between frames, while vertices are rewritten on each draw.
// The sphere also keeps a template of unit spheres that grows together with its indices. zRotation
// turns the texture coordinates about the camera's backward axis and leaves the shapes themselves
// unturned.
Vec3 cameraBackward()
{
    if (const Camera* camera = Camera::getVisitingCamera()) {
        const Mat4 m = camera->getNodeToWorldTransform();
        return Vec3(m.m[8], m.m[9], m.m[10]);
    }
    return Vec3(0, 0, 1);
}

Vec2 turnedUV(const Mat4& rotation, float s, float t)
{
    Vec3 turned;
    // The turn is about (0, 0), not the middle of the texture: a quarter turn about the z axis
    // takes (0.5, 0.25) to (-0.25, 0.5).
    rotation.transformPoint(Vec3(s, t, 0), &turned);
    return Vec2(turned.x, turned.y);
}

// Shapes the index arrays are filled for: the quota, or what is alive when more is.
size_t shapesFor(ParticleSystem3D* system, size_t alive)
{
    // The callers have already capped alive, so just the quota is capped here. A quota of 100 with
    // 150 alive gives 150.
    return std::max(std::min<size_t>(system->getParticleQuota(), kMaxParticleRecordsPerSystem), alive);
}

} // namespace

// ---- [box] --------------------------------------------------------------------------------------

PUParticle3DBoxRender* PUParticle3DBoxRender::create(const std::string& texFile)
{
    return createInitialised<PUParticle3DBoxRender>(
        [&](PUParticle3DBoxRender* render) { return render->initRender(texFile); });
}

PUParticle3DBoxRender* PUParticle3DBoxRender::clone()
{
    PUParticle3DBoxRender* copy = create(texFile);
    // The box adds no settings of its own, so the base attributes are enough.
    if (copy)
        PURender::copyAttributesTo(copy);
    return copy;
}

void PUParticle3DBoxRender::fillIndices(size_t count)
{
    // Twelve triangles share eight corners, each wound counter-clockwise seen from outside, as
    // back-face culling needs. The numbers follow the order of corners in render, so the two
    // tables must change together.
    static const uint32_t kTriangles[36] = {0, 2, 3, 0, 1, 2, 1, 7, 2, 1, 4, 7, 4, 6, 7, 4, 5, 6,
                                            5, 3, 6, 5, 0, 3, 3, 7, 6, 3, 2, 7, 5, 1, 0, 5, 4, 1};
    indices.resize(count * 36);
    // Each box has its own 8 vertices: box 2 uses 16 to 23.
    for (size_t i = 0; i < count; ++i)
        for (size_t k = 0; k < 36; ++k)
            indices[36 * i + k] = static_cast<uint32_t>(8 * i) + kTriangles[k];
}

void PUParticle3DBoxRender::render(Renderer* renderer, const Mat4& transform, ParticleSystem3D* system)
{
    if (!visible || !system)
        return;
    const ParticleStore::List& active = system->getParticlePool().activeList();
    const size_t n = std::min<size_t>(active.size(), kMaxParticleRecordsPerSystem);
    if (n == 0)
        return;
    if (indices.size() < 36 * n)
        fillIndices(shapesFor(system, n));
    // The array grows but is not trimmed; draw reads just the first n boxes.
    if (vertices.size() < 8 * n)
        vertices.resize(8 * n);
    const Vec3 backward = cameraBackward();
    // Each corner has one uv although three faces share it. The front face, corners 0 to 3, covers
    // u from 0 to 0.5 and v from 0.25 to 0.75.
    static const float kSeeds[8][2] = {{0, 0.75f}, {0, 0.25f}, {0.5f, 0.25f}, {0.5f, 0.75f},
                                       {0, 0},     {0, 1},     {0.5f, 1},     {0.5f, 0}};
    size_t i = 0;
    for (auto it = active.begin(); it != active.end() && i < n; ++it, ++i) {
        auto* particle = static_cast<PUParticle3D*>(*it);
        Mat4 rotation;
        Mat4::createRotation(backward, particle->zRotation, &rotation);
        const float hw = particle->width * 0.5f;
        const float hh = particle->height * 0.5f;
        const float hd = particle->depth * 0.5f;
        const Vec3 corners[8] = {Vec3(-hw, -hh, hd), Vec3(hw, -hh, hd),  Vec3(hw, hh, hd),
                                 Vec3(-hw, hh, hd),  Vec3(hw, -hh, -hd), Vec3(-hw, -hh, -hd),
                                 Vec3(-hw, hh, -hd), Vec3(hw, hh, -hd)};
        const Vec4 colour = clampedColour(particle->color);
        for (size_t k = 0; k < 8; ++k) {
            PURenderVertex& vertex = vertices[8 * i + k];
            vertex.position = particle->position + corners[k];
            vertex.uv = turnedUV(rotation, kSeeds[k][0], kSeeds[k][1]);
            vertex.color = colour;
        }
    }
    drawShapes(renderer, transform, system, n, 8, 36);
}

// ---- [sphere] -----------------------------------------------------------------------------------

PUSphereRender* PUSphereRender::create(const std::string& texFile)
{
    return createInitialised<PUSphereRender>(
        [&](PUSphereRender* render) { return render->initRender(texFile); });
}

PUSphereRender* PUSphereRender::clone()
{
    PUSphereRender* copy = create(texFile);
    if (copy) {
        PURender::copyAttributesTo(copy);
        // The copy's template is still empty, so its first draw builds it with these counts.
        copy->stacks = stacks;
        copy->slices = slices;
    }
    return copy;
}

void PUSphereRender::buildSphere(size_t count)
{
    const size_t perSphere = verticesPerSphere();
    // Numbering continues after the spheres already in the template, which relies on stacks and
    // slices being unchanged since those were built.
    uint32_t c = static_cast<uint32_t>(sphereTemplate.size());
    sphereTemplate.reserve(sphereTemplate.size() + count * perSphere);
    indices.reserve(indices.size() + count * indicesPerSphere());
    const double pi = 3.141592653589793;
    for (size_t copy = 0; copy < count; ++copy) {
        for (unsigned j = 0; j <= stacks; ++j) {
            // The last column lies on the first but has u = 1 in place of 0, so the texture closes
            // at the seam. With 16 stacks and 16 slices that makes 17 * 17 = 289 vertices.
            for (unsigned k = 0; k <= slices; ++k) {
                const float phi = static_cast<float>(j * (pi / stacks));
                const float theta = static_cast<float>(k * (2 * pi / slices));
                PURenderVertex vertex;
                vertex.position =
                    Vec3(std::sin(phi) * std::sin(theta), std::cos(phi), std::sin(phi) * std::cos(theta));
                vertex.uv = Vec2(static_cast<float>(k) / slices, 1.0f - static_cast<float>(j) / stacks);
                vertex.color = Vec4(1, 1, 1, 1);
                sphereTemplate.push_back(vertex);
                if (j < stacks) {
                    // next + 1 lies straight below c on the following ring, and next is one column
                    // before it. At the first and last columns one of the two triangles joins
                    // coinciding seam points and covers practically nothing. The bottom ring has
                    // nothing below it and writes no triangles.
                    const uint32_t next = c + slices;
                    const uint32_t triangles[6] = {next + 1, c, next, next + 1, c + 1, c};
                    indices.insert(indices.end(), triangles, triangles + 6);
                }
                ++c;
            }
        }
    }
}

void PUSphereRender::render(Renderer* renderer, const Mat4& transform, ParticleSystem3D* system)
{
    // buildSphere divides by both counts, so a zero in either draws nothing.
    if (!visible || !system || stacks == 0 || slices == 0)
        return;
    const ParticleStore::List& active = system->getParticlePool().activeList();
    const size_t n = std::min<size_t>(active.size(), kMaxParticleRecordsPerSystem);
    if (n == 0)
        return;
    const size_t perSphere = verticesPerSphere();
    if (sphereTemplate.size() < n * perSphere) {
        const size_t have = sphereTemplate.size() / perSphere;
        // Appends just the missing spheres: with 100 built and 120 alive, 20 more. shapesFor gives
        // at least n, which is above have here, so the unsigned difference cannot wrap.
        buildSphere(shapesFor(system, n) - have);
    }
    if (vertices.size() < n * perSphere)
        vertices.resize(n * perSphere);
    const Vec3 backward = cameraBackward();
    size_t i = 0;
    for (auto it = active.begin(); it != active.end() && i < n; ++it, ++i) {
        auto* particle = static_cast<PUParticle3D*>(*it);
        Mat4 place;
        Mat4::createRotation(particle->orientation, &place);
        Mat4 scale;
        // The template's radius is 1, so half the width makes the sphere as wide as the particle;
        // height and depth play no part.
        const float radius = particle->width * 0.5f;
        Mat4::createScale(radius, radius, radius, &scale);
        // The scale acts first, then the orientation, and the position is written in afterwards so
        // that it is not scaled. With width 4, no turn and position (10, 0, 0), the pole (0, 1, 0)
        // lands at (10, 2, 0).
        place.multiply(scale);
        place.m[12] = particle->position.x;
        place.m[13] = particle->position.y;
        place.m[14] = particle->position.z;
        Mat4 turn;
        Mat4::createRotation(backward, particle->zRotation, &turn);
        const Vec4 colour = clampedColour(particle->color);
        for (size_t v = 0; v < perSphere; ++v) {
            const PURenderVertex& unit = sphereTemplate[i * perSphere + v];
            PURenderVertex& out = vertices[i * perSphere + v];
            place.transformPoint(unit.position, &out.position);
            out.uv = turnedUV(turn, unit.uv.x, unit.uv.y);
            out.color = colour;
        }
    }
    // With the default counts a 16-bit run holds 65536 / 289 = 226 whole spheres.
    drawShapes(renderer, transform, system, n, perSphere, indicesPerSphere());
}

} // namespace engine
