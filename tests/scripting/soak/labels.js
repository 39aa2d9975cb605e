// Soak: labels of each font kind (TrueType, bitmap font, character map from an image and from a
// property list, the system font) whose text changes every frame, made and dropped over and over.
test.openGLView();

var TTF = fixture("fonts/LabelTest.ttf");
var FNT = fixture("fonts/bmfont/test.fnt");
var CHARMAP_PNG = fixture("fonts/bmfont/charmap.png");
var CHARMAP_PLIST = fixture("fonts/bmfont/charmap.plist");

testCase("labels of every font kind come and go without leaving anything behind", function () {
    churn("labels", 15, 200, function (scene) {
        var labels = [];
        for (var i = 0; i < 4; i++) {
            labels.push(cc.Label.createWithTTF({fontFilePath: TTF, fontSize: 18 + i, glyphs: 0, customGlyphs: "",
                                                distanceFieldEnable: false, outlineSize: i % 2},
                                               "TrueType " + i));
            labels.push(cc.Label.createWithBMFont(FNT, "AB" + i));
            labels.push(cc.Label.createWithCharMap(CHARMAP_PNG, 16, 16, 48));
            labels.push(cc.Label.createWithCharMap(CHARMAP_PLIST));
            labels.push(cc.Label.createWithSystemFont("System " + i, "Arial", 16));
        }
        labels.forEach(function (label, i) {
            assert(label, "label " + i + " was made");
            label.setPosition(20 + 40 * (i % 10), 20 + 30 * Math.floor(i / 10));
            scene.addChild(label);
        });
        var frame = 0;
        scene.schedule(function () {
            ++frame;
            labels.forEach(function (label, i) {
                label.setString(i % 5 === 2 || i % 5 === 3 ? String(frame % 100) : "text " + frame);
            });
        });
    });
});
