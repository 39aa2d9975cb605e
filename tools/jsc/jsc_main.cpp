// engine-jsc: compiles a script file into the .jsc form the script runtime prefers over the
// source (a SpiderMonkey stencil behind the engine's own header; see jsb_jsc.h). A .jsc only
// loads in the engine build that made it.
//
//   engine-jsc [-n NAME] INPUT.js [OUTPUT.jsc]
//
// NAME is the file name error reports and stack traces show (default: INPUT as given). OUTPUT
// defaults to INPUT up to its last '.' plus ".jsc". The output is written to a temporary file
// and renamed into place, so a failed run never leaves a half-written .jsc.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "scripting/js-bindings/manual/ScriptingCore.h"
#include "scripting/js-bindings/manual/jsb_jsc.h"

namespace {

constexpr std::streamoff kJscMaxSourceBytes = 64ll * 1024 * 1024;
const JSClass kJscGlobalClass = {"global", JSCLASS_GLOBAL_FLAGS, &JS::DefaultGlobalClassOps, nullptr, nullptr,
                                 nullptr};

void jscUsage()
{
    std::fprintf(stderr, "usage: engine-jsc [-n NAME] INPUT.js [OUTPUT.jsc]\n");
}

bool jscReadSource(const std::string& path, std::string* source)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return false;
    const std::streamoff size = in.tellg();
    if (size < 0 || size > kJscMaxSourceBytes) {
        std::fprintf(stderr, "engine-jsc: %s: too large (at most %lld bytes)\n", path.c_str(),
                     static_cast<long long>(kJscMaxSourceBytes));
        return false;
    }
    source->resize(static_cast<size_t>(size));
    in.seekg(0);
    return static_cast<bool>(in.read(source->data(), size));
}

bool jscWrite(const std::string& path, const std::vector<uint8_t>& bytes)
{
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out || !out.write(reinterpret_cast<const char*>(bytes.data()),
                               static_cast<std::streamsize>(bytes.size())))
            return false;
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

// Prints the pending compile error as "file:line:column message".
void jscReportError(JSContext* cx)
{
    if (!JS_IsExceptionPending(cx)) {
        std::fprintf(stderr, "engine-jsc: compilation failed\n");
        return;
    }
    JS::ExceptionStack stack(cx);
    JS::ErrorReportBuilder builder(cx);
    if (!JS::StealPendingExceptionStack(cx, &stack) ||
        !builder.init(cx, stack, JS::ErrorReportBuilder::NoSideEffects)) {
        std::fprintf(stderr, "engine-jsc: compilation failed\n");
        return;
    }
    JS::PrintError(stderr, builder, false);
}

int jscCompile(const std::string& input, const std::string& name, const std::string& output)
{
    std::string source;
    if (!jscReadSource(input, &source)) {
        std::fprintf(stderr, "engine-jsc: %s: cannot be read\n", input.c_str());
        return 1;
    }
    if (!jsb_init_script_engine()) {
        std::fprintf(stderr, "engine-jsc: the script engine could not start\n");
        return 1;
    }
    JSContext* cx = JS_NewContext(JS::DefaultHeapMaxBytes);
    if (!cx || !JS::InitSelfHostedCode(cx)) {
        std::fprintf(stderr, "engine-jsc: the script engine could not start\n");
        return 1;
    }
    jsb_note_context_alive(true);
    int status = 0;
    {
        JS::RealmOptions options;
        JS::RootedObject global(
            cx, JS_NewGlobalObject(cx, &kJscGlobalClass, nullptr, JS::FireOnNewGlobalHook, options));
        if (!global) {
            status = 1;
        } else {
            JSAutoRealm realm(cx, global);
            std::vector<uint8_t> bytes;
            if (!jsb_jsc_compile(cx, source.data(), source.size(), name.c_str(), &bytes)) {
                jscReportError(cx);
                status = 1;
            } else if (!jscWrite(output, bytes)) {
                std::fprintf(stderr, "engine-jsc: %s: cannot be written\n", output.c_str());
                status = 1;
            }
        }
    }
    JS_DestroyContext(cx);
    jsb_note_context_alive(false);
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    std::string name, input, output;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-n" && i + 1 < argc) {
            name = argv[++i];
        } else if (arg == "-h" || arg == "--help") {
            jscUsage();
            return 0;
        } else if (!arg.empty() && arg[0] == '-') {
            jscUsage();
            return 2;
        } else if (input.empty()) {
            input = arg;
        } else if (output.empty()) {
            output = arg;
        } else {
            jscUsage();
            return 2;
        }
    }
    if (input.empty()) {
        jscUsage();
        return 2;
    }
    if (name.empty())
        name = input;
    if (output.empty())
        output = ScriptingCore::bytecodePath(input);
    return jscCompile(input, name, output);
}
