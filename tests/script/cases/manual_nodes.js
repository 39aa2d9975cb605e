// The hand-written natives of nodes and their neighbours: script retain and release, the setters
// that take a value object or numbers, pause and resume over script schedules, world-space
// conversion, the touch list of a touch event, scene init, menus made from argument lists, and
// what each refuses.

var scene = runningScene();

testCase("setPosition, setAnchorPoint and setContentSize take an object or two numbers", function () {
    var node = new cc.Node();
    node.setPosition(3, 4);
    assertEq(node.getPosition(), {x: 3, y: 4});
    node.setPosition({x: 5.5, y: -1});
    assertEq(node.getPosition(), {x: 5.5, y: -1});
    node.setPosition("7", "8");
    assertEq(node.getPosition(), {x: 7, y: 8}, "numbers through ToNumber");
    node.setAnchorPoint(0.25, 0.75);
    assertEq(node.getAnchorPoint(), {x: 0.25, y: 0.75});
    node.setAnchorPoint({x: 1, y: 0});
    assertEq(node.getAnchorPoint(), {x: 1, y: 0});
    node.setContentSize(30, 40);
    assertEq(node.getContentSize(), {width: 30, height: 40});
    node.setContentSize({width: 2, height: 3});
    assertEq(node.getContentSize(), {width: 2, height: 3});
    node.setColor({r: 10, g: 20, b: 30});
    assertEq(node.getColor(), {r: 10, g: 20, b: 30});
});

testCase("setter refusals leave the node as it was", function () {
    var node = new cc.Node();
    node.setPosition(1, 2);
    var table = [
        [function () { node.setPosition(5); }, "Error processing arguments"],
        [function () { node.setPosition(); }, "wrong number of arguments: 0, was expecting 1"],
        [function () { node.setPosition(1, 2, 3); }, "wrong number of arguments: 3, was expecting 1"],
        [function () { node.setPosition(Symbol(), 1); }, "can't convert symbol to number"],
        [function () { node.setContentSize("wide"); }, "Error processing arguments"],
        [function () { node.setAnchorPoint(); }, "wrong number of arguments: 0, was expecting 1"],
        [function () { node.setColor(); }, "js_engine_Node_setColor : wrong number of arguments: 0, was expecting 1"],
        [function () { node.setColor(7); }, "js_engine_Node_setColor : Error processing arguments"],
        [function () { node.setPosition.call({}, 1, 2); }, "Invalid Native Object"],
        [function () { node.setColor.call({}, {r: 1, g: 1, b: 1}); }, "js_engine_Node_setColor : Invalid Native Object"],
    ];
    table.forEach(function (row) { assertThrows(row[0], row[1]); });
    assertEq(node.getPosition(), {x: 1, y: 2});
});

testCase("the natives refuse this objects of another class", function () {
    var action = cc.DelayTime.create(1);
    assertThrows(function () { cc.Node.prototype.setPosition.call(action, 1, 2); }, "Invalid Native Object");
    assertThrows(function () { cc.Node.prototype.pause.call(action); }, "js_engine_Node_pause : Invalid Native Object");
});

testCase("convertToWorldSpace with and without a point", function () {
    var parent = stagedNode(scene);
    parent.setPosition(100, 50);
    var child = new cc.Node();
    child.setPosition(10, 20);
    child.setContentSize(40, 60);
    child.setAnchorPoint(0.5, 0.5);
    parent.addChild(child);
    // The child's origin is its lower-left corner: position minus the anchor offset.
    assertEq(child.convertToWorldSpace(), {x: 90, y: 40});
    assertEq(child.convertToWorldSpace({x: 1, y: 2}), {x: 91, y: 42});
    assertEq(child.convertToWorldSpaceAR(), {x: 110, y: 70});
    assertThrows(function () { child.convertToWorldSpace({x: 1}); },
                 "js_engine_CCNode_convertToWorldSpace : Error processing arguments");
    assertThrows(function () { child.convertToWorldSpaceAR(1, 2); },
                 "js_engine_CCNode_convertToWorldSpaceAR : wrong number of arguments: 2, was expecting 0 or 1");
    parent.removeFromParent();
});

