// The script runtime of the native-side tests: started once for the whole program with the test
// bindings and the tier's boot script (so jsb.registerNativeRef and kin exist), in the realm of
// its global for every test. Helpers evaluate source and read the log.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "scripting/js-bindings/manual/ScriptingCore.h"

namespace scriptnative {

class ScriptRuntimeTest : public ::testing::Test {
protected:
    ScriptRuntimeTest();
    ~ScriptRuntimeTest() override;

    JSContext* cx() const { return _cx; }
    JS::HandleObject global() const { return ScriptingCore::getInstance()->getGlobalObject(); }
    ScriptingCore* core() const { return ScriptingCore::getInstance(); }

    // Evaluates source in the global; fails the test (and returns false) when it throws.
    bool eval(const char* source, JS::MutableHandleValue out);
    // Evaluates source that must throw; returns the exception's message and clears it.
    std::string evalError(const char* source);
    // The message of the pending exception (cleared), or "" when none is pending.
    std::string takeException();
    // A full collection that also compacts, with garbage made first so that objects move.
    void forceCompaction();
    // Directory for files the test writes; added to the search paths.
    const std::string& tempDir() const;

private:
    JSContext* _cx;
    JSAutoRealm _realm;
};

} // namespace scriptnative
