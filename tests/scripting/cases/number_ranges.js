// Numbers past what an integer holds, handed to the natives whose engine code keeps them as
// integers: font sizes, view, texture, header and rack sizes, durations, tile positions, pixel
// coordinates and counts. NaN, the infinities and values past the 32-bit range are each clamped
// (utils::clampToInt) or refused with a catchable error, and the nodes they reach are drawn;
// converting such a value with a plain cast would be undefined, which the sanitized build stops at.

test.openGLView();
var TTF = fixture("fonts/LabelTest.ttf");
var NINE = fixture("widgets/nine.png");

var NUMBERS = [NaN, Infinity, -Infinity, 2147483648, -2147483649, 4294967296, 1e300, -1e300];

function tableSource() {
    return {
        numberOfCellsInTableView: function () { return 3; },
        tableCellSizeForIndex: function () { return {width: 40, height: 40}; },
        tableCellAtIndex: function (table) { return table.dequeueCell() || new cc.TableViewCell(); },
    };
}

function clippingLayout() {
    var layout = ccui.Layout.create();
    layout.setClippingEnabled(true);
    layout.setClippingType(1); // scissor
    layout.addChild(ccui.Text.create("Ab", "Arial", 12));
    return layout;
}

// The function and a call of it with the number n where the row puts it; a node the call gives
// is shown for a frame, since some values reach the engine's integers only when it draws.
var ROWS = [
    ["cc.Label.createWithSystemFont", function (n) { return cc.Label.createWithSystemFont("Ab", "Arial", n); }],
    ["cc.Label.setSystemFontSize", function (n) {
        var label = cc.Label.createWithSystemFont("Ab", "Arial", 12);
        label.setSystemFontSize(n);
        return label;
    }],
    ["cc.LabelTTF.create", function (n) { return cc.LabelTTF.create("Ab", "Arial", n); }],
    ["cc.LabelTTF.initWithString", function (n) {
        var label = new cc.LabelTTF();
        label.initWithString("Ab", "Arial", n);
        return label;
    }],
    ["cc.LabelTTF.setFontSize", function (n) {
        var label = cc.LabelTTF.create("Ab", "Arial", 12);
        label.setFontSize(n);
        return label;
    }],
    ["cc.LabelTTF.enableStroke", function (n) {
        var label = cc.LabelTTF.create("Ab", "Arial", 12);
        label.enableStroke(cc.color(255, 0, 0), n);
        return label;
    }],
    ["cc.LabelTTF.enableShadow", function (n) {
        var label = cc.LabelTTF.create("Ab", "Arial", 12);
        label.enableShadow(cc.size(2, 2), 1, n);
        return label;
    }],
    ["cc.TextFieldTTF.create", function (n) { return cc.TextFieldTTF.create("Ab", "Arial", n); }],
    ["cc.Texture2D.initWithString", function (n) {
        new cc.Texture2D().initWithString("Ab", "Arial", n);
        new cc.Texture2D().initWithString("Ab", "Arial", 12, cc.size(n, n));
    }],
    ["cc.MenuItemFont.setFontSize", function (n) {
        var item = new cc.MenuItemFont();
        item.initWithString("Ab", function () {});
        item.setFontSize(n);
        return item;
    }],
    ["ccui.Text.create", function (n) { return ccui.Text.create("Ab", "Arial", n); }],
    ["ccui.Text.setFontSize", function (n) {
        var text = ccui.Text.create("Ab", TTF, 12);
        text.setFontSize(n);
        return text;
    }],
    ["ccui.TextField.create", function (n) { return ccui.TextField.create("Ab", "Arial", n); }],
    ["ccui.TextField.setFontSize", function (n) {
        var field = ccui.TextField.create("Ab", "Arial", 12);
        field.setFontSize(n);
        return field;
    }],
    ["ccui.Button.setTitleFontSize", function (n) {
        var button = ccui.Button.create(NINE);
        button.setTitleText("Ab");
        button.setTitleFontSize(n);
        return button;
    }],
    ["ccui.TabHeader.setTitleFontSize", function (n) {
        var header = ccui.TabHeader.create("Ab", NINE, NINE);
        header.setTitleFontSize(n);
        return header;
    }],
    ["ccui.TabControl.setHeaderWidth", function (n) {
        var tabs = ccui.TabControl.create();
        tabs.setHeaderWidth(n);
        return tabs;
    }],
    ["ccui.TabControl.setHeaderHeight", function (n) {
        var tabs = ccui.TabControl.create();
        tabs.setHeaderHeight(n);
        return tabs;
    }],
    ["ccui.EditBox.create", function (n) { return ccui.EditBox.create(cc.size(n, n), NINE); }],
    ["ccui.EditBox.initWithSizeAndBackgroundSprite", function (n) {
        var box = new ccui.EditBox();
        box.initWithSizeAndBackgroundSprite(cc.size(100, n), NINE);
        return box;
    }],
    ["ccui.EditBox.setFontSize", function (n) {
        var box = ccui.EditBox.create(cc.size(100, 30), NINE);
        box.setFontSize(n);
        return box;
    }],
    ["ccui.EditBox.setPlaceholderFontSize", function (n) {
        var box = ccui.EditBox.create(cc.size(100, 30), NINE);
        box.setPlaceHolder("Ab");
        box.setPlaceholderFontSize(n);
        return box;
    }],
    ["ccui.EditBox.setFont", function (n) {
        var box = ccui.EditBox.create(cc.size(100, 30), NINE);
        box.setFont("Arial", n);
        return box;
    }],
    ["ccui.EditBox.setPlaceholderFont", function (n) {
        var box = ccui.EditBox.create(cc.size(100, 30), NINE);
        box.setPlaceholderFont("Arial", n);
        return box;
    }],
    ["ccui.Layout.setContentSize", function (n) {
        var layout = clippingLayout();
        layout.setContentSize(cc.size(n, n));
        return layout;
    }],
    ["cc.RenderTexture.create", function (n) { return cc.RenderTexture.create(n, n); }],
    ["cc.RenderTexture.initWithWidthAndHeight", function (n) {
        var texture = new cc.RenderTexture();
        texture.initWithWidthAndHeight(n, 4, 2); // RGBA8888
        return texture;
    }],
    ["cc.ScrollView.create", function (n) { return cc.ScrollView.create(cc.size(n, n)); }],
    ["cc.ScrollView.setViewSize", function (n) {
        var view = cc.ScrollView.create(cc.size(100, 100));
        view.setViewSize(cc.size(n, n));
        return view;
    }],
    ["cc.ScrollView.initWithViewSize", function (n) {
        var view = new cc.ScrollView();
        view.initWithViewSize(cc.size(n, 100));
        return view;
    }],
    ["cc.TableView.create", function (n) {
        var table = cc.TableView.create(tableSource(), cc.size(n, n));
        table.reloadData();
        return table;
    }],
    ["ccs.BoneNode.create", function (n) {
        var bone = ccs.BoneNode.create(n);
        bone.setDebugDrawEnabled(true);
        return bone;
    }],
    ["ccs.BoneNode.setDebugDrawLength", function (n) {
        var bone = ccs.BoneNode.create(40);
        bone.setDebugDrawEnabled(true);
        bone.setDebugDrawLength(n);
        return bone;
    }],
    ["ccs.BoneNode.setDebugDrawWidth", function (n) {
        var bone = ccs.BoneNode.create(40);
        bone.setDebugDrawEnabled(true);
        bone.setDebugDrawWidth(n);
        return bone;
    }],
    ["cc.Device.vibrate", function (n) { cc.Device.vibrate(n); }],
    ["cc.ShuffleTiles.getDelta", function (n) {
        var shuffle = cc.ShuffleTiles.create(1, cc.size(4, 4), 5);
        var grid = new cc.NodeGrid();
        grid.runAction(shuffle);
        shuffle.getDelta(cc.size(n, 1));
        shuffle.getDelta(cc.size(1, n));
        return grid;
    }],
    ["jsb.AutoPolygon.generatePolygon", function (n) {
        jsb.AutoPolygon.generatePolygon(NINE, {x: n, y: 0, width: 8, height: 8});
        jsb.AutoPolygon.generatePolygon(NINE, {x: 0, y: 0, width: n, height: n});
        jsb.AutoPolygon.generatePolygon(NINE, {x: -n, y: -n, width: n, height: n});
        jsb.AutoPolygon.generatePolygon(NINE, {x: 0, y: 0, width: 8, height: 8}, n);
        jsb.AutoPolygon.generatePolygon(NINE, {x: 0, y: 0, width: 8, height: 8}, 2, n);
    }],
    ["jsb.Terrain.getNormal", function (n) {
        var terrain = jsb.Terrain.create({heightMap: fixture("3d/scenery/peaks_129.png"), alphaMap: "",
                                          chunkSize: {width: 32, height: 32}, mapHeight: 10, mapScale: 1});
        terrain.getNormal(n, 0);
        terrain.getNormal(0, n);
        terrain.getNormal(n, n);
    }],
    ["cc.ParticleData.init", function (n) { new cc.ParticleData().init(n); }],
];

