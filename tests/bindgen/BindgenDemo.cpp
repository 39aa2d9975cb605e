// The demo classes of the generator's tests (see BindgenDemo.h).
#include "BindgenDemo.h"

#include <new>

#include "scripting/js-bindings/manual/js_manual_conversions.h"
#include "scripting/js-bindings/manual/jsb_bind_frame.h"

namespace bindgendemo {

namespace {
int s_demoLiveGadgets = 0;
int s_demoLivePlains = 0;
} // namespace

Gadget::Gadget()
{
    ++s_demoLiveGadgets;
}

Gadget::~Gadget()
{
    if (_peer)
        _peer->release();
    --s_demoLiveGadgets;
}

Gadget* Gadget::create()
{
    auto* gadget = new (std::nothrow) Gadget();
    if (gadget && gadget->init(1)) {
        gadget->autorelease();
        return gadget;
    }
    delete gadget;
    return nullptr;
}

int Gadget::liveCount()
{
    return s_demoLiveGadgets;
}

void Gadget::setPeer(Gadget* peer)
{
    if (peer)
        peer->retain();
    if (_peer)
        _peer->release();
    _peer = peer;
}

Gadget* Gadget::spawn() const
{
    auto* gadget = new (std::nothrow) Gadget();
    if (gadget)
        gadget->_count = _count + 1;
    return gadget;
}

bool Gadget::split(int* half) const
{
    if (half)
        *half = _count / 2;
    return _count % 2 == 0;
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

bool bindgendemo_manual_Gadget_describe(JSContext* cx, const JS::CallArgs& args, bindgendemo::Gadget* cobj,
                                        const char* native)
{
    if (args.length() != 0)
        return jsb_fail_count(cx, native, args.length(), 0);
    args.rval().set(std_string_to_jsval(cx, "gadget " + std::to_string(cobj->getCount())));
    return true;
}
