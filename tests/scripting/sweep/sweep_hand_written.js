// The hand-written script classes, which no binding table lists: the sweep's targets
// "manual/<name>", which run_sweep.py reads from here. Each row names the script value of the
// class ("value": its constructor, or the object itself where there is no class), the expression
// that makes a live object ("sample"), the functions that end one ("teardown": what a dead object
// has met), the converting arguments of its functions where a text of no meaning would stop the
// native at once ("arguments", where the text "a function" stands for a function; the others get
// "sweep"), and whether it reaches the network: such a
// target runs in a network namespace of its own ("network"), where no name resolves and no
// address but the process's own loopback is reached, so that a hostile text taken for a host goes
// nowhere.
var sweepHandWritten = {
    "XMLHttpRequest": {
        "value": "XMLHttpRequest", "sample": "new XMLHttpRequest()", "teardown": ["abort"], "network": true,
        "arguments": {"open": ["GET", "http://127.0.0.1:9/", true], "setRequestHeader": ["X-Sweep", "1"],
                      "getResponseHeader": ["Content-Type"], "overrideMimeType": ["text/plain"]}
    },
    "WebSocket": {
        "value": "WebSocket", "sample": "new WebSocket('ws://127.0.0.1:9/')", "teardown": ["close"], "network": true,
        "arguments": {"new": ["ws://127.0.0.1:9/", ["sweep"]]}
    },
    "SocketIO": {
        "value": "SocketIO", "sample": "SocketIO.connect('http://127.0.0.1:9/')", "teardown": ["disconnect"],
        "network": true,
        "arguments": {"connect": ["http://127.0.0.1:9/"], "emit": ["sweep", "{}"], "on": ["sweep", "a function"]}
    },
    "sys.localStorage": {
        "value": "sys.localStorage", "sample": "sys.localStorage", "teardown": ["clear"], "network": false,
        "arguments": {"setItem": ["sweep", "1"]}
    },
    "JavaScriptObjCBridge": {
        "value": "JavaScriptObjCBridge", "sample": "new JavaScriptObjCBridge()", "teardown": [], "network": false,
        "arguments": {"callStaticMethod": ["RootViewController", "jsbHelper:", "sweep"]}
    }
};
