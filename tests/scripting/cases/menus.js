// Menus as a game's scripts use them: items whose script callbacks fire when a touch lands on them in
// a running scene, items activated by script, toggles, font items and their class-wide defaults, and
// what the callback natives do with values that are not functions; menus made from argument lists
// and laid out in columns and rows.

test.openGLView();
var IMAGE = fixture("images/rgba8.png");

var scene = runningScene();

// A touch in view coordinates (y down) on the point given in scene coordinates.
function tap(id, x, y) {
    var height = cc.Director.getInstance().getWinSize().height;
    test.touch(cc.EventTouch.EventCode.BEGAN, id, x, height - y);
    test.touch(cc.EventTouch.EventCode.ENDED, id, x, height - y);
}

function itemAt(x, y, callback) {
    var item = new cc.MenuItem();
    item.initWithCallback(callback);
    item.setContentSize(40, 20);
    item.setPosition(x, y);
    return item;
}

testCase("a tap on a menu item calls its script function with the item as this and as argument", function () {
    var calls = [];
    var play = itemAt(100, 100, function (sender) { calls.push(["play", this === play, sender === play]); });
    var quit = itemAt(300, 100, function (sender) { calls.push(["quit", this === quit, sender === quit]); });
    var menu = new cc.Menu();
    assertEq(menu.initWithArray([play, quit]), true);
    menu.setPosition(0, 0);
    scene.addChild(menu);
    test.step(1);
    tap(1, 100, 100);
    tap(2, 300, 105);
    tap(3, 200, 200);
    assertEq(calls, [["play", true, true], ["quit", true, true]]);

    menu.setEnabled(false);
    assertEq(menu.isEnabled(), false);
    tap(4, 100, 100);
    play.setEnabled(false);
    menu.setEnabled(true);
    tap(5, 100, 100);
    assertEq(calls.length, 2, "neither a disabled menu nor a disabled item calls anything");
    menu.removeFromParent();
});

testCase("activate, disabled items, replaced and cleared callbacks", function () {
    var count = 0;
    var item = new cc.MenuItem();
    assertEq(item.initWithCallback(function () { count++; }), true);
    assertEq([item.isEnabled(), item.isSelected()], [true, false]);
    item.activate();
    assertEq(count, 1);
    item.setEnabled(false);
    item.activate();
    assertEq(count, 1, "disabled: nothing");
    item.setEnabled(true);
    item.setCallback(function () { count += 10; });
    item.activate();
    assertEq(count, 11, "the new callback replaces the old");
    item.setCallback(5);
    item.activate();
    assertEq(count, 11, "a number clears the callback without a report");
    var none = new cc.MenuItem();
    assertEq(none.initWithCallback(null), true);
    none.activate();
    none.selected();
    assertEq(none.isSelected(), true);
    none.unselected();
    assertEq(none.isSelected(), false);
    assertEq(error(function () { item.setCallback(function () {}, item); }),
             "js_engine_MenuItem_setCallback : wrong number of arguments: 2, was expecting 1");
});

testCase("a throwing callback is reported, activate returns, the next one calls it again", function () {
    var calls = 0;
    var item = new cc.MenuItem();
    item.initWithCallback(function () {
        calls++;
        throw new Error("menu boom");
    });
    test.captureLog();
    item.activate();
    item.activate();
    var log = test.takeLog();
    assertEq(calls, 2);
    assertEq(log.split("menu boom").length - 1, 2, "reported once per activation");
});

testCase("a callback given only as an argument survives collections", function () {
    var seen = 0;
    var item = new cc.MenuItem();
    item.initWithCallback(function () { seen++; });
    test.compactGC();
    test.compactGC();
    item.activate();
    assertEq(seen, 1);
});

testCase("label items: labels set and read back, strings and the disabled colour", function () {
    var item = new cc.MenuItemLabel();
    assertEq(item.getLabel(), null, "never initialised: no label");
    var label = cc.LabelTTF.create("Start", "Arial", 20);
    var hits = 0;
    assertEq(item.initWithLabel(label, function () { hits++; }), true);
    assert(item.getLabel() === label, "the label's own script object");
    assertEq(item.getString(), "Start");
    item.setString("Go");
    assertEq(label.getString(), "Go");
    item.setDisabledColor({r: 9, g: 8, b: 7});
    assertEq(item.getDisabledColor(), {r: 9, g: 8, b: 7});
    item.activate();
    assertEq(hits, 1);
    var bare = new cc.MenuItemLabel();
    assertEq(bare.initWithLabel(null, null), true);
    assertEq(bare.getLabel(), null);
    assertEq(error(function () { bare.initWithLabel(5, function () {}); }),
             "js_engine_MenuItemLabel_initWithLabel : Error processing arguments");
    assertEq(error(function () { bare.initWithLabel({}, function () {}); }), "Invalid Native Object");
});

