// The extension controls and views as a game's scripts use them: the classes on cc with their
// parents, control-event targets fed by injected touches, the refusals of null where a control
// needs an object, the null a failed init gives, and table views filled from a script data
// source while they scroll. What the targets and delegates hold survives compacting collections
// and goes with its node.

test.openGLView();
var HEIGHT = 320;
var TOUCH_DOWN = 1, DRAG_INSIDE = 2, TOUCH_UP_INSIDE = 32, VALUE_CHANGED = 256;

function tap(x, y, moves) {
    test.touch(cc.EventTouch.EventCode.BEGAN, 1, x, HEIGHT - y);
    var last = [x, y];
    (moves || []).forEach(function (p) {
        test.touch(cc.EventTouch.EventCode.MOVED, 1, p[0], HEIGHT - p[1]);
        last = p;
    });
    test.touch(cc.EventTouch.EventCode.ENDED, 1, last[0], HEIGHT - last[1]);
}

// A titled button of 100 x 60 at the centre of the view, in a fresh running scene.
function stagedButton() {
    var scene = runningScene();
    var button = cc.ControlButton.create("Go", "Arial", 24);
    button.setPreferredSize({width: 100, height: 60});
    button.setPosition(240, 160);
    scene.addChild(button);
    test.step(1);
    return button;
}

testCase("the extension classes stand on cc under their parents", function () {
    // class: [parent prototype, _className, has extend]
    var SHAPES = {
        AssetsManager: [Object.prototype, "AssetsManagerEx", false],
        Manifest: [Object.prototype, "Manifest", false],
        EventAssetsManager: [cc.EventCustom.prototype, "EventAssetsManagerEx", false],
        EventListenerAssetsManager: [cc.EventListenerCustom.prototype, "EventListenerAssetsManagerEx", false],
        Control: [cc.Layer.prototype, "Control", false],
        ControlButton: [cc.Control.prototype, "ControlButton", true],
        ControlHuePicker: [cc.Control.prototype, "ControlHuePicker", false],
        ControlSaturationBrightnessPicker: [cc.Control.prototype, "ControlSaturationBrightnessPicker", false],
        ControlColourPicker: [cc.Control.prototype, "ControlColourPicker", true],
        ControlPotentiometer: [cc.Control.prototype, "ControlPotentiometer", true],
        ControlSlider: [cc.Control.prototype, "ControlSlider", true],
        ControlStepper: [cc.Control.prototype, "ControlStepper", true],
        ControlSwitch: [cc.Control.prototype, "ControlSwitch", true],
        ScrollView: [cc.Layer.prototype, "ScrollView", true],
        TableView: [cc.ScrollView.prototype, "TableView", true],
        TableViewCell: [cc.Node.prototype, "TableViewCell", true],
    };
    Object.keys(SHAPES).forEach(function (name) {
        var proto = cc[name].prototype;
        assert(Object.getPrototypeOf(proto) === SHAPES[name][0], name + "'s parent");
        assertEq(proto._className, SHAPES[name][1], name + "._className");
        assertEq(typeof cc[name].extend === "function", SHAPES[name][2], name + ".extend");
    });
    assertEq(Object.keys(cc.TableView).indexOf("create"), -1, "TableView.create is not enumerable");
    var listed = [];
    for (var key in new cc.TableView())
        listed.push(key);
    ["setDelegate", "setDataSource", "_init"].forEach(function (name) {
        assert(listed.indexOf(name) >= 0, name + " is listed by for ... in");
    });
    assertEq(typeof jsb.loadRemoteImg, "function");
    assertEq(jsb.loadRemoteImg.length, 2);
    assertEq(error(function () { new cc.Manifest(); }), "", "a manifest cannot be made by a script");
});

