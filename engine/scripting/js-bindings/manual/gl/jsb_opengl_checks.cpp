// The gl functions' shared checks: the copies of uploaded index data, the snapshot of the
// renderer's GL state and its restore, the argument conversions, and the size conditions over
// arrays, buffers and images.
//
// Sections: [Index copies] [Texture levels] [Snapshot] [Conversions] [Size conditions] [Buffers]
// [Textures] [The renderer's state]
#include "jsb_opengl_checks.h"

#include <EGL/egl.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <map>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/GLContext.h"
#include "renderer/GLStateCache.h"
#include "scripting/js-bindings/manual/js_manual_conversions.h"

namespace {

// ---- [Index copies] -----------------------------------------------------------------------------

// The bytes each element buffer was last given through the gl functions, by buffer name.
std::unordered_map<GLuint, std::vector<uint8_t>>& indexCopies()
{
    // The draw checks trust a copy while its length still equals the size the GL reports for the
    // buffer, so code that gives an element buffer new contents through the gl functions has to
    // update or erase its entry here.
    static std::unordered_map<GLuint, std::vector<uint8_t>> copies;
    return copies;
}

// For parameters with a single value; one that yields several, such as the viewport, would write
// past `value`. The variable starts at 0, so a query the GL refuses reads as 0, the same as
// "nothing bound".
GLint integerOf(GLenum parameter)
{
    GLint value = 0;
    glGetIntegerv(parameter, &value);
    return value;
}

// ---- [Texture levels] ---------------------------------------------------------------------------

// The sizes of the texture levels the gl functions defined, by texture name, target (2D or the
// cube face) and level.
using TextureLevelKey = std::tuple<GLuint, GLenum, GLint>;
// The map is ordered because jsb_gl_forget_texture relies on it: tuples compare by texture name
// first, so all the levels of one texture lie next to each other.
std::map<TextureLevelKey, std::pair<GLint, GLint>>& textureLevels()
{
    static std::map<TextureLevelKey, std::pair<GLint, GLint>> levels;
    return levels;
}

// The texture bound to an image target (2D or a cube face), -1 for another target.
GLint boundTextureOf(GLenum target)
{
    // A 2D image target is its own binding point, while the six cube faces share a single cube map
    // binding. The face enums are consecutive, which is what lets the test below be a range.
    if (target == GL_TEXTURE_2D)
        return integerOf(GL_TEXTURE_BINDING_2D);
    if (target >= GL_TEXTURE_CUBE_MAP_POSITIVE_X && target <= GL_TEXTURE_CUBE_MAP_NEGATIVE_Z)
        return integerOf(GL_TEXTURE_BINDING_CUBE_MAP);
    return -1;
}

// The level of the texture bound to `target` is now width x height. A size the GL refused is
// remembered as well: a later sub-image call inside it the GL then refuses itself.
void noteTextureLevel(GLenum target, GLint level, GLsizei width, GLsizei height)
{
    // The texture is found through the current binding, so this must run while the texture just
    // defined is still bound to the active unit. Unknown targets give -1 and are dropped with the
    // negative sizes.
    const GLint texture = boundTextureOf(target);
    if (texture < 0 || level < 0 || width < 0 || height < 0)
        return;
    // Redefining a level overwrites its entry. Each cube face has its own key, so a 64x64 level 0
    // on one face says nothing about the other five.
    textureLevels()[TextureLevelKey(static_cast<GLuint>(texture), target, level)] = {width, height};
}

// Whether width x height at (x, y) lies in a limitWidth x limitHeight area; with no limit known
// (negative) whether its far edges stay in the int range. Negative sizes are the GL's to refuse.
bool rectangleFits(int32_t x, int32_t y, int32_t width, int32_t height, int64_t limitWidth,
                   int64_t limitHeight)
{
    if (width < 0 || height < 0)
        return true;
    // The sums are made in 64 bits because x + width can leave the int range: x = 2147483647 with
    // width = 1 gives 2147483648, which the next test refuses instead of wrapping to a negative
    // edge.
    const int64_t right = static_cast<int64_t>(x) + width;
    const int64_t top = static_cast<int64_t>(y) + height;
    if (right > INT_MAX || top > INT_MAX)
        return false;
    // A negative limit is how the callers say that the size is unknown. The lower bounds of x and
    // y are then not tested either, as there is no area to compare with.
    if (limitWidth < 0 || limitHeight < 0)
        return true;
    return x >= 0 && y >= 0 && right <= limitWidth && top <= limitHeight;
}

// The size of the colour buffer reads come from: the context's read surface, or the colour
// attachment of the bound framebuffer object; false when it cannot be known.
bool readFramebufferSize(int64_t* width, int64_t* height)
{
    // Three sources are tried according to what is bound: the EGL surface for framebuffer 0, a
    // renderbuffer queried from the GL, or a texture level looked up in textureLevels().
    const GLint framebuffer = integerOf(GL_FRAMEBUFFER_BINDING);
    if (framebuffer == 0) {
        EGLDisplay display = eglGetCurrentDisplay();
        EGLSurface surface = eglGetCurrentSurface(EGL_READ);
        EGLint w = 0, h = 0;
        if (display == EGL_NO_DISPLAY || surface == EGL_NO_SURFACE ||
            !eglQuerySurface(display, surface, EGL_WIDTH, &w) ||
            !eglQuerySurface(display, surface, EGL_HEIGHT, &h))
            return false;
        *width = w;
        *height = h;
        return true;
    }
    // The type is asked for first because the name, level and face have a meaning that depends on
    // it. GL_NONE means that no colour image is attached, so there is no size to give.
    GLint type = GL_NONE, name = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
    if (type == GL_NONE)
        return false;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
    if (type == GL_RENDERBUFFER) {
        // Renderbuffer parameters can be queried just through the binding point, so the attachment
        // is bound for the two queries and the earlier renderbuffer is bound again afterwards;
        // without that a mere check would change the caller's state.
        const GLint previous = integerOf(GL_RENDERBUFFER_BINDING);
        glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(name));
        GLint w = 0, h = 0;
        glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &w);
        glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_HEIGHT, &h);
        glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(previous));
        *width = w;
        *height = h;
        return true;
    }
    GLint level = 0, face = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                          GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_LEVEL, &level);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                          GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_CUBE_MAP_FACE, &face);
    // The face is 0 for a 2D texture and otherwise the cube face's own target, so the key built
    // here matches the one noteTextureLevel stored when the level was defined.
    const GLenum target = face != 0 ? static_cast<GLenum>(face) : GL_TEXTURE_2D;
    // Only levels defined through the gl functions are in the map. For another texture the answer
    // is false, and jsb_gl_fits_read_framebuffer falls back to the int range test.
    auto found = textureLevels().find(TextureLevelKey(static_cast<GLuint>(name), target, level));
    if (found == textureLevels().end())
        return false;
    *width = found->second.first;
    *height = found->second.second;
    return true;
}

