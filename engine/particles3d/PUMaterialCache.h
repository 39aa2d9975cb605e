// Named materials of the particle system (blending, lighting, depth and texture settings), read
// from ".material" scripts and kept by name for the rest of the program's life.
#pragma once

#include <string>
#include <vector>

#include "foundation/base/Ref.h"
#include "particles3d/PUScriptTranslator.h"
#include "renderer/RenderTypes.h"

namespace engine {

class PUMaterial : public Ref {
public:
    PUMaterial();

    std::string fileName;
    std::string name;
    bool lightingEnabled = true;
    Vec4 ambientColor;
    Vec4 diffuseColor;
    Vec4 specularColor;
    Vec4 emissiveColor;
    float shininess = 0.0f;
    BlendFunc blendFunc = {GL_ONE, GL_ZERO};
    bool depthTest = true;
    bool depthWrite = true;
    std::string textureFile;
    GLuint wrapMode = GL_CLAMP_TO_EDGE;
};

// Limits on one folder walk: how deep below the folder it goes and how many files it looks at.
constexpr int kMaxMaterialFolderDepth = 16;
constexpr int kMaxMaterialFolderFiles = 4096;

class PUMaterialCache {
public:
    static PUMaterialCache* getInstance();
    ~PUMaterialCache();

    // Compiles and, the first time, translates one material script; false when it yields no node.
    bool loadMaterialFile(const std::string& path);
    // Loads every ".material" file (extension compared lower-cased) below the folder. Symbolic
    // links are neither followed nor loaded, the walk is bounded in depth and file count, and a
    // folder that is not under a resource root (the default root or a search path's folder) is
    // refused with one log line.
    void loadMaterialFolder(const std::string& folder);
    PUMaterial* getMaterial(const std::string& name) const;
    void addMaterial(PUMaterial* material);

private:
    PUMaterialCache() = default;
    std::vector<PUMaterial*> _materials;
};

// Whether `path` lies under one of the resource roots: the default resource root or the folder on
// disk of a search path (links followed on the part that exists).
bool isUnderResourceRoots(const std::string& path);

class CCPUMaterialTranslator : public PUScriptTranslator {
public:
    void translate(PUScriptCompiler* compiler, PUAbstractNode* node) override;
    // The cache materials go to; when none was set (a "material" object met inside a particle
    // script) they go to the cache singleton.
    void setMaterialCache(PUMaterialCache* cache) { _cache = cache; }

private:
    PUMaterial* _currentMaterial = nullptr;
    PUMaterialCache* _cache = nullptr;
};

class PUMaterialTechniqueTranslator : public PUScriptTranslator {
public:
    void translate(PUScriptCompiler* compiler, PUAbstractNode* node) override;
};

class PUMaterialPassTranslator : public PUScriptTranslator {
public:
    void translate(PUScriptCompiler* compiler, PUAbstractNode* node) override;
};

class PUMaterialTextureUnitTranslator : public PUScriptTranslator {
public:
    void translate(PUScriptCompiler* compiler, PUAbstractNode* node) override;
};

} // namespace engine
