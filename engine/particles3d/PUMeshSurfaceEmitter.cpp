// PUMeshSurfaceEmitter: the triangles of a model with their weighted pick, positions and normals on
// surfaces, edges and corners, and its translator.
#include "particles3d/PUMeshSurfaceEmitter.h"

#include <cmath>

#include "3d/Bundle3D.h"
#include "foundation/base/Log.h"
#include "particles3d/PUKindTable.h"
#include "particles3d/PUParticleSystem3D.h"
#include "platform/FileUtils.h"

namespace engine {

// ---- [mesh info] --------------------------------------------------------------------------------

bool PUMeshInfo::addTriangles(const std::vector<Vec3>& corners)
{
    // Whole triangles only: the division drops one or two corners left over at the end, so 7
    // corners give 2 triangles.
    const size_t count = corners.size() / 3;
    triangles.reserve(std::min(count, kMaxMeshSurfaceTriangles));
    for (size_t i = 0; i < count; ++i) {
        // The cap counts kept triangles, so skipped ones use none of it. Getting here with a full
        // list means at least one more triangle was waiting, hence the false; a list that ends
        // exactly at the cap returns true.
        if (triangles.size() >= kMaxMeshSurfaceTriangles)
            return false;
        MeshTriangle t;
        t.corner1 = corners[3 * i];
        t.corner2 = corners[3 * i + 1];
        t.corner3 = corners[3 * i + 2];
        Vec3 normal;
        // The cross product points along the normal and its length is twice the area. Corners
        // (0,0,0), (2,0,0) and (0,3,0) give (0,0,6), so the area is 3 and the normal (0,0,1).
        Vec3::cross(t.corner2 - t.corner1, t.corner3 - t.corner1, &normal);
        // The test that follows is a negated comparison so that NaN, for which every ordering test
        // is false, is skipped as well; infinity needs the separate isfinite test.
        const float twiceArea = normal.length();
        // A triangle without area has no surface to emit from and no normal to emit along.
        if (!(twiceArea > 1e-12f) || !std::isfinite(twiceArea))
            continue;
        normal *= 1.0f / twiceArea;
        t.area = 0.5f * twiceArea;
        // The corner list carries no normals of its own: a flat triangle's corners and edges face
        // the way its surface does.
        t.surfaceNormal = t.cornerNormal1 = t.cornerNormal2 = t.cornerNormal3 = normal;
        t.edgeNormal1 = t.edgeNormal2 = t.edgeNormal3 = normal;
        triangles.push_back(t);
    }
    return true;
}

// The pick goes by place in the list: the first two distributions favour low indices, the others
// scale one uniform number to the length of the list.
unsigned PUMeshInfo::getRandomTriangleIndex() const
{
    // For an empty list 0 is not a valid index either; getRandomPositionAndNormal catches it with
    // its range check.
    if (triangles.empty())
        return 0;
    const auto last = static_cast<double>(triangles.size() - 1);
    double index = 0;
    if (distribution == DISTRIBUTION_HOMOGENEOUS || distribution == DISTRIBUTION_HETEROGENEOUS_1) {
        // A half-normal pick by the polar method; an s of exactly 0 has no logarithm.
        double x = 0, y = 0, s = 0;
        do {
            x = puUnitRandom();
            y = puUnitRandom();
            s = x * x + y * y;
        } while (!(s > 0 && s < 1));
        // g is capped at 4 and scaled so that 4 lands on the last triangle: with last = 100, g = 1
        // gives index 25 and g = 4 gives 100.
        const double g = std::min(std::fabs(x * std::sqrt(-2.0 * std::log(s) / s)), 4.0);
        index = last * 0.25 * g;
    } else {
        index = puUnitRandom() * last;
    }
    return static_cast<unsigned>(std::min(index, last));
}

PositionAndNormal PUMeshInfo::getRandomPositionAndNormal(unsigned triangleIndex) const
{
    // An index out of range returns this default pair, whose normal equals Vec3(), the value
    // initParticlePosition tests for.
    PositionAndNormal result;
    if (triangleIndex >= triangles.size())
        return result;
    const MeshTriangle t = triangles[triangleIndex];
    switch (distribution) {
    case DISTRIBUTION_HOMOGENEOUS:
    case DISTRIBUTION_HETEROGENEOUS_1:
    case DISTRIBUTION_HETEROGENEOUS_2: {
        float a = puUnitRandom();
        float b = puUnitRandom();
        // a and b fill a square, and half of it lies outside the triangle. Folding that half back
        // keeps the third weight from going negative and the spread even: 0.8 and 0.7 become 0.2
        // and 0.3, which leaves 0.5 for corner3.
        if (a + b > 1) {
            a = 1 - a;
            b = 1 - b;
        }
        result.position = t.corner1 * a + t.corner2 * b + t.corner3 * (1 - a - b);
        result.normal = t.surfaceNormal;
        break;
    }
    case DISTRIBUTION_VERTEX: {
        // k falls into one of three equal ranges, one for each corner; the last branch would also
        // take a k of exactly 3.
        const float k = puUnitRandom() * 3;
        if (k < 1)
            result = {t.corner1, t.cornerNormal1};
        else if (k < 2)
            result = {t.corner2, t.cornerNormal2};
        else
            result = {t.corner3, t.cornerNormal3};
        break;
    }
    case DISTRIBUTION_EDGE: {
        // One draw places the point along the edge and a second chooses the edge. With along =
        // 0.25 on the first edge, the point lies a quarter of the way from corner2 to corner1.
        const float along = puUnitRandom();
        const float k = puUnitRandom() * 3;
        if (k < 1)
            result = {t.corner2 + (t.corner1 - t.corner2) * along, t.edgeNormal1};
        else if (k < 2)
            result = {t.corner3 + (t.corner2 - t.corner3) * along, t.edgeNormal2};
        else
            result = {t.corner1 + (t.corner3 - t.corner1) * along, t.edgeNormal3};
        break;
    }
    }
    return result;
}

// ---- [emitter] ----------------------------------------------------------------------------------

PUMeshSurfaceEmitter* PUMeshSurfaceEmitter::create()
{
    return createAutoreleased<PUMeshSurfaceEmitter>();
}

PUMeshSurfaceEmitter::~PUMeshSurfaceEmitter() = default;

PUMeshSurfaceEmitter* PUMeshSurfaceEmitter::clone()
{
    return puCloneOf(this);
}

void PUMeshSurfaceEmitter::setMeshName(const std::string& name, bool build)
{
    // With build false only the name is stored, and the triangles wait for the next prepare.
    meshName = name;
    if (build)
        buildMeshInfo();
}

void PUMeshSurfaceEmitter::buildMeshInfo()
{
    // The old triangles go first, so an empty or unresolved name leaves an empty list and not the
    // previous model's. The distribution is copied into the new info here, so a later
    // setDistribution takes effect at the next build.
    meshInfo.reset(new (std::nothrow) PUMeshInfo(distribution));
    if (!meshInfo || meshName.empty())
        return;
    std::string why;
    const std::string path = FileUtils::getInstance()->resolveNameFromData(meshFolder, meshName, &why);
    if (path.empty()) {
        // Told once: every preparation builds again from the same name.
        if (!_meshReported)
            log("PUMeshSurfaceEmitter: %s: %s", meshName.c_str(), why.c_str());
        _meshReported = true;
        return;
    }
    const std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    const bool whole = meshInfo->addTriangles(Bundle3D::getTrianglesList(full));
    // The triangles are already in place at this point; only the log lines are held back once a
    // problem has been reported.
    if (_meshReported)
        return;
    if (!whole)
        log("PUMeshSurfaceEmitter: %s: more than %zu triangles, the rest are not used", meshName.c_str(),
            kMaxMeshSurfaceTriangles);
    else if (meshInfo->triangles.empty())
        log("PUMeshSurfaceEmitter: %s: no triangles to emit from", meshName.c_str());
    _meshReported = !whole || meshInfo->triangles.empty();
}

// Builds even when setMeshName has done so already, which picks up a distribution or folder set
// since then.
void PUMeshSurfaceEmitter::prepare()
{
    PUEmitter::prepare();
    if (!meshName.empty())
        buildMeshInfo();
}

unsigned short PUMeshSurfaceEmitter::calculateRequestedParticles(float deltaTime)
{
    return meshInfo ? PUEmitter::calculateRequestedParticles(deltaTime) : 0;
}

// Picks a triangle and a point on it, scales the point by emitterScale, turns it by the system's
// orientation and adds the emitter's derived position. It has to run before initParticleDirection,
// which goes by the directionSet left here.
void PUMeshSurfaceEmitter::initParticlePosition(PUParticle3D* particle)
{
    // Cleared for each particle, as the flag belongs to the emitter and would otherwise keep the
    // answer for the particle before.
    directionSet = false;
    if (!meshInfo || meshInfo->triangles.empty())
        return;
    const Vec3 derived = getDerivedPosition();
    triangleIndex = meshInfo->getRandomTriangleIndex();
    const PositionAndNormal pick = meshInfo->getRandomPositionAndNormal(triangleIndex);
    PUParticleSystem3D* technique = getParticleSystem();
    const Quaternion turn = technique ? technique->getDerivedOrientation() : Quaternion();
    const Vec3 local(pick.position.x * emitterScale.x, pick.position.y * emitterScale.y,
                     pick.position.z * emitterScale.z);
    const Vec3 placed = derived + rotateByQuaternion(turn, local);
    if (!autoDirection) {
        particle->position = placed;
    } else if (pick.normal != Vec3()) {
        particle->position = placed;
        // An angle of 0 keeps the exact normal and skips deviateDirection.
        const float angle = evaluateDynamicAttribute(dynAngle.get(), elapsedSinceStart(), 0);
        particle->direction = angle != 0 ? deviateDirection(pick.normal, angle, upVector) : pick.normal;
        particle->emissionDirection = particle->direction;
        directionSet = true;
    }
    // Taken last, so that it records the position after placing.
    particle->emissionPosition = particle->position;
}

void PUMeshSurfaceEmitter::initParticleDirection(PUParticle3D* particle)
{
    // When the flag is set, the direction along the normal has been written already, and the base
    // class would replace it.
    if (!directionSet)
        PUEmitter::initParticleDirection(particle);
}

// The cast is unchecked, so the target must be a PUMeshSurfaceEmitter. The triangles are not
// copied; a copy with a mesh name builds its own in prepare.
void PUMeshSurfaceEmitter::copyAttributesTo(PUEmitter* emitter)
{
    PUEmitter::copyAttributesTo(emitter);
    auto* mesh = static_cast<PUMeshSurfaceEmitter*>(emitter);
    mesh->meshName = meshName;
    mesh->meshFolder = meshFolder;
    mesh->distribution = distribution;
    mesh->orientation = orientation;
    mesh->scale = scale;
}

// ---- [translator] -------------------------------------------------------------------------------

namespace {

// The folder of the script a node was read from, as the model it names is looked for from there.
std::string folderOf(const PUAbstractNode* node)
{
    // A node from "fx/fire/a.txt" gives "fx/fire"; a bare file name has no slash and gives an
    // empty folder, which stands for the search paths.
    const size_t slash = node->file.rfind('/');
    return slash == std::string::npos ? std::string() : node->file.substr(0, slash);
}

} // namespace

bool PUMeshSurfaceEmitterTranslator::translateChildProperty(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    auto* mesh = emitterOf<PUMeshSurfaceEmitter>(node);
    if (!mesh || !node || node->type != ANODE_PROPERTY)
        return false;
    auto* property = static_cast<PUPropertyAbstractNode*>(node);
    if (property->values.empty())
        return false;
    const std::string& name = property->name;
    std::string word;
    if (name == "mesh_name" || name == "mesh_surface_mesh_name") {
        if (!validateProperty(compiler, property, name, VALUE_STRING) ||
            !readString(property->values.front(), &word))
            return false;
        // The folder must be set first, because setMeshName with build true resolves the name from
        // it at once.
        mesh->setMeshFolder(folderOf(property));
        mesh->setMeshName(word, true);
        return true;
    }
    if (name == "mesh_surface_distribution") {
        if (!validateProperty(compiler, property, name, VALUE_STRING) ||
            !readString(property->values.front(), &word))
            return false;
        static const std::pair<const char*, MeshSurfaceDistribution> kWords[] = {
            {"edge", DISTRIBUTION_EDGE},
            {"heterogeneous_1", DISTRIBUTION_HETEROGENEOUS_1},
            {"heterogeneous_2", DISTRIBUTION_HETEROGENEOUS_2},
            {"homogeneous", DISTRIBUTION_HOMOGENEOUS},
        };
        // Words are compared exactly. One that is not in the table makes the property fail and
        // leaves the distribution as it was.
        for (const auto& entry : kWords) {
            if (word == entry.first) {
                mesh->setDistribution(entry.second);
                return true;
            }
        }
        return false;
    }
    if (name == "mesh_surface_scale")
        return vector(compiler, node, [mesh](const Vec3& v) { mesh->setScale(v); });
    return false;
}

} // namespace engine
