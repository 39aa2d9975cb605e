// What the gl script functions share besides their conversions: the size conditions that keep
// the GL inside the arrays a script hands it, the record of the index data uploaded to element
// buffers (the index range of a draw is read from it), and the snapshot that puts GL back the
// way the renderer had it after a script changed it.
//
// A size condition that does not hold refuses the call before it reaches the GL. A call the GL
// itself refuses without touching memory (a negative count, an unknown enumerant) is let
// through, so that the script learns of it from getError as it would of any other GL error.
#pragma once

#include <GLES2/gl2.h>
#include <cstdint>

#include "scripting/js-bindings/manual/jsb_frame.h"

// An array-buffer view or typed array argument: its data address, its length in elements (bytes
// for a view of any type) and in bytes.
struct JsbGLArray {
    void* data = nullptr;
    int32_t count = 0;
    int64_t bytes = 0;
    bool typed = false;
};

// The last argument of drawElements: client indices in a view, or a byte offset into the bound
// element buffer.
struct JsbGLIndices {
    bool isOffset = false;
    int32_t offset = 0;
    JsbGLArray view;
    const GLvoid* pointer() const
    {
        return isOffset ? reinterpret_cast<const GLvoid*>(static_cast<intptr_t>(offset)) : view.data;
    }
};

// ---- [Conversions] ------------------------------------------------------------------------------

bool jsb_gl_to_float(JSContext* cx, JS::HandleValue value, GLfloat* out);
bool jsb_gl_to_boolean(JSContext* cx, JS::HandleValue value, GLboolean* out);
bool jsb_gl_to_view(JSContext* cx, JS::HandleValue value, JsbGLArray* out);
bool jsb_gl_to_typed(JSContext* cx, JS::HandleValue value, JsbGLArray* out, JS::Scalar::Type expected);
bool jsb_gl_to_indices(JSContext* cx, JS::HandleValue value, JsbGLIndices* out);
// Takes the address and length of a view again: converting a later argument may have run script
// code that moved or detached its storage. Plain arrays converted to native memory stay as they are.
void jsb_gl_refresh(JS::HandleValue value, JsbGLArray* array);
void jsb_gl_refresh(JS::HandleValue value, JsbGLIndices* indices);

// ---- [Size conditions] --------------------------------------------------------------------------

bool jsb_gl_context_current();
// `size` bytes read from an array of `bytes`.
bool jsb_gl_fits_bytes(int32_t size, int64_t bytes);
// `count` items of `components` each read from an array of `length` elements.
bool jsb_gl_fits_count(int32_t count, int components, int32_t length);
// A width x height image of the format and type, its rows padded to the pack or unpack
// alignment (`alignmentParameter`), within `bytes`.
bool jsb_gl_fits_image(GLenum alignmentParameter, int32_t width, int32_t height, GLenum format, GLenum type,
                       int64_t bytes);
// The rectangle of width x height at (x, y) lies inside the framebuffer bound for reading (the
// read surface of the context, or the colour attachment of a framebuffer object where its size is
// known). Its far edges are computed past the int range, so an origin near that range never wraps
// the driver's own clipping; negative sizes are left to the GL.
bool jsb_gl_fits_read_framebuffer(int32_t x, int32_t y, int32_t width, int32_t height);
// The rectangle of width x height at (xoffset, yoffset) lies inside the level of the texture bound
// to `target` (2D or a cube face), where a gl function defined that level; elsewhere its far edges
// stay in the int range, so that the GL's own test of them holds.
bool jsb_gl_fits_texture_level(GLenum target, int32_t level, int32_t xoffset, int32_t yoffset, int32_t width,
                               int32_t height);
// offset + bytes within the buffer bound to `target`.
bool jsb_gl_fits_bound_buffer(GLenum target, int32_t offset, int64_t bytes);
// An array buffer is bound and `offset` lies inside it.
bool jsb_gl_offset_in_array_buffer(int32_t offset);
// Every enabled vertex array reaches vertex first + count - 1 inside its buffer.
bool jsb_gl_draw_arrays_fits(int32_t first, int32_t count);
// The indices lie inside their view or the bound element buffer, and every enabled vertex array
// reaches the highest of them inside its buffer.
bool jsb_gl_draw_elements_fits(int32_t count, GLenum type, const JsbGLIndices& indices);

// ---- [Buffers] ----------------------------------------------------------------------------------

// glBufferData and glBufferSubData, keeping a copy of what an element buffer receives.
void jsb_gl_buffer_data(GLenum target, int64_t bytes, const void* data, GLenum usage);
void jsb_gl_buffer_sub_data(GLenum target, int32_t offset, int64_t bytes, const void* data);
// The buffer is deleted: its copy goes.
void jsb_gl_forget_buffer(GLuint buffer);

// ---- [Textures] ---------------------------------------------------------------------------------

// glTexImage2D, glCopyTexImage2D and glCompressedTexImage2D, keeping the size of the level they
// define for the sub-image checks.
void jsb_gl_tex_image_2d(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                         GLint border, GLenum format, GLenum type, const void* pixels);
void jsb_gl_copy_tex_image_2d(GLenum target, GLint level, GLenum internalFormat, GLint x, GLint y,
                              GLsizei width, GLsizei height, GLint border);
void jsb_gl_compressed_tex_image_2d(GLenum target, GLint level, GLenum internalFormat, GLsizei width,
                                    GLsizei height, GLint border, GLsizei imageSize, const void* data);
// The texture is deleted: the sizes of its levels go.
void jsb_gl_forget_texture(GLuint texture);

// ---- [The renderer's state] ---------------------------------------------------------------------

// Called by every gl function before its GL call. Outside a script draw the first call takes a
// snapshot of GL, which is put back before the renderer's next command.
void jsb_gl_note_call();

// Brackets a script draw: on entry the vertex arrays are cleared and GL is recorded; on exit it
// is put back and the engine's cache of GL bindings is forgotten.
class JsbGLScriptDrawScope {
public:
    JsbGLScriptDrawScope();
    ~JsbGLScriptDrawScope();
    JsbGLScriptDrawScope(const JsbGLScriptDrawScope&) = delete;
    JsbGLScriptDrawScope& operator=(const JsbGLScriptDrawScope&) = delete;

private:
    bool _outer;
};
