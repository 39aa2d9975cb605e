// engine::Mesh: one drawable part of a 3D model: one sub-mesh (which leads to the shared vertex
// buffer) drawn with one material, optionally deformed by a skin. It keeps the part's textures by
// usage, keeps its material's passes bound to the vertex layout, knows its model-space box, and
// each frame fills and queues its mesh command with the per-draw uniforms (colour, palette,
// lights). Main thread only.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "3d/Bundle3DData.h"
#include "foundation/base/Ref.h"
#include "foundation/math/Vec3.h"
#include "foundation/math/Vec4.h"
#include "renderer/MeshCommand.h"
#include "renderer/RenderTypes.h"
#include "scene/AABB.h"

namespace engine {

class BaseLight;
class GLProgramState;
class IndexBuffer;
class Material;
class MeshIndexData;
class MeshSkin;
class Pass;
class Renderer;
class Scene;
class Texture2D;

class Mesh : public Ref {
public:
    // The texture-cache key of the placeholder a missing texture becomes: 1 x 1 transparent
    // black.
    static constexpr const char* DUMMY_TEXTURE_KEY = "/dummyTexture";
    // Joints of the skinning programs' palette, three Vec4 rows each.
    static constexpr int PALETTE_JOINTS = 60;

    static Mesh* create(const std::string& name, MeshIndexData* indexData, MeshSkin* skin = nullptr);

    ~Mesh() override;

    void setMeshIndexData(MeshIndexData* indexData);
    MeshIndexData* getMeshIndexData() const { return _meshIndexData; }
    void setSkin(MeshSkin* skin);
    MeshSkin* getSkin() const { return _skin; }

    void setVisible(bool visible);
    bool isVisible() const { return _visible; }
    // Run when setVisible changes the flag.
    void setVisibleChanged(const std::function<void()>& callback) { _visibleChanged = callback; }

    void setName(const std::string& name) { _name = name; }
    const std::string& getName() const { return _name; }
    void setForce2DQueue(bool force2D) { _force2DQueue = force2D; }
    bool getForce2DQueue() const { return _force2DQueue; }
    void setTransparent(bool transparent) { _isTransparent = transparent; }
    bool isTransparent() const { return _isTransparent; }

    // The texture of that file from the director's texture cache, as the diffuse texture.
    void setTexture(const std::string& texPath);
    void setTexture(Texture2D* texture);
    // Null gives the usage the placeholder texture. Only the diffuse texture and the normal map
    // have an effect.
    void setTexture(Texture2D* texture, NTextureData::Usage usage, bool cacheFileName = true);
    // The diffuse texture; null when none was ever set.
    Texture2D* getTexture() const;
    Texture2D* getTexture(NTextureData::Usage usage) const;
    const std::string& getTextureFileName() const { return _texFile; }

    void setMaterial(Material* material);
    Material* getMaterial() const { return _material; }
    // Wraps the state in a new material, which takes the old one's state block.
    void setGLProgramState(GLProgramState* glProgramState);
    GLProgramState* getGLProgramState() const;

    void setBlendFunc(const BlendFunc& blendFunc);
    const BlendFunc& getBlendFunc() const { return _blend; }

    // The part's model-space box: the sub-mesh's, placed by the skin's root bone when there is a
    // skin.
    void calculateAABB();
    const AABB& getAABB() const { return _aabb; }

    void draw(Renderer* renderer, float globalZ, const Mat4& transform, uint32_t flags,
              unsigned int lightMask, const Vec4& color, bool forceDepthWrite);

    // The layout, read through the index data (which must be set).
    GLuint getVertexBuffer() const;
    GLuint getIndexBuffer() const;
    bool hasVertexAttrib(int attrib) const;
    ssize_t getMeshVertexAttribCount() const;
    const MeshVertexAttrib& getMeshVertexAttribute(int index) const;
    int getVertexSizeInBytes() const;
    GLenum getPrimitiveType() const;
    GLenum getIndexFormat() const { return GL_UNSIGNED_SHORT; }
    ssize_t getIndexCount() const;

    const MeshCommand& getMeshCommand() const { return _meshCommand; }
    // Notes what draw reads (Prefetch.h): the mesh and the command it fills, what it keeps of the
    // uniforms it gave and of its lights, and its material down to the passes' program states,
    // whose stamps draw compares.
    void noteDrawLines(LineRecord& record) const;

protected:
    Mesh();

