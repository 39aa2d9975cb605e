// The emitter that places particles on the triangles of a model: on a triangle's surface, on one
// of its edges or on a corner, and with automatic direction sends them off along the normal there.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "particles3d/PUEmitter.h"
#include "particles3d/PUShapeEmitters.h"

namespace engine {

// Triangles one mesh-surface emitter keeps from its model; the rest of a larger model is dropped.
constexpr size_t kMaxMeshSurfaceTriangles = 65536;

enum MeshSurfaceDistribution : int32_t {
    DISTRIBUTION_HOMOGENEOUS = 0,
    DISTRIBUTION_HETEROGENEOUS_1 = 1,
    DISTRIBUTION_HETEROGENEOUS_2 = 2,
    DISTRIBUTION_VERTEX = 3,
    DISTRIBUTION_EDGE = 4,
};

struct MeshTriangle {
    float area = 0.0f;
    Vec3 surfaceNormal;
    Vec3 corner1;
    Vec3 corner2;
    Vec3 corner3;
    Vec3 cornerNormal1;
    Vec3 cornerNormal2;
    Vec3 cornerNormal3;
    Vec3 edgeNormal1;
    Vec3 edgeNormal2;
    Vec3 edgeNormal3;
};

struct PositionAndNormal {
    Vec3 position;
    Vec3 normal;
};

class PUMeshInfo {
public:
    explicit PUMeshInfo(MeshSurfaceDistribution meshDistribution) : distribution(meshDistribution) {}

    // Appends the triangles of a corner list, three corners each; triangles without area are
    // skipped, and none past the cap is kept. False when the list was cut.
    bool addTriangles(const std::vector<Vec3>& corners);
    unsigned getRandomTriangleIndex() const;
    PositionAndNormal getRandomPositionAndNormal(unsigned triangleIndex) const;

    std::vector<MeshTriangle> triangles;
    MeshSurfaceDistribution distribution;
};

class PUMeshSurfaceEmitter : public PUEmitter {
public:
    static PUMeshSurfaceEmitter* create();
    ~PUMeshSurfaceEmitter() override;

    void prepare() override;
    unsigned short calculateRequestedParticles(float deltaTime) override;
    PUMeshSurfaceEmitter* clone() override;
    void copyAttributesTo(PUEmitter* emitter) override;
    void initParticlePosition(PUParticle3D* particle) override;
    void initParticleDirection(PUParticle3D* particle) override;

    // The model file is looked for from `folder` (the folder of the script that names it, empty
    // for the search paths) and has to stay under the resource roots.
    void setMeshName(const std::string& name, bool build = true);
    void setMeshFolder(const std::string& folder) { meshFolder = folder; }
    void buildMeshInfo();
    void setDistribution(MeshSurfaceDistribution value) { distribution = value; }
    void setScale(const Vec3& value) { scale = value; }

    std::string meshName;
    std::string meshFolder;
    Quaternion orientation;
    Vec3 scale{1, 1, 1};
    MeshSurfaceDistribution distribution = DISTRIBUTION_HOMOGENEOUS;
    std::unique_ptr<PUMeshInfo> meshInfo;
    uint32_t triangleIndex = 0;
    bool directionSet = false;

private:
    bool _meshReported = false;
};

class PUMeshSurfaceEmitterTranslator : public PUEmitterKindTranslator {
public:
    bool translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node) override;
};

} // namespace engine
