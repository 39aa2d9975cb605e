// The text model file: one JSON object parsed in place (iteratively, so nesting never deepens the
// stack) and walked by readers that check the type of every member they take. A member of the
// wrong type, or a required one that is missing, fails the part reader that meets it.
//
// Sections: [Checked reading of the document] [Opening] [Meshes] [Materials] [Nodes]
// [Skin and animation]
#include <rapidjson/error/en.h>

#include <memory>

#include "3d/Bundle3D.h"
#include "platform/FileUtils.h"

namespace engine {

// ---- [Checked reading of the document] ----------------------------------------------------------

namespace {

using JsonValue = rapidjson::Value;

// Number takes whole and fractional values alike, while Uint takes only what rapidjson stores as
// an unsigned 32-bit integer: 3 passes, but -1, 3.0 and 4294967296 do not.
enum class Kind { Array, Object, String, Number, Uint, Bool, Any };

// The wording completes the message in Walk::member, which puts it after the name, as in "length"
// is not a number.
const char* kindName(Kind kind)
{
    switch (kind) {
    case Kind::Array:
        return "an array";
    case Kind::Object:
        return "an object";
    case Kind::String:
        return "a string";
    case Kind::Number:
        return "a number";
    case Kind::Uint:
        return "a whole number";
    case Kind::Bool:
        return "a boolean";
    case Kind::Any:
        break;
    }
    return "a value";
}

bool isKind(const JsonValue& value, Kind kind)
{
    switch (kind) {
    case Kind::Array:
        return value.IsArray();
    case Kind::Object:
        return value.IsObject();
    case Kind::String:
        return value.IsString();
    case Kind::Number:
        return value.IsNumber();
    case Kind::Uint:
        return value.IsUint();
    case Kind::Bool:
        return value.IsBool();
    case Kind::Any:
        return true;
    }
    return false;
}

// Takes members out of the tree, remembering the first thing that was not as the layout says.
class Walk {
public:
    // The member `name` of `object` when it is of `kind`; null otherwise. Missing counts as a
    // fault unless `optional`; a wrong kind always does.
    const JsonValue* member(const JsonValue& object, const char* name, Kind kind, bool optional = false)
    {
        // FindMember may only be called on an object, so the holder is checked first. This lets
        // callers pass array elements straight in without testing them.
        if (!object.IsObject()) {
            fail(std::string("an entry holding \"") + name + "\" is not an object");
            return nullptr;
        }
        const auto found = object.FindMember(name);
        // A null result has two meanings: the member was faulty, or it was optional and absent.
        // Only the failed flag tells them apart, so a caller reading an optional member has to
        // look at failed before treating null as "not given".
        if (found == object.MemberEnd()) {
            if (!optional)
                fail(std::string("\"") + name + "\" is missing");
            return nullptr;
        }
        if (!isKind(found->value, kind)) {
            fail(std::string("\"") + name + "\" is not " + kindName(kind));
            return nullptr;
        }
        // The pointer leads into the parsed document and is not a copy, so it is good only while
        // that document is left unchanged.
        return &found->value;
    }

    // The result reflects every read made with this Walk so far, not just this one, because failed
    // is never reset. An absent optional member leaves out as it was. The length is passed on so
    // that text with a zero character inside is kept whole.
    bool string(const JsonValue& object, const char* name, std::string& out, bool optional = false)
    {
        const JsonValue* value = member(object, name, Kind::String, optional);
        if (value)
            out.assign(value->GetString(), value->GetStringLength());
        return !failed;
    }

    // Up to 16 numbers over the identity; a missing member leaves the identity.
    bool matrix(const JsonValue& object, const char* name, Mat4& out)
    {
        const JsonValue* value = member(object, name, Kind::Array, true);
        if (!value)
            return !failed;
        // Elements past the sixteenth are ignored. A shorter array replaces only the leading
        // elements: with three numbers, m[0] to m[2] change and the other thirteen keep what the
        // caller's matrix held, which is the identity for a fresh Mat4.
        const rapidjson::SizeType count = std::min<rapidjson::SizeType>(value->Size(), 16);
        for (rapidjson::SizeType i = 0; i < count; ++i) {
            if (!(*value)[i].IsNumber())
                return fail(std::string("\"") + name + "\" holds a value that is not a number");
            out.m[i] = (*value)[i].GetFloat();
        }
        return true;
    }

