// Text fields from scripts: creating a text field in both forms, its placeholder colour forms,
// typed text and the cursor.

test.openGLView();

var FONT = fixture("fonts/LabelTest.ttf");

var scene = runningScene(cc.Scene.create());

testCase("text fields: both creation forms and the plain count text", function () {
    var field = cc.TextFieldTTF.create("name?", FONT, 20);
    assert(field instanceof cc.TextFieldTTF && field instanceof cc.Label);
    assertEq(field.getPlaceHolder(), "name?");
    var boxed = cc.TextFieldTTF.create("name?", {width: 200, height: 40}, 1, FONT, 20);
    assert(boxed !== null);
    [["a", FONT, 20, 1], ["a", FONT, NaN], ["a", {}, 20]].forEach(function (args) {
        assertThrows(function () { cc.TextFieldTTF.create.apply(null, args); },
                     "js_engine_TextFieldTTF_textFieldWithPlaceHolder : wrong number of arguments", args.length);
    });
    var fresh = new cc.TextFieldTTF();
    assertEq(fresh.initWithPlaceHolder("x", FONT, 12), true);
    assertEq(fresh.initWithPlaceHolder("y", {width: 50, height: 20}, 0, FONT, 12), true);
    assertEq(fresh.getPlaceHolder(), "y");
    assertThrows(function () { fresh.initWithPlaceHolder("y", FONT); },
                 "js_engine_TextFieldTTF_initWithPlaceHolder : wrong number of arguments");
});

testCase("typed text, the placeholder colour and the cursor", function () {
    var field = cc.TextFieldTTF.create("type here", FONT, 20);
    scene.addChild(field);
    field.setColorSpaceHolder({r: 10, g: 20, b: 30, a: 40});
    assertEq(field.getColorSpaceHolder(), {r: 10, g: 20, b: 30, a: 40});
    field.setColorSpaceHolder({r: 1, g: 2, b: 3});
    assertEq(field.getColorSpaceHolder().r, 1);
    assertThrows(function () { field.setColorSpaceHolder(5); },
                 "js_engine_TextFieldTTF_setColorSpaceHolder : wrong number of arguments");
    field.appendString("héllo");
    assertEq(field.getCharCount(), 5, "characters, not bytes");
    assertEq(field.getString(), "héllo");
    field.setCursorEnabled(true);
    field.setCursorPosition(2);
    field.setCursorPosition(99);
    field.setCursorChar(298);
    field.setCursorFromPoint({x: 1, y: 1}, null);
    assertThrows(function () { field.setCursorFromPoint({x: 1, y: 1}, 5); },
                 "js_engine_TextFieldTTF_setCursorFromPoint : Error processing arguments");
    assertThrows(function () { field.setCursorFromPoint({x: 1, y: 1}, {}); }, "Invalid Native Object");
    field.setSecureTextEntry(true);
    assertEq(field.isSecureTextEntry(), true);
    field.setPasswordTextStyle("*");
    assertEq(field.getPasswordTextStyle(), "*");
    field.setPasswordTextStyle("**");
    assertEq(field.getPasswordTextStyle(), "**", "the whole style text is kept");
    assertEq(field.getString(), "héllo", "the entered text stays as typed");
    test.step(2);
    field.removeFromParent();
});

// Objects made since the last frame go back to the engine in a frame of their own.
test.step(1);
