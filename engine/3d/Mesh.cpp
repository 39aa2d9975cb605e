// engine::Mesh: its data, skin and visibility, its textures, material and blend, the per-frame draw
// through a mesh command, and the binding of its material's passes to the vertex layout.
//
// Sections: [Data, skin, visibility] [Textures, material, blend] [Drawing] [Layout]
#include "3d/Mesh.h"

#include <algorithm>

#include "3d/MeshSkin.h"
#include "3d/MeshVertexData.h"
#include "3d/Scene3DServices.h"
#include "foundation/base/Configuration.h"
#include "foundation/base/Prefetch.h"
#include "platform/Image.h"
#include "renderer/GLProgramState.h"
#include "renderer/Material.h"
#include "renderer/Pass.h"
#include "renderer/Renderer.h"
#include "renderer/Technique.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "renderer/VertexAttribBinding.h"
#include "renderer/VertexIndexBuffer.h"
#include "scene/Light.h"
#include "scene/Node.h"
#include "scene/Scene.h"
#include "scene/SceneHost.h"

namespace engine {

namespace {

// Bit 8 of a visit's flags: the command takes its depth from the visiting camera.
constexpr uint32_t FLAGS_RENDER_AS_3D = 1u << 3;
// Tested as `1u << 6` against a binding's attribute flags to learn whether the vertices carry
// normals.
constexpr int NORMAL_SLOT = 6;

// The sampler uniform of each texture usage; only the normal map has one of its own.
const char* samplerName(NTextureData::Usage usage)
{
    return usage == NTextureData::Usage::Normal ? "u_normalTex" : "";
}

// Looks the key up first, so the one-pixel image is built only while the cache does not hold it.
// Null when there is no cache or the image cannot be made; `setTexture` then leaves everything as
// it was.
Texture2D* placeholderTexture()
{
    TextureCache* cache = directorTextureCache();
    if (!cache)
        return nullptr;
    if (Texture2D* texture = cache->getTextureForKey(Mesh::DUMMY_TEXTURE_KEY))
        return texture;
    auto image = RefPtr<Image>::adopt(new (std::nothrow) Image());
    if (!image)
        return nullptr;
    const unsigned char pixel[4] = {0, 0, 0, 0};
    if (!image->initWithRawData(pixel, 4, 1, 1, 8, false))
        return nullptr;
    return cache->addImage(image, Mesh::DUMMY_TEXTURE_KEY);
}

// Visits the passes of the current technique only, and none when the material or its technique is
// null. `setMaterial` does its own walk because it has to reach the passes of every technique.
template <class F> void forEachPass(Material* material, F&& f)
{
    if (!material || !material->getTechnique())
        return;
    for (Pass* pass : material->getTechnique()->getPasses())
        f(pass);
}

// A light reaches a mesh when it is on and its flag is one of the mesh's.
bool lightCounts(const BaseLight* light, unsigned int lightMask)
{
    return light->isEnabled() && (static_cast<unsigned int>(light->getLightFlag()) & lightMask) != 0;
}

// Scales bytes to the 0 to 1 range and applies the intensity in one factor: a channel of 255 at
// intensity 0.5 gives 0.5.
Vec3 lightColour(const BaseLight* light)
{
    const Color3B& c = light->getDisplayedColor();
    const float k = light->getIntensity() / 255.0f;
    return Vec3(c.r * k, c.g * k, c.b * k);
}

// The identity in the palette's rows for every joint: the bind pose.
const Vec4* bindPosePalette()
{
    // Built on the first call and never changed, so the returned address is the same each time and
    // `draw` can compare it. Sixty joints of three rows make 180 entries.
    static const std::vector<Vec4> rows = [] {
        std::vector<Vec4> r;
        for (int joint = 0; joint < Mesh::PALETTE_JOINTS; ++joint) {
            r.emplace_back(1.0f, 0.0f, 0.0f, 0.0f);
            r.emplace_back(0.0f, 1.0f, 0.0f, 0.0f);
            r.emplace_back(0.0f, 0.0f, 1.0f, 0.0f);
        }
        return r;
    }();
    return rows.data();
}

} // namespace

// Defined here, as is the destructor, because the header only forward-declares the types its
// `RefPtr` members hold.
Mesh::Mesh() = default;

Mesh* Mesh::create(const std::string& name, MeshIndexData* indexData, MeshSkin* skin)
{
    auto* mesh = new (std::nothrow) Mesh();
    if (!mesh)
        return nullptr;
    mesh->bindMeshCommand();
    mesh->_name = name;
    mesh->setMeshIndexData(indexData);
    mesh->setSkin(skin);
    // The pool takes over the creating reference, so a caller that keeps the mesh has to retain
    // it.
    mesh->autorelease();
    return mesh;
}

Mesh::~Mesh() = default;

// ---- [Data, skin, visibility] -------------------------------------------------------------------

void Mesh::setMeshIndexData(MeshIndexData* indexData)
{
    if (indexData == _meshIndexData)
        return;
    // The box and the command's key both derive from the index data, so both are renewed after the
    // change.
    _meshIndexData = indexData;
    calculateAABB();
    bindMeshCommand();
}

void Mesh::setSkin(MeshSkin* skin)
{
    if (skin == _skin)
        return;
    // With a null skin the recalculation brings back the sub-mesh's own box.
    _skin = skin;
    calculateAABB();
}

void Mesh::setVisible(bool visible)
{
    if (visible == _visible)
        return;
    // The flag changes before the callback runs, so the callback already sees the new value in
    // `isVisible`.
    _visible = visible;
    if (_visibleChanged)
        _visibleChanged();
}

void Mesh::calculateAABB()
{
    // Without index data the box keeps its last value.
    if (!_meshIndexData)
        return;
    // Starts again from the sub-mesh's untransformed box; transforming the stored one would pile
    // up the bone matrix with each call.
    _aabb = _meshIndexData->getAABB();
    if (!_skin || _skin->getSkinBoneCount() == 0)
        return;
    // The topmost of the skin's own bones above its first one places the box.
    Bone3D* root = _skin->getBoneByIndex(0);
    // Climbs only while the parent belongs to the skin. If bone 0 has parent A in the skin and A's
    // parent is not, A places the box.
    while (Bone3D* parent = root->getParentBone()) {
        if (_skin->getBoneIndex(parent) < 0)
            break;
        root = parent;
    }
    // The right-hand matrix applies first: the inverse bind pose takes the box into the root
    // bone's space, then the bone's world matrix places it.
    _aabb.transform(root->getWorldMat() * _skin->getInvBindPose(root));
}

// ---- [Textures, material, blend] ----------------------------------------------------------------

void Mesh::setTexture(const std::string& texPath)
{
    // This name lasts only if no texture at all can be had; otherwise the call below replaces it
    // with the texture's own path, also for the placeholder.
    _texFile = texPath;
    TextureCache* cache = directorTextureCache();
    setTexture(cache ? cache->addImage(texPath) : nullptr, NTextureData::Usage::Diffuse, true);
}

void Mesh::setTexture(Texture2D* texture)
{
    setTexture(texture, NTextureData::Usage::Diffuse, true);
}

void Mesh::setTexture(Texture2D* texture, NTextureData::Usage usage, bool cacheFileName)
{
    if (!texture)
        texture = placeholderTexture();
    if (!texture)
        return;
    // Recorded for every usage, even those without an effect below, so that `getTexture` can
    // answer and `setMaterial` can pass the textures on to a new material.
    _textures[usage] = texture;

    if (usage == NTextureData::Usage::Diffuse) {
        forEachPass(_material, [&](Pass* pass) { pass->setTexture(texture); });
        // The first pass's texture name is part of the command's key, so the key has to follow a
        // diffuse change. The normal map is not in the key.
        bindMeshCommand();
        if (cacheFileName)
            _texFile = texture->getPath();
    } else if (usage == NTextureData::Usage::Normal) {
        forEachPass(_material, [&](Pass* pass) {
            if (GLProgramState* state = pass->getGLProgramState())
                state->setUniformTexture(samplerName(usage), texture);
        });
    }
}

Texture2D* Mesh::getTexture() const
{
    return getTexture(NTextureData::Usage::Diffuse);
}

Texture2D* Mesh::getTexture(NTextureData::Usage usage) const
{
    const auto found = _textures.find(usage);
    return found == _textures.end() ? nullptr : found->second.get();
}

void Mesh::setMaterial(Material* material)
{
    if (material != _material) {
        _material = material;
        // A material a mesh takes on tests depth and culls back faces from the start; later
        // rebinding leaves both as whoever set them last chose.
        if (_material) {
            _material->getStateBlock()->setCullFace(true);
            _material->getStateBlock()->setDepthTest(true);
        }
    }
    // Runs for an unchanged material too, so setting the same one again binds its passes to the
    // current vertex layout. All techniques are covered, not just the current one, so that
    // switching technique finds its passes bound.
    if (_material) {
        for (Technique* technique : _material->getTechniques())
            for (Pass* pass : technique->getPasses())
                pass->setVertexAttribBinding(
                    VertexAttribBinding::create(_meshIndexData.get(), pass->getGLProgramState()));
    }
    // Copied first: setTexture replaces entries of the map it would be walking.
    const std::map<NTextureData::Usage, RefPtr<Texture2D>> textures = _textures;
    // Has to come after `_material` is replaced, since `setTexture` writes into the passes of the
    // material the mesh holds at that moment.
    for (const auto& [usage, texture] : textures)
        setTexture(texture, usage, true);
    // Carries the mesh's own blend over to the new material's state block.
    setBlendFunc(_blend);
    bindMeshCommand();
}

void Mesh::setGLProgramState(GLProgramState* glProgramState)
{
    Material* material = Material::createWithGLStateProgram(glProgramState);
    if (!material)
        return;
    // Done before `setMaterial`, which replaces `_material` and with it the mesh's way to the old
    // state block.
    if (_material)
        material->setStateBlock(_material->getStateBlock());
    setMaterial(material);
}

GLProgramState* Mesh::getGLProgramState() const
{
    if (!_material || !_material->getTechnique())
        return nullptr;
    Pass* pass = _material->getTechnique()->getPassByIndex(0);
    return pass ? pass->getGLProgramState() : nullptr;
}

void Mesh::setBlendFunc(const BlendFunc& blendFunc)
{
    if (_blend != blendFunc)
        _blend = blendFunc;
    if (_material) {
        // Written even when the blend is unchanged, because the material may be one the mesh has
        // just taken on.
        _material->getStateBlock()->setBlendFunc(_blend);
        bindMeshCommand();
    }
}

void Mesh::bindMeshCommand()
{
    // With a part missing the command keeps its earlier key. The setters of index data, material,
    // texture and blend each call this again, so whichever supplies the last part completes the
    // key.
    if (!_material || !_meshIndexData || !_material->getTechnique())
        return;
    // Only the first pass of the current technique feeds the key; a texture or state of a later
    // pass does not alter it.
    Pass* pass = _material->getTechnique()->getPassByIndex(0);
    if (!pass)
        return;
    Texture2D* texture = pass->getTexture();
    // The blend is part of the key: meshes that blend differently must not share a setup.
    _meshCommand.genMaterialID(texture ? texture->getName() : 0, pass->getGLProgramState(), getVertexBuffer(),
                               getIndexBuffer(), _blend);
}

// ---- [Drawing] ----------------------------------------------------------------------------------

void Mesh::draw(Renderer* renderer, float globalZ, const Mat4& transform, uint32_t flags,
                unsigned int lightMask, const Vec4& color, bool /*forceDepthWrite*/)
{
    if (!_visible || !_material || !_meshIndexData || !renderer)
        return;
    // Either the mesh's flag or the draw colour's alpha is enough: alpha 0.99 makes an otherwise
    // opaque mesh transparent for this draw.
    const bool transparent = _isTransparent || color.w < 1.0f;
    // A transparent mesh ignores the caller's `globalZ`; the flag added below makes the command
    // take its depth from the camera instead.
    const float z = transparent ? 0.0f : globalZ;
    if (transparent)
        flags |= FLAGS_RENDER_AS_3D;

    _meshCommand.init(z, _material, getVertexBuffer(), getIndexBuffer(), getPrimitiveType(), getIndexFormat(),
                      getIndexCount(), transform, flags);
    RenderState::StateBlock* block = _material->getStateBlock();
    block->setDepthWrite(true);
    _meshCommand.setSkipBatching(transparent);
    _meshCommand.setTransparent(transparent);
    _meshCommand.set3D(!_force2DQueue);
    // Blending is also on for an opaque mesh that is forced into the 2D queue.
    block->setBlend(_force2DQueue || transparent);

    Scene* scene = directorRunningScene();
    const bool lit = scene && !scene->getLights().empty();
    // Both slots are needed; with only one of them the mesh gets no bind-pose palette.
    const bool skinned = hasVertexAttrib(7) && hasVertexAttrib(8);
    size_t index = 0;
    forEachPass(_material, [&](Pass* pass) {
        GLProgramState* state = pass->getGLProgramState();
        if (!state)
            return;
        // Entries are numbered by passes that have a state, so skipped passes use none. The resize
        // comes before the reference is taken because it may move the entries.
        if (_givenUniforms.size() <= index)
            _givenUniforms.resize(index + 1);
        GivenUniforms& given = _givenUniforms[index++];
        // While the state's stamp is the one it had after this mesh last set its values, it
        // holds them still: only what changed since is set again.
        const bool kept = given.state == state && given.stamp == state->getUniformValuesStamp();

        // What is given now goes straight into `given`, each part once its old value was
        // compared; a part not given this time stays as it was while the state kept its values,
        // and is cleared otherwise.
        Vec4 shown = color;
        bool lightArrays = false;
        Vec3 ambient;
        // When the scene has no lights, `shown` stays the plain colour and no light arrays are
        // given.
        if (lit)
            lightArrays = fillLightUniformValues(pass, scene, color, lightMask, shown, ambient);
        // Compares the colour after the ambient tint, so a changed ambient light is noticed even
        // when the caller's `color` is the same.
        if (!kept || given.color != shown)
            state->setUniformVec4("u_color", shown);
        given.color = shown;
        const Vec4* palette = nullptr;
        ssize_t paletteRows = 0;
        if (_skin) {
            paletteRows = _skin->getMatrixPaletteSize();
            palette = _skin->getMatrixPalette();
        } else if (skinned) {
            // Vertices with skinning attributes but no skin still get a palette, so that they are
            // drawn in the bind pose: 60 joints times 3 rows, 180 in all.
            paletteRows = PALETTE_JOINTS * 3;
            palette = bindPosePalette();
        }
        if (palette) {
            // Only the address and the row count are compared, not the matrices; the skin is asked
            // for its palette on every draw all the same.
            if (!kept || given.palette != palette || given.paletteRows != paletteRows)
                state->setUniformVec4v("u_matrixPalette", paletteRows, palette);
            given.palette = palette;
            given.paletteRows = paletteRows;
        } else if (!kept) {
            given.palette = nullptr;
            given.paletteRows = 0;
        }
        if (lightArrays) {
            const LightArrays arrays = lightArraysInUse();
            // Compares where the arrays are and how long, not their contents: a refill in place
            // needs no new call, while moved or resized arrays do.
            if (!kept || !given.lightArrays || given.arrays != arrays)
                setLightArrayUniforms(state);
            // The ambient sum is compared by value, apart from the arrays, so a changed ambient
            // light alone sets just this uniform.
            if (!kept || !given.lightArrays || given.ambient != ambient)
                state->setUniformVec3("u_AmbientLightSourceColor", ambient);
            given.lightArrays = true;
            given.arrays = arrays;
            given.ambient = ambient;
        } else if (!kept) {
            given.lightArrays = false;
            given.arrays = LightArrays();
            given.ambient = Vec3();
        }
        given.state = state;
        // Read after the last set above, so the stamp covers this mesh's own changes. Taken
        // earlier, it would not match on the next draw and everything would be set again.
        given.stamp = state->getUniformValuesStamp();
    });
    renderer->addCommand(&_meshCommand);
}

void Mesh::noteDrawLines(LineRecord& record) const
{
    // The command is a member and so lies within these bytes; the two vectors keep their elements
    // elsewhere and are noted separately.
    record.note(this, sizeof(Mesh));
    record.note(_givenUniforms.data(), _givenUniforms.size() * sizeof(GivenUniforms));
    record.note(_lightInputs.data(), _lightInputs.size() * sizeof(LightInput));
    if (_material)
        _material->noteVisitLines(record);
}

void Mesh::resetLightUniformValues()
{
    Configuration* conf = Configuration::getInstance();
    // The clamp comes before the cast, as a negative limit would turn into an enormous `size_t`.
    _maxDirLights = static_cast<size_t>(std::max(0, conf->getMaxSupportDirLightInShader()));
    _maxPointLights = static_cast<size_t>(std::max(0, conf->getMaxSupportPointLightInShader()));
    _maxSpotLights = static_cast<size_t>(std::max(0, conf->getMaxSupportSpotLightInShader()));
    // Two vectors per directional and point light and three per spot; one number per point light
    // and three per spot. Limits of 1, 1 and 1 give 7 vectors and 4 numbers. The accessors in the
    // header rely on this layout.
    _lightUniformVectors.assign(_maxDirLights * 2 + _maxPointLights * 2 + _maxSpotLights * 3, Vec3());
    _lightUniformNumbers.assign(_maxPointLights + _maxSpotLights * 3, 0.0f);
    // Unused spot slots thus hold an inner cosine of 1 and an outer one of 0, never two equal
    // values.
    std::fill_n(spotLightInnerAngleCosines(), _maxSpotLights, 1.0f);
    // Marks the arrays as not filled until `noteLightInputs` names a scene again.
    _lightInputsScene = nullptr;
}

Mesh::LightArrays Mesh::lightArraysInUse() const
{
    return {_lightUniformVectors.data(), _lightUniformNumbers.data(), _maxDirLights, _maxPointLights,
            _maxSpotLights};
}

bool Mesh::fillLightUniformValues(Pass* pass, Scene* scene, const Vec4& color, unsigned int lightMask,
                                  Vec4& shown, Vec3& ambient)
{
    auto counts = [&](const BaseLight* light) { return lightCounts(light, lightMask); };
    VertexAttribBinding* binding = pass->getVertexAttributeBinding();
    // The answer depends on the pass's binding, so it is asked for each pass.
    const bool hasNormal = binding && (binding->getVertexAttribsFlags() & (1u << NORMAL_SLOT));

    if (!hasNormal) {
        // Without normals only ambient light reaches the part, as a tint of its colour.
        Vec3 sum;
        bool any = false;
        for (const BaseLight* light : scene->getLights()) {
            if (!counts(light) || light->getLightType() != LightType::AMBIENT)
                continue;
            const Color3B& c = light->getDisplayedColor();
            // Summed in the 0 to 255 range and divided once below. One ambient light of (255, 0,
            // 0) at intensity 0.5 gives (0.5, 0, 0), so white is shown as half red; alpha is
            // untouched.
            sum += Vec3(c.r, c.g, c.b) * light->getIntensity();
            any = true;
        }
        // Without a counting ambient light the caller's colour stays as it is, rather than being
        // multiplied by a zero sum.
        if (any) {
            sum = sum / 255.0f;
            shown = Vec4(color.x * sum.x, color.y * sum.y, color.z * sum.z, color.w);
        }
        return false;
    }

    // Also spares later passes of the same draw the work: the first pass with normals fills the
    // arrays and the next ones find them valid.
    if (lightArraysStillHold(scene, lightMask)) {
        ambient = _lightInputsAmbient;
        return true;
    }
    resetLightUniformValues();
    size_t dir = 0, point = 0, spot = 0;
    ambient = Vec3();
    for (const BaseLight* light : scene->getLights()) {
        if (!counts(light))
            continue;
        const Vec3 colour = lightColour(light);
        switch (light->getLightType()) {
        case LightType::DIRECTIONAL:
            // Slots go out in the scene's order, and lights beyond the limit are left out. With a
            // limit of 1, only the first counting directional light is used.
            if (dir < _maxDirLights) {
                Vec3 direction = static_cast<const DirectionLight*>(light)->getDirectionInWorld();
                direction.normalize();
                dirLightColors()[dir] = colour;
                dirLightDirections()[dir] = direction;
                ++dir;
            }
            break;
        case LightType::POINT:
            if (point < _maxPointLights) {
                const auto* p = static_cast<const PointLight*>(light);
                const Mat4 world = p->getNodeToWorldTransform();
                pointLightColors()[point] = colour;
                // Elements 12 to 14 of the column-major matrix are its translation, the light's
                // place in the world.
                pointLightPositions()[point] = Vec3(world.m[12], world.m[13], world.m[14]);
                // The inverse is stored in place of the range: a range of 50 becomes 0.02.
                pointLightRangeInverses()[point] = 1.0f / p->getRange();
                ++point;
            }
            break;
        case LightType::SPOT:
            if (spot < _maxSpotLights) {
                const auto* s = static_cast<const SpotLight*>(light);
                const Mat4 world = s->getNodeToWorldTransform();
                Vec3 direction = s->getDirectionInWorld();
                direction.normalize();
                spotLightColors()[spot] = colour;
                spotLightPositions()[spot] = Vec3(world.m[12], world.m[13], world.m[14]);
                spotLightDirections()[spot] = direction;
                spotLightInnerAngleCosines()[spot] = s->getCosInnerAngle();
                spotLightOuterAngleCosines()[spot] = s->getCosOuterAngle();
                spotLightRangeInverses()[spot] = 1.0f / s->getRange();
                ++spot;
            }
            break;
        case LightType::AMBIENT:
            // Ambient lights use no slot and have no limit; their sum may pass 1.
            ambient += colour;
            break;
        }
    }
    // Recorded after the fill, because `resetLightUniformValues` cleared the scene.
    noteLightInputs(scene, lightMask, ambient);
    return true;
}

inline Mesh::LightValues Mesh::LightValues::of(const BaseLight* light, unsigned int lightMask)
{
    LightValues values;
    values.light = light;
    values.counts = lightCounts(light, lightMask);
    // A light that does not count keeps the default values, so changing its colour or range while
    // it is off does not cause a refill.
    if (!values.counts)
        return values;
    values.color = light->getDisplayedColor();
    values.intensity = light->getIntensity();
    const LightType type = light->getLightType();
    values.type = static_cast<int>(type);
    // Range and cosines are read only from the kinds that have them; the casts below depend on
    // this check of the type.
    if (type == LightType::POINT) {
        values.range = static_cast<const PointLight*>(light)->getRange();
    } else if (type == LightType::SPOT) {
        const auto* s = static_cast<const SpotLight*>(light);
        values.range = s->getRange();
        values.cosInner = s->getCosInnerAngle();
        values.cosOuter = s->getCosOuterAngle();
    }
    return values;
}

bool Mesh::LightValues::operator==(const LightValues& other) const
{
    // Floats are compared exactly: the smallest change to a light counts as a difference and leads
    // to a refill.
    return light == other.light && counts == other.counts && type == other.type && color == other.color &&
           intensity == other.intensity && range == other.range && cosInner == other.cosInner &&
           cosOuter == other.cosOuter;
}

bool Mesh::LightValues::placed() const
{
    // Ambient light has neither place nor direction in the arrays, so moving it leaves them valid.
    return counts && type != static_cast<int>(LightType::AMBIENT);
}

void Mesh::noteLightInput(LightInput& input, const BaseLight* light, unsigned int lightMask)
{
    input.values = LightValues::of(light, lightMask);
    // Zero stands in for a light without a used placement; `sameLightInput` does not compare it
    // then.
    input.placement = input.values.placed() ? light->getPlacement() : 0;
}

inline bool Mesh::sameLightInput(const LightInput& input, const BaseLight* light, unsigned int lightMask)
{
    // Once the values are equal, the kept `placed()` holds for the live light too, so one side is
    // enough to decide whether placements matter.
    return input.values == LightValues::of(light, lightMask) &&
           (!input.values.placed() || input.placement == light->getPlacement());
}

bool Mesh::lightArraysStillHold(Scene* scene, unsigned int lightMask) const
{
    // The scene is null before the first fill and during one, so it cannot match then. The mask
    // matters because it decides which lights count.
    if (_lightInputsScene != scene || _lightInputsMask != lightMask)
        return false;
    const Configuration* conf = Configuration::getInstance();
    // The array lengths and offsets come from these limits, so a changed limit calls for a new
    // layout even under the same lights.
    if (static_cast<size_t>(std::max(0, conf->getMaxSupportDirLightInShader())) != _maxDirLights ||
        static_cast<size_t>(std::max(0, conf->getMaxSupportPointLightInShader())) != _maxPointLights ||
        static_cast<size_t>(std::max(0, conf->getMaxSupportSpotLightInShader())) != _maxSpotLights)
        return false;
    const std::vector<BaseLight*>& lights = scene->getLights();
    if (lights.size() != _lightInputs.size())
        return false;
    // Compared position by position: the same lights in another order lead to a refill, since
    // slots follow the scene's order.
    for (size_t i = 0; i < lights.size(); ++i)
        if (!sameLightInput(_lightInputs[i], lights[i], lightMask))
            return false;
    return true;
}

void Mesh::noteLightInputs(Scene* scene, unsigned int lightMask, const Vec3& ambient)
{
    const std::vector<BaseLight*>& lights = scene->getLights();
    _lightInputs.resize(lights.size());
    // Lights that do not count are noted as well, so that switching one on is seen as a change.
    for (size_t i = 0; i < lights.size(); ++i)
        noteLightInput(_lightInputs[i], lights[i], lightMask);
    _lightInputsScene = scene;
    _lightInputsMask = lightMask;
    _lightInputsAmbient = ambient;
}

void Mesh::setLightArrayUniforms(GLProgramState* state)
{
    // The whole arrays, zeros included; the state reads them when it is applied.
    if (_maxDirLights > 0) {
        // The count is the limit, not the number of lights in use. A kind whose limit is 0 has no
        // elements and is skipped.
        const auto n = static_cast<ssize_t>(_maxDirLights);
        state->setUniformVec3v("u_DirLightSourceColor", n, dirLightColors());
        state->setUniformVec3v("u_DirLightSourceDirection", n, dirLightDirections());
    }
    if (_maxPointLights > 0) {
        const auto n = static_cast<ssize_t>(_maxPointLights);
        state->setUniformVec3v("u_PointLightSourceColor", n, pointLightColors());
        state->setUniformVec3v("u_PointLightSourcePosition", n, pointLightPositions());
        state->setUniformFloatv("u_PointLightSourceRangeInverse", n, pointLightRangeInverses());
    }
    if (_maxSpotLights > 0) {
        const auto n = static_cast<ssize_t>(_maxSpotLights);
        state->setUniformVec3v("u_SpotLightSourceColor", n, spotLightColors());
        state->setUniformVec3v("u_SpotLightSourcePosition", n, spotLightPositions());
        state->setUniformVec3v("u_SpotLightSourceDirection", n, spotLightDirections());
        state->setUniformFloatv("u_SpotLightSourceInnerAngleCos", n, spotLightInnerAngleCosines());
        state->setUniformFloatv("u_SpotLightSourceOuterAngleCos", n, spotLightOuterAngleCosines());
        state->setUniformFloatv("u_SpotLightSourceRangeInverse", n, spotLightRangeInverses());
    }
}

// ---- [Layout] -----------------------------------------------------------------------------------

GLuint Mesh::getVertexBuffer() const
{
    VertexBuffer* buffer = _meshIndexData ? _meshIndexData->getVertexBuffer() : nullptr;
    // In OpenGL 0 names no buffer object, so it serves as the answer when there is nothing to
    // bind.
    return buffer ? buffer->getVBO() : 0;
}

GLuint Mesh::getIndexBuffer() const
{
    IndexBuffer* buffer = _meshIndexData ? _meshIndexData->getIndexBuffer() : nullptr;
    return buffer ? buffer->getVBO() : 0;
}

bool Mesh::hasVertexAttrib(int attrib) const
{
    // False rather than a failure while the index data or its vertex data is missing, so `draw`
    // can ask without checking.
    return _meshIndexData && _meshIndexData->getMeshVertexData() &&
           _meshIndexData->getMeshVertexData()->hasVertexAttrib(attrib);
}

ssize_t Mesh::getMeshVertexAttribCount() const
{
    const MeshVertexData* vertices = _meshIndexData ? _meshIndexData->getMeshVertexData() : nullptr;
    return vertices ? vertices->getMeshVertexAttribCount() : 0;
}

const MeshVertexAttrib& Mesh::getMeshVertexAttribute(int index) const
{
    // A reference cannot say "none", so unlike its neighbours this needs index data and vertex
    // data to be set.
    return _meshIndexData->getMeshVertexData()->getMeshVertexAttrib(index);
}

int Mesh::getVertexSizeInBytes() const
{
    const MeshVertexData* vertices = _meshIndexData ? _meshIndexData->getMeshVertexData() : nullptr;
    return vertices ? vertices->getSizePerVertex() : 0;
}

GLenum Mesh::getPrimitiveType() const
{
    // Triangles are the answer while no index data is set.
    return _meshIndexData ? _meshIndexData->getPrimitiveType() : GL_TRIANGLES;
}

ssize_t Mesh::getIndexCount() const
{
    IndexBuffer* buffer = _meshIndexData ? _meshIndexData->getIndexBuffer() : nullptr;
    // Counts indices, not bytes or triangles; 0 without a buffer.
    return buffer ? buffer->getIndexNumber() : 0;
}

} // namespace engine