// Three kinds of answer: a positive buffer name, 0 when nothing is bound, and -1 for a target that
// is not handled here. Callers test for "greater than 0" to treat the last two alike.
GLint boundBuffer(GLenum target)
{
    if (target == GL_ARRAY_BUFFER)
        return integerOf(GL_ARRAY_BUFFER_BINDING);
    if (target == GL_ELEMENT_ARRAY_BUFFER)
        return integerOf(GL_ELEMENT_ARRAY_BUFFER_BINDING);
    return -1;
}

// A buffer must be bound to `target`. With none the GL refuses the query and the result stays 0,
// so a check against it lets no bytes through.
GLint boundBufferSize(GLenum target)
{
    GLint size = 0;
    glGetBufferParameteriv(target, GL_BUFFER_SIZE, &size);
    return size;
}

// The size of any buffer: bound to the array target for the query, the binding then put back.
GLint bufferSize(GLuint buffer)
{
    // The array binding is also what a script's next glVertexAttribPointer or glBufferData works
    // on, so it has to come out of this query unchanged.
    const GLint previous = integerOf(GL_ARRAY_BUFFER_BINDING);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    const GLint size = boundBufferSize(GL_ARRAY_BUFFER);
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(previous));
    return size;
}

// Returns 0 for a type whose size is not known; verticesFit takes that as a reason to refuse the
// draw rather than work with a zero-sized element.
int typeBytes(GLenum type)
{
    switch (type) {
    case GL_BYTE:
    case GL_UNSIGNED_BYTE:
        return 1;
    case GL_SHORT:
    case GL_UNSIGNED_SHORT:
        return 2;
    case GL_FLOAT:
    case GL_FIXED:
    case GL_UNSIGNED_INT:
    case GL_INT:
        return 4;
    default:
        return 0;
    }
}

// The highest index among `count` indices of `size` bytes each.
uint32_t highestIndex(const uint8_t* data, int64_t count, int size)
{
    // With no indices the result is 0, which looks the same as a real index 0. The caller
    // therefore deals with a zero count before it comes here. Example: one-byte indices 3, 7, 2
    // give 7.
    uint32_t highest = 0;
    for (int64_t i = 0; i < count; ++i) {
        uint32_t index = 0;
        if (size == 1) {
            index = data[i];
        } else if (size == 2) {
            uint16_t v;
            // Copied out byte by byte since the data may start at any byte offset, where reading
            // through a uint16_t or uint32_t pointer could be misaligned.
            std::memcpy(&v, data + i * 2, 2);
            index = v;
        } else {
            std::memcpy(&index, data + i * 4, 4);
        }
        highest = std::max(highest, index);
    }
    return highest;
}