    // `count` numbers of an array member, when present with at least that many.
    bool numbers(const JsonValue& object, const char* name, float* out, rapidjson::SizeType count,
                 bool& present)
    {
        // Cleared before anything can return, because callers reuse one flag for several members;
        // otherwise a translation that was found would make an absent rotation look present.
        present = false;
        const JsonValue* value = member(object, name, Kind::Array, true);
        if (!value)
            return !failed;
        // An array that is too short is a fault, unlike an absent one, while surplus numbers are
        // ignored: with count 3, two numbers fail and five give the first three.
        if (value->Size() < count)
            return fail(std::string("\"") + name + "\" has too few numbers");
        for (rapidjson::SizeType i = 0; i < count; ++i) {
            if (!(*value)[i].IsNumber())
                return fail(std::string("\"") + name + "\" holds a value that is not a number");
            out[i] = (*value)[i].GetFloat();
        }
        present = true;
        return true;
    }

    // Only the first reason is kept, since later failures are often consequences of it. The result
    // is constantly false, so a reader can report and leave in one return statement.
    bool fail(const std::string& why)
    {
        if (!failed) {
            failed = true;
            reason = why;
        }
        return false;
    }

    // Once set it stays set for the life of the Walk, so several members can be read in a row and
    // checked once, provided no pointer is used before that check.
    bool failed = false;
    std::string reason;
};

// The vertex layout of a mesh object.
bool readAttributes(Walk& walk, const JsonValue& mesh, MeshData& out)
{
    // Everything that measures vertices, such as readIndices and the bounding boxes, depends on
    // the layout filled in here, so this has to run before the vertex and index data are used.
    const JsonValue* attributes = walk.member(mesh, "attributes", Kind::Array);
    if (!attributes)
        return false;
    out.attribCount = static_cast<int32_t>(attributes->Size());
    for (const JsonValue& item : attributes->GetArray()) {
        MeshVertexAttrib attrib;
        const JsonValue* size = walk.member(item, "size", Kind::Uint);
        std::string type, name;
        if (!size || !walk.string(item, "type", type) || !walk.string(item, "attribute", name))
            return false;
        // The cap is tested on the unsigned value, before the cast and the multiplication by 4, so
        // neither can overflow: the largest attribute accepted has 64 components and 256 bytes.
        if (size->GetUint() > 64)
            return walk.fail("an attribute is larger than 64 components");
        attrib.size = static_cast<int32_t>(size->GetUint());
        attrib.type = glTypeFromName(type);
        attrib.vertexAttrib = vertexAttribFromName(name);
        attrib.attribSizeBytes = attrib.size * 4;
        out.attribs.push_back(attrib);
    }
    // This refuses an empty attribute array, and also a layout whose attributes all have size 0.
    // Single attributes of size 0 are not refused by themselves.
    if (out.getPerVertexSize() <= 0)
        return walk.fail("the vertex layout has no size");
    return true;
}

// `limit` elements of an index array at most (all when 0): whole numbers naming vertices of the
// mesh, 16 bits wide.
bool readIndices(Walk& walk, const JsonValue& array, size_t limit, const MeshData& mesh, IndexArray& out)
{
    // The vertex count comes from the data already in the mesh, so the layout and the vertices
    // must be filled in first. With 32 bytes per vertex there are 8 floats each, and 24 floats
    // make 3 vertices: indices 0 to 2 pass and 3 is refused. Leftover floats that do not fill a
    // vertex are not counted.
    const size_t floatsPerVertex = static_cast<size_t>(mesh.getPerVertexSize() / 4);
    const size_t vertexCount = floatsPerVertex ? mesh.vertex.size() / floatsPerVertex : 0;
    const size_t count = limit ? std::min<size_t>(limit, array.Size()) : array.Size();
    for (size_t i = 0; i < count; ++i) {
        const JsonValue& item = array[static_cast<rapidjson::SizeType>(i)];
        if (!item.IsUint())
            return walk.fail("an index is not a whole number");
        if (item.GetUint() >= vertexCount)
            return walk.fail("an index lies past the vertices");
        // Written by position; out is never grown here, so its size is the caller's business.
        out[i] = static_cast<uint16_t>(item.GetUint());
    }
    return true;
}

// Gives null for a null array, a value that is not an array, or an index past the end, so lookups
// can be chained and tested once at the end. It records no fault in the Walk.
const JsonValue* element(const JsonValue* array, rapidjson::SizeType index)
{
    return array && array->IsArray() && index < array->Size() ? &(*array)[index] : nullptr;
}

} // namespace

// ---- [Opening] ----------------------------------------------------------------------------------

bool Bundle3D::loadJson(const std::string& path)
{
    // Whatever was loaded before is dropped first, so a refused file does not leave the previous
    // model readable.
    clear();
    FileUtils* files = FileUtils::getInstance();
    const int size = files->getFileSize(path);
    // The size is checked before reading, so that an oversized file is not pulled into memory, and
    // again below on the bytes actually received, which need not match the size reported earlier.
    if (size > MAX_FILE_BYTES)
        return refuse("%d bytes, more than the %d a model may have", size, MAX_FILE_BYTES);
    _jsonBuffer = files->getStringFromFile(path);
    if (_jsonBuffer.size() > static_cast<size_t>(MAX_FILE_BYTES)) {
        clear();
        return refuse("more than %d bytes", MAX_FILE_BYTES);
    }
    // Parsing in place rewrites the buffer, and the strings of the document then point into it.
    // _jsonBuffer must therefore stay alive and unmodified for as long as _jsonReader is used, and
    // its text is no longer the file's original text.
    if (_jsonReader.ParseInsitu<rapidjson::kParseIterativeFlag>(_jsonBuffer.data()).HasParseError()) {
        // The message is built before clear(), as it depends on the buffer and on the reader's
        // error state. An empty buffer also ends up here, since empty text is a parse error, and
        // gets its own wording.
        const std::string why = _jsonBuffer.empty()
                                    ? std::string("cannot be read")
                                    : rapidjson::GetParseError_En(_jsonReader.GetParseError());
        clear();
        return refuse("%s", why.c_str());
    }
    if (!_jsonReader.IsObject()) {
        clear();
        return refuse("the text is not a JSON object");
    }
    const auto version = _jsonReader.FindMember("version");
    if (version == _jsonReader.MemberEnd() || !(version->value.IsString() || version->value.IsArray())) {
        clear();
        return refuse("\"version\" is missing or neither a string nor an array");
    }
    // An array stands for version 1.2 whatever its elements are; a string is taken as written. The
    // choice matters later, because versionIs decides which animation key is read and whether node
    // transforms are replaced.
    _version = version->value.IsArray() ? std::string("1.2") : std::string(version->value.GetString());
    return true;
}

// ---- [Meshes] -----------------------------------------------------------------------------------

bool Bundle3D::loadMeshDataJsonOld(MeshDatas& meshdatas)
{
    if (!_jsonReader.IsObject())
        return refuse("nothing loaded");
    Walk walk;
    // Only the first body of the first mesh is read. If the mesh list, its first entry, the body
    // list or its first entry is absent, the load succeeds and adds nothing; a member of the wrong
    // type is refused.
    const JsonValue* meshes = walk.member(_jsonReader, "mesh", Kind::Array, true);
    const JsonValue* first = element(meshes, 0);
    const JsonValue* bodies = first ? walk.member(*first, "body", Kind::Array, true) : nullptr;
    const JsonValue* body = element(bodies, 0);
    if (walk.failed)
        return refuse("%s", walk.reason.c_str());
    if (!body)
        return true;

    // Held by a unique_ptr until the end, so each refusal on the way frees the mesh and meshdatas
    // is touched only on success.
    auto mesh = std::make_unique<MeshData>();
    const JsonValue* vertexSize = walk.member(*body, "vertexsize", Kind::Uint);
    const JsonValue* vertices = walk.member(*body, "vertices", Kind::Array);
    const JsonValue* indexNum = walk.member(*body, "indexnum", Kind::Uint);
    const JsonValue* indices = walk.member(*body, "indices", Kind::Array);
    // The attributes sit on the mesh entry, while counts and data sit on its body. The second test
    // is needed because readAttributes can succeed after one of the four reads above has failed,
    // and those pointers are dereferenced next.
    if (!readAttributes(walk, *first, *mesh) || walk.failed)
        return refuse("%s", walk.reason.c_str());
    // Each number of the text takes two characters at least: a count beyond that is not a count.
    const size_t cap = _jsonBuffer.size() / 2 + 1;
    // Tested before the allocations below, which are sized by these counts. For a file of 100
    // bytes the cap is 51, so a count of 1000000 is refused without reserving memory for it.
    if (vertexSize->GetUint() > cap || indexNum->GetUint() > cap)
        return refuse("a count is larger than the file");

    mesh->vertexSizeInFloat = static_cast<int32_t>(vertexSize->GetUint());
    mesh->vertex.assign(vertexSize->GetUint(), 0.0f);
    // The declared count decides the size, not the array: with a vertexsize of 24 and 20 values
    // the last 4 floats stay 0, and with 30 values the last 6 are ignored.
    const rapidjson::SizeType given = std::min<rapidjson::SizeType>(vertices->Size(), vertexSize->GetUint());
    for (rapidjson::SizeType i = 0; i < given; ++i) {
        if (!(*vertices)[i].IsNumber())
            return refuse("a vertex value is not a number");
        mesh->vertex[i] = (*vertices)[i].GetFloat();
    }
    IndexArray list(indexNum->GetUint(), 0);
    if (!readIndices(walk, *indices, list.size(), *mesh, list))
        return refuse("%s", walk.reason.c_str());
    // Indices the text leaves out are 0, which needs one vertex.
    if (list.size() > indices->Size() &&
        mesh->vertex.size() < static_cast<size_t>(mesh->getPerVertexSize() / 4))
        return refuse("an index lies past the vertices");
    // The box has to be computed before the next statement, which moves the indices out of list.
    mesh->subMeshAABB.push_back(calculateAABB(mesh->vertex, mesh->getPerVertexSize(), list));
    mesh->subMeshIndices.push_back(std::move(list));
    meshdatas.meshDatas.push_back(mesh.release());
    return true;
}

bool Bundle3D::loadMeshDatasJson(MeshDatas& meshdatas)
{
    if (!_jsonReader.IsObject())
        return refuse("nothing loaded");
    Walk walk;
    // Loading is all or nothing: a fault in a later mesh also discards the meshes already added,
    // along with anything meshdatas held before the call. The reason is read when the lambda runs,
    // so the fault must be recorded in walk first.
    auto fail = [&] {
        meshdatas.resetData();
        return refuse("%s", walk.reason.c_str());
    };
    const JsonValue* meshes = walk.member(_jsonReader, "meshes", Kind::Array, true);
    if (walk.failed)
        return fail();
    if (!meshes)
        return true;
    for (const JsonValue& item : meshes->GetArray()) {
        auto mesh = std::make_unique<MeshData>();
        if (!readAttributes(walk, item, *mesh))
            return fail();
        const JsonValue* vertices = walk.member(item, "vertices", Kind::Array);
        const JsonValue* parts = walk.member(item, "parts", Kind::Array);
        if (walk.failed)
            return fail();
        // The mesh's own "aabb" is only a switch; its value is not read. HasMember needs an
        // object, which readAttributes has already established for this item.
        const bool meshHasBox = item.HasMember("aabb");
        mesh->vertexSizeInFloat = static_cast<int32_t>(vertices->Size());
        mesh->vertex.reserve(vertices->Size());
        for (const JsonValue& v : vertices->GetArray()) {
            if (!v.IsNumber()) {
                walk.fail("a vertex value is not a number");
                return fail();
            }
            mesh->vertex.push_back(v.GetFloat());
        }
        for (const JsonValue& part : parts->GetArray()) {
            std::string id;
            const JsonValue* indices = nullptr;
            if (!walk.string(part, "id", id) || !(indices = walk.member(part, "indices", Kind::Array)))
                return fail();
            IndexArray list(indices->Size(), 0);
            if (!readIndices(walk, *indices, 0, *mesh, list))
                return fail();
            const JsonValue* box = walk.member(part, "aabb", Kind::Array, true);
            if (walk.failed)
                return fail();
            float bounds[6];
            bool given = false;
            // A stored box is used only when the mesh has the switch and the part's array has
            // exactly 6 elements. An array of 5 is no fault: given stays false and the box is
            // computed from the vertices. Six elements with a text among them are refused.
            if (meshHasBox && box && box->Size() == 6 && !walk.numbers(part, "aabb", bounds, 6, given))
                return fail();
            // Ids, boxes and index lists each get one entry per part, in the same order, so one
            // position finds all three.
            mesh->subMeshIds.push_back(id);
            if (given)
                mesh->subMeshAABB.emplace_back(Vec3(bounds[0], bounds[1], bounds[2]),
                                               Vec3(bounds[3], bounds[4], bounds[5]));
            else
                mesh->subMeshAABB.push_back(calculateAABB(mesh->vertex, mesh->getPerVertexSize(), list));
            mesh->subMeshIndices.push_back(std::move(list));
            // This is the number of parts read so far, not of indices: a mesh with two parts of
            // 300 indices each ends with 2.
            mesh->numIndex = static_cast<int32_t>(mesh->subMeshIndices.size());
        }
        meshdatas.meshDatas.push_back(mesh.release());
    }
    return true;
}

// ---- [Materials] --------------------------------------------------------------------------------

bool Bundle3D::loadMaterialDataJsonOld(MaterialDatas& materialdatas, bool baseOnly)
{
    if (!_jsonReader.IsObject())
        return refuse("nothing loaded");
    Walk walk;
    const JsonValue* materials = walk.member(_jsonReader, "material", Kind::Array);
    if (!materials)
        return refuse("%s", walk.reason.c_str());
    // The old layout gives a path and nothing else, so each texture is marked as diffuse and its
    // wrap modes keep the defaults of NTextureData.
    auto diffuse = [&](const std::string& path) {
        NTextureData texture;
        texture.filename = textureFileName(path);
        texture.type = NTextureData::Usage::Diffuse;
        return texture;
    };
    // In this mode only the first "base" texture of the first material is wanted. If there is
    // none, the call succeeds without adding a material.
    if (baseOnly) {
        const JsonValue* first = element(materials, 0);
        const JsonValue* base = first ? walk.member(*first, "base", Kind::Array, true) : nullptr;
        const JsonValue* texture = element(base, 0);
        std::string path;
        if (texture && !walk.string(*texture, "filename", path))
            return refuse("%s", walk.reason.c_str());
        // Still needed when texture is null, because a "base" of the wrong type also gives null
        // and only the flag shows it.
        if (walk.failed)
            return refuse("%s", walk.reason.c_str());
        if (texture) {
            MaterialData material;
            material.textures.push_back(diffuse(path));
            materialdatas.materials.push_back(material);
        }
        return true;
    }
    // Here the entries are not materials of their own: each contributes one texture to a single
    // material. Three entries give one material with three textures, and an empty array gives one
    // material with none.
    MaterialData material;
    for (const JsonValue& item : materials->GetArray()) {
        std::string path;
        if (!walk.string(item, "textures", path))
            return refuse("%s", walk.reason.c_str());
        material.textures.push_back(diffuse(path));
    }
    materialdatas.materials.push_back(material);
    return true;
}

bool Bundle3D::loadMaterialsJson(MaterialDatas& materialdatas)
{
    if (!_jsonReader.IsObject())
        return refuse("nothing loaded");
    Walk walk;
    const JsonValue* materials = walk.member(_jsonReader, "materials", Kind::Array);
    if (!materials)
        return refuse("%s", walk.reason.c_str());
    for (const JsonValue& item : materials->GetArray()) {
        MaterialData material;
        if (!walk.string(item, "id", material.id))
            return refuse("%s", walk.reason.c_str());
        // A material may lack textures and is still added, but a texture that is listed must have
        // all four of its strings.
        const JsonValue* textures = walk.member(item, "textures", Kind::Array, true);
        if (walk.failed)
            return refuse("%s", walk.reason.c_str());
        if (textures) {
            for (const JsonValue& t : textures->GetArray()) {
                std::string path, usage, wrapU, wrapV;
                if (!walk.string(t, "filename", path) || !walk.string(t, "type", usage) ||
                    !walk.string(t, "wrapModeU", wrapU) || !walk.string(t, "wrapModeV", wrapV))
                    return refuse("%s", walk.reason.c_str());
                NTextureData texture;
                texture.filename = textureFileName(path);
                texture.type = NTextureData::usageFromName(usage);
                texture.wrapS = NTextureData::wrapFromName(wrapU);
                texture.wrapT = NTextureData::wrapFromName(wrapV);
                material.textures.push_back(texture);
            }
        }
        // Materials are added one by one, so after a refusal those before the faulty entry remain
        // in the list.
        materialdatas.materials.push_back(material);
    }
    return true;
}

// ---- [Nodes] ------------------------------------------------------------------------------------

namespace {

// Reads one node and, by recursion, everything below it. Null means walk holds the reason;
// otherwise the caller takes over the returned node. The two flags pass unchanged to all
// descendants.
NodeData* readNodeJson(Walk& walk, const JsonValue& object, bool singleSprite, bool identityRule, int depth)
{
    // Parsing does not recurse but this reader does, so the cap bounds its stack use. The root has
    // depth 0, so a tree of exactly MAX_TREE_DEPTH levels is accepted.
    if (depth >= Bundle3D::MAX_TREE_DEPTH) {
        walk.fail("the node tree is deeper than the cap");
        return nullptr;
    }
    auto node = std::make_unique<NodeData>();
    Mat4 transform;
    if (!walk.string(object, "id", node->id) || !walk.matrix(object, "transform", transform))
        return nullptr;
    const JsonValue* parts = walk.member(object, "parts", Kind::Array, true);
    const JsonValue* children = walk.member(object, "children", Kind::Array, true);
    if (walk.failed)
        return nullptr;
    bool skinNode = false;
    if (parts) {
        for (const JsonValue& item : parts->GetArray()) {
            auto part = std::make_unique<ModelData>();
            if (!walk.string(item, "meshpartid", part->subMeshId) ||
                !walk.string(item, "materialid", part->materialId))
                return nullptr;
            if (part->subMeshId.empty() || part->materialId.empty()) {
                walk.fail("a node part has an empty mesh part or material id");
                return nullptr;
            }
            const JsonValue* bones = walk.member(item, "bones", Kind::Array, true);
            if (walk.failed)
                return nullptr;
            if (bones) {
                for (const JsonValue& bone : bones->GetArray()) {
                    std::string name;
                    Mat4 pose;
                    if (!walk.string(bone, "node", name) || !walk.matrix(bone, "transform", pose))
                        return nullptr;
                    // Names and poses are added in pairs, so bone i of the part has its matrix at
                    // position i; a bone without a "transform" gets the identity.
                    part->bones.push_back(name);
                    part->invBindPose.push_back(pose);
                }
                // An empty "bones" array does not count as skinning, and one part with bones is
                // enough for the whole node.
                skinNode = skinNode || bones->Size() > 0;
            }
            node->modelNodeDatas.push_back(part.release());
        }
    }
    // Decided after the parts, since only they show whether the node is skinned. With version
    // "0.5", a node having a part with two bones gets the identity in place of its stored
    // transform, and so does each node of a file with a single top-level node. With a version
    // outside the list, the stored transform is kept. Skinning counts for the node itself, not for
    // its children.
    node->transform = identityRule && (skinNode || singleSprite) ? Mat4() : transform;
    if (children) {
        for (const JsonValue& item : children->GetArray()) {
            NodeData* child = readNodeJson(walk, item, singleSprite, identityRule, depth + 1);
            if (!child)
                return nullptr;
            node->children.push_back(child);
        }
    }
    return node.release();
}

// Expects the skin bones to be registered and skinBoneOriginMatrices sized to match, because
// matrices of known bones are stored by index. Bones of the tree that are not skin bones are added
// as node bones.
bool readBoneTree(Walk& walk, const JsonValue& object, SkinData& skin, int depth)
{
    if (depth >= Bundle3D::MAX_TREE_DEPTH)
        return walk.fail("the bone tree is deeper than the cap");
    std::string id;
    Mat4 transform;
    // The first key is looked up exactly as spelled here. Since matrix() treats its member as
    // optional, any other spelling would silently give the identity rather than a failure.
    if (!walk.matrix(object, "tansform", transform) || !walk.string(object, "id", id))
        return false;
    const int32_t skinIndex = skin.getSkinBoneNameIndex(id);
    if (skinIndex >= 0) {
        skin.skinBoneOriginMatrices[skinIndex] = transform;
    } else {
        skin.addNodeBoneNames(id);
        skin.nodeBoneOriginMatrices.push_back(transform);
    }
    const int32_t index = skin.getBoneNameIndex(id);
    // The parent is handled before its children, so the outermost bone is the one that sets the
    // root; deeper calls find the value already set.
    if (skin.rootBoneIndex == -1)
        skin.rootBoneIndex = index;
    const JsonValue* children = walk.member(object, "children", Kind::Array, true);
    if (walk.failed)
        return false;
    if (!children)
        return true;
    for (const JsonValue& child : children->GetArray()) {
        std::string childId;
        if (!walk.string(child, "id", childId))
            return false;
        // The child needs an index before the recursion reaches it, because the parent's child
        // list stores indices and not names.
        if (skin.getSkinBoneNameIndex(childId) < 0)
            skin.addNodeBoneNames(childId);
        skin.boneChild[index].push_back(skin.getBoneNameIndex(childId));
        if (!readBoneTree(walk, child, skin, depth + 1))
            return false;
    }
    return true;
}

} // namespace

bool Bundle3D::loadNodesJson(NodeDatas& nodedatas)
{
    if (!_jsonReader.IsObject())
        return refuse("nothing loaded");
    Walk walk;
    const JsonValue* nodes = walk.member(_jsonReader, "nodes", Kind::Array);
    if (!nodes)
        return refuse("%s", walk.reason.c_str());
    // Counts top-level nodes only, skeletons included; children do not matter.
    const bool singleSprite = nodes->Size() == 1;
    const bool identityRule = versionIs({"0.3", "0.4", "0.5", "0.6"});
    for (const JsonValue& item : nodes->GetArray()) {
        // Each top-level node gets its own Walk because the failed flag is permanent: with a
        // shared one, a fault in one tree would make every later string() call fail too.
        Walk tree;
        const JsonValue* skeleton = tree.member(item, "skeleton", Kind::Bool, true);
        NodeData* node = tree.failed ? nullptr : readNodeJson(tree, item, singleSprite, identityRule, 0);
        if (!node)
            refuse("a node tree is malformed: %s", tree.reason.c_str());
        (skeleton && skeleton->GetBool() ? nodedatas.skeleton : nodedatas.nodes).push_back(node);
    }
    return true;
}

// ---- [Skin and animation] -----------------------------------------------------------------------

bool Bundle3D::loadSkinDataJson(SkinData* skindata)
{
    if (!_jsonReader.IsObject())
        return false;
    if (!_jsonReader.HasMember("skin"))
        return false; // a model without a skin is no fault
    Walk walk;
    const JsonValue* skin = walk.member(_jsonReader, "skin", Kind::Array);
    if (!skin)
        return refuse("%s", walk.reason.c_str());
    // The two elements have fixed roles: the first holds the list of skin bones, the second is the
    // root of the bone tree.
    if (skin->Size() < 2)
        return refuse("\"skin\" needs its bones and a bone tree");
    const JsonValue* bones = walk.member((*skin)[0], "bones", Kind::Array);
    if (!bones)
        return refuse("%s", walk.reason.c_str());
    for (const JsonValue& bone : bones->GetArray()) {
        std::string name;
        Mat4 pose;
        if (!walk.string(bone, "node", name) || !walk.matrix(bone, "bindshape", pose))
            return refuse("%s", walk.reason.c_str());
        skindata->addSkinBoneNames(name);
        skindata->inverseBindPoseMatrices.push_back(pose);
    }
    // Must come after all names are added and before the tree is read, as readBoneTree assigns
    // into this array by index. A skin bone that the tree does not mention keeps the default
    // matrix.
    skindata->skinBoneOriginMatrices.resize(skindata->skinBoneNames.size());
    if (!readBoneTree(walk, (*skin)[1], *skindata, 0))
        return refuse("%s", walk.reason.c_str());
    return true;
}

bool Bundle3D::loadAnimationDataJson(const std::string& id, Animation3DData* animationdata)
{
    if (!_jsonReader.IsObject())
        return refuse("nothing loaded");
    // The key depends on the version found by loadJson. A file whose version is an array counts as
    // 1.2 and is therefore read under "animation".
    const char* name = versionIs({"1.2", "0.2"}) ? "animation" : "animations";
    Walk walk;
    const JsonValue* animations = walk.member(_jsonReader, name, Kind::Array);
    if (!animations)
        return refuse("%s", walk.reason.c_str());
    if (animations->Empty())
        return refuse("\"%s\" is empty", name);

    // An empty id picks the first animation, whose own "id" is then not looked at.
    const JsonValue* chosen = id.empty() ? &(*animations)[0] : nullptr;
    if (!chosen) {
        for (const JsonValue& item : animations->GetArray()) {
            std::string itemId;
            if (!walk.string(item, "id", itemId))
                return refuse("%s", walk.reason.c_str());
            // The search runs on after a match, so with two animations of the same id the later
            // one is chosen, and an entry without an id is a fault even when it follows the match.
            if (itemId == id)
                chosen = &item;
        }
        if (!chosen)
            return refuse("no animation \"%s\"", id.c_str());
    }
    const JsonValue* length = walk.member(*chosen, "length", Kind::Number);
    const JsonValue* tracks = walk.member(*chosen, "bones", Kind::Array);
    if (walk.failed)
        return refuse("%s", walk.reason.c_str());
    animationdata->totalTime = length->GetFloat();
    // Used from the point where animationdata is first written; earlier refusals leave it
    // untouched. It clears the keys gathered so far, so a faulty track does not leave half an
    // animation.
    auto fail = [&] {
        animationdata->resetData();
        return refuse("%s", walk.reason.c_str());
    };
    for (const JsonValue& track : tracks->GetArray()) {
        std::string bone;
        if (!walk.string(track, "boneId", bone))
            return fail();
        const JsonValue* keys = walk.member(track, "keyframes", Kind::Array, true);
        if (walk.failed)
            return fail();
        if (!keys)
            continue;
        // Tracks naming the same bone add to the same three lists. A bone whose keyframes never
        // mention a scale still gets an entry here, with an empty list, whereas a track without
        // "keyframes" is skipped before this.
        auto& translations = animationdata->translationKeys[bone];
        auto& rotations = animationdata->rotationKeys[bone];
        auto& scales = animationdata->scaleKeys[bone];
        translations.reserve(keys->Size());
        rotations.reserve(keys->Size());
        scales.reserve(keys->Size());
        for (const JsonValue& key : keys->GetArray()) {
            const JsonValue* time = walk.member(key, "keytime", Kind::Number);
            if (!time)
                return fail();
            float v[4];
            bool present = false;
            // The three channels are independent, so their lists can differ in length. A key at
            // 0.5 with only a "rotation" adds one rotation at 0.5 and nothing to the others. The
            // values in v may be used only when present is set, since they are otherwise
            // uninitialised or left over from the previous channel.
            if (!walk.numbers(key, "translation", v, 3, present))
                return fail();
            if (present)
                translations.push_back({time->GetFloat(), Vec3(v[0], v[1], v[2])});
            if (!walk.numbers(key, "rotation", v, 4, present))
                return fail();
            if (present)
                rotations.push_back({time->GetFloat(), Quaternion(v[0], v[1], v[2], v[3])});
            if (!walk.numbers(key, "scale", v, 3, present))
                return fail();
            if (present)
                scales.push_back({time->GetFloat(), Vec3(v[0], v[1], v[2])});
        }
    }
    return true;
}

} // namespace engine
