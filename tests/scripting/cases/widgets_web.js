// ccui.WebView from scripts: its natives, its four callbacks with the web view as this, the
// interface scheme, should-start answers that block, and the refusals of the hand-written setters.
// Pages come from HTML text, so no network is needed.

test.openGLView();

var BUY = "game://buy?id=3";
var GO_BUY = "<html><body><script>setTimeout(function () { location.href = '" + BUY + "'; }, 10);</script></body></html>";

function webView() {
    var scene = runningScene();
    var view = ccui.WebView.create();
    view.setContentSize(64, 48);
    scene.addChild(view);
    return view;
}

// Records every callback as [name, sender is the view, this is the view, url].
function journal(view, answer) {
    var seen = [];
    function note(name) {
        return function (sender, url) {
            seen.push([name, sender === view, this === view, url]);
            return answer === undefined ? undefined : answer(url);
        };
    }
    view.setOnShouldStartLoading(note("start"));
    view.setOnDidFinishLoading(note("finish"));
    view.setOnDidFailLoading(note("fail"));
    view.setOnJSCallback(note("js"));
    return seen;
}

function named(seen, name) {
    return seen.filter(function (entry) { return entry[0] === name; });
}

// The journal's callbacks so far, for the message of a wait that failed.
function seenText(seen) {
    return function () { return JSON.stringify(seen); };
}

testCase("WebView: class shape and the natives of its table", function () {
    assert(Object.getPrototypeOf(ccui.WebView.prototype) === ccui.Widget.prototype, "a widget");
    assertEq(ccui.WebView.prototype._className, "WebView", "_className");
    ["setOnShouldStartLoading", "setOnDidFinishLoading", "setOnDidFailLoading", "setOnJSCallback"].forEach(
        function (name) { assertEq(ccui.WebView.prototype[name].length, 1, name + " arity"); });
    assertEq(ccui.WebView.prototype.loadHTMLString.length, 1, "loadHTMLString arity");
    var view = ccui.WebView.create();
    assertEq([view.canGoBack(), view.canGoForward()], [false, false], "no history before any page");
    view.setScalesPageToFit(1);
    assertEq(error(function () { ccui.WebView.create(1); }),
             "js_engine_experimental_webView_WebView_create : wrong number of arguments", "create takes nothing");
    assert(/wrong number of arguments: 0, was expecting 1/.test(error(function () { view.loadHTMLString(); })),
           "loadHTMLString names the count 1");
    assert(/wrong number of arguments: 3, was expecting 1/.test(error(function () { view.loadHTMLString("a", "b", "c"); })),
           "and for three arguments too");
});

testCase("WebView: the getters answer null even after a function was set", function () {
    var view = ccui.WebView.create();
    journal(view, function () { return true; });
    assertEq([view.getOnShouldStartLoading(), view.getOnDidFinishLoading(), view.getOnDidFailLoading(),
              view.getOnJSCallback()], [null, null, null, null], "callbacks never go back to scripts");
});

testCase("WebView: a page loads and the interface scheme reaches its function, never should-start", function () {
    var view = webView();
    view.setJavascriptInterfaceScheme("game");
    var seen = journal(view, function () { return true; });
    view.loadHTMLString(GO_BUY);
    stepUntil(function () { return named(seen, "js").length > 0; }, "the page's message", seenText(seen));
    assertEq(named(seen, "js")[0], ["js", true, true, BUY], "(web view, the whole URL), this bound");
    assertEq(named(seen, "finish").length, 1, "the page itself finished");
    assert(named(seen, "start").every(function (entry) { return entry[3].indexOf("game:") !== 0; }),
           "should-start never saw the interface URL");
    view.removeFromParent();
});

testCase("WebView: should-start answers other than true block the request, loadURL's too", function () {
    var answers = [["nothing", undefined], ["false", false], ["null", null], ["a number", 1], ["a string", "yes"]];
    answers.forEach(function (c) {
        var view = webView();
        var seen = journal(view, function () { return c[1]; });
        view.loadURL("http://127.0.0.1:9/never");
        stepUntil(function () { return named(seen, "start").length > 0; }, c[0] + ": the question whether to load",
                  seenText(seen));
        // A later page that may load shows the first request went nowhere.
        view.setOnShouldStartLoading(function () { return true; });
        view.loadHTMLString("<p>allowed</p>");
        stepUntil(function () { return named(seen, "finish").length > 0; }, c[0] + ": the next page", seenText(seen));
        assertEq(named(seen, "fail"), [], c[0] + ": the blocked request never failed, it never started");
        assertEq(named(seen, "finish").length, 1, c[0] + ": one finish");
        view.removeFromParent();
    });
});

testCase("WebView: a should-start function that throws is reported and stops the request", function () {
    var view = webView();
    var seen = journal(view);
    var thrown = 0;
    view.setOnShouldStartLoading(function () {
        thrown++;
        throw new Error("decision failed");
    });
    view.loadHTMLString("<p>first</p>");
    stepUntil(function () { return thrown > 0; }, "the function's call");
    view.setOnShouldStartLoading(function () { return true; });
    view.loadHTMLString("<p>second</p>");
    stepUntil(function () { return named(seen, "finish").length > 0; }, "the next page's load", seenText(seen));
    assertEq(named(seen, "finish").length, 1, "the first never loaded");
    view.removeFromParent();
});

testCase("WebView: a replaced function is no longer called", function () {
    var view = webView();
    var first = [];
    var second = [];
    view.setOnDidFinishLoading(function (sender, url) { first.push(url); });
    view.setOnDidFinishLoading(function (sender, url) { second.push(url); });
    view.loadHTMLString("<p>page</p>");
    stepUntil(function () { return second.length > 0; }, "the second listener's call");
    assertEq(first, [], "the first does not");
    view.removeFromParent();
});

testCase("WebView: the setters refuse wrong counts and unbound objects", function () {
    var view = ccui.WebView.create();
    var names = ["setOnShouldStartLoading", "setOnDidFinishLoading", "setOnDidFailLoading", "setOnJSCallback"];
    names.forEach(function (name) {
        var native = "jsb_engine_experimental_webView_" + name;
        assertEq(error(function () { view[name](); }), native + " : wrong number of arguments: 0, was expecting 1",
                 name + " without a function");
        assertEq(error(function () { view[name](function () {}, 2); }),
                 native + " : wrong number of arguments: 2, was expecting 1", name + " with two");
        assertEq(error(function () { ccui.WebView.prototype[name].call({}, function () {}); }),
                 "Invalid Native Object", name + " on an unbound object");
    });
});

testCase("WebView: a callback's references hang on the web view, not on the global root", function () {
    var view = ccui.WebView.create();
    var registered = [];
    var register = jsb.registerNativeRef;
    jsb.registerNativeRef = function (owner, target) {
        registered.push([owner, target]);
        return register.apply(this, arguments);
    };
    function callback() {}
    try {
        view.setOnDidFailLoading(callback);
    } finally {
        jsb.registerNativeRef = register;
    }
    assert(registered.length > 0, "the wrapper registered its references");
    assert(registered.every(function (entry) { return entry[0] === view; }), "each on the web view itself");
    assert(registered.some(function (entry) { return entry[1] === callback; }), "the function among them");
});
