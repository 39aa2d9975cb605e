// The headless GL view of the script tier: opened when a case asks for it (test.openGLView()), so
// that cases without drawing never open one, and read back pixel by pixel (test.readPixel).
//
// The view is the GL tests' one: SDL's offscreen driver with an EGL GLES 2.0 context on the
// software rasteriser, wrapped in a GLViewImpl that the director shows. Frames drawn by test.step
// (the director's main loop) land in its frame buffer.
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <SDL.h>

#include <dlfcn.h>
#include <link.h>

#include <cstdlib>
#include <cstring>

#include "ScriptTestBindings.h"
#include "director/Director.h"
#include "platform/linux/CCDirectorCaller.h"
#include "platform/linux/CCEAGLView.h"
#include "platform/linux/GLViewImpl.h"
#include "platform/linux/PlatformApplication.h"
#include "scripting/js-bindings/manual/jsb_frame.h"
#include "support/GLReadBack.h"

// Mesa's software rasteriser loses about 1 MiB inside its DRI driver whenever a multisampled
// surface is destroyed; the leak is Mesa's, and the sanitizer build would report it on every run.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:_dri.so\n";
}

namespace scripttest {

namespace {

// EGL unloads the DRI driver when the display goes, before the leak check runs, and the report
// would then name no module for the suppression to match: keep the driver loaded.
int stbPinDriver(dl_phdr_info* info, size_t, void*)
{
    const char* name = info->dlpi_name;
    const size_t length = name ? std::strlen(name) : 0;
    if (length > 7 && std::strcmp(name + length - 7, "_dri.so") == 0)
        dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    return 0;
}

// The size of the view in points and pixels.
constexpr float kScriptGLWidth = 480.0f;
constexpr float kScriptGLHeight = 320.0f;

engine::GLViewImpl* s_scriptGLView = nullptr;

bool stbOpenGLView(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    engine::Director* director = engine::Director::getInstance();
    if (!director)
        return jsb_report_bare(cx, "test.openGLView: no director");
    if (!s_scriptGLView) {
        // Headless whatever the machine has, so that pixels do not depend on a display.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        engine::CCEAGLView* eaglView = engine::CCEAGLView::viewWithFrame(
            engine::Rect(0, 0, kScriptGLWidth, kScriptGLHeight), engine::CCEAGLView::kEAGLColorFormatRGBA8,
            GL_DEPTH24_STENCIL8_OES, false, nullptr, false, 0);
        if (!eaglView)
            return jsb_report_bare(cx, "test.openGLView: the headless view could not be opened");
        dl_iterate_phdr(stbPinDriver, nullptr);
        s_scriptGLView = engine::GLViewImpl::createWithEAGLView(eaglView);
        if (!s_scriptGLView)
            return jsb_report_bare(cx, "test.openGLView: the GL view could not be made");
        director->setOpenGLView(s_scriptGLView);
    }
    args.rval().setBoolean(true);
    return true;
}

bool stbReadPixel(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    int32_t x = 0, y = 0;
    if (!s_scriptGLView)
        return jsb_report_bare(cx, "test.readPixel: call test.openGLView() first");
    if (argc != 2 || !JS::ToInt32(cx, args[0], &x) || !JS::ToInt32(cx, args[1], &y))
        return jsb_report_bare(cx, "test.readPixel(x, y): two numbers");
    const test::Pixel rgba = test::readPixel(x, y);
    JS::RootedValueArray<4> channels(cx);
    for (int i = 0; i < 4; ++i)
        channels[i].setInt32(rgba[size_t(i)]);
    JS::RootedObject array(cx, JS::NewArrayObject(cx, channels));
    if (!array)
        return false;
    args.rval().setObject(*array);
    return true;
}

const JSFunctionSpec kStbGLFunctions[] = {JS_FN("openGLView", stbOpenGLView, 0, 0),
                                          JS_FN("readPixel", stbReadPixel, 2, 0), JS_FS_END};

} // namespace

void registerScriptTestGL(JSContext* cx, JS::HandleObject testNs)
{
    JS_DefineFunctions(cx, testNs, kStbGLFunctions);
}

void closeScriptTestGL()
{
    if (!s_scriptGLView)
        return;
    // Ending the director (the runner's teardown) ended the view; what the platform layer keeps for
    // it goes now.
    s_scriptGLView = nullptr;
    engine::CCDirectorCaller::destroy();
    engine::PlatformApplication::destroyInstance();
    SDL_Quit();
}

} // namespace scripttest
