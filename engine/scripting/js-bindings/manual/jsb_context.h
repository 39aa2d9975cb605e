// The runtime's one context and global object as the layers below the core see them (the core
// makes both and sets them here; they are null before it starts and after its teardown), what the
// layers and modules hold with it (cleanup steps and holders, which the core runs), the calls into
// a script function by name on an owner object, and the evaluation of a short source.
//
// A call enters the owner's realm; what it throws is reported (jsb_report.h) and cleared, and a
// checkpoint of the job queue follows (jsb_job_queue.h), unless the caller takes the exception
// (jsb_call_function_with_owner). Main thread only.
#pragma once

#include "jsb_js_api.h"

// The context; null while there is none.
JSContext* jsb_context();
// The global object; a null handle while there is none.
JS::HandleObject jsb_global();
// The core's, at start (its context and the slot of its global, which may be set later) and at
// teardown (null, null).
void jsb_set_context(JSContext* cx, const JS::PersistentRootedObject* global);

// Adds a cleanup step that runs while the context still exists, before every proxy is dropped
// (the storage and network modules close what they hold here). Steps run in the order added.
void jsb_add_cleanup_step(void (*step)());

// What a module's natives hold for scripts outside JSBRoots (registries keyed by script objects):
// traced as roots on every collection, swept after each (null when nothing is weak) and emptied
// at cleanup, after the cleanup steps, while the context still exists. A holder is added once,
// the first time it holds something, and kept across restarts; holders run in the order added.
struct ScriptHolder {
    void (*trace)(JSTracer* trc);
    void (*sweep)(JSTracer* trc);
    void (*cleanup)();
};
void jsb_add_script_holder(const ScriptHolder& holder);

// The core's: the steps, then the holders' cleanups, at cleanup; the holders' traces and sweeps
// from its collector callbacks.
void jsb_run_cleanup();
void jsb_trace_holders(JSTracer* trc);
void jsb_sweep_holders(JSTracer* trc);

// Calls owner[name](args) when the owner is an object that has the property and it is not
// undefined, and hands what the function throws to the caller: the exception is left pending.
// False when nothing was called or the call threw. The name's key is kept (jsb_name_keys.h).
bool jsb_call_function_with_owner(JSContext* cx, JS::HandleValue owner, const char* name,
                                  const JS::HandleValueArray& args, JS::MutableHandleValue retVal);
// The same call, an exception it raises reported and cleared, then a checkpoint. Only what this
// call raised is reported: a function that is missing raises nothing, and an exception some caller
// left pending stays that caller's.
bool jsb_execute_function_with_owner(JSContext* cx, JS::HandleValue owner, const char* name,
                                     const JS::HandleValueArray& args, JS::MutableHandleValue retVal);

// Runs a short source with the object as scope and this ("(string)", line 1). The completion
// value goes to out, undefined when the evaluation fails (the failure is reported and cleared).
void js_evaluate_snippet(JSContext* cx, JS::HandleObject obj, const char* source, JS::MutableHandleValue out);
