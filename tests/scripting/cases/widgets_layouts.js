// The containers as scripts use them: every layout, box, scroll, list and page class chains to its
// parent with its markers and is made by new, create and extend; the telling conversions and
// refusals; the layout component follows its parent; scroll, list and page events reach script
// functions (also from a button of a list in a tab), also when a page callback removes its own
// view or a list listener its items and list.

test.openGLView();
var HEIGHT = 320;

// script class: parent prototype
var PARENTS = {
    Layout: ccui.Widget.prototype,
    RelativeBox: ccui.Layout.prototype,
    VBox: ccui.Layout.prototype,
    HBox: ccui.Layout.prototype,
    LayoutComponent: cc.Component.prototype,
    ScrollView: ccui.Layout.prototype,
    ListView: ccui.ScrollView.prototype,
    ScrollViewBar: cc.ProtectedNode.prototype,
    PageView: ccui.ListView.prototype,
};

function tap(x, y) {
    test.touch(cc.EventTouch.EventCode.BEGAN, 1, x, HEIGHT - y);
    test.touch(cc.EventTouch.EventCode.ENDED, 1, x, HEIGHT - y);
}

// A 100 x 100 page view at (100, 100) of three layouts, in the running scene.
function pages(scene) {
    var view = ccui.PageView.create();
    view.setContentSize(100, 100);
    view.setPosition(100, 100);
    for (var i = 0; i < 3; i++)
        view.addPage(new ccui.Layout());
    scene.addChild(view);
    test.step(1);
    return view;
}

testCase("every container class chains to its parent, carries its markers and is made by new, create and extend", function () {
    Object.keys(PARENTS).forEach(function (name) {
        var proto = ccui[name].prototype;
        assert(Object.getPrototypeOf(proto) === PARENTS[name], name + ": parent prototype");
        assertEq([proto._className, proto.__nativeObj, proto.__is_ref], [name, true, true], name + ": markers");
        assertEq(ccui[name].extend === cc.Class.extend, true, name + ": extend");
        assert(Object.prototype.hasOwnProperty.call(proto, "ctor"), name + ": ctor");
    });

    var scroll = ccui.ScrollView.create();
    ["Layout", "RelativeBox", "VBox", "HBox", "ScrollView", "ListView", "PageView"].forEach(function (name) {
        var Sub = ccui[name].extend({ctor: function () { this._super(); this.mine = name; }});
        [new ccui[name](), ccui[name].create(), new Sub()].forEach(function (made, i) {
            assert(made instanceof ccui[name], name + " " + i + " is one");
            assertEq(made._className, name, name + " " + i + " is bound to its own class");
            assertEq(made.isEnabled(), true, name + " " + i + " went through init");
        });
    });
    var types = [[ccui.HBox, 2], [ccui.VBox, 1], [ccui.RelativeBox, 3]];
    types.forEach(function (t) {
        var sized = t[0].create({width: 30, height: 40});
        assertEq([sized.getContentSize(), sized.getLayoutType()], [{width: 30, height: 40}, t[1]], "create(size)");
        var made = new t[0]({width: 10, height: 20});
        assertEq([made.getContentSize(), made.getLayoutType()], [{width: 10, height: 20}, t[1]], "new (size)");
    });

    var component = new ccui.LayoutComponent();
    assertEq(component.getName(), "__ui_layout", "new runs the component's init");
    var bar = new ccui.ScrollViewBar(scroll, 1);
    assertEq(bar.getWidth(), ccui.ScrollViewBar.create(scroll, 1).getWidth(), "new runs the bar's init");
    var BarSub = ccui.ScrollViewBar.extend({ctor: function (parent) { this._super(parent, 2); }});
    assertEq(new BarSub(scroll).getRotation(), 90, "a horizontal bar of a subclass");
});

