// The video player's listener: the script function is called with (player, event number), this
// bound to the player's script object. The wrapper is tied to that object as its owner, so the
// function and the player's script object stay reachable while the player holds the listener,
// and no longer.
#include "jsb_engine_experimental_video_manual.h"

#include <memory>

#include "jsb_engine_experimental_video_auto.h"
#include "scripting/js-bindings/manual/jsb_bind_frame.h"
#include "scripting/js-bindings/manual/jsb_failures.h"
#include "widgets/VideoPlayer.h"

bool jsb_engine_experimental_ui_VideoPlayer_addEventListener(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* player = jsb_get_native_this<engine::experimental::ui::VideoPlayer>(args);
    if (!player)
        return JSB_FAIL_OBJECT(cx, __func__);
    if (argc != 1)
        return jsb_fail_count(cx, "jsb_engine_experimental_ui_VideoPlayer_addEventListener", argc, 1);
    std::shared_ptr<JSFunctionWrapper> function = jsb_make_callback(cx, args, args.get(0));
    if (!function) {
        player->addEventListener(nullptr);
        args.rval().setBoolean(true);
        return true;
    }
    player->addEventListener(
        [function](engine::Ref* sender, engine::experimental::ui::VideoPlayer::EventType event) {
            JSBCallbackScope scope;
            if (!scope.live())
                return;
            JSContext* cx = scope.cx();
            JS::RootedValueArray<2> argv(cx);
            if (JSObject* jsobj = sender ? js_get_or_create_jsobject<engine::Ref>(cx, sender) : nullptr)
                argv[0].setObject(*jsobj);
            else
                argv[0].setNull();
            argv[1].setInt32(static_cast<int32_t>(event));
            JS::RootedValue rval(cx);
            scope.invoke(*function, argv, &rval);
        });
    args.rval().setBoolean(true);
    return true;
}

void register_all_engine_experimental_video_manual(JSContext* cx, JS::HandleObject global)
{
    // addEventListener is registered with its class; a game that registers the hand-written part
    // alone still finds ccui.
    JS::RootedObject ns(cx);
    jsb_bind_namespace(cx, global, "ccui", &ns);
}
