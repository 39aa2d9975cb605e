# ccui.WebView: the web view widget. Its four callback setters are hand-written: the script
# function is called with this bound to the web view's script object (manual/widgets/); the
# getters answer null, a callback is never handed back to scripts.
# Format: tools/bindgen/README.md.
{
    "classes": [
        {
            "script": "WebView",
            "native": "engine::experimental::ui::WebView",
            "header": "widgets/WebView.h",
            "parent": "engine::ui::Widget",
            "functions": [
                {"script": "canGoBack", "result": "bool"},
                {"script": "loadHTMLString", "args": ["string string", "string baseURL = std::string()"]},
                {"script": "goForward"},
                {"script": "goBack"},
                {"script": "setScalesPageToFit", "args": ["bool scalesPageToFit"]},
                {"script": "getOnDidFailLoading", "result": "null"},
                {"script": "loadFile", "args": ["string fileName"]},
                {"script": "loadURL", "args": ["string url"]},
                {"script": "evaluateJS", "args": ["string js"]},
                {"script": "getOnJSCallback", "result": "null"},
                {"script": "canGoForward", "result": "bool"},
                {"script": "getOnShouldStartLoading", "result": "null"},
                {"script": "stopLoading"},
                {"script": "reload"},
                {"script": "setJavascriptInterfaceScheme", "args": ["string scheme"]},
                {"script": "getOnDidFinishLoading", "result": "null"},
                {"script": "setOnShouldStartLoading",
                 "manual": "jsb_engine_experimental_webView_setOnShouldStartLoading", "arity": 1},
                {"script": "setOnDidFinishLoading",
                 "manual": "jsb_engine_experimental_webView_setOnDidFinishLoading", "arity": 1},
                {"script": "setOnDidFailLoading",
                 "manual": "jsb_engine_experimental_webView_setOnDidFailLoading", "arity": 1},
                {"script": "setOnJSCallback", "manual": "jsb_engine_experimental_webView_setOnJSCallback",
                 "arity": 1},
            ],
            "static_functions": [
                {"script": "create", "result": "new object WebView"},
            ],
        },
    ],
}
