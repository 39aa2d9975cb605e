// 3D model files as Bundle3D reads them: binary (MODEL3D_FUZZ_FORMAT 0), JSON text (1) or OBJ
// (2). Each input is loaded and every part reader runs over it; an OBJ input may be followed by a
// line "--mtl--" and the material library it may name as "input.mtl".
#include <cstring>

#include "3d/Bundle3D.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initFiles();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace engine;
#if MODEL3D_FUZZ_FORMAT == 2
    static const char separator[] = "\n--mtl--\n";
    const char* text = reinterpret_cast<const char*>(data);
    const void* found = memmem(text, size, separator, sizeof separator - 1);
    const size_t objSize = found ? static_cast<size_t>(static_cast<const char*>(found) - text) : size;
    const size_t mtlStart = found ? objSize + sizeof separator - 1 : size;
    fuzz::writeScratchFile("input.mtl", text + mtlStart, size - mtlStart);
    const std::string path = fuzz::writeScratchFile("input.obj", text, objSize);
    MeshDatas meshes;
    MaterialDatas materials;
    NodeDatas nodes;
    Bundle3D::loadObj(meshes, materials, nodes, path);
    (void)Bundle3D::getTrianglesList(path);
#else
    const std::string path =
        fuzz::writeScratchFile(MODEL3D_FUZZ_FORMAT == 0 ? "input.c3b" : "input.c3t", data, size);
    Bundle3D* bundle = Bundle3D::createBundle();
    if (bundle->load(path)) {
        MeshDatas meshes;
        MaterialDatas materials;
        NodeDatas nodes;
        SkinData skin;
        Animation3DData animation;
        bundle->loadMeshDatas(meshes);
        bundle->loadMaterials(materials);
        bundle->loadNodes(nodes);
        bundle->loadSkinData("", &skin);
        bundle->loadAnimationData("", &animation);
        bundle->loadAnimationData("bend", &animation);
        for (const MeshData* mesh : meshes.meshDatas)
            for (const IndexArray& indices : mesh->subMeshIndices)
                (void)Bundle3D::calculateAABB(mesh->vertex, mesh->getPerVertexSize(), indices);
    }
    Bundle3D::destroyBundle(bundle);
#endif
    fuzz::endInput();
    return 0;
}
