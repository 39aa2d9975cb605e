// The runtime's context and global, calls by name and snippets (see jsb_context.h).
#include "jsb_context.h"

#include <cstring>
#include <memory>
#include <vector>

#include "foundation/base/StringUtils.h"
#include "jsb_job_queue.h"
#include "jsb_name_keys.h"
#include "jsb_report.h"

namespace {

// Neither pointer is owned here; whoever sets them must replace them with null before the objects
// behind them go away.
JSContext* s_context = nullptr;
const JS::PersistentRootedObject* s_global = nullptr;

std::vector<void (*)()>& contextCleanupSteps()
{
    static std::vector<void (*)()> steps;
    return steps;
}

std::vector<ScriptHolder>& contextHolders()
{
    static std::vector<ScriptHolder> holders;
    return holders;
}

} // namespace

JSContext* jsb_context()
{
    return s_context;
}

JS::HandleObject jsb_global()
{
    // The slot may be set before its root is initialized, so both states give a null handle.
    // Otherwise the handle refers to the slot itself and stays right when the collector moves the
    // global.
    if (!s_global || !s_global->initialized())
        return nullptr;
    return *s_global;
}

void jsb_set_context(JSContext* cx, const JS::PersistentRootedObject* global)
{
    s_context = cx;
    s_global = global;
}

void jsb_add_cleanup_step(void (*step)())
{
    // Steps are not checked for duplicates as holders are: one added twice runs twice.
    if (step)
        contextCleanupSteps().push_back(step);
}

void jsb_add_script_holder(const ScriptHolder& holder)
{
    // A holder is identified by its three functions together, so two that share a trace but differ
    // in sweep are both kept.
    for (const ScriptHolder& added : contextHolders())
        if (added.trace == holder.trace && added.sweep == holder.sweep && added.cleanup == holder.cleanup)
            return;
    contextHolders().push_back(holder);
}

void jsb_run_cleanup()
{
    // Neither list is emptied here, so a later cleanup runs them all again. A step must not add a
    // step, nor a holder's cleanup add a holder, since that can reallocate the vector being
    // walked.
    for (auto step : contextCleanupSteps())
        step();
    for (const ScriptHolder& holder : contextHolders())
        if (holder.cleanup)
            holder.cleanup();
}

void jsb_trace_holders(JSTracer* trc)
{
    for (const ScriptHolder& holder : contextHolders())
        if (holder.trace)
            holder.trace(trc);
}

void jsb_sweep_holders(JSTracer* trc)
{
    for (const ScriptHolder& holder : contextHolders())
        if (holder.sweep)
            holder.sweep(trc);
}

bool jsb_call_function_with_owner(JSContext* cx, JS::HandleValue owner, const char* name,
                                  const JS::HandleValueArray& args, JS::MutableHandleValue retVal)
{
    if (!cx || !owner.isObject() || !name)
        return false;
    // Rooted because the lookups and the call below can run script and collect garbage.
    JS::RootedObject obj(cx, &owner.toObject());
    // Callbacks come from the engine inside the global's realm nearly always; entering and
    // leaving it again is a good part of a call's cost.
    mozilla::Maybe<JSAutoRealm> realm;
    JS::Realm* ownerRealm = JS::GetObjectRealmOrNull(obj);
    // The realm is left when this function returns, so it covers both the lookup and the call.
    if (!ownerRealm || ownerRealm != JS::GetCurrentRealmOrNull(cx))
        realm.emplace(cx, obj);
    JS::RootedId key(cx);
    if (!jsb_name_key(cx, name, &key))
        return false;
    bool hasFunction = false;
    // Asking first lets a missing name return false with no exception; inherited properties count
    // as present. A failed query also returns false but may leave an exception pending.
    if (!JS_HasPropertyById(cx, obj, key, &hasFunction) || !hasFunction)
        return false;
    JS::RootedValue function(cx);
    // The read can run a getter, which may throw. A value that is neither undefined nor callable,
    // such as null or 5, passes on to the call, which raises a TypeError.
    if (!JS_GetPropertyById(cx, obj, key, &function) || function.isUndefined())
        return false;
    return JS_CallFunctionValue(cx, obj, function, args, retVal);
}

bool jsb_execute_function_with_owner(JSContext* cx, JS::HandleValue owner, const char* name,
                                     const JS::HandleValueArray& args, JS::MutableHandleValue retVal)
{
    if (!cx || !owner.isObject() || !name)
        return false;
    // Noted before the call, because afterwards a pending exception no longer tells who raised it.
    const bool wasPending = JS_IsExceptionPending(cx);
    const bool ok = jsb_call_function_with_owner(cx, owner, name, args, retVal);
    if (!ok && !wasPending) {
        // The call has already left any realm it entered, so the owner's is entered again for the
        // report.
        JSAutoRealm realm(cx, &owner.toObject());
        jsb_report_pending_exception(cx);
    }
    // Runs after success and failure alike, and after the report; only the argument check above
    // skips it.
    ScriptJobQueue::checkpoint(cx);
    return ok;
}

void js_evaluate_snippet(JSContext* cx, JS::HandleObject obj, const char* source, JS::MutableHandleValue out)
{
    // Cleared first so that the early return also leaves undefined rather than the caller's old
    // value.
    out.setUndefined();
    if (!cx || !obj || !source)
        return;
    JSAutoRealm realm(cx, obj);
    JS::CompileOptions options(cx);
    options.setFileAndLine("(string)", 1);
    bool ok = false;
    if (JS_IsGlobalObject(obj)) {
        JS::SourceText<mozilla::Utf8Unit> text;
        // Borrowed means the engine neither copies nor frees the text, so it has to stay alive
        // until Evaluate returns.
        ok = text.init(cx, source, std::strlen(source), JS::SourceOwnership::Borrowed) &&
             JS::Evaluate(cx, options, text, out);
    } else {
        // Another object as scope: an environment chain of that one object.
        int units = 0;
        // Owns the converted text until the end of this block, past the evaluation that borrows
        // it.
        std::unique_ptr<char16_t[]> utf16(engine::UnicodeUtils::utf8ToNewUtf16(source, -1, &units));
        JS::RootedObjectVector chain(cx);
        JS::SourceText<char16_t> text;
        // The null test comes first, so a failed conversion never reaches init; each later step
        // runs only if the one before it succeeded.
        ok = utf16 && chain.append(obj) &&
             text.init(cx, utf16.get(), static_cast<size_t>(units), JS::SourceOwnership::Borrowed) &&
             JS::Evaluate(cx, chain, options, text, out);
    }
    if (!ok) {
        jsb_report_pending_exception(cx);
        out.setUndefined();
    }
}