testCase("touches reach script targets one event bit at a time, in order", function () {
    var button = stagedButton();
    var log = [];
    var target = {name: "target"};
    function record(sender, event) {
        log.push([this === target, sender === button, event]);
    }
    button.addTargetWithActionForControlEvents(target, record, TOUCH_DOWN | TOUCH_UP_INSIDE);
    // The same triple again registers nothing more.
    button.addTargetWithActionForControlEvents(target, record, TOUCH_DOWN | TOUCH_UP_INSIDE);
    test.compactGC();
    tap(240, 160);
    assertEq(log, [[true, true, TOUCH_DOWN], [true, true, TOUCH_UP_INSIDE]]);

    // An overlapping mask is a second registration: a bit in both masks fires twice.
    log = [];
    button.addTargetWithActionForControlEvents(target, record, TOUCH_DOWN);
    tap(240, 160);
    assertEq(log, [[true, true, TOUCH_DOWN], [true, true, TOUCH_DOWN], [true, true, TOUCH_UP_INSIDE]]);

    // Removing a triple that was never added removes nothing; removing a registered one stops it.
    log = [];
    button.removeTargetWithActionForControlEvents(target, function () {}, TOUCH_DOWN);
    button.removeTargetWithActionForControlEvents({}, record, TOUCH_DOWN | TOUCH_UP_INSIDE);
    button.removeTargetWithActionForControlEvents(target, record, TOUCH_DOWN);
    tap(240, 160);
    assertEq(log, [[true, true, TOUCH_DOWN], [true, true, TOUCH_UP_INSIDE]]);

    // Two controls may share a target and function: each keeps its own registration.
    var other = cc.ControlButton.create("Too", "Arial", 24);
    other.setPreferredSize({width: 100, height: 60});
    other.setPosition(100, 60);
    button.getParent().addChild(other);
    var seen = [];
    function who(sender) { seen.push(sender === other ? "other" : "button"); }
    button.addTargetWithActionForControlEvents(target, who, TOUCH_UP_INSIDE);
    other.addTargetWithActionForControlEvents(target, who, TOUCH_UP_INSIDE);
    test.step(1);
    tap(100, 60);
    tap(240, 160);
    assertEq(seen, ["other", "button"]);
});

testCase("a throwing target is reported and later events still reach it", function () {
    var button = stagedButton();
    var calls = 0;
    button.addTargetWithActionForControlEvents(button, function () {
        calls++;
        throw new Error("target failed");
    }, TOUCH_UP_INSIDE);
    test.captureLog();
    tap(240, 160);
    tap(240, 160);
    var log = test.takeLog();
    assertEq(calls, 2);
    assert(log.indexOf("target failed") >= 0, "the exception is reported: " + log);
});

testCase("the target natives refuse what they cannot use", function () {
    var button = stagedButton();
    var f = function () {};
    // [arguments, message]
    [
        [[button, f], "wrong number of arguments: 2, was expecting 3"],
        [[button, f, "abc"], "Error processing control event"],
        [[5, f, 1], "Error processing arguments"],
        [[button, 5, 1], "Error processing arguments"],
    ].forEach(function (row) {
        assertEq(error(function () { button.addTargetWithActionForControlEvents.apply(button, row[0]); }),
                 row[1], JSON.stringify(row[1]));
    });
    assertEq(error(function () { cc.Control.prototype.addTargetWithActionForControlEvents.call({}, button, f, 1); }),
             "Invalid Native Object");
    // A control whose user object the script replaced keeps no invocation on the freed targets.
    var calls = 0;
    button.addTargetWithActionForControlEvents(button, function () { calls++; }, TOUCH_UP_INSIDE);
    button.setUserObject(null);
    test.compactGC();
    tap(240, 160);
    assertEq(calls, 0);
    // A 1.7 mask is taken as 1.
    button.addTargetWithActionForControlEvents(button, function (s, e) { calls = e; }, 1.7);
    tap(240, 160);
    assertEq(calls, TOUCH_DOWN);
});