    // The command's batching key and the material's depth test; only with material and index
    // data.
    void bindMeshCommand();
    // The light arrays by the scene's lights (true), or only the ambient tint of `shown` for a
    // part without normals (false); `ambient` is the ambient sum.
    bool fillLightUniformValues(Pass* pass, Scene* scene, const Vec4& color, unsigned int lightMask,
                                Vec4& shown, Vec3& ambient);
    // Points the state's light uniforms at the arrays, which it reads when applied.
    void setLightArrayUniforms(GLProgramState* state);
    void resetLightUniformValues();
    // Whether the light arrays still hold what `scene`'s lights give for `lightMask`: every
    // input of the last fill is the same (see LightInput).
    bool lightArraysStillHold(Scene* scene, unsigned int lightMask) const;
    void noteLightInputs(Scene* scene, unsigned int lightMask, const Vec3& ambient);

    // Where the light arrays are and how long: a state pointed at them reads their contents
    // until they move or change length.
    struct LightArrays {
        const void* vectors = nullptr;
        const void* numbers = nullptr;
        size_t dir = 0, point = 0, spot = 0;
        bool operator!=(const LightArrays& other) const
        {
            return vectors != other.vectors || numbers != other.numbers || dir != other.dir ||
                   point != other.point || spot != other.spot;
        }
    };
    LightArrays lightArraysInUse() const;

    // What the mesh last gave the program state of one pass (by position in the technique),
    // and the state's stamp right after.
    struct GivenUniforms {
        GLProgramState* state = nullptr; // compared only
        uint64_t stamp = 0;
        Vec4 color;
        const Vec4* palette = nullptr;
        ssize_t paletteRows = 0;
        bool lightArrays = false;
        LightArrays arrays;
        Vec3 ambient;
    };
    std::vector<GivenUniforms> _givenUniforms;

    std::map<NTextureData::Usage, RefPtr<Texture2D>> _textures;
    RefPtr<MeshSkin> _skin;
    bool _visible = true;
    bool _isTransparent = false;
    bool _force2DQueue = false;
    std::string _name;
    MeshCommand _meshCommand;
    RefPtr<MeshIndexData> _meshIndexData;
    BlendFunc _blend{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
    RefPtr<Material> _material;
    AABB _aabb;
    std::function<void()> _visibleChanged;

    // The light uniform arrays at their maximum lengths (dir, point, spot lights), each kind's
    // arrays one after another in two blocks, so that a draw reads a few cache lines rather than
    // one per array. Vectors: directional colours and directions, point colours and positions,
    // spot colours, positions and directions; numbers: point inverse ranges, spot inner and
    // outer angle cosines and inverse ranges.
    std::vector<Vec3> _lightUniformVectors;
    std::vector<float> _lightUniformNumbers;
    size_t _maxDirLights = 0;
    size_t _maxPointLights = 0;
    size_t _maxSpotLights = 0;
    Vec3* dirLightColors() { return _lightUniformVectors.data(); }
    Vec3* dirLightDirections() { return dirLightColors() + _maxDirLights; }
    Vec3* pointLightColors() { return dirLightDirections() + _maxDirLights; }
    Vec3* pointLightPositions() { return pointLightColors() + _maxPointLights; }
    Vec3* spotLightColors() { return pointLightPositions() + _maxPointLights; }
    Vec3* spotLightPositions() { return spotLightColors() + _maxSpotLights; }
    Vec3* spotLightDirections() { return spotLightPositions() + _maxSpotLights; }
    float* pointLightRangeInverses() { return _lightUniformNumbers.data(); }
    float* spotLightInnerAngleCosines() { return pointLightRangeInverses() + _maxPointLights; }
    float* spotLightOuterAngleCosines() { return spotLightInnerAngleCosines() + _maxSpotLights; }
    float* spotLightRangeInverses() { return spotLightOuterAngleCosines() + _maxSpotLights; }

    // What the light arrays were last filled from, light by light in the scene's order: the
    // values a light gives are functions of these alone. A light that counts also has its
    // placement (BaseLight::getPlacement), which stays while the transforms its world direction
    // and place are the product of are unchanged.
    struct LightValues {
        const BaseLight* light = nullptr; // compared only
        bool counts = false;
        int type = -1;
        Color3B color;
        float intensity = 0.0f;
        float range = 0.0f;
        float cosInner = 0.0f;
        float cosOuter = 0.0f;
        // Read from the light; only whether it counts for a light that does not.
        static LightValues of(const BaseLight* light, unsigned int lightMask);
        bool operator==(const LightValues& other) const;
        // Whether the light's place and direction come from its transforms.
        bool placed() const;
    };
    struct LightInput {
        LightValues values;
        uint64_t placement = 0; // noted while `values.placed()`
    };
    static bool sameLightInput(const LightInput& input, const BaseLight* light, unsigned int lightMask);
    static void noteLightInput(LightInput& input, const BaseLight* light, unsigned int lightMask);
    std::vector<LightInput> _lightInputs;
    const Scene* _lightInputsScene = nullptr; // compared only; null while the arrays were not filled
    unsigned int _lightInputsMask = 0;
    Vec3 _lightInputsAmbient;
    std::string _texFile;
};

} // namespace engine
