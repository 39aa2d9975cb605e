// cc.Image from scripts: an image loaded from a file, saved and loaded again, with what it refuses.

test.openGLView();

testCase("an image loads from a file, reports its size and format, and saves", function () {
    var image = new cc.Image();
    assertEq([image.getWidth(), image.getHeight(), image.getDataLen(), image.getNumberOfMipmaps()], [0, 0, 0, 0]);
    assertEq(image.getFileType(), 10, "unknown until loaded");
    assertEq(image.initWithImageFile(fixture("images/missing.png")), false);
    assertEq(image.initWithImageFile(fixture("images/rgb8.png")), true);
    assertEq([image.getWidth(), image.getHeight(), image.getFileType()], [16, 12, 1]);
    assertEq(image.hasAlpha(), false);
    assertEq(image.getData(), null, "pixel data has no script form");
    assertEq(image.getMipmaps(), null);
    var out = cc.FileUtils.getInstance().getWritablePath() + "image_program_copy.png";
    assertEq(image.saveToFile(out), true);
    var copy = new cc.Image();
    assertEq(copy.initWithImageFile(out), true);
    assertEq([copy.getWidth(), copy.getHeight()], [16, 12]);
    cc.FileUtils.getInstance().removeFile(out);
    assertEq(error(function () { image.saveToFile(); }),
             "js_engine_Image_saveToFile : wrong number of arguments: 0, was expecting 1");
    test.captureLog();
    assertEq(error(function () { image.initWithRawData(null, 4, 1, 1, 8); }),
             "js_engine_Image_initWithRawData : Error processing arguments", "raw pixels have no script form");
    test.takeLog();
    assertEq(error(function () { cc.Image.setPVRImagesHavePremultipliedAlpha(); }),
             "js_engine_Image_setPVRImagesHavePremultipliedAlpha : wrong number of arguments");
});