// Every enabled vertex array reads vertex `highest` inside its own buffer; an enabled array
// without a buffer reads client memory that no script could have named, and is refused.
bool verticesFit(int64_t highest)
{
    // All arrays up to the GL's own limit are looked at, whether or not the current program uses
    // them. With none enabled the loop refuses nothing and the draw fits.
    const GLint arrays = integerOf(GL_MAX_VERTEX_ATTRIBS);
    for (GLint i = 0; i < arrays; ++i) {
        const GLuint index = static_cast<GLuint>(i);
        GLint enabled = 0;
        glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
        if (!enabled)
            continue;
        GLint buffer = 0, size = 0, type = 0, stride = 0;
        glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &buffer);
        glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_SIZE, &size);
        glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_TYPE, &type);
        glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &stride);
        GLvoid* pointer = nullptr;
        glGetVertexAttribPointerv(index, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
        const int component = typeBytes(static_cast<GLenum>(type));
        if (buffer == 0 || component == 0)
            return false;
        const int64_t element = static_cast<int64_t>(size) * component;
        // A stride of 0 means tightly packed, so the step is then the element's own size.
        const int64_t step = stride > 0 ? stride : element;
        const int64_t offset = static_cast<int64_t>(reinterpret_cast<intptr_t>(pointer));
        // The last vertex needs its element but no full stride after it. Two floats at offset 12
        // with stride 20 and highest index 3 end at 12 + 3 * 20 + 8 = 80, so a buffer of 80 bytes
        // is enough. The 64-bit sum holds even for the largest 32-bit index.
        const int64_t end = offset + highest * step + element;
        if (offset < 0 || end > bufferSize(static_cast<GLuint>(buffer)))
            return false;
    }
    return true;
}

// ---- [Snapshot] ---------------------------------------------------------------------------------

constexpr int kUnits = engine::GL::MAX_CACHED_TEXTURE_UNITS;
// The size of the snapshot's array of enabled flags. The GL's limit may be lower or higher, so
// take and putBack both work up to the smaller of the two.
constexpr int kArrays = 16;

// Plain storage with no initial values: take has to fill it before putBack reads it. `units` tells
// how many texture entries were filled. In the stencil pairs element 0 is the front face and
// element 1 the back face.
struct GLSnapshot {
    GLint program, activeTexture, arrayBuffer, elementBuffer, framebuffer, renderbuffer;
    int units;
    GLint textures2D[kUnits], texturesCube[kUnits];
    GLint viewport[4], scissorBox[4];
    GLboolean scissorTest, blend, depthTest, cullFace, stencilTest, polygonOffsetFill, dither,
        alphaToCoverage, sampleCoverage;
    GLint blendSrcRGB, blendDstRGB, blendSrcAlpha, blendDstAlpha, blendEquationRGB, blendEquationAlpha;
    GLfloat blendColor[4], clearColor[4], depthRange[2], clearDepth, lineWidth, polygonFactor, polygonUnits;
    GLint depthFunc, cullFaceMode, frontFace, clearStencil, packAlignment, unpackAlignment;
    GLboolean depthMask, colorMask[4];
    GLint stencilFunc[2], stencilRef[2], stencilValueMask[2], stencilWriteMask[2], stencilFail[2],
        stencilDepthFail[2], stencilPass[2];
    GLboolean arrayEnabled[kArrays];
};

void setEnabled(GLenum cap, GLboolean on)
{
    if (on)
        glEnable(cap);
    else
        glDisable(cap);
}

