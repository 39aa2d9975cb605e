// The minimum script classes the script tier needs before the generated bindings exist:
// cc.Node, cc.Scene, cc.Scheduler, cc.Touch and the events, the event listeners, cc.ComponentJS,
// jsb.FinalizeHook, a counting native class test.TestObject, and the `test` helpers that step
// frames, inject input, capture the log and record results. Registered with the 7.130
// templates, like the generated bindings will be.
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
    int failures = 0;
    long pendingFrames = 0;
    std::string tempDir;
    std::map<std::string, double> marks;
};
RunState& runState();

// Advances the runner's clock by dt and runs one director frame.
void stepFrame(double dt);

// The register callback: all the classes and `test` above, on the given global.
void registerScriptTestBindings(JSContext* cx, JS::HandleObject global);

// Drops the helpers' native state (held objects, touches); called before teardown.
void releaseScriptTestState();

} // namespace scripttest
