// The director from scripts: one script object, the view it hands out, the frame's figures, and what
// its natives refuse.

var director = cc.Director.getInstance();

testCase("the director: one script object, its view, and the frame's figures", function () {
    assert(test.openGLView(), "the headless view opened");
    assert(cc.Director.getInstance() === director, "getInstance gives the same object");
    assertEq(director._className, "Director");
    var view = director.getOpenGLView();
    assert(view instanceof cc.GLView, "the platform's view comes back as a cc.GLView");
    assert(director.getOpenGLView() === view);
    assertEq(director.getWinSize(), {width: 480, height: 320});
    assertNear(director.getZEye(), 320 / 1.1566, 0.01);
    assertEq(error(function () { new cc.Director(); }), "");
    assertEq(error(function () { cc.Director.getInstance(1); }), "js_engine_Director_getInstance : wrong number of arguments");
    assertEq(error(function () { director.loadMatrix(1); }),
             "js_engine_Director_loadMatrix : wrong number of arguments: 1, was expecting 2");
    assertEq(error(function () { director.setAnimationInterval("soon"); }),
             "js_engine_Director_setAnimationInterval : Error processing arguments");
    assertEq(error(function () { director.runWithScene(null); }), "js_engine_Director_runWithScene : Error processing arguments",
             "a null scene never reaches the director's stack");
    var before = director.getMatrix(1);
    director.pushMatrix(1);
    assertEq(director.getMatrix(1), before);
    director.popMatrix(1);
    assertEq(director.getNotificationNode(), null);
    director.setNotificationNode(null);
});