// Reads the state of the current context without leaving a change behind. A field added to
// GLSnapshot needs a line here and its counterpart in putBack, or the restore would send an unset
// value to the GL.
void take(GLSnapshot& s)
{
    s.program = integerOf(GL_CURRENT_PROGRAM);
    s.activeTexture = integerOf(GL_ACTIVE_TEXTURE);
    s.arrayBuffer = integerOf(GL_ARRAY_BUFFER_BINDING);
    s.elementBuffer = integerOf(GL_ELEMENT_ARRAY_BUFFER_BINDING);
    s.framebuffer = integerOf(GL_FRAMEBUFFER_BINDING);
    s.renderbuffer = integerOf(GL_RENDERBUFFER_BINDING);
    // Limited both by the device and by the size of the snapshot's arrays, so that neither an
    // invalid unit is selected nor a write goes past their end.
    s.units = std::min(kUnits, static_cast<int>(integerOf(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS)));
    for (int u = 0; u < s.units; ++u) {
        // Texture bindings belong to the active unit, so each unit has to be selected to be read.
        // The unit that was active was saved above, before this loop moves it, and is selected
        // again after the loop.
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + u));
        s.textures2D[u] = integerOf(GL_TEXTURE_BINDING_2D);
        s.texturesCube[u] = integerOf(GL_TEXTURE_BINDING_CUBE_MAP);
    }
    glActiveTexture(static_cast<GLenum>(s.activeTexture));
    glGetIntegerv(GL_VIEWPORT, s.viewport);
    glGetIntegerv(GL_SCISSOR_BOX, s.scissorBox);
    s.scissorTest = glIsEnabled(GL_SCISSOR_TEST);
    s.blend = glIsEnabled(GL_BLEND);
    s.depthTest = glIsEnabled(GL_DEPTH_TEST);
    s.cullFace = glIsEnabled(GL_CULL_FACE);
    s.stencilTest = glIsEnabled(GL_STENCIL_TEST);
    s.polygonOffsetFill = glIsEnabled(GL_POLYGON_OFFSET_FILL);
    s.dither = glIsEnabled(GL_DITHER);
    s.alphaToCoverage = glIsEnabled(GL_SAMPLE_ALPHA_TO_COVERAGE);
    s.sampleCoverage = glIsEnabled(GL_SAMPLE_COVERAGE);
    s.blendSrcRGB = integerOf(GL_BLEND_SRC_RGB);
    s.blendDstRGB = integerOf(GL_BLEND_DST_RGB);
    s.blendSrcAlpha = integerOf(GL_BLEND_SRC_ALPHA);
    s.blendDstAlpha = integerOf(GL_BLEND_DST_ALPHA);
    s.blendEquationRGB = integerOf(GL_BLEND_EQUATION_RGB);
    s.blendEquationAlpha = integerOf(GL_BLEND_EQUATION_ALPHA);
    glGetFloatv(GL_BLEND_COLOR, s.blendColor);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, s.clearColor);
    glGetFloatv(GL_DEPTH_RANGE, s.depthRange);
    glGetFloatv(GL_DEPTH_CLEAR_VALUE, &s.clearDepth);
    glGetFloatv(GL_LINE_WIDTH, &s.lineWidth);
    glGetFloatv(GL_POLYGON_OFFSET_FACTOR, &s.polygonFactor);
    glGetFloatv(GL_POLYGON_OFFSET_UNITS, &s.polygonUnits);
    s.depthFunc = integerOf(GL_DEPTH_FUNC);
    s.cullFaceMode = integerOf(GL_CULL_FACE_MODE);
    s.frontFace = integerOf(GL_FRONT_FACE);
    s.clearStencil = integerOf(GL_STENCIL_CLEAR_VALUE);
    s.packAlignment = integerOf(GL_PACK_ALIGNMENT);
    s.unpackAlignment = integerOf(GL_UNPACK_ALIGNMENT);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &s.depthMask);
    glGetBooleanv(GL_COLOR_WRITEMASK, s.colorMask);
    // One row per face, with the columns in the order in which the loop below reads them; moving a
    // column means moving its index there too.
    const GLenum faces[2][7] = {
        {GL_STENCIL_FUNC, GL_STENCIL_REF, GL_STENCIL_VALUE_MASK, GL_STENCIL_WRITEMASK, GL_STENCIL_FAIL,
         GL_STENCIL_PASS_DEPTH_FAIL, GL_STENCIL_PASS_DEPTH_PASS},
        {GL_STENCIL_BACK_FUNC, GL_STENCIL_BACK_REF, GL_STENCIL_BACK_VALUE_MASK, GL_STENCIL_BACK_WRITEMASK,
         GL_STENCIL_BACK_FAIL, GL_STENCIL_BACK_PASS_DEPTH_FAIL, GL_STENCIL_BACK_PASS_DEPTH_PASS},
    };
    for (int f = 0; f < 2; ++f) {
        s.stencilFunc[f] = integerOf(faces[f][0]);
        s.stencilRef[f] = integerOf(faces[f][1]);
        s.stencilValueMask[f] = integerOf(faces[f][2]);
        s.stencilWriteMask[f] = integerOf(faces[f][3]);
        s.stencilFail[f] = integerOf(faces[f][4]);
        s.stencilDepthFail[f] = integerOf(faces[f][5]);
        s.stencilPass[f] = integerOf(faces[f][6]);
    }
    const GLint arrays = std::min(kArrays, static_cast<int>(integerOf(GL_MAX_VERTEX_ATTRIBS)));
    // Runs over the whole array rather than up to `arrays`, so that entries above the GL's limit
    // become GL_FALSE instead of staying unset; the GL itself is not asked about those.
    for (GLint i = 0; i < kArrays; ++i) {
        GLint enabled = 0;
        if (i < arrays)
            glGetVertexAttribiv(static_cast<GLuint>(i), GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
        s.arrayEnabled[i] = enabled ? GL_TRUE : GL_FALSE;
    }
}

