// The GL view from scripts: one script object, its frame and visible rectangle.

var director = cc.Director.getInstance();

testCase("the view: one script object, its frame size and visible rectangle", function () {
    assert(test.openGLView(), "the headless view opened");
    var view = director.getOpenGLView();
    assert(view instanceof cc.GLView, "the platform's view comes back as a cc.GLView");
    assertEq(view.getFrameSize(), {width: 480, height: 320});
    var rect = view.getVisibleRect();
    var origin = view.getVisibleOrigin(), size = view.getVisibleSize();
    assertEq(rect, {x: origin.x, y: origin.y, width: size.width, height: size.height});
    assertEq(error(function () { view.setFrameSize(1); }),
             "js_engine_GLView_setFrameSize : wrong number of arguments: 1, was expecting 2");
    assertEq(error(function () { new cc.GLView(); }), "");
});