testCase("the telling conversions and refusals", function () {
    test.captureLog();
    var layout = ccui.Layout.create();
    layout.setBackGroundColorOpacity(300);
    layout.setBackGroundImageOpacity(300);
    assertEq([layout.getBackGroundColorOpacity(), layout.getBackGroundImageOpacity()], [44, 44], "low 8 bits");
    layout.setBackGroundColor({r: 1, g: 2, b: 3});
    layout.setBackGroundColor({r: 4, g: 5, b: 6}, {r: 7, g: 8, b: 9});
    assertEq([layout.getBackGroundColor(), layout.getBackGroundStartColor(), layout.getBackGroundEndColor()],
             [{r: 1, g: 2, b: 3}, {r: 4, g: 5, b: 6}, {r: 7, g: 8, b: 9}], "one colour, then a gradient");
    var file = layout.getRenderFile();
    assertEq([file.type, file.file, file.plist], [0, "", ""], "the background's record");

    var scroll = ccui.ScrollView.create();
    scroll.setScrollBarOpacity(300);
    assertEq(scroll.getScrollBarOpacity(), 44);
    assert(scroll.getInnerContainer() === scroll.getInnerContainer(), "one script object for the container");
    assert(scroll.getInnerContainer() instanceof ccui.Layout, "of the layout class");

    var list = ccui.ListView.create();
    list.setContentSize(100, 100);
    for (var i = 0; i < 3; i++) {
        var item = new ccui.Layout();
        item.setContentSize(100, 50);
        list.pushBackCustomItem(item);
    }
    list.doLayout();
    assertEq([list.getItem(99), list.getIndex(null)], [null, -1]);
    var items = list.getItems();
    assert(items !== list.getItems() && items.length === 3 && items[1] === list.getItem(1), "a new array of the items");
    list.scrollToItem(2, {x: 0.5, y: 0.5}, {x: 0.5, y: 0.5});
    list.scrollToItem(2, {x: 0.5, y: 0.5}, {x: 0.5, y: 0.5}, 0.25);

    var component = ccui.LayoutComponent.bindLayoutComponent(layout);
    assert(component === ccui.LayoutComponent.bindLayoutComponent(layout), "the same component once bound");
    assertEq(ccui.LayoutComponent.bindLayoutComponent(null), null);

    [
        [function () { scroll.scrollToTop(0.5); },
         "js_engine_ui_ScrollView_scrollToTop : wrong number of arguments: 1, was expecting 2"],
        [function () { scroll.scrollToTop("x", true); }, "js_engine_ui_ScrollView_scrollToTop : Error processing arguments"],
        [function () { layout.setBackGroundImage(); },
         "js_engine_ui_Layout_setBackGroundImage : wrong number of arguments: 0, was expecting 1"],
        [function () { layout.setBackGroundColor(1, 2, 3); }, "js_engine_ui_Layout_setBackGroundColor : wrong number of arguments"],
        [function () { list.scrollToItem(2, {x: 0, y: 0}); }, "js_engine_ui_ListView_scrollToItem : wrong number of arguments"],
        [function () { ccui.HBox.create("x"); }, "js_engine_ui_HBox_create : wrong number of arguments"],
        [function () { ccui.VBox.create(1, 2); }, "js_engine_ui_VBox_create : wrong number of arguments"],
        [function () { ccui.LayoutComponent.bindLayoutComponent(5); },
         "js_engine_ui_LayoutComponent_bindLayoutComponent : Error processing arguments"],
        [function () { ccui.LayoutComponent.bindLayoutComponent({}); }, "Invalid Native Object"],
        // A bar measures its scroll view from the start: none is an argument failure.
        [function () { ccui.ScrollViewBar.create(null, 1); }, "js_engine_ui_ScrollViewBar_create : Error processing arguments"],
        [function () { ccui.ScrollViewBar.create(undefined, 1); },
         "js_engine_ui_ScrollViewBar_create : Error processing arguments"],
        [function () { ccui.ScrollViewBar.create(scroll); }, "js_engine_ui_ScrollViewBar_create : wrong number of arguments"],
        [function () { new ccui.ScrollViewBar(scroll); }, "js_engine_ui_ScrollViewBar_constructor : Error processing arguments"],
        [function () { new ccui.ScrollViewBar(null, 1); }, "js_engine_ui_ScrollViewBar_constructor : Error processing arguments"],
        [function () { list.pushBackCustomItem({}); }, "Invalid Native Object"],
        [function () { new ccui.PageView().insertPage(new ccui.Layout(), "x"); },
         "js_engine_ui_PageView_insertPage : Error processing arguments"],
    ].forEach(function (c) {
        assertEq(error(c[0]), c[1]);
    });
    // Refused by the list itself: one log line each, the list kept.
    list.insertCustomItem(new ccui.Layout(), 9);
    list.pushBackCustomItem(null);
    assertEq(list.getItems().length, 3, "bad inserts leave the list");
    test.takeLog();
});

testCase("a layout component pins and stretches its node with the parent's size", function () {
    var parent = ccui.Layout.create();
    parent.setContentSize(200, 100);
    var child = ccui.Layout.create();
    child.setContentSize(20, 20);
    parent.addChild(child);
    var pin = ccui.LayoutComponent.bindLayoutComponent(child);
    pin.setHorizontalEdge(2);
    pin.setRightMargin(10);
    pin.setPercentWidthEnabled(true);
    pin.setPercentWidth(0.25);
    pin.refreshLayout();
    assertEq([child.getContentSize().width, pin.getHorizontalEdge(), pin.getPercentWidth()], [50, 2, 0.25]);
    parent.setContentSize(400, 100);
    ccui.Helper.doLayout(parent);
    assertEq(child.getContentSize().width, 100, "a quarter of the new width");
});