// Expects a snapshot that take filled in the same context, since the names and limits in it mean
// nothing elsewhere.
void putBack(const GLSnapshot& s)
{
    glUseProgram(static_cast<GLuint>(s.program));
    for (int u = 0; u < s.units; ++u) {
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + u));
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(s.textures2D[u]));
        glBindTexture(GL_TEXTURE_CUBE_MAP, static_cast<GLuint>(s.texturesCube[u]));
    }
    // Has to follow the loop, which leaves the last unit active.
    glActiveTexture(static_cast<GLenum>(s.activeTexture));
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(s.arrayBuffer));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLuint>(s.elementBuffer));
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(s.framebuffer));
    glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(s.renderbuffer));
    glViewport(s.viewport[0], s.viewport[1], s.viewport[2], s.viewport[3]);
    glScissor(s.scissorBox[0], s.scissorBox[1], s.scissorBox[2], s.scissorBox[3]);
    setEnabled(GL_SCISSOR_TEST, s.scissorTest);
    setEnabled(GL_BLEND, s.blend);
    setEnabled(GL_DEPTH_TEST, s.depthTest);
    setEnabled(GL_CULL_FACE, s.cullFace);
    setEnabled(GL_STENCIL_TEST, s.stencilTest);
    setEnabled(GL_POLYGON_OFFSET_FILL, s.polygonOffsetFill);
    setEnabled(GL_DITHER, s.dither);
    setEnabled(GL_SAMPLE_ALPHA_TO_COVERAGE, s.alphaToCoverage);
    setEnabled(GL_SAMPLE_COVERAGE, s.sampleCoverage);
    glBlendFuncSeparate(static_cast<GLenum>(s.blendSrcRGB), static_cast<GLenum>(s.blendDstRGB),
                        static_cast<GLenum>(s.blendSrcAlpha), static_cast<GLenum>(s.blendDstAlpha));
    glBlendEquationSeparate(static_cast<GLenum>(s.blendEquationRGB),
                            static_cast<GLenum>(s.blendEquationAlpha));
    glBlendColor(s.blendColor[0], s.blendColor[1], s.blendColor[2], s.blendColor[3]);
    glClearColor(s.clearColor[0], s.clearColor[1], s.clearColor[2], s.clearColor[3]);
    glDepthRangef(s.depthRange[0], s.depthRange[1]);
    glClearDepthf(s.clearDepth);
    glLineWidth(s.lineWidth);
    glPolygonOffset(s.polygonFactor, s.polygonUnits);
    glDepthFunc(static_cast<GLenum>(s.depthFunc));
    glCullFace(static_cast<GLenum>(s.cullFaceMode));
    glFrontFace(static_cast<GLenum>(s.frontFace));
    glClearStencil(s.clearStencil);
    glPixelStorei(GL_PACK_ALIGNMENT, s.packAlignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, s.unpackAlignment);
    glDepthMask(s.depthMask);
    glColorMask(s.colorMask[0], s.colorMask[1], s.colorMask[2], s.colorMask[3]);
    const GLenum faces[2] = {GL_FRONT, GL_BACK};
    // The separate calls are needed because front and back may differ; the plain stencil calls
    // would set both faces to the same values.
    for (int f = 0; f < 2; ++f) {
        glStencilFuncSeparate(faces[f], static_cast<GLenum>(s.stencilFunc[f]), s.stencilRef[f],
                              static_cast<GLuint>(s.stencilValueMask[f]));
        glStencilMaskSeparate(faces[f], static_cast<GLuint>(s.stencilWriteMask[f]));
        glStencilOpSeparate(faces[f], static_cast<GLenum>(s.stencilFail[f]),
                            static_cast<GLenum>(s.stencilDepthFail[f]),
                            static_cast<GLenum>(s.stencilPass[f]));
    }
    const GLint arrays = std::min(kArrays, static_cast<int>(integerOf(GL_MAX_VERTEX_ATTRIBS)));
    for (GLint i = 0; i < arrays; ++i) {
        if (s.arrayEnabled[i])
            glEnableVertexAttribArray(static_cast<GLuint>(i));
        else
            glDisableVertexAttribArray(static_cast<GLuint>(i));
    }
    // What the engine cached may differ from what is bound now in the bindings it caches; the
    // next use of each reaches GL again. The matrix stacks are the renderer's and stay.
    engine::GL::forgetCachedBindings();
}

// The state from before the first script GL call made outside a draw. It has a meaning only while
// g_outsidePending is true.
GLSnapshot g_outside;
bool g_outsidePending = false;
// How many JsbGLScriptDrawScope objects are alive. Above 0, the outermost scope is in charge of
// the restore and jsb_gl_note_call does nothing.
int g_drawDepth = 0;

void putBackOutside()
{
    // A second run without a new snapshot does nothing, so old state is not written over what the
    // engine has set since.
    if (!g_outsidePending)
        return;
    // Cleared before the context is tested: without a current context the snapshot is dropped, not
    // kept for a later one, and the next script call outside a draw takes a new one.
    g_outsidePending = false;
    if (jsb_gl_context_current())
        putBack(g_outside);
}

// Script GL calls run on vertex array 0: one the engine recorded must not take their changes.
void enterScriptState()
{
    engine::GL::bindVAO(0);
}

} // namespace

// ---- [Conversions] ------------------------------------------------------------------------------

bool jsb_gl_to_float(JSContext* cx, JS::HandleValue value, GLfloat* out)
{
    // ToNumber may run script when the value is an object, through its valueOf. NaN is refused,
    // and with it undefined, which converts to NaN.
    double number = 0;
    if (!JS::ToNumber(cx, value, &number) || std::isnan(number))
        return false;
    *out = static_cast<GLfloat>(number);
    return true;
}

bool jsb_gl_to_boolean(JSContext* cx, JS::HandleValue value, GLboolean* out)
{
    uint16_t number = 0;
    if (!jsval_to_uint16(cx, value, &number))
        return false;
    *out = static_cast<GLboolean>(number & 0xFF);
    return true;
}

// The result points into memory the script engine owns; nothing is copied. After other arguments
// have been converted, jsb_gl_refresh reads the pointer and sizes again.
bool jsb_gl_to_view(JSContext* cx, JS::HandleValue value, JsbGLArray* out)
{
    int32_t bytes = 0;
    if (!JSB_get_arraybufferview_dataptr(cx, value, &bytes, &out->data))
        return false;
    // For an untyped view the count is in bytes, so both fields hold the same number.
    out->count = bytes;
    out->bytes = bytes;
    out->typed = false;
    return true;
}

