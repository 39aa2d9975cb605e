// ccui.VideoPlayer from scripts: its natives, its listener with the player as this, and the
// refusals of the hand-written listener native.

test.openGLView();

function listened(player) {
    var heard = [];
    var ok = player.addEventListener(function (sender, event) {
        heard.push([sender === player, this === player, event]);
    });
    assertEq(ok, true, "addEventListener answers true");
    return heard;
}

testCase("VideoPlayer: class shape and the natives of its table", function () {
    assert(Object.getPrototypeOf(ccui.VideoPlayer.prototype) === ccui.Widget.prototype, "a widget");
    assertEq(ccui.VideoPlayer.prototype._className, "VideoPlayer", "_className");
    assertEq(ccui.VideoPlayer.prototype.addEventListener.length, 1, "listener arity");
    var player = ccui.VideoPlayer.create();
    assertEq([player.getFileName(), player.getURL(), player.isPlaying()], ["", "", false], "fresh");
    player.setURL("http://127.0.0.1:9/movie.mp4");
    assertEq([player.getURL(), player.getFileName()], ["http://127.0.0.1:9/movie.mp4", "http://127.0.0.1:9/movie.mp4"],
             "a URL is kept as given");
    player.setFileName(fixture("video/clip.mp4"));
    assertEq(player.getFileName(), fixture("video/clip.mp4"), "a full path stays");
    player.setKeepAspectRatioEnabled(1);
    assertEq(player.isKeepAspectRatioEnabled(), true, "converted to a boolean");
    player.setFullScreenEnabled(true);
    assertEq(player.isFullScreenEnabled(), true, "full screen reaches the movie");
    player.seekTo("0.5");
    assertEq(error(function () { ccui.VideoPlayer.create(1); }),
             "js_engine_experimental_video_VideoPlayer_create : wrong number of arguments", "create takes nothing");
});

testCase("VideoPlayer: a listener hears playing and stopped with the player as this", function () {
    var scene = runningScene();
    var player = ccui.VideoPlayer.create();
    player.setContentSize(64, 48);
    scene.addChild(player);
    var heard = listened(player);
    player.setFileName("video/clip.mp4"); // under the script fixtures, a resource folder
    player.play();
    stepUntil(function () { return heard.length > 0; }, "the playing event");
    assertEq(heard[0], [true, true, 0], "(player, 0) with this bound");
    assertEq(player.isPlaying(), true, "playing");
    player.stop();
    stepUntil(function () { return heard.length > 1; }, "the stopped event");
    assertEq(heard[1], [true, true, 2], "(player, 2)");
    assertEq(player.isPlaying(), false, "stopped");
    scene.removeChild(player);
});

testCase("VideoPlayer: onPlayEvent from a script acts as an event of the movie", function () {
    var player = ccui.VideoPlayer.create();
    var heard = listened(player);
    player.onPlayEvent(0);
    assertEq(player.isPlaying(), true, "0 sets playing");
    player.onPlayEvent(1);
    assertEq(player.isPlaying(), false, "1 clears it though nothing was paused");
    assertEq(heard, [[true, true, 0], [true, true, 1]], "the listener heard both");
});

testCase("VideoPlayer: addEventListener refusals", function () {
    var player = ccui.VideoPlayer.create();
    var heard = listened(player);
    var cases = [
        ["no argument", function () { player.addEventListener(); },
         "jsb_engine_experimental_ui_VideoPlayer_addEventListener : wrong number of arguments: 0, was expecting 1"],
        ["two arguments", function () { player.addEventListener(function () {}, 1); },
         "jsb_engine_experimental_ui_VideoPlayer_addEventListener : wrong number of arguments: 2, was expecting 1"],
        ["an unbound this", function () { ccui.VideoPlayer.prototype.addEventListener.call({}, function () {}); },
         "Invalid Native Object"],
    ];
    cases.forEach(function (c) {
        assertEq(error(c[1]), c[2], c[0]);
    });
    player.onPlayEvent(3);
    assertEq(heard, [[true, true, 3]], "the earlier listener stays in place");
});

testCase("VideoPlayer: a listener that throws is reported and still hears later events", function () {
    var player = ccui.VideoPlayer.create();
    var calls = 0;
    player.addEventListener(function () {
        calls++;
        throw new Error("listener failed");
    });
    player.onPlayEvent(0);
    player.onPlayEvent(2);
    assertEq(calls, 2, "both events reached the listener");
    assertEq(player.isPlaying(), false, "the flag follows the last event");
});

testCase("VideoPlayer: a replaced listener lets go of its function", function () {
    var player = ccui.VideoPlayer.create();
    player.retain();
    var first = [];
    player.addEventListener(function (sender, event) { first.push(event); });
    var second = [];
    player.addEventListener(function (sender, event) { second.push(event); });
    player.onPlayEvent(0);
    assertEq([first, second], [[], [0]], "only the last listener hears");
    // Anything but a function takes the listener away, and answers true all the same.
    assertEq(player.addEventListener(null), true, "no listener");
    player.onPlayEvent(2);
    assertEq(second, [0], "no one hears after");
    player.release();
});
