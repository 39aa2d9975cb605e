// .material files: the property-file tree (every namespace, every value read in every form) and
// the material built from it with its techniques, passes, shaders, samplers and render state.
#include "FuzzSupport.h"
#include "foundation/base/Data.h"
#include "foundation/math/Mat4.h"
#include "foundation/math/Quaternion.h"
#include "foundation/math/Vec2.h"
#include "foundation/math/Vec3.h"
#include "foundation/math/Vec4.h"
#include "renderer/Material.h"
#include "renderer/Properties.h"

namespace {

// Reads the properties of one namespace to the end, then recurses into its child namespaces, depth
// first.
void fuzzMaterialWalk(engine::Properties* properties, int depth)
{
    // The root is depth 0, so depths 0 to 64 are read and anything nested deeper is skipped, which
    // bounds the recursion however deep the input nests.
    if (!properties || depth > 64)
        return;
    (void)properties->getNamespace();
    (void)properties->getId();
    // The position of the walk is kept in the object, as getNextProperty takes no argument, so it
    // is reset before the loop.
    properties->rewind();
    while (const char* name = properties->getNextProperty()) {
        // Fresh targets for each property, so no result carries over from the property before.
        engine::Vec2 v2;
        engine::Vec3 v3;
        engine::Vec4 v4;
        engine::Mat4 m;
        engine::Quaternion q;
        (void)properties->getType(name);
        (void)properties->getString(name);
        (void)properties->getBool(name);
        (void)properties->getInt(name);
        (void)properties->getFloat(name);
        (void)properties->getLong(name);
        (void)properties->getMat4(name, &m);
        (void)properties->getVec2(name, &v2);
        (void)properties->getVec3(name, &v3);
        (void)properties->getVec4(name, &v4);
        (void)properties->getQuaternionFromAxisAngle(name, &q);
        (void)properties->getColor(name, &v3);
        (void)properties->getColor(name, &v4);
        (void)properties->getVariable(name);
    }
    // Children are borrowed from their parent and not deleted here; the caller deletes only the
    // root.
    while (engine::Properties* child = properties->getNextNamespace())
        fuzzMaterialWalk(child, depth + 1);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initGL();
    fuzz::writeScratchPng("texture.png", 8, 8);
    // The shaders the seeds name.
    static const char vertex[] = "attribute vec4 a_position;\nattribute vec2 a_texCoord;\n"
                                 "varying vec2 v_uv;\n"
                                 "void main() { v_uv = a_texCoord; gl_Position = a_position; }\n";
    static const char fragment[] = "uniform vec4 u_color;\nuniform float u_red;\nuniform mat4 u_matrix;\n"
                                   "uniform sampler2D u_texture;\nvarying vec2 v_uv;\n"
                                   "void main() { gl_FragColor = u_color + u_matrix[3] + vec4(u_red) +"
                                   " texture2D(u_texture, v_uv); }\n";
    // The size leaves out the literal's closing NUL, so the file holds shader text only.
    fuzz::writeScratchFile("fuzz.vert", vertex, sizeof vertex - 1);
    fuzz::writeScratchFile("fuzz.frag", fragment, sizeof fragment - 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    engine::Data bytes;
    bytes.copy(data, static_cast<int>(size));
    // The tree is not reference counted: the caller owns it and must delete it, and a null result
    // skips both walks.
    if (engine::Properties* root = engine::Properties::createNonRefCountedFromData(bytes, "input.material")) {
        fuzzMaterialWalk(root, 0);
        // The copy lives until the closing brace, so its destructor runs after root is deleted;
        // the copy must therefore share no memory with root.
        engine::Properties copy(*root);
        fuzzMaterialWalk(&copy, 0);
        delete root;
    }
    // The same bytes again, now through a file, as createWithFilename takes a path.
    const std::string path = fuzz::writeScratchFile("input.material", data, size);
    if (engine::Material* material = engine::Material::createWithFilename(path))
        (void)material->getTechniqueCount();
    // Reached whether or not either reader accepted the input, since nothing above returns early.
    fuzz::endInput();
    return 0;
}