bool jsb_gl_to_typed(JSContext* cx, JS::HandleValue value, JsbGLArray* out, JS::Scalar::Type expected)
{
    int32_t count = 0;
    if (!JSB_jsval_typedarray_to_dataptr(cx, value, &count, &out->data, expected))
        return false;
    out->count = count;
    // The factor assumes 4-byte elements, so `expected` has to be a type such as Float32 or Int32.
    // Ten floats give a count of 10 and 40 bytes.
    out->bytes = static_cast<int64_t>(count) * 4;
    out->typed = true;
    return true;
}

bool jsb_gl_to_indices(JSContext* cx, JS::HandleValue value, JsbGLIndices* out)
{
    // A number means an offset into the bound element buffer, anything else has to be a view of
    // client memory. Which of the two may be used depends on the binding, and
    // jsb_gl_draw_elements_fits decides that later.
    if (value.isNumber()) {
        out->isOffset = true;
        return jsval_to_int32(cx, value, &out->offset);
    }
    out->isOffset = false;
    return jsb_gl_to_view(cx, value, &out->view);
}

// Converting a later argument can run script or collect garbage, which may detach the buffer or
// move its data. Call this after the last conversion and before the size checks: a detached view
// then shows 0 bytes, and the checks refuse any read from it.
void jsb_gl_refresh(JS::HandleValue value, JsbGLArray* array)
{
    // A value that is not a view keeps what its conversion stored.
    if (!value.isObject())
        return;
    JSObject* obj = &value.toObject();
    if (!JS_IsArrayBufferViewObject(obj))
        return;
    const size_t bytes = JS_GetArrayBufferViewByteLength(obj);
    JS::AutoCheckCannotGC nogc;
    bool shared = false;
    array->data = JS_GetArrayBufferViewData(obj, &shared, nogc);
    array->bytes = static_cast<int64_t>(bytes);
    // The unit of `count` set by the conversion is kept: elements for a typed array, bytes for a
    // plain view. Lengths above INT32_MAX are cut to it, which can only make a check stricter.
    if (array->typed)
        array->count = static_cast<int32_t>(std::min<size_t>(JS_GetTypedArrayLength(obj), INT32_MAX));
    else
        array->count = static_cast<int32_t>(std::min<size_t>(bytes, INT32_MAX));
}

void jsb_gl_refresh(JS::HandleValue value, JsbGLIndices* indices)
{
    if (!indices->isOffset)
        jsb_gl_refresh(value, &indices->view);
}

// ---- [Size conditions] --------------------------------------------------------------------------

bool jsb_gl_context_current()
{
    return engine::isGLContextCurrent();
}

// A negative size passes here and in the checks below, because the GL refuses it without reading
// memory.
bool jsb_gl_fits_bytes(int32_t size, int64_t bytes)
{
    return size < 0 || size <= bytes;
}

bool jsb_gl_fits_count(int32_t count, int components, int32_t length)
{
    // Multiplied in 64 bits, as count * components can exceed an int. Three 4x4 matrices need 3 *
    // 16 = 48 elements.
    return count < 0 || static_cast<int64_t>(count) * components <= length;
}

// Whether an image of this size lies within `bytes`. The alignment parameter names the side to ask
// about: GL_UNPACK_ALIGNMENT for an upload, GL_PACK_ALIGNMENT for a read.
bool jsb_gl_fits_image(GLenum alignmentParameter, int32_t width, int32_t height, GLenum format, GLenum type,
                       int64_t bytes)
{
    if (width < 0 || height < 0)
        return true;
    int components = 0;
    switch (format) {
    case GL_ALPHA:
    case GL_LUMINANCE:
        components = 1;
        break;
    case GL_LUMINANCE_ALPHA:
        components = 2;
        break;
    case GL_RGB:
        components = 3;
        break;
    case GL_RGBA:
        components = 4;
        break;
    default:
        // A format of an extension: its pixel size is not known here.
        return false;
    }
    int64_t pixel = 0;
    switch (type) {
    case GL_UNSIGNED_BYTE:
        pixel = components;
        break;
    // The packed types hold a whole pixel in two bytes, whatever the number of components. Whether
    // the format goes with the type is left to the GL.
    case GL_UNSIGNED_SHORT_5_6_5:
    case GL_UNSIGNED_SHORT_4_4_4_4:
    case GL_UNSIGNED_SHORT_5_5_5_1:
        pixel = 2;
        break;
    default:
        return false;
    }
    if (width == 0 || height == 0)
        return true;
    // At least 1, because a query that failed would give 0 and the rounding below divides by it.
    const int64_t alignment = std::max<GLint>(1, integerOf(alignmentParameter));
    const int64_t row = static_cast<int64_t>(width) * pixel;
    const int64_t stride = (row + alignment - 1) / alignment * alignment;
    // Each row but the last is padded to the alignment. A 3x2 GL_RGB image of unsigned bytes with
    // alignment 4 has rows of 9 bytes and a stride of 12, so it needs 12 * 1 + 9 = 21 bytes, not
    // 24.
    return stride * (height - 1) + row <= bytes;
}

bool jsb_gl_fits_read_framebuffer(int32_t x, int32_t y, int32_t width, int32_t height)
{
    int64_t limitWidth = -1, limitHeight = -1;
    // Both limits are set back to -1, the mark for an unknown size, so that rectangleFits tests
    // the int range alone.
    if (!readFramebufferSize(&limitWidth, &limitHeight))
        limitWidth = limitHeight = -1;
    return rectangleFits(x, y, width, height, limitWidth, limitHeight);
}