testCase("font items: per-item font settings and the class-wide defaults new items take", function () {
    var size = cc.MenuItemFont.getFontSize(), name = cc.MenuItemFont.getFontName();
    var before = new cc.MenuItemFont();
    assertEq(before.initWithString("Options", null), true);
    assertEq(before.getFontSize(), size);
    before.setFontSize(30);
    assertEq(before.getFontSize(), 30);
    before.setFontName("Courier");
    assertEq(before.getFontName(), "Courier");
    assertEq(cc.MenuItemFont.getFontSize(), size, "the item's own size only");

    cc.MenuItemFont.setFontSize(44);
    cc.MenuItemFont.setFontName("Helvetica");
    var after = new cc.MenuItemFont();
    after.initWithString("Back", function () {});
    assertEq([after.getFontSize(), after.getFontName()], [44, "Helvetica"]);
    assertEq(before.getFontSize(), 30, "existing items keep theirs");
    cc.MenuItemFont.setFontSize(size);
    cc.MenuItemFont.setFontName(name);

    assertEq(error(function () { before.setFontSize(); }),
             "js_engine_MenuItemFont_setFontSizeObj : wrong number of arguments: 0, was expecting 1");
    assertEq(error(function () { cc.MenuItemFont.setFontSize(); }),
             "js_engine_MenuItemFont_setFontSize : wrong number of arguments");
    assertEq(error(function () { new cc.MenuItemAtlasFont().initWithString("1", "x.png", 16, 16, 48); }),
             "js_engine_MenuItemAtlasFont_initWithString : wrong number of arguments: 5, was expecting 6");
    var atlas = new cc.MenuItemAtlasFont();
    assertEq(atlas.initWithString("12", fixture("fonts/bmfont/charmap.png"), 16, 16, 304, null), true,
             "304 is start character 48");
    assertEq(atlas.getLabel().getContentSize(), {width: 32, height: 16});
});

testCase("sprite and image items: the three images, null images and sprite frames", function () {
    var normal = new cc.Sprite(), selected = new cc.Sprite();
    normal.initWithFile(IMAGE);
    selected.initWithFile(IMAGE);
    var item = new cc.MenuItemSprite();
    assertEq(item.initWithNormalSprite(normal, selected, null, function () {}), true);
    assert(item.getNormalImage() === normal && item.getSelectedImage() === selected);
    assertEq(item.getDisabledImage(), null);
    item.selected();
    assertEq([normal.isVisible(), selected.isVisible()], [false, true]);
    item.unselected();
    assertEq([normal.isVisible(), selected.isVisible()], [true, false]);
    assertEq(error(function () { item.initWithNormalSprite("normal.png", null, null, null); }),
             "js_engine_MenuItemSprite_initWithNormalSprite : Error processing arguments");

    var image = new cc.MenuItemImage();
    var taps = 0;
    assertEq(image.initWithNormalImage(IMAGE, IMAGE, IMAGE, function () { taps++; }), true);
    assert(image.getDisabledImage() instanceof cc.Sprite);
    image.activate();
    assertEq(taps, 1);
    var frame = cc.SpriteFrame.create(IMAGE, {x: 0, y: 0, width: 8, height: 8});
    image.setNormalSpriteFrame(frame);
    image.setSelectedSpriteFrame(null);
    assertEq(image.getNormalImage().getContentSize(), {width: 8, height: 8});
});

testCase("toggles cycle through their sub-items; menus take only bound items from an array", function () {
    var on = itemAt(0, 0, null), off = itemAt(0, 0, null);
    var toggle = new cc.MenuItemToggle();
    assertEq(toggle.initWithItem(on), true);
    toggle.addSubItem(off);
    assertEq(toggle.getSelectedIndex(), 0);
    assert(toggle.getSelectedItem() === on);
    toggle.activate();
    assertEq(toggle.getSelectedIndex(), 1, "activating moves to the next item");
    toggle.setSelectedIndex(0);
    assert(toggle.getSelectedItem() === on);
    toggle.setSelectedIndex(9);
    assertEq(toggle.getSelectedIndex(), 0, "an index past the items is ignored");
    toggle.setSubItems([off, 5, {}]);
    toggle.setSelectedIndex(0);
    assert(toggle.getSelectedItem() === off);

    var menu = new cc.Menu();
    var a = itemAt(0, 0, null), b = itemAt(0, 0, null);
    assertEq(menu.initWithArray([a, 5, {}, b]), true);
    assertEq(menu.getChildrenCount(), 2);
    menu.alignItemsVerticallyWithPadding(null);
    menu.alignItemsHorizontally();
    assertEq(a.getPosition().y, b.getPosition().y, "side by side");
    menu.alignItemsVertically();
    assertEq(a.getPosition().x, b.getPosition().x, "one above the other");
    assertEq(error(function () { menu.initWithArray(a); }),
             "js_engine_Menu_initWithArray : Error processing arguments");
    assertEq(error(function () { menu.alignItemsVerticallyWithPadding("wide"); }),
             "js_engine_Menu_alignItemsVerticallyWithPadding : Error processing arguments");
});

testCase("menu classes extend, and a script item subclass keeps its callback", function () {
    var Button = cc.MenuItemFont.extend({
        ctor: function (text, callback) {
            cc.MenuItemFont.prototype.ctor.call(this);
            this.initWithString(text, callback);
        },
    });
    var pressed = 0;
    var button = new Button("OK", function () { pressed++; });
    button.activate();
    assertEq(pressed, 1);
    assert(button instanceof cc.MenuItemLabel && button instanceof cc.MenuItem);
    assert(new cc.Menu() instanceof cc.Layer);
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

testCase("the attributes and declared counts of the hand-written menu natives", function () {
    assertEq(cc.Menu._create.length, 0);
    assertEq(cc.MenuItemToggle._create.length, 1);
    var c = Object.getOwnPropertyDescriptor(cc.Menu, "_create");
    assertEq([c.writable, c.enumerable, c.configurable], [false, false, false]);
    assertEq(cc.MenuItem.prototype.setCallback.length, 2);
});