testCase("the controls refuse null where the engine needs an object", function () {
    var button = stagedButton();
    var slider = new cc.ControlSlider();
    // [call, message]
    [
        [function () { button.isTouchInside(null); }, "js_engine_extension_Control_isTouchInside : Error processing arguments"],
        [function () { button.getTouchLocation(null); }, "js_engine_extension_Control_getTouchLocation : Error processing arguments"],
        [function () { button.setTitleLabelForState(null, 1); },
         "js_engine_extension_ControlButton_setTitleLabelForState : Error processing arguments"],
        [function () { button.setBackgroundSpriteForState(null, 1); },
         "js_engine_extension_ControlButton_setBackgroundSpriteForState : Error processing arguments"],
        [function () { slider.initWithSprites(null, null, null); },
         "js_engine_extension_ControlSlider_initWithSprites : wrong number of arguments"],
        [function () { cc.ControlStepper.create(null, null); },
         "js_engine_extension_ControlStepper_create : Error processing arguments"],
        [function () { cc.ControlHuePicker.create(null, {x: 0, y: 0}); },
         "js_engine_extension_ControlHuePicker_create : Error processing arguments"],
        [function () { cc.ControlSwitch.create(null, null, null, null); },
         "js_engine_extension_ControlSwitch_create : wrong number of arguments"],
        [function () { slider.locationFromTouch(null); },
         "js_engine_extension_ControlSlider_locationFromTouch : Error processing arguments"],
    ].forEach(function (row) {
        assertEq(error(row[0]), row[1]);
    });
    // What the Parts fix for the conversions.
    button.setEnabled(undefined);
    assertEq(button.isEnabled(), false);
    button.setEnabled("false");
    assertEq(button.isEnabled(), true);
    button.setTitleForState(7, 1.9);
    assertEq(button.getTitleForState(1), "7");
    assertEq(error(function () { button.setScaleRatio("x"); }),
             "js_engine_extension_ControlButton_setScaleRatio : Error processing arguments");
    assertEq(error(function () { button.isPushed(1); }),
             "js_engine_extension_ControlButton_isPushed : wrong number of arguments: 1, was expecting 0");
    assertEq(error(function () { cc.ControlButton.create(1, 2, 3, 4); }),
             "js_engine_extension_ControlButton_create : wrong number of arguments");
    assertEq(cc.ControlPotentiometer.prototype.distanceBetweenPointAndPoint.call(
        new cc.ControlPotentiometer(), {x: 0, y: 0}, {x: 3, y: 4}), 5);
});

testCase("a control whose init fails is not made", function () {
    var at = {x: 0, y: 0};
    // [what fails, create]
    [
        ["slider of missing files", function () { return cc.ControlSlider.create("none.png", "none.png", "none.png"); }],
        ["slider of four missing files",
         function () { return cc.ControlSlider.create("none.png", "none.png", "none.png", "none.png"); }],
        ["hue picker without its pictures", function () { return cc.ControlHuePicker.create(new cc.Node(), at); }],
        ["saturation picker without its pictures",
         function () { return cc.ControlSaturationBrightnessPicker.create(new cc.Node(), at); }],
    ].forEach(function (row) {
        assertEq(row[1](), null, row[0]);
    });
});

// A data source of `count` cells of 40 points, each a cell holding a label of its index; it counts
// what it was asked.
function dataSource(count) {
    return {
        made: 0,
        asked: [],
        sized: [],
        countedFor: [],
        numberOfCellsInTableView: function (table) {
            this.countedFor.push(table);
            return count;
        },
        tableCellSizeForIndex: function (table, index) {
            this.sized.push(index);
            return {width: 480, height: 40};
        },
        tableCellAtIndex: function (table, index) {
            this.asked.push(index);
            var cell = table.dequeueCell();
            if (!cell) {
                cell = new cc.TableViewCell();
                this.made++;
            }
            return cell;
        },
    };
}

testCase("a table view fills from a script data source and recycles its cells while it scrolls", function () {
    var scene = runningScene();
    var source = dataSource(100);
    var recycled = [];
    var touchedDelegate = {
        tableCellWillRecycle: function (table, cell) { recycled.push(cell.getIdx()); },
    };
    var table = cc.TableView.create(source, {width: 480, height: 320});
    table.setDelegate(touchedDelegate);
    table.setVerticalFillOrder(0);
    table.reloadData();
    scene.addChild(table);
    test.compactGC();
    test.step(1);
    var visible = source.made;
    assert(visible >= 8 && visible <= 10, "only the visible cells are made: " + visible);
    // Each callback is given the table, and the index of the cell it is asked about.
    assert(source.countedFor.length > 0 && source.countedFor.every(function (t) { return t === table; }),
           "the count is asked of this table");
    function indexes(list) {
        return list.indexOf(0) >= 0 && list.every(function (i) { return i >= 0 && i < 100 && i % 1 === 0; });
    }
    assert(indexes(source.asked), "cells asked for by index: " + source.asked);
    assert(indexes(source.sized) && source.sized.indexOf(99) >= 0, "sizes asked for by index");
    assert(table.cellAtIndex(0) !== null, "the first cell is in use");
    assertEq(table.cellAtIndex(50), null);

    // Row by row down to cell 60: the cells that leave are recycled and taken again.
    source.asked = [];
    var offset = table.getContentOffset();
    for (var row = 1; row <= 60; row++) {
        table.setContentOffset({x: 0, y: offset.y + row * 40});
        test.step(1);
    }
    test.compactGC();
    assert(source.asked.length >= 55, "each row asked for its new cell: " + source.asked.length);
    assert(source.made <= visible + 2, "the cells are reused: " + source.made + " made");
    assert(recycled.length >= 55, "the delegate heard of the recycled cells: " + recycled.length);
    assert(table.cellAtIndex(0) === null, "the first cell went back to the queue");
});

