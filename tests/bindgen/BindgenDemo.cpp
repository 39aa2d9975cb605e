// The demo classes of the generator's tests (see BindgenDemo.h).
// js_demo_Gadget_describe is the hand-written native that the demo table names (declared by the
// generated header).
#include "BindgenDemo.h"

#include <new>

#include "jsb_demo_auto.h"
#include "scripting/js-bindings/manual/js_manual_conversions.h"
#include "scripting/js-bindings/manual/jsb_bind_frame.h"

namespace bindgendemo {

namespace {
// The constructors and destructors keep these counts, so a test can see whether an object was
// freed. They are plain ints, so the objects must live and die on one thread.
int s_demoLiveGadgets = 0;
int s_demoLivePlains = 0;
int s_demoLiveRecords = 0;
} // namespace

Gadget::Gadget()
{
    ++s_demoLiveGadgets;
}

Gadget::~Gadget()
{
    --s_demoLiveGadgets;
}

Gadget* Gadget::create()
{
    auto* gadget = new (std::nothrow) Gadget();
    if (gadget && gadget->init(1)) {
        gadget->autorelease();
        return gadget;
    }
    // Deleting null does nothing, so this covers both a failed allocation and a failed init.
    delete gadget;
    return nullptr;
}

int Gadget::liveCount()
{
    return s_demoLiveGadgets;
}

void Gadget::setPeer(Gadget* peer)
{
    _peer = peer;
}

Gadget* Gadget::spawn() const
{
    // The result skips init and autorelease, so the caller holds its one reference and must
    // release it.
    auto* gadget = new (std::nothrow) Gadget();
    if (gadget)
        gadget->_count = _count + 1;
    return gadget;
}

bool Gadget::split(int* half) const
{
    // The half is written for odd counts too: 7 stores 3 and returns false.
    if (half)
        *half = _count / 2;
    return _count % 2 == 0;
}

Part* Gadget::getPart()
{
    // The part is made on first request; adopt takes over the reference from new without adding
    // one.
    if (!_part)
        _part = engine::RefPtr<Part>::adopt(new Part());
    return _part;
}

Widget* Widget::create()
{
    auto* widget = new (std::nothrow) Widget();
    if (widget && widget->init(2)) {
        widget->autorelease();
        return widget;
    }
    delete widget;
    return nullptr;
}

Holder::~Holder()
{
    if (_inner)
        _inner->release();
}

bool Holder::init(Gadget* inner)
{
    if (!inner)
        return false;
    // Retaining before releasing keeps the gadget alive when it is the one already held. A null
    // argument returned earlier, leaving the old one in place.
    inner->retain();
    if (_inner)
        _inner->release();
    _inner = inner;
    return true;
}

Record::Record()
{
    ++s_demoLiveRecords;
}

Record::~Record()
{
    --s_demoLiveRecords;
}

int Record::liveCount()
{
    return s_demoLiveRecords;
}

Plain::Plain(int value) : _value(value)
{
    ++s_demoLivePlains;
}

Plain::~Plain()
{
    --s_demoLivePlains;
}

int Plain::liveCount()
{
    return s_demoLivePlains;
}

} // namespace bindgendemo

bool js_demo_Gadget_describe(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* cobj = jsb_get_native_this<bindgendemo::Gadget>(args);
    if (!cobj)
        return JSB_FAIL_THIS(cx, __func__);
    if (argc != 0)
        return jsb_fail_count(cx, __func__, argc, 0);
    args.rval().set(std_string_to_jsval(cx, "gadget " + std::to_string(cobj->getCount())));
    return true;
}
