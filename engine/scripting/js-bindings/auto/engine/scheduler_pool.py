# The generated part of cc.Scheduler, and cc.AsyncTaskPool. Format: tools/bindgen/README.md.
{
    "classes": [
        {
            "script": "Scheduler",
            "native": "engine::Scheduler",
            "header": "foundation/director/Scheduler.h",
            "parent": None,
            "constructor": "native",
            "functions": [
                {"script": "setTimeScale", "args": ["float timeScale"]},
                {"script": "getTimeScale", "result": "float"},
                {"script": "update", "args": ["float dt"]},
                {"script": "unscheduleAll"},
                {"script": "unscheduleAllWithMinPriority", "args": ["int minPriority"]},
                {"script": "unscheduleScriptEntry", "args": ["uint scheduleScriptEntryID"]},
                {"script": "performFunctionInMainThread", "args": ["function function"],
                 "check": "static_cast<bool>({0})",
                 "note": "the scheduler calls every queued function: an empty one is refused"},
            ],
        },
        {
            "script": "AsyncTaskPool",
            "native": "engine::AsyncTaskPool",
            "header": "foundation/director/AsyncTaskPool.h",
            "parent": None,
            "constructor": "silent",
            "is_ref": False,
            "sample": "cc.AsyncTaskPool.getInstance()",
            "functions": [
                {"script": "stopTasks", "args": ["enum engine::AsyncTaskPool::TaskType type"],
                 "check": "static_cast<int>({0}) >= 0 && static_cast<int>({0}) <= 2",
                 "note": "the pool indexes its three queues by the type without a bound"},
            ],
            "static_functions": [
                {"script": "getInstance", "result": "object AsyncTaskPool"},
                {"script": "destroyInstance",
                 "call": "(jsb_remove_native_object(cx, engine::AsyncTaskPool::existingInstance()), "
                         "engine::AsyncTaskPool::destroyInstance())",
                 "note": "without a pool there is nothing to destroy: none is made for it"},
            ],
        },
    ],
}
