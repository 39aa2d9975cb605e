// What the hand-written core natives use of the generated core bindings: the class and prototype
// globals of the classes they complete, and the generated natives they define again.
//
// The generated module may not bind every one of these classes yet (tables land at different
// times), so each global is declared weak here: a class without a table has no definition, its
// address is null, and jsb_manual_prototype gives null, which the registration skips. A class
// that is bound but not registered (yet, or no longer) has a null prototype, skipped the same way.
#pragma once

#include "jsb_js_api.h"

#if __has_include("jsb_engine_auto.h")
#include "jsb_engine_auto.h"
#endif

#define JSB_MANUAL_GENERATED_CLASS(Name)                                                                     \
    extern JSClass* jsb_engine_##Name##_class __attribute__((weak));                                         \
    extern JS::Heap<JSObject*> jsb_engine_##Name##_prototype __attribute__((weak));

JSB_MANUAL_GENERATED_CLASS(Action)
JSB_MANUAL_GENERATED_CLASS(ActionInterval)
JSB_MANUAL_GENERATED_CLASS(ActionManager)
JSB_MANUAL_GENERATED_CLASS(Animation)
JSB_MANUAL_GENERATED_CLASS(BezierBy)
JSB_MANUAL_GENERATED_CLASS(BezierTo)
JSB_MANUAL_GENERATED_CLASS(CallFuncN)
JSB_MANUAL_GENERATED_CLASS(Camera)
JSB_MANUAL_GENERATED_CLASS(CardinalSplineTo)
JSB_MANUAL_GENERATED_CLASS(CatmullRomBy)
JSB_MANUAL_GENERATED_CLASS(CatmullRomTo)
JSB_MANUAL_GENERATED_CLASS(ClippingNode)
JSB_MANUAL_GENERATED_CLASS(ComponentJS)
JSB_MANUAL_GENERATED_CLASS(Event)
JSB_MANUAL_GENERATED_CLASS(EventListener)
JSB_MANUAL_GENERATED_CLASS(EventTouch)
JSB_MANUAL_GENERATED_CLASS(FileUtils)
JSB_MANUAL_GENERATED_CLASS(GLProgram)
JSB_MANUAL_GENERATED_CLASS(GLProgramState)
JSB_MANUAL_GENERATED_CLASS(Label)
JSB_MANUAL_GENERATED_CLASS(Layer)
JSB_MANUAL_GENERATED_CLASS(Menu)
JSB_MANUAL_GENERATED_CLASS(MenuItem)
JSB_MANUAL_GENERATED_CLASS(Node)
JSB_MANUAL_GENERATED_CLASS(NodeGrid)
JSB_MANUAL_GENERATED_CLASS(RenderTexture)
JSB_MANUAL_GENERATED_CLASS(SAXParser)
JSB_MANUAL_GENERATED_CLASS(Scene)
JSB_MANUAL_GENERATED_CLASS(Scheduler)
JSB_MANUAL_GENERATED_CLASS(Sprite)
JSB_MANUAL_GENERATED_CLASS(SpriteBatchNode)
JSB_MANUAL_GENERATED_CLASS(SpriteFrame)
JSB_MANUAL_GENERATED_CLASS(TMXLayer)
JSB_MANUAL_GENERATED_CLASS(Texture2D)
JSB_MANUAL_GENERATED_CLASS(Touch)

#undef JSB_MANUAL_GENERATED_CLASS

// The generated native of cc.MenuItem.prototype.setCallback, defined again with another count.
bool js_engine_MenuItem_setCallback(JSContext* cx, uint32_t argc, JS::Value* vp) __attribute__((weak));

// The prototype held by a generated prototype global, or null when the class is not bound or not
// registered: JSB_MANUAL_PROTOTYPE(Node).
inline JSObject* jsb_manual_prototype(const JS::Heap<JSObject*>* global)
{
    return global ? global->get() : nullptr;
}
#define JSB_MANUAL_PROTOTYPE(Name) jsb_manual_prototype(&jsb_engine_##Name##_prototype)
