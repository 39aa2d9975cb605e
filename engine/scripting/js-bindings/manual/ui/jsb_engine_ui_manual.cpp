// register_all_engine_ui_manual: the additions to ccui that no class table holds. The widget
// classes' hand-written natives are registered with their classes, from their binding tables;
// until ccui has namespace functions of its own this registers the widget classes with the object
// factory and makes sure the namespace exists, so that a game that registers the hand-written part
// alone still finds ccui.
#include "jsb_engine_ui_manual.h"

#include "scripting/js-bindings/manual/jsb_bind_frame.h"
#include "widgets/WidgetClasses.h"

void register_all_engine_ui_manual(JSContext* cx, JS::HandleObject global)
{
    // Scripts and the scene files they load create widgets by class name.
    engine::ui::registerWidgetClasses();
    JS::RootedObject ns(cx);
    jsb_bind_namespace(cx, global, "ccui", &ns);
}