testCase("pause and resume cover the node's script schedules and its actions", function () {
    var node = stagedNode(scene);
    var ticks = 0;
    node.schedule(function () { ticks++; });
    node.runAction(cc.MoveBy.create(1, {x: 60, y: 0}));
    test.step(3);
    var movedBefore = node.getPosition().x;
    assert(ticks > 0 && movedBefore > 0, "running");
    node.pause();
    var ticksPaused = ticks;
    test.step(5);
    assertEq(ticks, ticksPaused, "script timer paused");
    assertEq(node.getPosition().x, movedBefore, "action paused");
    node.resume();
    test.step(3);
    assert(ticks > ticksPaused, "script timer resumed");
    assert(node.getPosition().x > movedBefore, "action resumed");
    assertThrows(function () { node.pause(1); }, "js_engine_Node_pause : wrong number of arguments: 1, was expecting 0");
    assertThrows(function () { node.resume(1); }, "js_engine_Node_resume : wrong number of arguments: 1, was expecting 0");
    node.removeFromParent();
});

testCase("a script override of onEnter that calls the base runs the native body once", function () {
    var entered = [];
    var parent = new cc.Node();
    var child = new cc.Node();
    parent.onEnter = function () { entered.push("parent"); cc.Node.prototype.onEnter.call(this); };
    child.onEnter = function () { entered.push("child"); cc.Node.prototype.onEnter.call(this); };
    parent.addChild(child);
    scene.addChild(parent);
    assertEq(entered, ["parent", "child"]);
    assert(parent.isRunning() && child.isRunning(), "both native bodies ran");
    parent.removeFromParent();
    assertThrows(function () { cc.Node.prototype.onEnter.call({}); }, "js_engine_Node_onEnter : Invalid Native Object");
});

testCase("retain keeps a node past its frame; release lets it go", function () {
    test.step(1);
    var before = test.liveRefs();
    var node = new cc.Node();
    node.retain();
    test.step(2);
    assert(__isObjectValid(node), "alive after the pool drained");
    node.setPosition(1, 1);
    node.release();
    assert(!__isObjectValid(node), "released at once");
    assertThrows(function () { node.setPosition(1, 1); }, "Invalid Native Object");
    assertEq(test.liveRefs(), before);
    assertThrows(function () { cc.Node.prototype.retain.call({}); }, "js_engine_retain : Invalid Native Object");
});

testCase("a release the autorelease pool still owes is refused", function () {
    var node = new cc.Node();
    assertThrows(function () { node.release(); }, "js_engine_release : release without a matching retain");
    test.step(1);
    assert(!__isObjectValid(node), "the pool's release still frees it");
});

testCase("a release beyond the script's own retains is refused: the parent keeps its child", function () {
    var scene = runningScene();
    var node = stagedNode(scene);
    test.step(1);
    assertThrows(function () { node.release(); }, "js_engine_release : release without a matching retain");
    node.retain();
    node.retain();
    node.release();
    node.release();
    assertThrows(function () { node.release(); }, "js_engine_release : release without a matching retain");
    test.step(2);
    assert(__isObjectValid(node), "alive while its parent holds it");
    assertEq(node.getParent(), scene);
    node.removeFromParent();
    assert(!__isObjectValid(node), "the parent's reference was the last");
});

testCase("getTouches and setTouches", function () {
    var event = new cc.EventTouch();
    var t1 = new cc.Touch(), t2 = new cc.Touch(), t3 = new cc.Touch();
    [t1, t2, t3].forEach(function (t) { t.retain(); });
    event.setTouches([t1, "not a touch", {}, t2, null, t3]);
    var touches = event.getTouches();
    assertEq(touches.length, 3);
    assert(touches[0] === t1 && touches[1] === t2 && touches[2] === t3, "same objects, in order");
    assert(event.getTouches()[1] === t2, "the same objects again");
    event.setTouches([]);
    assertEq(event.getTouches().length, 0);
    assertThrows(function () { event.setTouches(t1); });
    assertThrows(function () { event.setTouches(); },
                 "js_engine_EventTouch_setTouches : wrong number of arguments: 0, was expecting 1");
    assertThrows(function () { event.getTouches(1); },
                 "js_engine_EventTouch_getTouches : wrong number of arguments: 1, was expecting 0");
    [t1, t2, t3].forEach(function (t) { t.release(); });
});