testCase("numbers past the integers are clamped or refused, and what they reach is drawn", function () {
    var scene = runningScene();
    ROWS.forEach(function (row) {
        var shown = [];
        NUMBERS.forEach(function (n) {
            try {
                var node = row[1](n);
                if (node instanceof cc.Node) {
                    scene.addChild(node);
                    shown.push(node);
                }
            } catch (e) {
                // A refusal is an ordinary, catchable error.
                assert(typeof (e && e.message !== undefined ? e.message : e) === "string",
                       row[0] + "(" + n + "): " + e);
            }
        });
        test.step(1);
        shown.forEach(function (node) { node.removeFromParent(); });
    });
});

testCase("where a clamped value is kept, it reads back as the nearest integer", function () {
    var tabs = ccui.TabControl.create();
    var table = [
        [function (n) { tabs.setHeaderWidth(n); return tabs.getHeaderWidth(); }],
        [function (n) { tabs.setHeaderHeight(n); return tabs.getHeaderHeight(); }],
    ];
    table.forEach(function (row) {
        assertEq(row[0](Infinity), 2147483647);
        assertEq(row[0](-Infinity), -2147483648);
        assertEq(row[0](2147483648), 2147483647);
        assertEq(row[0](-2147483649), -2147483648);
        assertEq(row[0](41.9), 41);
    });
    var terrain = jsb.Terrain.create({heightMap: fixture("3d/scenery/peaks_129.png"), alphaMap: "",
                                      chunkSize: {width: 32, height: 32}, mapHeight: 10, mapScale: 1});
    // Coordinates past the map repeat its edge.
    assertEq(terrain.getNormal(2147483648, 7), terrain.getNormal(128, 7));
    assertEq(terrain.getNormal(7, Infinity), terrain.getNormal(7, 128));
    assertEq(new cc.ParticleData().init(2147483648), false, "more particles than a system may hold");
    assertEq(new cc.ParticleData().init(64), true);
});
