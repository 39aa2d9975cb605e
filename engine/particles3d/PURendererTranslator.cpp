// PURendererTranslator: the render a "renderer" object names, with its material and keywords.
#include "particles3d/PURendererTranslator.h"

#include <algorithm>

#include "foundation/base/Log.h"
#include "particles3d/PUChainRenders.h"
#include "particles3d/PUMaterialCache.h"
#include "particles3d/PUParticle3DModelRender.h"
#include "particles3d/PUParticle3DQuadRender.h"
#include "particles3d/PUParticle3DShapeRenders.h"
#include "particles3d/PUParticleSystem3D.h"

namespace engine {

// Builds the render that a renderer object names and installs it on the enclosing technique.
// translate finds the technique and its material, creates the render by type word, passes the
// properties to the method for that kind of render, then applies the material's depth and blend
// settings and hands the render over. The static helpers derive texture and model paths from names
// in the script. The result stays in the render member and in the node's context, and both are
// null when nothing could be made.
std::string PURendererTranslator::texturePathFor(const std::string& scriptPath,
                                                 const std::string& textureFile)
{
    // The fallback, used when the script path has fewer than two slashes: "scripts/fire.pu" gives
    // "textures/" because no folder is left above "scripts".
    std::string folder = "textures/";
    const size_t slash = scriptPath.rfind('/');
    if (slash != std::string::npos) {
        const std::string dir = scriptPath.substr(0, slash);
        const size_t up = dir.rfind('/');
        // Keeps the slash by taking up + 1 characters. For "res/scripts/fire.pu" dir is
        // "res/scripts" and up is 3, so the folder becomes "res/" plus "textures/".
        if (up != std::string::npos)
            folder = dir.substr(0, up + 1) + "textures/";
    }
    return folder + textureFile;
}

// Only the file reported last is remembered. A second refusal in the same script stays silent even
// if it has another cause, while a script that comes up again after a different one was reported
// is logged again.
void PURendererTranslator::reportRefused(const PUAbstractNode* node, const char* what)
{
    if (node->file == _reportedFile)
        return;
    _reportedFile = node->file;
    log("PURendererTranslator: %s: %s refused", node->file.c_str(), what);
}

namespace {

// Looks a script word up in a fixed table by exact, case-sensitive comparison. Taking the array by
// reference lets the compiler deduce its length, so a row can be added without touching a count.
// On a miss *result is left unwritten, so callers may use it only after a true return.
template <typename T, size_t N>
bool wordTo(const std::string& word, const std::pair<const char*, T> (&table)[N], T* result)
{
    for (const auto& entry : table) {
        if (word == entry.first) {
            *result = entry.second;
            return true;
        }
    }
    return false;
}

} // namespace

std::string PURendererTranslator::modelPathFor(const std::string& meshName)
{
    const size_t dot = meshName.rfind('.');
    // Takes the name up to and including its last dot and appends the new extension: for
    // "robot.mesh" the dot is at 4, the first 5 characters are "robot.", wait
    return (dot == std::string::npos ? std::string() : meshName.substr(0, dot + 1)) + "c3b";
}

// Order matters here: the render must exist before its keywords can be applied, and it is given to
// the technique only after keywords and material are set. An object outside a technique yields no
// render.
void PURendererTranslator::translate(PUScriptCompiler* compiler, PUAbstractNode* node)
{
    // Cleared first because the translator keeps this member between objects; an early return must
    // not leave the previous object's render showing as this one's.
    render = nullptr;
    if (!node || node->type != ANODE_OBJECT)
        return;
    auto* object = static_cast<PUObjectAbstractNode*>(node);
    const std::string& type = object->name;
    // Stays null while the properties are read and receives the render on the last line, so a
    // context that is set means a finished render.
    object->context = nullptr;
    // The cast relies on PUTechniqueTranslator, which stores its PUParticleSystem3D as the context
    // of the technique object.
    auto* technique = static_cast<PUParticleSystem3D*>(enclosingContext(object, PU_KW_TECHNIQUE));
    if (technique) {
        // Uses the material name the technique holds at this moment. The result may be null, which
        // the texture path and the block after the loop both allow for.
        PUMaterial* material = PUMaterialCache::getInstance()->getMaterial(technique->getMaterialName());
        const std::string texturePath = material ? texturePathFor(object->file, material->textureFile) : "";
        PUParticle3DQuadRender* quad = nullptr;
        PUBeamRender* beam = nullptr;
        PURibbonTrailRender* ribbon = nullptr;
        // An entity is not created with the others below, because its model file is known only
        // once the mesh_name property has been read in the loop.
        const bool entity = type == "Entity";
        // The typed pointer is kept beside the base pointer for billboards, beams and ribbon
        // trails; whichever is set selects the keyword method in the loop. Boxes and spheres have
        // no keywords here, so their properties are passed over. A type word that matches nothing
        // leaves every pointer null and no render is installed.
        if (type == "Billboard")
            render = quad = PUParticle3DQuadRender::create(texturePath);
        else if (type == "Box")
            render = PUParticle3DBoxRender::create(texturePath);
        else if (type == "Sphere")
            render = PUSphereRender::create(texturePath);
        else if (type == "Beam")
            render = beam = PUBeamRender::create(texturePath);
        else if (type == "RibbonTrail")
            render = ribbon = PURibbonTrailRender::create(texturePath);

        for (PUAbstractNode* child : object->children) {
            // Nested objects are not translated by this method; only properties matter to a
            // render.
            if (child->type != ANODE_PROPERTY)
                continue;
            auto* property = static_cast<PUPropertyAbstractNode*>(child);
            if (quad)
                translateBillboardProperty(compiler, property, quad);
            else if (beam)
                translateBeamProperty(compiler, property, beam);
            else if (ribbon)
                translateRibbonTrailProperty(compiler, property, ribbon);
            else if (entity && property->name == "mesh_name") {
                std::string name;
                const PUAbstractNode* first = property->values.empty() ? nullptr : property->values.front();
                // The render comes into being here, so an entity whose mesh_name is absent or
                // unreadable ends up with none. If the property is repeated, the last readable one
                // decides.
                if (validateProperty(compiler, property, property->name, VALUE_STRING) &&
                    readString(first, &name))
                    render = PUParticle3DModelRender::create(modelPathFor(name), texturePath);
            }
        }
        if (render) {
            // Without a material the render is still installed and keeps the depth and blend
            // settings it was created with.
            if (material) {
                render->setDepthTest(material->depthTest);
                render->setDepthWrite(material->depthWrite);
                render->setBlendFunc(material->blendFunc);
                // The draws run on the mesh state: it takes the material's depth settings too, or
                // they would reach only a state nothing draws with.
                if (auto* entityRender = dynamic_cast<PUParticle3DEntityRender*>(render)) {
                    // Reached only for renders derived from PUParticle3DEntityRender, since the
                    // dynamic_cast gives null for others. Both states must get the same values, so
                    // a new depth setting has to be added in both places.
                    entityRender->meshStateBlock->setDepthTest(material->depthTest);
                    entityRender->meshStateBlock->setDepthWrite(material->depthWrite);
                }
                render->renderType = type;
            }
            // Called only with a render in hand, so a failed object does not clear a render the
            // technique already has.
            technique->setRender(render);
        }
    }
    object->context = render;
}

// Compares the name with the known billboard keywords and calls the matching setter on the quad.
// Names outside these branches are passed over without a report, and an unknown word for a known
// keyword leaves the quad as it was.
void PURendererTranslator::translateBillboardProperty(PUScriptCompiler* compiler,
                                                      PUPropertyAbstractNode* property,
                                                      PUParticle3DQuadRender* quad)
{
    const std::string& name = property->name;
    const PUAbstractNode* first = property->values.empty() ? nullptr : property->values.front();
    auto valid = [&](PUValueType form) { return validateProperty(compiler, property, name, form); };
    std::string word;
    unsigned int count = 0;
    if (name == "billboard_type") {
        // The table is static const, so it is built once and shared by later calls. A new type
        // needs a row here to be reachable from a script.
        static const std::pair<const char*, PUParticle3DQuadRender::Type> kTypes[] = {
            {"point", PUParticle3DQuadRender::POINT},
            {"oriented_common", PUParticle3DQuadRender::ORIENTED_COMMON},
            {"oriented_self", PUParticle3DQuadRender::ORIENTED_SELF},
            {"oriented_shape", PUParticle3DQuadRender::ORIENTED_SHAPE},
            {"perpendicular_common", PUParticle3DQuadRender::PERPENDICULAR_COMMON},
            {"perpendicular_self", PUParticle3DQuadRender::PERPENDICULAR_SELF},
        };
        // Left uninitialised on purpose of the chain below: setType runs only after wordTo has
        // found the word and written the value.
        PUParticle3DQuadRender::Type value;
        if (valid(VALUE_STRING) && readString(first, &word) && wordTo(word, kTypes, &value))
            quad->setType(value);
    } else if (name == "billboard_origin") {
        static const std::pair<const char*, PUParticle3DQuadRender::Origin> kOrigins[] = {
            {"top_left", PUParticle3DQuadRender::TOP_LEFT},
            {"top_center", PUParticle3DQuadRender::TOP_CENTER},
            {"top_right", PUParticle3DQuadRender::TOP_RIGHT},
            {"center_left", PUParticle3DQuadRender::CENTER_LEFT},
            {"center", PUParticle3DQuadRender::CENTER},
            {"center_right", PUParticle3DQuadRender::CENTER_RIGHT},
            {"bottom_left", PUParticle3DQuadRender::BOTTOM_LEFT},
            {"bottom_center", PUParticle3DQuadRender::BOTTOM_CENTER},
            {"bottom_right", PUParticle3DQuadRender::BOTTOM_RIGHT},
        };
        PUParticle3DQuadRender::Origin value;
        if (valid(VALUE_STRING) && readString(first, &word) && wordTo(word, kOrigins, &value))
            quad->setOrigin(value);
    } else if (name == "billboard_rotation_type") {
        static const std::pair<const char*, PUParticle3DQuadRender::RotateType> kRotations[] = {
            {"vertex", PUParticle3DQuadRender::VERTEX},
            {"texcoord", PUParticle3DQuadRender::TEXCOORD},
        };
        PUParticle3DQuadRender::RotateType value;
        if (valid(VALUE_STRING) && readString(first, &word) && wordTo(word, kRotations, &value))
            quad->setRotateType(value);
    } else if (name == "common_direction" || name == "common_up_vector") {
        // Both direction keywords take a vector of three numbers, so they share the reading and
        // part only at the setter.
        Vec3 value(0, 0, 0);
        if (valid(VALUE_VEC3) && readVec3(property->values.cbegin(), property->values.cend(), &value, 3)) {
            if (name == "common_direction")
                quad->setCommonDirection(value);
            else
                quad->setCommonUpVector(value);
        }
    } else if (name == "texture_coords_rows" || name == "texture_coords_columns") {
        if (valid(VALUE_UINT) && readUInt(first, &count)) {
            // Only the low 16 bits fit the setter's type. The zero test has to look at the cut
            // value and not at count: 65536 is not 0 as read, but its low 16 bits are, and it is
            // refused like a plain 0.
            const auto cut = static_cast<unsigned short>(count & 0xffffu);
            // An atlas without rows or columns has no cells to divide into.
            if (cut == 0)
                reportRefused(property, "an atlas of 0 rows or columns");
            else if (name == "texture_coords_rows")
                quad->setTextureCoordsRows(cut);
            else
                quad->setTextureCoordsColumns(cut);
        }
    }
}

// Several settings answer to two names, a bare one and one with the beam_ prefix. Both lead to the
// same setter, so if a script uses both the later line wins.
void PURendererTranslator::translateBeamProperty(PUScriptCompiler* compiler, PUPropertyAbstractNode* property,
                                                 PUBeamRender* beam)
{
    const std::string& name = property->name;
    const PUAbstractNode* first = property->values.empty() ? nullptr : property->values.front();
    auto valid = [&](PUValueType form) { return validateProperty(compiler, property, name, form); };
    float real = 0;
    unsigned int count = 0;
    bool flag = false;
    std::string word;
    if (name == "update_interval" || name == "beam_update_interval") {
        if (valid(VALUE_REAL) && readFloat(first, &real))
            beam->setUpdateInterval(real);
    } else if (name == "beam_deviation") {
        if (valid(VALUE_REAL) && readFloat(first, &real))
            beam->setDeviation(real);
    } else if (name == "number_of_segments" || name == "beam_number_segments") {
        if (valid(VALUE_UINT) && readUInt(first, &count)) {
            // The test only decides whether a line is logged; the count goes to the setter
            // unchanged in either case. A count equal to MAX_BEAM_SEGMENTS is not reported.
            if (count > MAX_BEAM_SEGMENTS)
                reportRefused(property, "more beam segments than a beam holds");
            beam->setNumberOfSegments(count);
        }
    } else if (name == "beam_jump_segments") {
        if (valid(VALUE_BOOL) && readBool(first, &flag))
            beam->setJump(flag);
    } else if (name == "beam_texcoord_direction") {
        // Words must match in lower case exactly; any other word leaves the direction the beam
        // already has.
        static const std::pair<const char*, PUBillboardChain::TexCoordDirection> kDirections[] = {
            {"tcd_u", PUBillboardChain::TCD_U},
            {"tcd_v", PUBillboardChain::TCD_V},
        };
        PUBillboardChain::TexCoordDirection value;
        if (valid(VALUE_STRING) && readString(first, &word) && wordTo(word, kDirections, &value))
            beam->setTexCoordDirection(value);
    } else if (name == "use_vertex_colours" || name == "beam_vertex_colours") {
        if (valid(VALUE_BOOL) && readBool(first, &flag))
            beam->setUseVertexColours(flag);
    } else if (name == "max_elements" || name == "beam_max_elements") {
        if (valid(VALUE_UINT) && readUInt(first, &count)) {
            if (count > PUBillboardChain::kMaxElementsPerChain)
                reportRefused(property, "more chain elements than a chain holds");
            beam->setMaxChainElements(count);
        }
    }
}

// Works like the beam method, with ribbontrail_ as the prefix of the longer names. Length and
// width exist only in the prefixed form.
void PURendererTranslator::translateRibbonTrailProperty(PUScriptCompiler* compiler,
                                                        PUPropertyAbstractNode* property,
                                                        PURibbonTrailRender* ribbon)
{
    const std::string& name = property->name;
    const PUAbstractNode* first = property->values.empty() ? nullptr : property->values.front();
    auto valid = [&](PUValueType form) { return validateProperty(compiler, property, name, form); };
    float real = 0;
    unsigned int count = 0;
    bool flag = false;
    if (name == "use_vertex_colours" || name == "ribbontrail_vertex_colours") {
        if (valid(VALUE_BOOL) && readBool(first, &flag))
            ribbon->setUseVertexColours(flag);
    } else if (name == "max_elements" || name == "ribbontrail_max_elements") {
        if (valid(VALUE_UINT) && readUInt(first, &count)) {
            // As with beams, the comparison affects the log alone, and a count exactly at the
            // limit passes without a line.
            if (count > PUBillboardChain::kMaxElementsPerChain)
                reportRefused(property, "more chain elements than a chain holds");
            ribbon->setMaxChainElements(count);
        }
    } else if (name == "ribbontrail_length") {
        if (valid(VALUE_REAL) && readFloat(first, &real))
            ribbon->setTrailLength(real);
    } else if (name == "ribbontrail_width") {
        if (valid(VALUE_REAL) && readFloat(first, &real))
            ribbon->setTrailWidth(real);
    } else if (name == "random_initial_colour" || name == "ribbontrail_random_initial_colour") {
        if (valid(VALUE_BOOL) && readBool(first, &flag))
            ribbon->setRandomInitialColour(flag);
    } else if (name == "initial_colour" || name == "ribbontrail_initial_colour" || name == "colour_change" ||
               name == "ribbontrail_colour_change") {
        // Three numbers leave alpha at 0: the reader is asked for as many as there are.
        Vec4 value(0, 0, 0, 0);
        // Caps the request at the four components a Vec4 has: 3 values ask for 3, giving (r, g, b,
        // 0), and 6 values ask for 4. The explicit size_t is needed because size() and the literal
        // 4 have different types, which std::min would not accept.
        const int given = static_cast<int>(std::min<size_t>(property->values.size(), 4));
        if (valid(VALUE_COLOUR) &&
            readVec4(property->values.cbegin(), property->values.cend(), &value, given)) {
            // The outer condition admits only the two pairs of names, so whatever is not an
            // initial colour is a colour change and needs no further test.
            if (name == "initial_colour" || name == "ribbontrail_initial_colour")
                ribbon->setInitialColour(value);
            else
                ribbon->setColourChange(value);
        }
    }
}

} // namespace engine
