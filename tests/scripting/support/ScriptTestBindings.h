// What the script tier adds to the runtime: a counting native class test.TestObject, the `test`
// helpers that step frames, inject input, capture the log, open a headless GL view and record
// results, and, for the cases that check the runtime core alone, minimal stand-ins of cc.Node,
// cc.Scene, cc.Scheduler, cc.Touch, the events, the event listeners and cc.ComponentJS registered
// with the runtime's class templates.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "foundation/base/Ref.h"
#include "scripting/js-bindings/manual/jsb_js_api.h"

namespace scripttest {

// A native object that counts its own life: every instance has a serial, and each serial must
// be destroyed exactly once.
class TestObject : public engine::Ref {
public:
    explicit TestObject(int tag);
    ~TestObject() override;

    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }
    int serial() const { return _serial; }

    static long created();
    static long live();
    // Serials destroyed more than once (always 0 unless the runtime over-releases).
    static long destroyedTwice();
    // Serials created but never destroyed.
    static long neverDestroyed();

private:
    int _tag;
    int _serial;
};

// State the runner keeps across restarts and reads back at the end.
struct RunState {
    int starts = 0;
    int expectedStarts = 1;
    int cases = 0;
    // The cases a file expects to have run by the end, frames after the file included; -1: any.
    int expectedCases = -1;
    int failures = 0;
    long pendingFrames = 0;
    std::string tempDir;
    std::map<std::string, double> marks;
    // The runner's --arg values, in order (test.arguments()).
    std::vector<std::string> arguments;
    // The runner's --note file: test.note(text) replaces what it holds, so that the last note
    // survives however the process ends.
    std::string noteFile;
};
RunState& runState();

// Advances the runner's clock by dt and runs one director frame.
void stepFrame(double dt);

// Which engine classes the scripts see: the generated bindings with the hand-written natives
// (registered by the runner before the test bindings), or the small stand-ins below, for the cases
// that check the runtime core on its own (their nodes count their native enter and exit calls).
enum class ClassSet { generated, standIns };
ClassSet& classSet();

// The register callback: `test`, test.TestObject, and with the stand-ins also their cc classes,
// jsb.FinalizeHook and the touch-delegate functions (the hand-written natives give those otherwise).
void registerScriptTestBindings(JSContext* cx, JS::HandleObject global);

// A register callback for right after the generated bindings: keeps the functions the tables
// registered on every class of `cc`, `ccui` and `ccs` (prototype chains included) in a hidden global,
// __generatedFunctions, a Map from each prototype or constructor to an object of its own
// functions, so that the shape test reaches the tables' natives also where a script (the boot
// script) defines a name again.
void snapshotGeneratedFunctions(JSContext* cx, JS::HandleObject global);

// The headless GL view, on request of a case (test.openGLView()), and the pixel readback
// (test.readPixel(x, y) -> [r, g, b, a], row 0 at the bottom). Defined in ScriptTestGL.cpp.
void registerScriptTestGL(JSContext* cx, JS::HandleObject testNs);
// Closes the view when a case opened one; called once the director has ended.
void closeScriptTestGL();

// Drops the helpers' native state (held objects, touches); called before teardown.
void releaseScriptTestState();

} // namespace scripttest
