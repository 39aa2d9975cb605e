# The extension scroll view, the table view and its cells: cc.ScrollView, cc.TableViewCell and
# cc.TableView. Their script delegates and data sources, and the table view's create, are
# hand-written (manual/extension/): each is a script object with functions of fixed names.
# Format: tools/bindgen/README.md.
{
    # The values a script may pass for each enum argument (the generator refuses any other).
    "enums": {
        "engine::extension::ScrollView::Direction": ["NONE", "HORIZONTAL", "VERTICAL", "BOTH"],
        "engine::extension::TableView::VerticalFillOrder": ["TOP_DOWN", "BOTTOM_UP"],
    },
    "classes": [
        {
            "script": "ScrollView",
            "native": "engine::extension::ScrollView",
            "header": "gui/scroll-view/ScrollView.h",
            "parent": "engine::Layer",
            "extend": True,
            "functions": [
                {"script": "isClippingToBounds", "result": "bool"},
                # Null leaves the container as it was.
                {"script": "setContainer", "args": ["object engine::Node container"]},
                {"script": "setContentOffsetInDuration", "args": ["Vec2 offset", "float duration"]},
                {"script": "setZoomScaleInDuration", "args": ["float scale", "float duration"]},
                {"script": "updateTweenAction", "args": ["float value", "string key"]},
                {"script": "setMaxScale", "args": ["float scale"]},
                {"script": "hasVisibleParents", "result": "bool"},
                {"script": "getDirection", "result": "enum"},
                {"script": "getContainer", "result": "object engine::Node"},
                {"script": "setMinScale", "args": ["float scale"]},
                {"script": "getZoomScale", "result": "float"},
                {"script": "updateInset"},
                {"script": "initWithViewSize", "args": ["Size size", "object engine::Node container = nullptr"],
                 "result": "bool"},
                {"script": "pause", "args": ["object engine::Ref sender"]},
                {"script": "setDirection", "args": ["enum engine::extension::ScrollView::Direction direction"]},
                {"script": "stopAnimatedContentOffset"},
                {"script": "setContentOffset", "args": ["Vec2 offset", "bool animated = false"]},
                {"script": "isDragging", "result": "bool"},
                {"script": "isTouchEnabled", "result": "bool"},
                {"script": "isBounceable", "result": "bool"},
                {"script": "setTouchEnabled", "args": ["bool enabled"]},
                {"script": "getContentOffset", "result": "Vec2"},
                {"script": "resume", "args": ["object engine::Ref sender"]},
                {"script": "setClippingToBounds", "args": ["bool clipping"]},
                {"script": "setViewSize", "args": ["Size size"]},
                {"script": "getViewSize", "result": "Size"},
                {"script": "maxContainerOffset", "result": "Vec2"},
                {"script": "setBounceable", "args": ["bool bounceable"]},
                {"script": "isTouchMoved", "result": "bool"},
                # The engine reads the node's box: a null node is refused.
                {"script": "isNodeVisible", "args": ["object engine::Node node"], "result": "bool",
                 "check": "{0} != nullptr"},
                {"script": "minContainerOffset", "result": "Vec2"},
                {"script": "setZoomScale", "forms": [
                    {"args": ["float scale"]},
                    {"args": ["float scale", "bool animated"]},
                ]},
                {"script": "setDelegate", "manual": "js_engine_CCScrollView_setDelegate", "arity": 1},
            ],
            "static_functions": [
                {"script": "create", "result": "object ScrollView", "forms": [
                    {"args": []},
                    {"args": ["Size size"]},
                    {"args": ["Size size", "object engine::Node container"]},
                ]},
            ],
        },
        {
            "script": "TableViewCell",
            "native": "engine::extension::TableViewCell",
            "header": "gui/scroll-view/TableViewCell.h",
            "parent": "engine::Node",
            "extend": True,
            "functions": [
                {"script": "reset"},
                {"script": "getIdx", "result": "ssize"},
                {"script": "setIdx", "args": ["ssize idx"]},
            ],
            "static_functions": [
                {"script": "create", "result": "new object TableViewCell"},
            ],
        },
        {
            "script": "TableView",
            "native": "engine::extension::TableView",
            "header": "gui/scroll-view/TableView.h",
            "parent": "engine::extension::ScrollView",
            "extend": True,
            "functions": [
                {"script": "updateCellAtIndex", "args": ["ssize idx"]},
                {"script": "setVerticalFillOrder",
                 "args": ["enum engine::extension::TableView::VerticalFillOrder order"]},
                {"script": "scrollViewDidZoom", "args": ["object ScrollView view"]},
                {"script": "_updateContentSize"},
                {"script": "getVerticalFillOrder", "result": "enum"},
                {"script": "removeCellAtIndex", "args": ["ssize idx"]},
                {"script": "initWithViewSize", "args": ["Size size", "object engine::Node container = nullptr"],
                 "result": "bool"},
                {"script": "scrollViewDidScroll", "args": ["object ScrollView view"]},
                {"script": "reloadData"},
                {"script": "insertCellAtIndex", "args": ["ssize idx"]},
                {"script": "cellAtIndex", "args": ["ssize idx"], "result": "object TableViewCell"},
                {"script": "dequeueCell", "result": "object TableViewCell"},
                {"script": "setDelegate", "manual": "js_engine_CCTableView_setDelegate", "arity": 1},
                {"script": "setDataSource", "manual": "js_engine_CCTableView_setDataSource", "arity": 1},
                {"script": "_init", "manual": "js_engine_CCTableView_init", "arity": 1},
            ],
            "static_functions": [
                {"script": "create", "manual": "js_engine_CCTableView_create", "arity": 3, "property": "readonly"},
            ],
        },
    ],
}