testCase("Scene init", function () {
    var s = new cc.Scene();
    assertEq(s.init(), true);
    assertThrows(function () { s.init(1); }, "js_engine_Scene_init : wrong number of arguments: 1, was expecting 0");
    assertThrows(function () { cc.Scene.prototype.init.call(new cc.Node()); }, "js_engine_Scene_init : Invalid Native Object");
});

testCase("cc.Menu._create and cc.MenuItemToggle._create", function () {
    var empty = cc.Menu._create();
    assert(empty instanceof cc.Menu, "a menu");
    assertEq(empty.getChildrenCount(), 0);
    var a = new cc.MenuItem(), b = new cc.MenuItem();
    var menu = cc.Menu._create(a, b);
    assertEq(menu.getChildrenCount(), 2);
    assertThrows(function () { cc.Menu._create(a, {}); }, "Invalid Native Object");
    var toggle = cc.MenuItemToggle._create(a);
    assert(toggle instanceof cc.MenuItemToggle);
    assertEq(toggle.getSelectedIndex(), 0);
    assertThrows(function () { cc.MenuItemToggle._create(); }, "wrong number of arguments");
    assertThrows(function () { cc.MenuItemToggle._create(b, 5); }, "Invalid Native Object");
});

testCase("alignItemsInColumns lays five items out as three over two", function () {
    var items = [];
    for (var i = 0; i < 5; i++) {
        var item = new cc.MenuItem();
        item.setContentSize(20, 10);
        items.push(item);
    }
    var menu = cc.Menu._create.apply(null, items);
    menu.alignItemsInColumns(3, 2);
    var ys = items.map(function (it) { return it.getPosition().y; });
    assertEq(ys[0], ys[1]);
    assertEq(ys[1], ys[2]);
    assertEq(ys[3], ys[4]);
    assert(ys[0] > ys[3], "the first row is above the second");
    menu.alignItemsInRows(2, 3);
    var xs = items.map(function (it) { return it.getPosition().x; });
    assertEq(xs[0], xs[1]);
    assert(xs[2] === xs[3] && xs[3] === xs[4], "second column");
    assertThrows(function () { cc.Menu.prototype.alignItemsInRows.call({}, 1); }, "Invalid Native Object");
});

testCase("glEnableVertexAttribs checks its argument", function () {
    assertThrows(function () { cc.glEnableVertexAttribs(); }, "wrong number of arguments: 0, was expecting 1");
    assertThrows(function () { cc.glEnableVertexAttribs("x"); }, "Error processing arguments");
});

testCase("setAdditionalTransform takes a matrix or an affine transform", function () {
    var node = new cc.Node();
    node.setAdditionalTransform([1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 0, 1]);
    node.setAdditionalTransform({a: 1, b: 0, c: 0, d: 1, tx: 3, ty: 4});
    assertThrows(function () { node.setAdditionalTransform(1, 2); },
                 "js_engine_Node_setAdditionalTransform : wrong number of arguments");
    assertThrows(function () { node.setAdditionalTransform(null); },
                 "js_engine_Node_setAdditionalTransform : wrong number of arguments");
});

testCase("the attributes and declared counts of the attached natives", function () {
    var d = Object.getOwnPropertyDescriptor(cc.Node.prototype, "setPosition");
    assertEq([d.enumerable, d.configurable], [true, false]);
    assertEq(cc.Node.prototype.convertToWorldSpace.length, 0);
    assertEq(cc.Menu._create.length, 0);
    assertEq(cc.MenuItemToggle._create.length, 1);
    var c = Object.getOwnPropertyDescriptor(cc.Menu, "_create");
    assertEq([c.writable, c.enumerable, c.configurable], [false, false, false]);
    assertEq(cc.MenuItem.prototype.setCallback.length, 2);
    assertEq(typeof cc.EventKeyboard, "function");
    assertEq(console.log.length, 1);
    assertEq(garbageCollect.length, 1);
});