bool jsb_gl_fits_texture_level(GLenum target, int32_t level, int32_t xoffset, int32_t yoffset, int32_t width,
                               int32_t height)
{
    int64_t limitWidth = -1, limitHeight = -1;
    const GLint texture = boundTextureOf(target);
    if (texture >= 0) {
        // A level missing from the map leaves the limits at -1. That is the case for textures
        // defined without the gl functions, whose sizes were not noted.
        auto found = textureLevels().find(TextureLevelKey(static_cast<GLuint>(texture), target, level));
        if (found != textureLevels().end()) {
            limitWidth = found->second.first;
            limitHeight = found->second.second;
        }
    }
    return rectangleFits(xoffset, yoffset, width, height, limitWidth, limitHeight);
}

bool jsb_gl_fits_bound_buffer(GLenum target, int32_t offset, int64_t bytes)
{
    const GLint buffer = boundBuffer(target);
    // No buffer, or an unknown target: the GL refuses the call itself.
    if (buffer <= 0)
        return true;
    return offset >= 0 && offset + bytes <= boundBufferSize(target);
}

bool jsb_gl_offset_in_array_buffer(int32_t offset)
{
    // With no buffer bound the number would be taken as a client address. An offset equal to the
    // buffer's size passes, as setting it reads nothing; verticesFit tests the actual reads at the
    // draw.
    if (integerOf(GL_ARRAY_BUFFER_BINDING) == 0)
        return false;
    return offset >= 0 && offset <= boundBufferSize(GL_ARRAY_BUFFER);
}

bool jsb_gl_draw_arrays_fits(int32_t first, int32_t count)
{
    if (first < 0 || count <= 0)
        return true;
    // The last vertex read is first + count - 1: starting at 4 with 6 vertices it is 9. The sum is
    // made in 64 bits because both values may be near INT_MAX.
    return verticesFit(static_cast<int64_t>(first) + count - 1);
}

// Finds the indices the draw would read, in the copy of the element buffer or in the view, and
// lets verticesFit test the highest of them. A negative count or an unknown type is left to the GL
// to refuse.
bool jsb_gl_draw_elements_fits(int32_t count, GLenum type, const JsbGLIndices& indices)
{
    const int size = type == GL_UNSIGNED_BYTE    ? 1
                     : type == GL_UNSIGNED_SHORT ? 2
                     : type == GL_UNSIGNED_INT   ? 4
                                                 : 0;
    if (count < 0 || size == 0)
        return true;
    const int64_t bytes = static_cast<int64_t>(count) * size;
    const GLint elementBuffer = integerOf(GL_ELEMENT_ARRAY_BUFFER_BINDING);
    const uint8_t* data = nullptr;
    if (elementBuffer != 0) {
        if (!indices.isOffset || indices.offset < 0)
            return false;
        // Three reasons to refuse: no copy is held, its length differs from the GL's size, which
        // shows a store made elsewhere, or the indices run past its end. Six two-byte indices at
        // offset 4 need 4 + 12 = 16 bytes.
        auto copy = indexCopies().find(static_cast<GLuint>(elementBuffer));
        if (copy == indexCopies().end() ||
            static_cast<int64_t>(copy->second.size()) != boundBufferSize(GL_ELEMENT_ARRAY_BUFFER) ||
            indices.offset + bytes > static_cast<int64_t>(copy->second.size()))
            return false;
        data = copy->second.data() + indices.offset;
    } else {
        // Without an element buffer a number would be read as a client address.
        if (indices.isOffset || bytes > indices.view.bytes)
            return false;
        data = static_cast<const uint8_t*>(indices.view.data);
    }
    // Placed after the tests of the index source, so a wrong source is refused even for an empty
    // draw. Going on would test vertex 0, which an empty draw does not read.
    if (count == 0)
        return true;
    return verticesFit(highestIndex(data, count, size));
}

// ---- [Buffers] ----------------------------------------------------------------------------------

void jsb_gl_buffer_data(GLenum target, int64_t bytes, const void* data, GLenum usage)
{
    // `data` must hold `bytes` readable bytes, because for an element buffer they are read again
    // below to make the copy.
    glBufferData(target, static_cast<GLsizeiptr>(bytes), data, usage);
    auto& copies = indexCopies();
    if (target == GL_ELEMENT_ARRAY_BUFFER) {
        const GLint buffer = integerOf(GL_ELEMENT_ARRAY_BUFFER_BINDING);
        if (buffer == 0)
            return;
        // A store the GL could not make keeps no copy: the draw checks then refuse the buffer.
        if (boundBufferSize(target) != bytes) {
            // Erasing matters because an older copy could otherwise pass for the contents of this
            // buffer.
            copies.erase(static_cast<GLuint>(buffer));
            return;
        }
        const uint8_t* begin = static_cast<const uint8_t*>(data);
        copies[static_cast<GLuint>(buffer)].assign(begin, begin + bytes);
    } else if (!copies.empty()) {
        // The same buffer may have been filled as an element buffer before. Its store is new now,
        // so the old copy no longer describes it.
        const GLint buffer = boundBuffer(target);
        if (buffer > 0)
            copies.erase(static_cast<GLuint>(buffer));
    }
}

