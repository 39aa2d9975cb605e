// The process-wide list of JSBRoot slots (see jsb_roots.h).
#include "jsb_roots.h"

namespace jsb_detail {

namespace {
// Keeps the live roots in a doubly linked list: construction puts a link at the head, destruction
// takes it out from any position, and tracing and resetting walk from the head.
JSBRootLink* s_jsbRootHead = nullptr;
size_t s_jsbRootCount = 0;
} // namespace

JSBRootLink::JSBRootLink() : _next(s_jsbRootHead)
{
    if (s_jsbRootHead)
        s_jsbRootHead->_prev = this;
    s_jsbRootHead = this;
    ++s_jsbRootCount;
}

JSBRootLink::~JSBRootLink()
{
    if (_prev)
        _prev->_next = _next;
    else
        s_jsbRootHead = _next;
    if (_next)
        _next->_prev = _prev;
    --s_jsbRootCount;
}

void JSBRootLink::traceAll(JSTracer* trc)
{
    for (JSBRootLink* link = s_jsbRootHead; link; link = link->_next)
        link->trace(trc);
}

void JSBRootLink::resetAll()
{
    // Emptied roots stay linked and counted until their own destructors run.
    for (JSBRootLink* link = s_jsbRootHead; link; link = link->_next)
        link->reset();
}

size_t JSBRootLink::count()
{
    return s_jsbRootCount;
}

} // namespace jsb_detail
