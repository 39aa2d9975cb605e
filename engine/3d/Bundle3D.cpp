// engine::Bundle3D: loading a model file and dispatching by its kind, the node trees made from an
// old layout's skin, the mesh, material and animation reads, and the binary (.c3b) format. The text
// format is in Bundle3DText.cpp, OBJ in Bundle3DObj.cpp.
//
// Sections: [Life and dispatch] [Nodes from the skin] [Geometry] [Binary file]
#include "3d/Bundle3D.h"

#include <GLES2/gl2.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>

#include "foundation/base/Log.h"
#include "platform/FileUtils.h"

namespace engine {

namespace {

// Reads one model file into memory and then serves its meshes, materials, nodes, skin and
// animations through separate calls. load chooses the text or the binary path by extension; the
// binary path leaves a byte buffer, a cursor over it and a directory of sections, and each binary
// part reader seeks to its own section first, so those calls do not depend on each other's order.
// The version string selects the record layout, and old layouts get their nodes from the skin.
// Counts from the file are compared with the bytes left before they size a buffer.
constexpr uint32_t SECTION_NODE = 2;
constexpr uint32_t SECTION_ANIMATIONS = 3;
constexpr uint32_t SECTION_MATERIAL = 16;
constexpr uint32_t SECTION_MESH = 34;
constexpr uint32_t SECTION_MESHSKIN = 36;
// The least a node record takes: id length, flag, matrix, part and child counts.
constexpr size_t NODE_RECORD_BYTES = 4 + 1 + 64 + 4 + 4;

bool isOneOf(const std::string& version, std::initializer_list<const char*> versions)
{
    // The comparison is by exact text: "0.10" does not match "0.1", and a version missing from
    // every list takes the newest layout.
    for (const char* v : versions)
        if (version == v)
            return true;
    return false;
}

// Whether `count` elements of at least `bytesEach` bytes can still come from the cursor.
bool countFits(const BundleReader& reader, uint32_t count, size_t bytesEach)
{
    // The product is taken in 64 bits so that a huge count cannot wrap around: 1073741824 elements
    // of 4 bytes make 4294967296, which would be 0 in 32 bits and pass the test.
    return static_cast<uint64_t>(count) * bytesEach <= reader.remaining();
}

template <class T> bool readValue(BundleReader& reader, T& value)
{
    // Copies the raw bytes without swapping them, so T has to be a plain value stored in the
    // machine's own byte order.
    return reader.read(&value, sizeof(T), 1) == 1;
}

// The old binary attribute codes: position, colour, texture coordinate, normal, blend weight,
// blend index; any other code is its own slot.
int32_t oldAttributeSlot(uint32_t code)
{
    // Code 3 becomes slot 6 and code 5 slot 8, while code 9 lies past the table and stays 9.
    static const int32_t SLOTS[] = {0, 1, 2, 6, 7, 8};
    return code < std::size(SLOTS) ? SLOTS[code] : static_cast<int32_t>(code);
}

// Whether every index names a vertex of the record.
bool indicesInside(const MeshData& mesh, const IndexArray& indices)
{
    const int floatsPerVertex = mesh.getPerVertexSize() / 4;
    if (floatsPerVertex <= 0)
        return indices.empty();
    // The division drops an incomplete last vertex: 100 floats at 8 per vertex make 12 vertices,
    // so index 11 is accepted and index 12 is not.
    const size_t vertexCount = mesh.vertex.size() / static_cast<size_t>(floatsPerVertex);
    for (uint16_t index : indices)
        if (index >= vertexCount)
            return false;
    return true;
}

} // namespace

// ---- [Life and dispatch] ------------------------------------------------------------------------

Bundle3D* Bundle3D::createBundle()
{
    // Gives null when memory runs out. The caller owns the bundle and hands it back through
    // destroyBundle.
    return new (std::nothrow) Bundle3D();
}

void Bundle3D::destroyBundle(Bundle3D* bundle)
{
    delete bundle;
}

Bundle3D::~Bundle3D()
{
    clear();
}

// Logs the reason under the current model's name and always gives false, so that a reader can log
// and fail in one return statement. Reasons longer than the buffer are cut off by vsnprintf. Text
// that comes from the file must be passed as an argument, never as the format.
bool Bundle3D::refuse(const char* format, ...) const
{
    char reason[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(reason, sizeof reason, format, args);
    va_end(args);
    log("Bundle3D: %s: %s", _logName.c_str(), reason);
    return false;
}

// Empties the content only: _path, _version, _modelPath and _logName keep their values, which is
// why refuse can still name the file after a clear.
void Bundle3D::clear()
{
    // Both kinds of content go, whichever was loaded: no part reader may walk a tree or a buffer
    // of a cleared file.
    _jsonBuffer.clear();
    // The cursor lets go of the bytes before the buffer that holds them is released; the other way
    // round it would point into freed memory for a moment.
    _binaryReader.init(nullptr, 0);
    _references.clear();
    _binaryBuffer.clear();
    _jsonReader.SetNull();
    // The tree is set to null first because its values live in the memory that the allocator gives
    // back here.
    _jsonReader.GetAllocator().Clear();
}

bool Bundle3D::load(const std::string& path)
{
    if (path.empty())
        return false;
    // The content in memory is still that of this path, so nothing is read again. An empty path is
    // turned down above without touching what is loaded.
    if (path == _path)
        return true;

    const size_t slash = path.rfind('/');
    // Keeps the trailing slash, so names can be appended directly: "models/hero/a.c3b" gives
    // "models/hero/" and "a.c3b" gives an empty string. textureFileName resolves texture names
    // against it.
    _modelPath = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    // Set before any reading starts, because refuse needs a name while _path still holds the
    // former file.
    _logName = path;

    const std::string ext = FileUtils::getInstance()->getFileExtension(path);
    bool loaded = false;
    if (ext == ".c3t") {
        _isBinary = false;
        loaded = loadJson(path);
    } else if (ext == ".c3b") {
        _isBinary = true;
        loaded = loadBinary(path);
    } else {
        refuse("not a model file (%s)", ext.c_str());
    }
    // Only a successful load is remembered. After a failure _path is empty, so asking for the same
    // file again makes a new attempt instead of returning true early.
    _path = loaded ? path : std::string();
    return loaded;
}

bool Bundle3D::versionIs(std::initializer_list<const char*> versions) const
{
    return isOneOf(_version, versions);
}

// Versions are labels here and not an ordered scale: "1.2" counts as old while "0.3" does not. For
// these versions loadNodes builds the nodes from the skin instead of reading a node section.
bool Bundle3D::isOldLayout() const
{
    return isOneOf(_version, {"0.1", "0.2", "1.2"});
}

bool Bundle3D::loadMeshDatas(MeshDatas& meshdatas)
{
    // Resetting first keeps meshes of an earlier call from mixing with the new ones, also when the
    // read below fails.
    meshdatas.resetData();
    if (_isBinary) {
        // The two formats have their own lists of old versions: "0.1" is old for a binary mesh and
        // "1.2" for a text one, with "0.2" in both.
        if (isOneOf(_version, {"0.1", "0.2"}))
            return loadMeshDatasBinaryOld(meshdatas);
        return loadMeshDatasBinary(meshdatas);
    }
    if (isOneOf(_version, {"1.2", "0.2"}))
        return loadMeshDataJsonOld(meshdatas);
    return loadMeshDatasJson(meshdatas);
}

bool Bundle3D::loadMaterials(MaterialDatas& materialdatas)
{
    materialdatas.resetData();
    if (_isBinary) {
        // The flag says that the section is a single texture path with no count before it, as in
        // "0.1"; "0.2" puts a count in front of its paths.
        if (_version == "0.1")
            return loadMaterialsBinaryOld(materialdatas, true);
        if (_version == "0.2")
            return loadMaterialsBinaryOld(materialdatas, false);
        return loadMaterialsBinary(materialdatas);
    }
    if (_version == "1.2")
        return loadMaterialDataJsonOld(materialdatas, true);
    if (_version == "0.2")
        return loadMaterialDataJsonOld(materialdatas, false);
    return loadMaterialsJson(materialdatas);
}

bool Bundle3D::loadNodes(NodeDatas& nodedatas)
{
    // The old-layout test comes before the format test, so it covers both text and binary files.
    // The lists are added to and not reset here, unlike the mesh and material records.
    if (isOldLayout())
        getModelRelation(nodedatas);
    else if (_isBinary)
        loadNodesBinary(nodedatas);
    else
        loadNodesJson(nodedatas);
    return true;
}

// The id is ignored: the binary reader takes the first skin section in the file. A null record
// gives false without a log line.
bool Bundle3D::loadSkinData(const std::string& /*id*/, SkinData* skindata)
{
    if (!skindata)
        return false;
    skindata->resetData();
    return _isBinary ? loadSkinDataBinary(skindata) : loadSkinDataJson(skindata);
}

bool Bundle3D::loadAnimationData(const std::string& id, Animation3DData* animationdata)
{
    if (!animationdata)
        return false;
    animationdata->resetData();
    return _isBinary ? loadAnimationDataBinary(id, animationdata) : loadAnimationDataJson(id, animationdata);
}

std::string Bundle3D::textureFileName(const std::string& name) const
{
    // An unnamed texture is no error and leaves no log line. A name that cannot be resolved is
    // logged and also gives an empty string, so the material that asked for it is still kept, only
    // without a file name.
    if (name.empty())
        return std::string();
    std::string why;
    std::string resolved = FileUtils::getInstance()->resolveNameFromData(_modelPath, name, &why);
    if (resolved.empty())
        refuse("texture \"%s\": %s", name.c_str(), why.c_str());
    return resolved;
}

// ---- [Nodes from the skin] ----------------------------------------------------------------------

void Bundle3D::getModelRelation(NodeDatas& nodedatas)
{
    SkinData skin;
    // Without a skin there are no bones to arrange, but the mesh still needs a node to hang from:
    // one node with one empty model is handed over and no skeleton is made.
    if (!loadSkinData(std::string(), &skin)) {
        auto* node = new NodeData();
        node->modelNodeDatas.push_back(new ModelData());
        nodedatas.nodes.push_back(node);
        return;
    }

    const size_t skinCount = skin.skinBoneNames.size();
    // Both kinds of bone share one numbering, skin bones first. With 3 skin bones and 2 node
    // bones, index 4 is node bone 1. rootBoneIndex and boneChild use the same numbers, so the
    // order in this loop must not change.
    const size_t total = skinCount + skin.nodeBoneNames.size();
    std::vector<std::unique_ptr<NodeData>> bones(total);
    for (size_t i = 0; i < total; ++i) {
        bones[i] = std::make_unique<NodeData>();
        if (i < skinCount) {
            bones[i]->id = skin.skinBoneNames[i];
            bones[i]->transform = skin.skinBoneOriginMatrices[i];
        } else {
            const size_t j = i - skinCount;
            bones[i]->id = skin.nodeBoneNames[j];
            // There can be fewer matrices than names, because a bone known only as somebody's
            // parent is added by name alone. Such a bone keeps its default transform.
            if (j < skin.nodeBoneOriginMatrices.size())
                bones[i]->transform = skin.nodeBoneOriginMatrices[j];
        }
    }

    // The tree is hung from the root breadth first: each bone gets one parent at most, a link back
    // up the tree or beyond the depth cap is dropped, and bones the root does not reach are freed
    // with `bones`.
    const int32_t root = skin.rootBoneIndex;
    // A root outside the bones leaves the skeleton list as it was; the model node further down is
    // made all the same.
    if (root >= 0 && static_cast<size_t>(root) < total) {
        std::vector<char> placed(total, 0);
        placed[root] = 1;
        std::deque<std::pair<int32_t, int>> open{{root, 0}};
        NodeData* rootNode = bones[root].release();
        // Ownership moves out of `bones` as each bone is placed, so this second table keeps plain
        // pointers through which a parent can still be found when its children come up.
        std::vector<NodeData*> made(total, nullptr);
        made[root] = rootNode;
        while (!open.empty()) {
            const auto [parent, depth] = open.front();
            open.pop_front();
            const auto found = skin.boneChild.find(parent);
            // The root has depth 0, so the deepest bone placed has depth MAX_TREE_DEPTH - 1, the
            // same limit the recursive node reader keeps.
            if (found == skin.boneChild.end() || depth + 1 >= MAX_TREE_DEPTH)
                continue;
            for (int32_t child : found->second) {
                if (child < 0 || static_cast<size_t>(child) >= total || placed[child])
                    continue;
                placed[child] = 1;
                made[child] = bones[child].release();
                // made[parent] is never null here, since a bone enters the queue only after it has
                // been placed.
                made[parent]->children.push_back(made[child]);
                open.emplace_back(child, depth + 1);
            }
        }
        nodedatas.skeleton.push_back(rootNode);
    }

    // One node carries the whole mesh. Its bone names and inverse bind poses run in parallel:
    // entry i of one belongs to entry i of the other, and node bones appear in neither.
    auto* node = new NodeData();
    auto* model = new ModelData();
    model->bones = skin.skinBoneNames;
    model->invBindPose = skin.inverseBindPoseMatrices;
    node->modelNodeDatas.push_back(model);
    nodedatas.nodes.push_back(node);
}

// ---- [Geometry] ---------------------------------------------------------------------------------

AABB Bundle3D::calculateAABB(const std::vector<float>& vertex, int stride, const IndexArray& indices)
{
    AABB box;
    // The stride is in bytes. At 32 bytes a vertex has 8 floats, so index 2 starts at float 16 and
    // its position is floats 16 to 18. This relies on the position being the first attribute of
    // each vertex.
    const size_t floats = stride > 0 ? static_cast<size_t>(stride) / 4 : 0;
    // Only vertices named by the indices widen the box, so each part of a mesh gets its own box
    // although the parts share one vertex buffer. With no indices the box stays as constructed.
    for (uint16_t index : indices) {
        const size_t at = index * floats;
        if (at + 3 > vertex.size())
            continue;
        const Vec3 point(vertex[at], vertex[at + 1], vertex[at + 2]);
        box.updateMinMax(&point, 1);
    }
    return box;
}

std::vector<Vec3> Bundle3D::getTrianglesList(const std::string& path)
{
    std::vector<Vec3> triangles;
    // A path of four characters or fewer has no room for a name in front of its extension.
    if (path.size() <= 4)
        return triangles;

    MeshDatas meshes;
    if (FileUtils::getInstance()->getFileExtension(path) == ".obj") {
        // The OBJ loader fills these as well; only the meshes are used and the rest goes when the
        // block ends.
        MaterialDatas materials;
        NodeDatas nodes;
        if (!loadObj(meshes, materials, nodes, path, nullptr))
            return triangles;
    } else {
        Bundle3D* bundle = createBundle();
        if (!bundle)
            return triangles;
        const bool loaded = bundle->load(path) && bundle->loadMeshDatas(meshes);
        // Destroyed before the result is tested, so the failing path frees it too. The meshes stay
        // valid because their vertices and indices were copied into `meshes`.
        destroyBundle(bundle);
        if (!loaded)
            return triangles;
    }
    // The indices are expanded into a flat list of positions in index order, so a corner shared by
    // two triangles appears twice and three entries in a row form a triangle.
    for (const MeshData* mesh : meshes.meshDatas) {
        const size_t floats = static_cast<size_t>(mesh->getPerVertexSize() / 4);
        for (const IndexArray& indices : mesh->subMeshIndices)
            for (uint16_t index : indices) {
                const size_t at = index * floats;
                if (at + 3 <= mesh->vertex.size())
                    triangles.emplace_back(mesh->vertex[at], mesh->vertex[at + 1], mesh->vertex[at + 2]);
            }
    }
    return triangles;
}

// ---- [Binary file] ------------------------------------------------------------------------------

bool Bundle3D::loadBinary(const std::string& path)
{
    // The former content goes first, so a failure below never leaves the last model's sections
    // behind. Every later failure clears again for the same reason.
    clear();
    FileUtils* files = FileUtils::getInstance();
    const int size = files->getFileSize(path);
    // Tested before reading, so that an oversized file is not pulled into memory. The length
    // really read is tested again below, as that is the one the cursor works with.
    if (size > MAX_FILE_BYTES)
        return refuse("%d bytes, more than the %d a model may have", size, MAX_FILE_BYTES);
    _binaryBuffer = files->getDataFromFile(path);
    if (_binaryBuffer.isNull()) {
        clear();
        return refuse("cannot be read");
    }
    if (_binaryBuffer.getSize() > MAX_FILE_BYTES) {
        clear();
        return refuse("more than %d bytes", MAX_FILE_BYTES);
    }
    // The reader only borrows these bytes: _binaryBuffer must stay unchanged for as long as parts
    // are read.
    _binaryReader.init(reinterpret_cast<const char*>(_binaryBuffer.getBytes()), _binaryBuffer.getSize());

    char magic[4] = {};
    // Four bytes are compared, so the zero that ends the literal counts as well: the file must
    // start with C, 3, B and a zero byte.
    if (_binaryReader.read(magic, 1, 4) != 4 || std::memcmp(magic, "C3B", 4) != 0) {
        clear();
        return refuse("not a binary model (bad magic)");
    }
    unsigned char version[2] = {};
    if (_binaryReader.read(version, 1, 2) != 2) {
        clear();
        return refuse("no version");
    }
    char text[16];
    // Bytes 0 and 6 become "0.6", the form that the version lists are written in. The longest
    // result, "255.255", fits the buffer easily.
    std::snprintf(text, sizeof text, "%d.%d", version[0], version[1]);
    _version = text;

    uint32_t count = 0;
    // A reference takes at least 13 bytes: a name length, one byte of name, type and offset.
    if (!readValue(_binaryReader, count) || !countFits(_binaryReader, count, 13)) {
        clear();
        return refuse("the section directory is cut off");
    }
    _references.resize(count);
    for (Reference& ref : _references) {
        ref.id = _binaryReader.readString();
        // Id, type and offset have to be read in this order, as they lie in the file. The offset
        // is not checked here but when seekToFirstType uses it. clear also empties the list this
        // loop walks, so the function must return straight after it.
        if (ref.id.empty() || !readValue(_binaryReader, ref.type) || !readValue(_binaryReader, ref.offset)) {
            clear();
            return refuse("a section reference is cut off or has no id");
        }
    }
    return true;
}

// Leaves the cursor at the start of the first section of this type, or of this type and id when an
// id is given. Null means that there is none or that its offset is unusable; a bad offset ends the
// search without trying later sections. The pointer leads into _references and lasts until the
// next clear.
const Bundle3D::Reference* Bundle3D::seekToFirstType(uint32_t type, const std::string& id)
{
    for (const Reference& ref : _references) {
        if (ref.type != type || (!id.empty() && ref.id != id))
            continue;
        // Compared as unsigned before the cast: an offset of 4294967295 would otherwise turn into
        // -1.
        if (ref.offset > static_cast<uint32_t>(_binaryReader.length()) ||
            !_binaryReader.seek(static_cast<int32_t>(ref.offset), 0))
            return nullptr;
        return &ref;
    }
    return nullptr;
}

bool Bundle3D::loadMeshDatasBinaryOld(MeshDatas& meshdatas)
{
    if (!seekToFirstType(SECTION_MESH))
        return refuse("no mesh section");
    BundleReader& in = _binaryReader;
    // Held by a smart pointer until the end, so that each early return frees the half-read mesh.
    auto mesh = std::make_unique<MeshData>();

    uint32_t attribCount = 0;
    if (!readValue(in, attribCount) || attribCount < 1 || !countFits(in, attribCount, 8))
        return refuse("mesh attributes missing or cut off");
    mesh->attribs.resize(attribCount);
    for (MeshVertexAttrib& attrib : mesh->attribs) {
        uint32_t usage = 0, size = 0;
        // At most 64 components, so an attribute takes no more than 256 bytes and the
        // multiplication by 4 stays small.
        if (!readValue(in, usage) || !readValue(in, size) || size > 64)
            return refuse("a mesh attribute is cut off");
        attrib.vertexAttrib = oldAttributeSlot(usage);
        attrib.type = GL_FLOAT;
        attrib.size = static_cast<int32_t>(size);
        attrib.attribSizeBytes = attrib.size * 4;
    }
    if (mesh->getPerVertexSize() <= 0)
        return refuse("mesh attributes have no size");

    uint32_t floatCount = 0;
    // The file gives the number of floats and not of vertices: 24 here means 3 vertices when each
    // has 8 floats.
    if (!readValue(in, floatCount) || floatCount < 1 || !countFits(in, floatCount, 4))
        return refuse("mesh vertices missing or cut off");
    mesh->vertexSizeInFloat = static_cast<int32_t>(floatCount);
    mesh->vertex.resize(floatCount);
    if (in.read(mesh->vertex.data(), 4, static_cast<int32_t>(floatCount)) != static_cast<int32_t>(floatCount))
        return refuse("mesh vertices cut off");

    uint32_t indexCount = 0;
    if (!readValue(in, indexCount) || !countFits(in, indexCount, 2))
        return refuse("mesh indices cut off");
    IndexArray indices(indexCount);
    // A mesh without indices is accepted, and the read is skipped for it.
    if (indexCount > 0 && in.read(indices.data(), 2, static_cast<int32_t>(indexCount)) != int32_t(indexCount))
        return refuse("mesh indices cut off");
    if (!indicesInside(*mesh, indices))
        return refuse("a mesh index lies past the vertices");
    // The box needs the indices, so it is computed before they are moved into the mesh on the next
    // line.
    mesh->subMeshAABB.push_back(calculateAABB(mesh->vertex, mesh->getPerVertexSize(), indices));
    mesh->subMeshIndices.push_back(std::move(indices));
    meshdatas.meshDatas.push_back(mesh.release());
    return true;
}

bool Bundle3D::loadMeshDatasBinary(MeshDatas& meshdatas)
{
    if (!seekToFirstType(SECTION_MESH))
        return refuse("no mesh section");
    BundleReader& in = _binaryReader;
    // These versions store no box after a part's indices, so one is computed. In the others six
    // floats follow, and they must be consumed or the next part would be read from the wrong
    // place.
    const bool computedBoxes = isOneOf(_version, {"0.3", "0.4", "0.5"});

    // Any failure drops every mesh read so far: the record never holds a part of a section.
    auto fail = [&](const char* reason) {
        meshdatas.resetData();
        return refuse("%s", reason);
    };

    uint32_t meshCount = 0;
    // A mesh takes at least 8 bytes: its attribute and vertex counts.
    if (!readValue(in, meshCount) || !countFits(in, meshCount, 8))
        return fail("mesh count cut off");
    for (uint32_t m = 0; m < meshCount; ++m) {
        auto mesh = std::make_unique<MeshData>();
        uint32_t attribCount = 0;
        // An attribute takes at least 12 bytes: its size and two name lengths.
        if (!readValue(in, attribCount) || attribCount < 1 || !countFits(in, attribCount, 12))
            return fail("mesh attributes missing or cut off");
        mesh->attribCount = static_cast<int32_t>(attribCount);
        mesh->attribs.resize(attribCount);
        for (MeshVertexAttrib& attrib : mesh->attribs) {
            uint32_t size = 0;
            if (!readValue(in, size) || size > 64)
                return fail("a mesh attribute is cut off");
            attrib.size = static_cast<int32_t>(size);
            attrib.attribSizeBytes = attrib.size * 4;
            // The type name comes before the attribute name. The two reads stand in separate
            // statements because swapping them would swap the strings.
            attrib.type = glTypeFromName(in.readString());
            attrib.vertexAttrib = vertexAttribFromName(in.readString());
        }
        if (mesh->getPerVertexSize() <= 0)
            return fail("mesh attributes have no size");

        uint32_t floatCount = 0;
        if (!readValue(in, floatCount) || floatCount < 1 || !countFits(in, floatCount, 4))
            return fail("mesh vertices missing or cut off");
        mesh->vertexSizeInFloat = static_cast<int32_t>(floatCount);
        mesh->vertex.resize(floatCount);
        if (in.read(mesh->vertex.data(), 4, int32_t(floatCount)) != int32_t(floatCount))
            return fail("mesh vertices cut off");

        uint32_t partCount = 1;
        if (!readValue(in, partCount))
            partCount = 1;
        // A part takes at least 8 bytes: its id length and index count.
        if (partCount > 1 && !countFits(in, partCount, 8))
            return fail("mesh part count past the end");
        // Ids, boxes and index arrays grow together, so entry p of each describes part p. A count
        // of zero gives a mesh with vertices and no parts.
        for (uint32_t p = 0; p < partCount; ++p) {
            mesh->subMeshIds.push_back(in.readString());
            uint32_t indexCount = 0;
            if (!readValue(in, indexCount) || !countFits(in, indexCount, 2))
                return fail("mesh part indices cut off");
            IndexArray indices(indexCount);
            if (indexCount > 0 && in.read(indices.data(), 2, int32_t(indexCount)) != int32_t(indexCount))
                return fail("mesh part indices cut off");
            if (!indicesInside(*mesh, indices))
                return fail("a mesh index lies past the vertices");
            if (computedBoxes) {
                mesh->subMeshAABB.push_back(calculateAABB(mesh->vertex, mesh->getPerVertexSize(), indices));
            } else {
                float box[6];
                if (in.read(box, 4, 6) != 6)
                    return fail("mesh part box cut off");
                // The first three floats are the minimum corner and the last three the maximum.
                mesh->subMeshAABB.emplace_back(Vec3(box[0], box[1], box[2]), Vec3(box[3], box[4], box[5]));
            }
            mesh->subMeshIndices.push_back(std::move(indices));
            // This counts the parts and not the single indices: two parts with 300 and 60 indices
            // leave 2 here.
            mesh->numIndex = static_cast<int32_t>(mesh->subMeshIndices.size());
        }
        // The record takes the mesh only when it is complete with its parts.
        meshdatas.meshDatas.push_back(mesh.release());
    }
    return true;
}

bool Bundle3D::loadMaterialsBinaryOld(MaterialDatas& materialdatas, bool oneTexture)
{
    if (!seekToFirstType(SECTION_MATERIAL))
        return refuse("no material section");
    BundleReader& in = _binaryReader;
    // Old files store nothing but a path, so each one becomes a material with a single diffuse
    // texture.
    auto addDiffuse = [&](const std::string& path) {
        MaterialData material;
        NTextureData texture;
        texture.filename = textureFileName(path);
        texture.type = NTextureData::Usage::Diffuse;
        material.textures.push_back(texture);
        materialdatas.materials.push_back(material);
    };
    if (oneTexture) {
        const std::string path = in.readString();
        if (path.empty())
            return refuse("the material has no texture");
        addDiffuse(path);
        return true;
    }
    uint32_t count = 1;
    if (!readValue(in, count))
        count = 1;
    for (uint32_t i = 0; i < count; ++i) {
        const std::string path = in.readString();
        // The first empty path ends the list whatever the count says, and the materials read up to
        // then are kept with a true result.
        if (path.empty())
            break;
        addDiffuse(path);
    }
    return true;
}

bool Bundle3D::loadMaterialsBinary(MaterialDatas& materialdatas)
{
    if (!seekToFirstType(SECTION_MATERIAL))
        return refuse("no material section");
    BundleReader& in = _binaryReader;
    uint32_t count = 1;
    if (!readValue(in, count))
        count = 1;
    // A material takes at least 64 bytes: its id length, 14 floats and a texture count.
    if (count > 1 && !countFits(in, count, 64))
        return refuse("material count past the end");
    for (uint32_t i = 0; i < count; ++i) {
        MaterialData material;
        material.id = in.readString();
        // These values are not used; they are read only to bring the cursor to the texture count.
        float skipped[14];
        in.read(skipped, 4, 14);
        uint32_t textureCount = 1;
        if (!readValue(in, textureCount))
            textureCount = 1;
        // A texture takes at least 36 bytes: five name lengths and four floats.
        if (textureCount > 1 && !countFits(in, textureCount, 36))
            return refuse("texture count past the end");
        for (uint32_t t = 0; t < textureCount; ++t) {
            NTextureData texture;
            texture.id = in.readString();
            // Id and path are both required. A refusal keeps the materials completed before it in
            // the record, while the current one, added only after its last texture, is left out.
            if (texture.id.empty())
                return refuse("a texture has no id");
            const std::string path = in.readString();
            if (path.empty())
                return refuse("texture \"%s\" has no path", texture.id.c_str());
            texture.filename = textureFileName(path);
            // Read past and dropped, since the texture type follows them.
            float uvs[4];
            in.read(uvs, 4, 4);
            texture.type = NTextureData::usageFromName(in.readString());
            texture.wrapS = NTextureData::wrapFromName(in.readString());
            texture.wrapT = NTextureData::wrapFromName(in.readString());
            material.textures.push_back(texture);
        }
        materialdatas.materials.push_back(material);
    }
    return true;
}

bool Bundle3D::loadNodesBinary(NodeDatas& nodedatas)
{
    if (!seekToFirstType(SECTION_NODE))
        return refuse("no node section");
    uint32_t count = 0;
    if (!readValue(_binaryReader, count) || !countFits(_binaryReader, count, NODE_RECORD_BYTES))
        return refuse("node count cut off or past the end");
    // Concerns the whole file and is passed down to each node, because it takes part in the choice
    // of transform there.
    const bool singleSprite = count == 1;
    for (uint32_t i = 0; i < count; ++i) {
        // Starts false for each tree. One flagged node at any depth sends the whole tree to the
        // skeleton list.
        bool skeleton = false;
        NodeData* node = parseNodesRecursivelyBinary(skeleton, singleSprite, 0);
        if (!node)
            refuse("node tree %u is malformed", i);
        (skeleton ? nodedatas.skeleton : nodedatas.nodes).push_back(node);
    }
    return true;
}

NodeData* Bundle3D::parseNodesRecursivelyBinary(bool& skeleton, bool singleSprite, int depth)
{
    // The cap bounds the recursion, so a deeply nested file ends in a refusal and not in an
    // exhausted stack.
    if (depth >= MAX_TREE_DEPTH)
        return nullptr;
    BundleReader& in = _binaryReader;
    const std::string id = in.readString();
    unsigned char flag = 0;
    Mat4 transform;
    uint32_t partCount = 0;
    if (!readValue(in, flag) || !in.readMatrix(transform.m) || !readValue(in, partCount))
        return nullptr;
    // Only ever raised, never lowered, so a later unflagged node cannot undo what an earlier one
    // reported.
    if (flag)
        skeleton = true;
    // A part takes at least 18 bytes: two ids of at least one byte and two counts.
    if (!countFits(in, partCount, 18))
        return nullptr;

    auto node = std::make_unique<NodeData>();
    node->id = id;
    bool skinNode = false;
    for (uint32_t p = 0; p < partCount; ++p) {
        auto part = std::make_unique<ModelData>();
        part->subMeshId = in.readString();
        part->materialId = in.readString();
        if (part->subMeshId.empty() || part->materialId.empty())
            return nullptr;
        uint32_t boneCount = 0;
        // 68 bytes are the least for a bone: 4 for the name's length and 64 for the matrix.
        if (!readValue(in, boneCount) || !countFits(in, boneCount, 68))
            return nullptr;
        for (uint32_t b = 0; b < boneCount; ++b) {
            part->bones.push_back(in.readString());
            Mat4 pose;
            if (!in.readMatrix(pose.m))
                return nullptr;
            part->invBindPose.push_back(pose);
        }
        if (boneCount > 0)
            skinNode = true;
        uint32_t uvCount = 0;
        if (!readValue(in, uvCount) || !countFits(in, uvCount, 4))
            return nullptr;
        for (uint32_t u = 0; u < uvCount; ++u) {
            uint32_t keyCount = 0;
            // The texture coordinate lists are skipped, not stored: each holds a count and then 4
            // bytes per entry. As the count was just shown to fit, 4 times it cannot overflow or
            // lead past the end.
            if (!readValue(in, keyCount) || !countFits(in, keyCount, 4) ||
                !in.seek(static_cast<int32_t>(keyCount * 4), 1))
                return nullptr;
        }
        node->modelNodeDatas.push_back(part.release());
    }
    // In these versions the stored matrix is replaced by the default one for a node whose parts
    // have bones, and for every node of a file with a single root. The matrix was still read
    // above, as the cursor had to pass it.
    const bool identityRule = isOneOf(_version, {"0.3", "0.4", "0.5", "0.6"}) && (skinNode || singleSprite);
    node->transform = identityRule ? Mat4() : transform;

    uint32_t childCount = 0;
    // The least record is 77 bytes (4 + 1 + 64 + 4 + 4), so with 154 bytes left no more than 2
    // children are believed.
    if (!readValue(in, childCount) || !countFits(in, childCount, NODE_RECORD_BYTES))
        return nullptr;
    for (uint32_t c = 0; c < childCount; ++c) {
        NodeData* child = parseNodesRecursivelyBinary(skeleton, singleSprite, depth + 1);
        // A child that fails leaves no gap: users never meet an empty child entry.
        if (!child)
            return nullptr;
        node->children.push_back(child);
    }
    return node.release();
}

bool Bundle3D::loadSkinDataBinary(SkinData* skindata)
{
    if (!seekToFirstType(SECTION_MESHSKIN))
        return false; // a model without a skin is no fault
    BundleReader& in = _binaryReader;
    // The skin's first string and the bind shape are not kept; they are read to reach the bone
    // count.
    in.readString();
    float bindShape[16];
    if (!in.readMatrix(bindShape))
        return refuse("skin cut off");
    uint32_t boneCount = 0;
    // A bone takes at least 68 bytes: a name length and a matrix.
    if (!readValue(in, boneCount) || boneCount < 1 || !countFits(in, boneCount, 68))
        return refuse("skin has no bones or they are cut off");
    for (uint32_t b = 0; b < boneCount; ++b) {
        skindata->skinBoneNames.push_back(in.readString());
        Mat4 pose;
        if (!in.readMatrix(pose.m))
            return refuse("skin bone cut off");
        skindata->inverseBindPoseMatrices.push_back(pose);
    }
    // One slot per skin bone, so that the root and the links below can store their matrices by
    // index. A bone that no link mentions keeps the default matrix.
    skindata->skinBoneOriginMatrices.resize(skindata->skinBoneNames.size());

    const std::string rootName = in.readString();
    Mat4 rootTransform;
    in.readMatrix(rootTransform.m);
    int32_t rootIndex = skindata->getSkinBoneNameIndex(rootName);
    // The root may be one of the skin bones, whose slot then takes the matrix, or a bone that
    // moves no vertex, which is added among the node bones.
    if (rootIndex >= 0) {
        skindata->skinBoneOriginMatrices[rootIndex] = rootTransform;
    } else {
        skindata->addNodeBoneNames(rootName);
        skindata->nodeBoneOriginMatrices.push_back(rootTransform);
    }
    // Looked up only after the name has been added, and in the numbering over both kinds of bone
    // that getModelRelation uses.
    skindata->rootBoneIndex = skindata->getBoneNameIndex(rootName);

    uint32_t linkCount = 0;
    // A file that ends here has a skin with no links between its bones, and that is accepted.
    if (!readValue(in, linkCount))
        return true;
    // A link takes at least 72 bytes: two name lengths and a matrix.
    if (!countFits(in, linkCount, 72))
        return refuse("skin link count past the end");
    for (uint32_t l = 0; l < linkCount; ++l) {
        const std::string name = in.readString();
        const int32_t skinIndex = skindata->getSkinBoneNameIndex(name);
        const std::string parentName = in.readString();
        Mat4 transform;
        if (!in.readMatrix(transform.m))
            return refuse("skin link cut off");
        if (skinIndex >= 0) {
            skindata->skinBoneOriginMatrices[skinIndex] = transform;
        } else {
            skindata->addNodeBoneNames(name);
            skindata->nodeBoneOriginMatrices.push_back(transform);
        }
        // A parent may be named before any link of its own has come, so its name is added now;
        // without it there would be no index to file the child under.
        if (skindata->getSkinBoneNameIndex(parentName) < 0)
            skindata->addNodeBoneNames(parentName);
        skindata->boneChild[skindata->getBoneNameIndex(parentName)].push_back(
            skindata->getBoneNameIndex(name));
    }
    return true;
}

bool Bundle3D::loadAnimationDataBinary(const std::string& id, Animation3DData* animationdata)
{
    const bool oldest = isOneOf(_version, {"0.1", "0.2", "0.3"});
    // Only these versions put a count in front of their animations; the others are read as holding
    // one.
    const bool counted = isOneOf(_version, {"0.3", "0.4"});
    // Up to "0.4" a single section serves every id and the name is compared after reading. Later
    // versions have a section for each animation, found by the id with a suffix: "run" is looked
    // up as "runanimation". An empty id takes the first section.
    const Reference* section = isOneOf(_version, {"0.1", "0.2", "0.3", "0.4"})
                                   ? seekToFirstType(SECTION_ANIMATIONS)
                                   : seekToFirstType(SECTION_ANIMATIONS, id.empty() ? id : id + "animation");
    if (!section)
        return refuse("no animation section for \"%s\"", id.c_str());
    BundleReader& in = _binaryReader;

    uint32_t animationCount = 1;
    if (counted && !readValue(in, animationCount))
        return refuse("animation count cut off");
    for (uint32_t a = 0; a < animationCount; ++a) {
        // Drops the keys of the animation before, which had another name. It had to be read in
        // full all the same, as no length is stored by which it could be skipped.
        animationdata->resetData();
        const std::string name = in.readString();
        uint32_t boneCount = 0;
        if (!readValue(in, animationdata->totalTime) || !readValue(in, boneCount) ||
            !countFits(in, boneCount, 8))
            return refuse("animation cut off");
        for (uint32_t b = 0; b < boneCount; ++b) {
            const std::string bone = in.readString();
            uint32_t keyCount = 0;
            // The oldest keys have a fixed size of 44 bytes: a time, 4 floats of rotation, 3 of
            // scale and 3 of translation. Later ones may be as short as 5, a time and a flag byte.
            if (!readValue(in, keyCount) || !countFits(in, keyCount, oldest ? 44 : 5))
                return refuse("animation keys cut off");
            // Looking the bone up creates its entries, so a bone without keys still appears in the
            // three tables with empty lists.
            auto& rotations = animationdata->rotationKeys[bone];
            auto& scales = animationdata->scaleKeys[bone];
            auto& translations = animationdata->translationKeys[bone];
            rotations.reserve(keyCount);
            scales.reserve(keyCount);
            translations.reserve(keyCount);
            for (uint32_t k = 0; k < keyCount; ++k) {
                float time = 0.0f;
                // The value 7 sets the three bits, which fits the oldest files: they have no flag
                // byte and store every part of each key. In later files bit 1 announces a
                // rotation, 2 a scale and 4 a translation, so a flag of 5 is followed by 16 and
                // then 12 bytes.
                unsigned char flags = 7;
                if (!readValue(in, time) || (!oldest && !readValue(in, flags)))
                    return refuse("animation key cut off");
                if (flags & 1) {
                    float q[4];
                    if (in.read(q, 4, 4) != 4)
                        return refuse("animation key cut off");
                    rotations.push_back({time, Quaternion(q[0], q[1], q[2], q[3])});
                }
                if (flags & 2) {
                    float v[3];
                    if (in.read(v, 4, 3) != 3)
                        return refuse("animation key cut off");
                    scales.push_back({time, Vec3(v[0], v[1], v[2])});
                }
                if (flags & 4) {
                    float v[3];
                    if (in.read(v, 4, 3) != 3)
                        return refuse("animation key cut off");
                    translations.push_back({time, Vec3(v[0], v[1], v[2])});
                }
            }
        }
        // An empty id accepts the first animation. Otherwise the stored name must match, even in a
        // section that was found by its id.
        if (id.empty() || name == id)
            return true;
    }
    // The last animation read had another name, so its keys must not reach the caller.
    animationdata->resetData();
    return refuse("no animation \"%s\"", id.c_str());
}

} // namespace engine
