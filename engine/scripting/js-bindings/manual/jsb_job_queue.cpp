// The promise jobs of scripts (see jsb_job_queue.h).
#include "jsb_job_queue.h"

#include "jsb_js_api.h"

#include <js/Promise.h>
#include <js/SavedFrameAPI.h>

#include <algorithm>
#include <deque>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "jsb_report.h"

namespace {

// Everything runs on the main thread: the queue, the rejections and the flag below are the one
// context's.
std::deque<JS::Heap<JSObject*>> s_jobs;
// Promises rejected without a handler, in the order they were rejected; a handler added before
// the next checkpoint takes its promise out again.
std::vector<JS::Heap<JSObject*>> s_rejections;
bool s_jobsRunning = false;

class QueueOfJobs final : public JS::JobQueue {
public:
    JSObject* getIncumbentGlobal(JSContext* cx) override { return JS::CurrentGlobalOrNull(cx); }

    bool enqueuePromiseJob(JSContext* cx, JS::HandleObject, JS::HandleObject job, JS::HandleObject,
                           JS::HandleObject) override
    {
        try {
            s_jobs.emplace_back(job);
        } catch (const std::bad_alloc&) {
            JS_ReportOutOfMemory(cx);
            return false;
        }
        return true;
    }

    // Asked only by the debugger's own activity, which this runtime does not run.
    void runJobs(JSContext* cx) override { ScriptJobQueue::checkpoint(cx); }

    bool empty() const override { return s_jobs.empty(); }

private:
    // The debugger's protection of the queue: its jobs set aside while it runs, back after.
    class SetAside final : public SavedJobQueue {
    public:
        SetAside() { _jobs.swap(s_jobs); }
        ~SetAside() override { _jobs.swap(s_jobs); }

    private:
        std::deque<JS::Heap<JSObject*>> _jobs;
    };

    js::UniquePtr<SavedJobQueue> saveJobQueue(JSContext* cx) override
    {
        auto saved = js::MakeUnique<SetAside>();
        if (!saved)
            JS_ReportOutOfMemory(cx);
        return saved;
    }
};

QueueOfJobs s_queue;

void jobsTrace(JSTracer* trc, void*)
{
    for (JS::Heap<JSObject*>& job : s_jobs)
        JS::TraceEdge(trc, &job, "promise job");
    for (JS::Heap<JSObject*>& promise : s_rejections)
        JS::TraceEdge(trc, &promise, "unhandled rejection");
}

void jobsTrackRejection(JSContext*, bool, JS::HandleObject promise, JS::PromiseRejectionHandlingState state,
                        void*)
{
    if (state == JS::PromiseRejectionHandlingState::Handled) {
        auto found = std::find_if(s_rejections.begin(), s_rejections.end(),
                                  [&](const JS::Heap<JSObject*>& held) { return held == promise; });
        if (found != s_rejections.end())
            s_rejections.erase(found);
        return;
    }
    try {
        s_rejections.emplace_back(promise);
    } catch (const std::bad_alloc&) {
        // Not reported then; the rejection itself stands.
    }
}

// The file and line of a saved stack frame; false when there is none.
bool jobsFramePlace(JSContext* cx, JS::HandleObject frame, std::string& file, uint32_t& line)
{
    if (!frame)
        return false;
    JS::RootedString source(cx);
    if (JS::GetSavedFrameSource(cx, nullptr, frame, &source) != JS::SavedFrameResult::Ok || !source ||
        JS::GetSavedFrameLine(cx, nullptr, frame, &line) != JS::SavedFrameResult::Ok)
        return false;
    JS::UniqueChars text = JS_EncodeStringToUTF8(cx, source);
    if (!text)
        return false;
    file = text.get();
    return true;
}

void jobsReportRejection(JSContext* cx, JS::HandleObject promise)
{
    JSAutoRealm realm(cx, promise);
    JS::RootedValue reason(cx, JS::GetPromiseResult(promise));
    JS::RootedObject site(cx, JS::GetPromiseResolutionSite(promise));
    JS::ExceptionStack stack(cx, reason, site);
    JS::ErrorReportBuilder builder(cx);
    // Describing the value can run script code (a toString) that throws in turn.
    const bool described = builder.init(cx, stack, JS::ErrorReportBuilder::WithSideEffects);
    JS_ClearPendingException(cx);
    if (!described) {
        js_log("unhandled rejection (it could not be described)");
        return;
    }
    JSErrorReport* made = builder.report();
    // An error carries the place it was made at; any other value the place it was rejected at.
    const bool isError = reason.isObject() && [&] {
        JS::RootedObject object(cx, &reason.toObject());
        return JS_ErrorFromException(cx, object) != nullptr;
    }();
    std::string file;
    uint32_t line = 0;
    if (isError && made && made->filename) {
        file = made->filename;
        line = made->lineno;
    } else if (!jobsFramePlace(cx, site, file, line)) {
        file.clear();
    }
    JS_ClearPendingException(cx);
    const std::string message = std::string("unhandled rejection: ") + builder.toStringResult().c_str();
    jsb_report_error(file.empty() ? nullptr : file.c_str(), line, message.c_str());
}

void jobsReportRejections(JSContext* cx)
{
    while (!s_rejections.empty()) {
        JS::RootedObject promise(cx, s_rejections.front());
        s_rejections.erase(s_rejections.begin());
        jobsReportRejection(cx, promise);
    }
}

} // namespace

void ScriptJobQueue::install(JSContext* cx)
{
    JS::SetJobQueue(cx, &s_queue);
    JS::SetPromiseRejectionTrackerCallback(cx, jobsTrackRejection, nullptr);
    JS_AddExtraGCRootsTracer(cx, jobsTrace, nullptr);
}

void ScriptJobQueue::uninstall(JSContext* cx)
{
    s_jobs.clear();
    s_rejections.clear();
    JS::SetPromiseRejectionTrackerCallback(cx, nullptr, nullptr);
    JS_RemoveExtraGCRootsTracer(cx, jobsTrace, nullptr);
}

bool ScriptJobQueue::empty()
{
    return s_jobs.empty() && s_rejections.empty();
}

void ScriptJobQueue::checkpoint(JSContext* cx)
{
    if (!cx || s_jobsRunning || empty() || JS_IsExceptionPending(cx) || JS::GetScriptedCallerGlobal(cx))
        return;
    s_jobsRunning = true;
    while (!s_jobs.empty()) {
        JS::RootedObject job(cx, s_jobs.front());
        s_jobs.pop_front();
        JSAutoRealm realm(cx, job);
        JS::RootedValue ignored(cx);
        if (JS::Call(cx, JS::UndefinedHandleValue, job, JS::HandleValueArray::empty(), &ignored))
            continue;
        // Nothing pending: the engine ended the job, and with it what the script still queued.
        if (!jsb_report_pending_exception(cx))
            s_jobs.clear();
    }
    s_jobsRunning = false;
    jobsReportRejections(cx);
}
