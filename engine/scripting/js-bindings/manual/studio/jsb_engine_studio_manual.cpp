// register_all_engine_studio_manual: the additions to ccs that no class table holds. The studio
// classes' hand-written natives are registered with their classes, from their binding tables;
// until ccs has namespace functions of its own this only makes sure the namespace exists, so that
// a game that registers the hand-written part alone still finds ccs.
#include "jsb_engine_studio_manual.h"

#include "scripting/js-bindings/manual/jsb_bind_frame.h"

void register_all_engine_studio_manual(JSContext* cx, JS::HandleObject global)
{
    JS::RootedObject ns(cx);
    jsb_bind_namespace(cx, global, "ccs", &ns);
}
