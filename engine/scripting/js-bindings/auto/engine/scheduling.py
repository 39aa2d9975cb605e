# Work run later: the generated part of cc.Scheduler, and cc.AsyncTaskPool. Format: tools/bindgen/README.md.
{
    # The values a script may pass for each enum argument (the generator refuses any other).
    "enums": {
        "engine::AsyncTaskPool::TaskType": ["TASK_IO", "TASK_NETWORK", "TASK_OTHER"],
    },
    "classes": [
        {
            "script": "Scheduler",
            "native": "engine::Scheduler",
            "header": "foundation/scheduler/Scheduler.h",
            "functions": [
                {"script": "setTimeScale", "args": ["float timeScale"]},
                {"script": "getTimeScale", "result": "float"},
                {"script": "update", "args": ["float dt"]},
                {"script": "unscheduleAll"},
                {"script": "unscheduleAllWithMinPriority", "args": ["int minPriority"]},
                {"script": "unscheduleScriptEntry", "args": ["uint scheduleScriptEntryID"]},
                # The scheduler calls every queued function: an empty one is refused.
                {"script": "performFunctionInMainThread", "args": ["function function"],
                 "check": "static_cast<bool>({0})"},
                {"script": "retain", "manual": "js_engine_retain", "arity": 0},
                {"script": "release", "manual": "js_engine_release", "arity": 0},
                {"script": "resumeTarget", "manual": "js_CCScheduler_resumeTarget", "arity": 1},
                {"script": "pauseTarget", "manual": "js_CCScheduler_pauseTarget", "arity": 1},
                {"script": "scheduleUpdateForTarget", "manual": "js_CCScheduler_scheduleUpdateForTarget",
                 "arity": 1},
                {"script": "unscheduleUpdate", "manual": "js_CCScheduler_unscheduleUpdateForTarget",
                 "arity": 1},
                {"script": "schedule", "manual": "js_CCScheduler_schedule", "arity": 2},
                {"script": "scheduleCallbackForTarget", "manual": "js_CCScheduler_scheduleCallbackForTarget",
                 "arity": 2},
                {"script": "unschedule", "manual": "js_CCScheduler_unscheduleCallbackForTarget", "arity": 2},
                {"script": "unscheduleCallbackForTarget", "manual": "js_CCScheduler_unscheduleCallbackForTarget",
                 "arity": 2},
                {"script": "unscheduleAllForTarget", "manual": "js_CCScheduler_unscheduleAllCallbacksForTarget",
                 "arity": 1},
                {"script": "unscheduleAllCallbacks", "manual": "js_engine_CCScheduler_unscheduleAll",
                 "arity": 1},
                {"script": "unscheduleAllCallbacksWithMinPriority", "manual": "js_engine_CCScheduler_unscheduleAllCallbacksWithMinPriority",
                 "arity": 1},
                {"script": "isTargetPaused", "manual": "js_engine_CCScheduler_isTargetPaused", "arity": 1},
            ],
        },
        {
            "script": "AsyncTaskPool",
            "native": "engine::AsyncTaskPool",
            "header": "foundation/scheduler/AsyncTaskPool.h",
            "constructor": "silent",
            "is_ref": False,
            "sample": "cc.AsyncTaskPool.getInstance()",
            "functions": [
                # The pool indexes its three queues by the type without a bound.
                {"script": "stopTasks", "args": ["enum engine::AsyncTaskPool::TaskType type"],
                 "check": "static_cast<int>({0}) >= 0 && static_cast<int>({0}) <= 2"},
            ],
            "static_functions": [
                {"script": "getInstance", "result": "object AsyncTaskPool"},
                # Without a pool there is nothing to destroy: none is made for it.
                {"script": "destroyInstance",
                 "call": "(jsb_remove_native_object(cx, engine::AsyncTaskPool::existingInstance()), "
                         "engine::AsyncTaskPool::destroyInstance())"},
            ],
        },
    ],
}
