# ccui.VideoPlayer: the video player widget. Its listener is hand-written: the script function is
# called with this bound to the player's script object (manual/widgets/).
# Format: tools/bindgen/README.md.
{
    "classes": [
        {
            "script": "VideoPlayer",
            "native": "engine::experimental::ui::VideoPlayer",
            "header": "widgets/VideoPlayer.h",
            "parent": "engine::ui::Widget",
            "functions": [
                {"script": "getFileName", "result": "string"},
                {"script": "getURL", "result": "string"},
                {"script": "play"},
                {"script": "setKeepAspectRatioEnabled", "args": ["bool enable"]},
                {"script": "stop"},
                {"script": "setFullScreenEnabled", "args": ["bool enabled"]},
                {"script": "setFileName", "args": ["string videoPath"]},
                {"script": "setURL", "args": ["string videoURL"]},
                {"script": "isKeepAspectRatioEnabled", "result": "bool"},
                {"script": "onPlayEvent", "args": ["int event"]},
                {"script": "isFullScreenEnabled", "result": "bool"},
                {"script": "isPlaying", "result": "bool"},
                {"script": "seekTo", "args": ["float sec"]},
                {"script": "addEventListener", "manual": "jsb_engine_experimental_ui_VideoPlayer_addEventListener",
                 "arity": 1},
            ],
            "static_functions": [
                {"script": "create", "result": "new object VideoPlayer"},
            ],
        },
    ],
}