testCase("table and scroll view delegates: refusals, carried adapters and capped counts", function () {
    var scene = runningScene();
    var table = new cc.TableView();
    var scrolled = 0;
    table.setDelegate({scrollViewDidScroll: function () { scrolled++; }});
    // _init after setDelegate keeps the delegate.
    table._init(dataSource(20), {width: 480, height: 320});
    scene.addChild(table);
    test.compactGC();
    table.setContentOffset({x: 0, y: -40});
    test.step(1);
    assert(scrolled > 0, "the delegate set before _init still hears the scrolling");

    // [call, message]
    [
        [function () { table.setDelegate(5); }, "Error processing arguments"],
        [function () { table.setDataSource("x"); }, "Error processing arguments"],
        [function () { table.setDelegate({}, {}); }, "wrong number of arguments: 2, was expecting 1"],
        [function () { table.setDataSource({}, {}); }, "wrong number of arguments"],
        [function () { cc.TableView.create(null, {width: 1, height: 1}); }, "Error processing arguments"],
        [function () { cc.TableView.create({}, {width: 1, height: 1}, null); }, "Invalid Native Object"],
        [function () { new cc.ScrollView().setDelegate(null); }, "Error processing arguments"],
    ].forEach(function (row) {
        assertEq(error(row[0]), row[1]);
    });

    // A count past the cap, a count of "3" and a negative count: the table view is given the cap
    // (2^20 cells of height 1), 3 and none.
    var huge = dataSource(1e12);
    huge.tableCellSizeForIndex = undefined;
    var sizedWith = [];
    huge.cellSizeForTable = function (table) {
        sizedWith.push(arguments.length === 1 && table instanceof cc.TableView);
        return {width: 480, height: 1};
    };
    var big = cc.TableView.create(huge, {width: 480, height: 320});
    assert(sizedWith.length > 0 && sizedWith.every(function (ok) { return ok; }),
           "cellSizeForTable is given the table alone");
    assertEq(big.getContainer().getContentSize().height, 1048576);
    var three = dataSource(0);
    three.numberOfCellsInTableView = function () { return "3"; };
    var small = cc.TableView.create(three, {width: 480, height: 320});
    assertEq(small.getContainer().getContentSize().height, 120);
    var none = cc.TableView.create(dataSource(-7), {width: 480, height: 320});
    assertEq(none.getContainer().getContentSize().height, 0);

    // A view whose user object is replaced hears nothing more and does not fault.
    var view = cc.ScrollView.create({width: 100, height: 100});
    var heard = 0;
    view.setDelegate({scrollViewDidScroll: function () { heard++; }});
    view.setUserObject(null);
    test.compactGC();
    view.setContentOffset({x: 0, y: 10});
    assertEq(heard, 0);
});

testCase("what targets and delegates hold goes with their node", function () {
    var scene = runningScene();
    var before = test.liveRefs();
    (function () {
        var button = cc.ControlButton.create("Gone", "Arial", 24);
        button.addTargetWithActionForControlEvents({}, function () {}, TOUCH_DOWN | VALUE_CHANGED);
        var table = cc.TableView.create(dataSource(5), {width: 100, height: 100});
        table.setDelegate({});
        scene.addChild(button);
        scene.addChild(table);
        test.step(1);
        scene.removeChild(button);
        scene.removeChild(table);
    })();
    test.step(2);
    test.compactGC();
    test.step(2);
    assertEq(test.liveRefs(), before, "the control, the table view and their adapters are freed");
});
