// Soak: list views of buttons and texts and scroll views of images, scrolled every frame, made and
// dropped over and over.
test.openGLView();

var IMAGE = fixture("images/rgba8.png");

testCase("list and scroll views come and go without leaving anything behind", function () {
    churn("widgets", 15, 200, function (scene) {
        var list = ccui.ListView.create();
        list.setContentSize(200, 200);
        list.setPosition(10, 10);
        var clicks = 0;
        for (var i = 0; i < 20; i++) {
            var item = new ccui.Layout();
            item.setContentSize(200, 40);
            var button = new ccui.Button(IMAGE);
            button.setPosition(20, 20);
            button.addClickEventListener(function () { ++clicks; });
            item.addChild(button);
            var text = new ccui.Text("item " + i, "Arial", 14);
            text.setPosition(100, 20);
            item.addChild(text);
            list.pushBackCustomItem(item);
        }
        scene.addChild(list);
        var scroll = ccui.ScrollView.create();
        scroll.setContentSize(200, 200);
        scroll.setInnerContainerSize(cc.size(200, 1200));
        scroll.setPosition(260, 10);
        for (var j = 0; j < 30; j++) {
            var image = new ccui.ImageView(IMAGE);
            image.setPosition(100, 20 + 40 * j);
            scroll.addChild(image);
        }
        scene.addChild(scroll);
        var frame = 0;
        scene.schedule(function () {
            ++frame;
            list.jumpToPercentVertical(frame % 100);
            scroll.scrollToPercentVertical((frame * 7) % 100, 0.1, true);
        });
    });
});
