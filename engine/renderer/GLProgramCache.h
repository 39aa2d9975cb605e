// engine::GLProgramCache: the process-wide table of shader programs by key. It builds the thirty
// built-in programs when it is first used, rebuilds the lit 3D ones when a configuration file
// changes the light counts, and can rebuild every built-in program in place after the GL context
// was recreated, so that everything holding them keeps working. Main (GL) thread only.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "foundation/base/Ref.h"

namespace engine {

class EventDispatcher;
class EventListenerCustom;
class GLProgram;

class GLProgramCache : public Ref {
public:
    // The built-in program types, in the order the cache builds them.
    enum {
        TYPE_POSITION_TEXTURE_COLOR,
        TYPE_POSITION_TEXTURE_COLOR_NO_MVP,
        TYPE_POSITION_TEXTURE_COLOR_ALPHA_TEST,
        TYPE_POSITION_TEXTURE_COLOR_ALPHA_TEST_NO_MV,
        TYPE_POSITION_COLOR,
        TYPE_POSITION_COLOR_TEX_AS_POINTSIZE,
        TYPE_POSITION_COLOR_NO_MVP,
        TYPE_POSITION_TEXTURE,
        TYPE_POSITION_TEXTURE_U_COLOR,
        TYPE_POSITION_TEXTURE_A8_COLOR,
        TYPE_POSITION_U_COLOR,
        TYPE_POSITION_LENGTH_TEXTURE_COLOR,
        TYPE_LABEL_DISTANCEFIELD_NORMAL,
        TYPE_LABEL_DISTANCEFIELD_GLOW,
        TYPE_UI_GRAYSCALE,
        TYPE_LABEL_NORMAL,
        TYPE_LABEL_OUTLINE,
        TYPE_3D_POSITION,
        TYPE_3D_POSITION_TEXTURE,
        TYPE_3D_SKINPOSITION_TEXTURE,
        TYPE_3D_POSITION_NORMAL,
        TYPE_3D_POSITION_NORMAL_TEXTURE,
        TYPE_3D_SKINPOSITION_NORMAL_TEXTURE,
        TYPE_3D_POSITION_BUMPEDNORMAL_TEXTURE,
        TYPE_3D_SKINPOSITION_BUMPEDNORMAL_TEXTURE,
        TYPE_3D_PARTICLE_TEXTURE,
        TYPE_3D_PARTICLE_COLOR,
        TYPE_3D_SKYBOX,
        TYPE_3D_TERRAIN,
        TYPE_CAMERA_CLEAR,
        TYPE_LABEL_NORMAL_NO_MVP,
        TYPE_LABEL_DISTANCEFIELD_NORMAL_NO_MVP,
        TYPE_MAX,
    };

    // Made on first use: makes the built-in programs, each built (compiled and linked, with a
    // current GL context) when getGLProgram first returns it, and listens for
    // "config_file_loaded". Null only when that allocation failed.
    static GLProgramCache* getInstance();
    static void destroyInstance();

    ~GLProgramCache() override;

    // Changes whenever a key may name another program than before: a program stored, replaced or
    // removed, the cache destroyed. A lookup by key stays right while this is unchanged (a reload
    // in place keeps every program). Zero never occurs.
    static uint64_t keysStamp() { return s_keysStamp; }

    // The key of a built-in type, or null.
    static const char* keyForType(int type);

    // Not retained for the caller; null for an unknown key. A built-in program not built yet is
    // built here, with the GL context that is current.
    GLProgram* getGLProgram(const std::string& key);
    // Stores `program` (retained) under `key`, releasing what was there; storing the program the
    // key already holds changes nothing.
    void addGLProgram(GLProgram* program, const std::string& key);

    // Makes and builds every built-in program now, replacing the ones there.
    void loadDefaultGLPrograms();
    // Resets and rebuilds every built-in program in place: the objects stay the same, their GL
    // objects are new. For use once a new GL context is current. One not built yet stays so.
    void reloadDefaultGLPrograms();
    // The same for the five lit 3D programs, which depend on the configured light counts.
    void reloadDefaultGLProgramsRelativeToLights();

protected:
    GLProgramCache();
    bool init();
    void loadDefaultGLProgram(GLProgram* program, int type);
    void reloadType(int type);
    // Stores a new built-in program of `type` under its key, built now or on first request.
    void storeDefaultGLProgram(int type, bool build);

    std::unordered_map<std::string, RefPtr<GLProgram>> _programs;
    // Built-in programs of _programs that are not built yet, with their types. Most games draw
    // with a few of the thirty, and building one takes milliseconds.
    std::unordered_map<GLProgram*, int> _unbuilt;
    RefPtr<EventDispatcher> _eventDispatcher; // held while the listener is registered
    // Held by the cache: a director reset removes every listener (freeing the dispatcher's
    // reference) before the cache goes.
    RefPtr<EventListenerCustom> _configListener;

    static GLProgramCache* s_sharedGLProgramCache;
    static uint64_t s_keysStamp;
};

} // namespace engine
