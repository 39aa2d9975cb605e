// PUMaterialCache: material scripts read from files and folders under the resource roots, the
// materials by name, and the material translators.
#include "particles3d/PUMaterialCache.h"

#include <ftw.h>

#include "foundation/base/Log.h"
#include "particles3d/PUTranslateManager.h"
#include "platform/FileUtils.h"

namespace engine {

namespace {

// The material translators' own words.
const char* const kTechnique = "technique";
const char* const kPass = "pass";
const char* const kLighting = "lighting";
const char* const kAmbient = "ambient";
const char* const kDiffuse = "diffuse";
const char* const kSpecular = "specular";
const char* const kEmissive = "emissive";
const char* const kSceneBlend = "scene_blend";
const char* const kDepthCheck = "depth_check";
const char* const kDepthWrite = "depth_write";
const char* const kTextureUnit = "texture_unit";
const char* const kTexture = "texture";
const char* const kTexAddressMode = "tex_address_mode";
const char* const kOn = "on";
const char* const kOff = "off";

// Node lists mix kinds, so the type tag is checked before the static_cast. A null node or one of
// another kind gives null, and the callers skip it.
PUObjectAbstractNode* objectOf(PUAbstractNode* node)
{
    return node && node->type == ANODE_OBJECT ? static_cast<PUObjectAbstractNode*>(node) : nullptr;
}

PUPropertyAbstractNode* propertyOf(PUAbstractNode* node)
{
    return node && node->type == ANODE_PROPERTY ? static_cast<PUPropertyAbstractNode*>(node) : nullptr;
}

// "on" and "off" set the flag; any other word leaves it.
void readSwitch(PUScriptTranslator& translator, PUScriptCompiler* compiler, PUPropertyAbstractNode* property,
                bool* flag)
{
    // The value is taken from the front of the list only after validateProperty has accepted the
    // property. A failed check or read leaves the flag as it was.
    std::string word;
    if (!translator.validateProperty(compiler, property, property->name, VALUE_STRING) ||
        !PUScriptTranslator::readString(property->values.front(), &word))
        return;
    if (word == kOn)
        *flag = true;
    else if (word == kOff)
        *flag = false;
}

// Reads into a local first, so a property that fails validation or holds unreadable numbers leaves
// the old colour whole instead of half replaced.
void readColour(PUScriptTranslator& translator, PUScriptCompiler* compiler, PUPropertyAbstractNode* property,
                Vec4* colour)
{
    Vec4 value;
    if (translator.validateProperty(compiler, property, property->name, VALUE_VEC4) &&
        PUScriptTranslator::readVec4(property->values.cbegin(), property->values.cend(), &value, 4))
        *colour = value;
}

// A preset word sets both blend factors, while src_colour or dest_colour as the first word sets
// only the source factor. The second word is applied afterwards and sets only the destination. So
// "add" gives GL_ONE, GL_ONE and "src_colour one" gives GL_SRC_COLOR, GL_ONE. An unknown word
// changes nothing.
void readSceneBlend(PUPropertyAbstractNode* property, BlendFunc* blend)
{
    if (property->values.empty())
        return;
    std::string first;
    if (PUScriptTranslator::readString(property->values.front(), &first)) {
        if (first == "add")
            *blend = {GL_ONE, GL_ONE};
        else if (first == "alpha_blend")
            *blend = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
        else if (first == "colour_blend")
            *blend = {GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR};
        else if (first == "modulate")
            *blend = {GL_DST_COLOR, GL_ZERO};
        else if (first == "replace")
            *blend = {GL_ONE, GL_ZERO};
        else if (first == "src_colour")
            blend->src = GL_SRC_COLOR;
        else if (first == "dest_colour")
            blend->src = GL_DST_COLOR;
    }
    std::string second;
    // Exactly two values are needed here; with three or more the destination stays as the first
    // word left it.
    if (property->values.size() == 2 && PUScriptTranslator::readString(property->values.back(), &second)) {
        if (second == "one")
            blend->dst = GL_ONE;
        else if (second == "zero")
            blend->dst = GL_ZERO;
        else if (second == "src_colour")
            blend->dst = GL_SRC_COLOR;
        else if (second == "dest_colour")
            blend->dst = GL_DST_COLOR;
    }
}

// Values count by place: the first four are the colour and the fifth is the shininess. A value
// that is not a number still uses up its place, so "0.5 x 0.2" gives (0.5, 0, 0.2, 0).
void readSpecular(PUPropertyAbstractNode* property, PUMaterial* material)
{
    Vec4 colour(0, 0, 0, 0);
    float shininess = 0;
    int position = 0;
    for (PUAbstractNode* value : property->values) {
        ++position;
        float number = 0;
        if (!PUScriptTranslator::readFloat(value, &number))
            continue;
        switch (position) {
        case 1:
            colour.x = number;
            break;
        case 2:
            colour.y = number;
            break;
        case 3:
            colour.z = number;
            break;
        case 4:
            colour.w = number;
            break;
        case 5:
            shininess = number;
            break;
        default:
            break;
        }
    }
    // Both are written whatever was read, so places left out become 0: four numbers alone set the
    // shininess back to 0.
    material->specularColor = colour;
    material->shininess = shininess;
}

// State of one folder walk; nftw gives its callback no user pointer, and walks run on the main
// thread only, one at a time.
struct FolderWalk {
    PUMaterialCache* cache = nullptr;
    int files = 0;
    bool truncated = false;
};
// Set only while loadMaterialFolder runs nftw. visitMaterialEntry uses it without a null check,
// and a non-null value also marks a walk as running.
FolderWalk* s_walk = nullptr;

int visitMaterialEntry(const char* path, const struct stat*, int kind, struct FTW* where)
{
    // The starting folder is level 0, so entries at level 16 are still handled. A folder at level
    // 17 is skipped with all it holds, and a file there is passed over.
    if (where->level > kMaxMaterialFolderDepth)
        return kind == FTW_D ? FTW_SKIP_SUBTREE : FTW_CONTINUE;
    // FTW_PHYS reports a link as FTW_SL (or FTW_SLN) and never follows it, so only plain files
    // inside the folder are read.
    if (kind != FTW_F)
        return FTW_CONTINUE;
    // Counted before the comparison: file 4096 is still looked at, while file 4097 sets truncated
    // and ends the whole walk. Files with other extensions count too.
    if (++s_walk->files > kMaxMaterialFolderFiles) {
        s_walk->truncated = true;
        return FTW_STOP;
    }
    // The result is ignored, so a script that yields nothing does not end the walk for the files
    // after it.
    if (FileUtils::getInstance()->getFileExtension(path) == ".material")
        s_walk->cache->loadMaterialFile(path);
    return FTW_CONTINUE;
}

} // namespace

// Colours a script leaves out keep these values: white ambient and diffuse, zero specular and
// emissive.
PUMaterial::PUMaterial()
    : ambientColor(1, 1, 1, 1), diffuseColor(1, 1, 1, 1), specularColor(0, 0, 0, 0), emissiveColor(0, 0, 0, 0)
{
}

bool isUnderResourceRoots(const std::string& path)
{
    FileUtils* files = FileUtils::getInstance();
    const std::string& defaultRoot = files->getDefaultResourceRootPath();
    // An empty default root is passed over rather than tested, and the search paths then decide
    // alone.
    if (!defaultRoot.empty() && files->isPathUnderRoot(defaultRoot, path))
        return true;
    for (const std::string& searchPath : files->getSearchPaths())
        if (files->isPathUnderRoot(files->searchRootOnDisk(searchPath), path))
            return true;
    return false;
}

// The function-local static is built on the first call and destroyed at program exit, so callers
// must not delete the pointer.
PUMaterialCache* PUMaterialCache::getInstance()
{
    static PUMaterialCache instance;
    return &instance;
}

// Gives back the one reference addMaterial took for each entry.
PUMaterialCache::~PUMaterialCache()
{
    for (PUMaterial* material : _materials)
        material->release();
}

bool PUMaterialCache::loadMaterialFile(const std::string& path)
{
    bool firstCompile = false;
    // compile reports through firstCompile whether the nodes are new. When it stays false, the
    // call returns true without translating again, as the materials were made the first time.
    const PUAbstractNodeList* nodes = PUScriptCompiler::getInstance()->compile(path, firstCompile);
    if (!nodes || nodes->empty())
        return false;
    if (firstCompile)
        PUTranslateManager::getInstance()->translateMaterialSystem(this, nodes);
    return true;
}

void PUMaterialCache::loadMaterialFolder(const std::string& folder)
{
    // Both refusals come before s_walk is written, so a rejected call cannot disturb a walk that
    // is already running.
    ENGINE_FAIL_IF(!isUnderResourceRoots(folder), , "PUMaterialCache: %s: not under a resource root",
                   folder.c_str());
    ENGINE_FAIL_IF(s_walk, , "PUMaterialCache: %s: a folder walk is already running", folder.c_str());
    FolderWalk walk;
    walk.cache = this;
    // s_walk points at a local here, so it has to be cleared before the function returns. Left
    // set, it would dangle and every later call would be refused as a second walk.
    s_walk = &walk;
    // Few open handles: the walk closes a folder's handle before it descends further than this.
    nftw(folder.c_str(), visitMaterialEntry, 8, FTW_PHYS | FTW_ACTIONRETVAL);
    s_walk = nullptr;
    if (walk.truncated)
        log("PUMaterialCache: %s: more than %d files, the rest skipped", folder.c_str(),
            kMaxMaterialFolderFiles);
}

// Linear search by exact name. The pointer is lent: the cache keeps its reference, and a caller
// that needs one of its own must retain the material.
PUMaterial* PUMaterialCache::getMaterial(const std::string& name) const
{
    for (PUMaterial* material : _materials)
        if (material->name == name)
            return material;
    return nullptr;
}

void PUMaterialCache::addMaterial(PUMaterial* material)
{
    // The first material of a name wins: a later one with the same name is not stored, and null is
    // ignored.
    if (!material || getMaterial(material->name))
        return;
    material->retain();
    _materials.push_back(material);
}

// Makes one material for the object, hands it to the cache and then lets the nested translators
// fill it in. They work through the same pointer, so a cached material receives its settings after
// it was added.
void CCPUMaterialTranslator::translate(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    PUObjectAbstractNode* object = objectOf(node);
    if (!object)
        return;
    auto* material = new (std::nothrow) PUMaterial();
    if (!material)
        return;
    _currentMaterial = material;
    material->fileName = object->file;
    // The name has to be set before addMaterial, which looks for duplicates by it.
    material->name = object->name;
    // Balances the new above; the cache's own retain is what keeps a stored material past the
    // autorelease pool.
    material->autorelease();
    (_cache ? _cache : PUMaterialCache::getInstance())->addMaterial(material);
    // Set before the children are translated: the technique copies this context from its parent,
    // the pass from the technique and the texture unit from the pass.
    object->context = material;
    for (PUAbstractNode* child : object->children) {
        PUObjectAbstractNode* childObject = objectOf(child);
        if (childObject && childObject->cls == kTechnique) {
            PUMaterialTechniqueTranslator technique;
            technique.translate(compiler, child);
        }
    }
}

// A technique adds no settings of its own. All passes write to the one material, so where two of
// them set the same property, the later one stays.
void PUMaterialTechniqueTranslator::translate(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    PUObjectAbstractNode* object = objectOf(node);
    if (!object || !object->parent)
        return;
    object->context = object->parent->context;
    for (PUAbstractNode* child : object->children) {
        PUObjectAbstractNode* childObject = objectOf(child);
        if (childObject && childObject->cls == kPass) {
            PUMaterialPassTranslator pass;
            pass.translate(compiler, child);
        }
    }
}

void PUMaterialPassTranslator::translate(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    PUObjectAbstractNode* object = objectOf(node);
    if (!object || !object->parent)
        return;
    object->context = object->parent->context;
    // The cast is unchecked and relies on CCPUMaterialTranslator having stored a PUMaterial at the
    // top of the chain. Without one the context is null and the pass is not read.
    auto* material = static_cast<PUMaterial*>(object->context);
    if (!material)
        return;
    // Texture units are objects and settings are properties, so the two kinds part here. Objects
    // of another class and properties of another name are ignored.
    for (PUAbstractNode* child : object->children) {
        if (PUObjectAbstractNode* childObject = objectOf(child)) {
            if (childObject->cls == kTextureUnit) {
                PUMaterialTextureUnitTranslator unit;
                unit.translate(compiler, child);
            }
            continue;
        }
        PUPropertyAbstractNode* property = propertyOf(child);
        if (!property)
            continue;
        const std::string& name = property->name;
        if (name == kLighting)
            readSwitch(*this, compiler, property, &material->lightingEnabled);
        else if (name == kAmbient)
            readColour(*this, compiler, property, &material->ambientColor);
        else if (name == kDiffuse)
            readColour(*this, compiler, property, &material->diffuseColor);
        else if (name == kSpecular)
            readSpecular(property, material);
        else if (name == kEmissive)
            readColour(*this, compiler, property, &material->emissiveColor);
        else if (name == kSceneBlend)
            readSceneBlend(property, &material->blendFunc);
        else if (name == kDepthCheck)
            readSwitch(*this, compiler, property, &material->depthTest);
        else if (name == kDepthWrite)
            readSwitch(*this, compiler, property, &material->depthWrite);
    }
}

void PUMaterialTextureUnitTranslator::translate(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    PUObjectAbstractNode* object = objectOf(node);
    if (!object || !object->parent)
        return;
    object->context = object->parent->context;
    auto* material = static_cast<PUMaterial*>(object->context);
    if (!material)
        return;
    for (PUAbstractNode* child : object->children) {
        PUPropertyAbstractNode* property = propertyOf(child);
        if (!property)
            continue;
        if (property->name == kTexture) {
            std::string file;
            // Only the first value is used; a texture property that is empty or unreadable keeps
            // the file set before.
            if (!property->values.empty() && PUScriptTranslator::readString(property->values.front(), &file))
                material->textureFile = file;
        } else if (property->name == kTexAddressMode) {
            std::string mode;
            if (!validateProperty(compiler, property, property->name, VALUE_STRING) ||
                !readString(property->values.front(), &mode))
                continue;
            // An unknown mode keeps the current wrap mode, which starts as GL_CLAMP_TO_EDGE.
            if (mode == "clamp")
                material->wrapMode = GL_CLAMP_TO_EDGE;
            else if (mode == "repeat")
                material->wrapMode = GL_REPEAT;
            else if (mode == "mirror")
                material->wrapMode = GL_MIRRORED_REPEAT;
        }
    }
}

} // namespace engine