void jsb_gl_buffer_sub_data(GLenum target, int32_t offset, int64_t bytes, const void* data)
{
    glBufferSubData(target, offset, static_cast<GLsizeiptr>(bytes), data);
    if (target != GL_ELEMENT_ARRAY_BUFFER || indexCopies().empty())
        return;
    // A buffer without a copy gets none here: a partial update does not tell what the rest of the
    // store holds, so draws from it stay refused.
    auto copy = indexCopies().find(static_cast<GLuint>(integerOf(GL_ELEMENT_ARRAY_BUFFER_BINDING)));
    // The copy is changed just where the update lies inside it. One that reaches past the end is
    // refused by the GL as well, so both keep their old contents.
    if (copy != indexCopies().end() && offset >= 0 &&
        offset + bytes <= static_cast<int64_t>(copy->second.size()))
        std::memcpy(copy->second.data() + offset, data, static_cast<size_t>(bytes));
}

void jsb_gl_forget_buffer(GLuint buffer)
{
    // The GL may hand a deleted name out again, and the new buffer must not inherit these indices.
    indexCopies().erase(buffer);
}

// ---- [Textures] ---------------------------------------------------------------------------------

void jsb_gl_tex_image_2d(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                         GLint border, GLenum format, GLenum type, const void* pixels)
{
    glTexImage2D(target, level, internalFormat, width, height, border, format, type, pixels);
    // Noted after each of the three calls that define a level, so that later sub-image updates and
    // framebuffer reads have a size to be compared with.
    noteTextureLevel(target, level, width, height);
}

void jsb_gl_copy_tex_image_2d(GLenum target, GLint level, GLenum internalFormat, GLint x, GLint y,
                              GLsizei width, GLsizei height, GLint border)
{
    glCopyTexImage2D(target, level, internalFormat, x, y, width, height, border);
    noteTextureLevel(target, level, width, height);
}

void jsb_gl_compressed_tex_image_2d(GLenum target, GLint level, GLenum internalFormat, GLsizei width,
                                    GLsizei height, GLint border, GLsizei imageSize, const void* data)
{
    glCompressedTexImage2D(target, level, internalFormat, width, height, border, imageSize, data);
    noteTextureLevel(target, level, width, height);
}

void jsb_gl_forget_texture(GLuint texture)
{
    auto& levels = textureLevels();
    // The smallest key this texture could have, so the search lands on its first level if there is
    // one. From there the loop walks on until the name changes, and an unknown texture gives an
    // empty range.
    auto first = levels.lower_bound(TextureLevelKey(texture, 0, INT_MIN));
    auto last = first;
    while (last != levels.end() && std::get<0>(last->first) == texture)
        ++last;
    levels.erase(first, last);
}

// ---- [The renderer's state] ---------------------------------------------------------------------

void jsb_gl_note_call()
{
    // Within a draw the scope restores the state. With a restore already pending the first
    // snapshot has to stay, since a second one would record the script's own changes as the
    // renderer's state.
    if (g_drawDepth > 0 || g_outsidePending)
        return;
    // Comes before take: the element buffer binding and the enabled flags belong to the bound
    // vertex array, so the snapshot has to read those of array 0, which the script is about to
    // change.
    enterScriptState();
    take(g_outside);
    g_outsidePending = true;
    engine::GL::setPendingRestore(&putBackOutside);
}

namespace {
std::vector<GLSnapshot>& drawSnapshots()
{
    static std::vector<GLSnapshot> snapshots;
    return snapshots;
}
} // namespace

// _outer is set before the body raises the depth, so it is true for the outermost scope alone.
// Nested scopes just count, and their changes are undone when the outermost one ends.
JsbGLScriptDrawScope::JsbGLScriptDrawScope() : _outer(g_drawDepth == 0)
{
    ++g_drawDepth;
    if (!_outer || !jsb_gl_context_current())
        return;
    // Calls made before this draw outside any are put back first.
    engine::GL::runPendingRestore();
    enterScriptState();
    drawSnapshots().emplace_back();
    // Taken before the loop below turns the arrays off, so that the enabled flags recorded are
    // those to be put back.
    take(drawSnapshots().back());
    // The script starts without the engine's vertex arrays: their pointers are the engine's.
    const GLint arrays = integerOf(GL_MAX_VERTEX_ATTRIBS);
    for (GLint i = 0; i < arrays; ++i)
        glDisableVertexAttribArray(static_cast<GLuint>(i));
}

JsbGLScriptDrawScope::~JsbGLScriptDrawScope()
{
    --g_drawDepth;
    // No snapshot exists if no context was current when the scope began. The depth is lowered
    // before this test, as the constructor raised it in that case too.
    if (!_outer || drawSnapshots().empty())
        return;
    if (jsb_gl_context_current())
        putBack(drawSnapshots().back());
    // Dropped even when the context is gone and nothing could be put back; otherwise a later scope
    // would find an entry that is not its own.
    drawSnapshots().pop_back();
}