testCase("scroll, list and page events reach script functions", function () {
    var scene = runningScene();
    var seen = [];
    var scroll = ccui.ScrollView.create();
    scroll.setContentSize(100, 100);
    scroll.setInnerContainerSize({width: 100, height: 300});
    scroll.addEventListener(function (sender, type) { seen.push([sender === scroll, type]); });
    scene.addChild(scroll);
    test.step(1);
    scroll.jumpToBottom();
    assertEq(seen, [[true, 9]], "one CONTAINER_MOVED per jump");
    scroll.addEventListener(null);
    scroll.jumpToTop();
    assertEq(seen.length, 1, "null removed the listener");

    var list = ccui.ListView.create();
    list.setContentSize(100, 100);
    list.setPosition(250, 100);
    for (var i = 0; i < 3; i++) {
        var item = new ccui.Layout();
        item.setContentSize(100, 30);
        item.setTouchEnabled(true);
        list.pushBackCustomItem(item);
    }
    var listEvents = [];
    list.addEventListener(function (sender, type) { listEvents.push([sender === list, type]); });
    scene.addChild(list);
    test.step(1);
    tap(300, 185); // the first item, 170 to 200 on the screen
    assertEq([listEvents, list.getCurSelectedIndex()], [[[true, 0], [true, 1]], 0]);

    var view = pages(scene);
    var turns = [];
    view.addEventListener(function (sender, type) { turns.push([sender === view, type]); });
    assertEq(view.getCurrentPageIndex(), -1, "no movement yet");
    view.setCurrentPageIndex(1);
    assertEq([view.getCurrentPageIndex(), turns], [1, []], "a jump is no turn");
    view.scrollToPage(2);
    test.step(70, 1 / 60);
    assertEq([view.getCurrentPageIndex(), turns], [2, [[true, 0]]], "the end of the scroll turns the page");

    view.setIndicatorEnabled(true);
    view.setIndicatorSelectedIndexColor({r: 1, g: 2, b: 3});
    view.setIndicatorSpaceBetweenIndexNodes(10);
    view.setIndicatorPositionAsAnchorPoint({x: 0.5, y: 0.5});
    assertEq([view.getIndicatorEnabled(), view.getIndicatorSelectedIndexColor(), view.getIndicatorSpaceBetweenIndexNodes(),
              view.getIndicatorPosition()],
             [true, {r: 1, g: 2, b: 3}, 10, {x: 50, y: 50}]);
    scene.removeChild(scroll);
    scene.removeChild(list);
    scene.removeChild(view);
});

testCase("a tap on a button of a list in a tab clicks it and selects its item", function () {
    var scene = runningScene();
    var control = ccui.TabControl.create();
    control.setPosition(40, 20);
    control.insertTab(0, ccui.TabHeader.create("tab", fixture("widgets/nine.png"), fixture("widgets/pressed.png")), new ccui.Layout());
    var list = ccui.ListView.create();
    list.setContentSize(100, 100);
    var clicks = [];
    for (var i = 0; i < 3; i++) {
        var item = new ccui.Layout();
        item.setContentSize(100, 30);
        var button = new ccui.Button();
        button.ignoreContentAdaptWithSize(false);
        button.setContentSize(100, 30);
        button.setPosition(50, 15);
        button.addClickEventListener(function (index) { return function () { clicks.push(index); }; }(i));
        item.addChild(button);
        list.pushBackCustomItem(item);
    }
    var listEvents = [];
    list.addEventListener(function (sender, type) { listEvents.push(type); });
    control.getTabContainer(0).addChild(list);
    scene.addChild(control);
    test.step(1);
    var centre = list.getItem(1).convertToWorldSpace({x: 50, y: 15});
    tap(centre.x, centre.y);
    assertEq([clicks, listEvents, list.getCurSelectedIndex()], [[1], [0, 1], 1]);
    scene.removeChild(control);
});

testCase("a page callback that removes its own view mid-delivery is safe", function () {
    var scene = runningScene();
    var view = pages(scene);
    var calls = 0;
    view.addEventListener(function (sender) {
        calls++;
        sender.removeFromParent();
        sender.removeAllPages();
    });
    view.scrollToPage(1);
    view = null;
    test.step(70, 1 / 60);
    test.compactGC();
    test.step(2);
    assertEq(calls, 1, "delivered once, then the view is gone");
});

testCase("a list listener that removes its items and its list while an item's touch rises is safe", function () {
    var scene = runningScene();
    var before = scene.getChildrenCount();
    var list = ccui.ListView.create();
    list.setContentSize(100, 100);
    list.setPosition(250, 100);
    for (var i = 0; i < 3; i++) {
        var item = new ccui.Layout();
        item.setContentSize(100, 30);
        var button = new ccui.Layout();
        button.setContentSize(100, 30);
        button.setTouchEnabled(true);
        item.addChild(button);
        list.pushBackCustomItem(item);
    }
    var heard = [];
    list.addEventListener(function (sender, type) {
        heard.push(type);
        sender.removeAllItems();
        sender.removeFromParent();
    });
    scene.addChild(list);
    list = item = button = null;
    test.step(1);
    tap(300, 185); // the first item's button
    test.compactGC();
    test.step(2);
    assertEq(heard, [0], "the start, then the list is gone");
    assertEq(scene.getChildrenCount(), before);
});
