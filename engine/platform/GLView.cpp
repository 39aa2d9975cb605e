// engine::GLView: design resolution and its policies, viewport and scissor in design units, and
// the touch table that turns platform touches into engine touches and touch events.
//
// Sections: [TOUCH TABLE] [SIZES] [VIEWPORT AND SCISSOR] [TOUCHES]
#include "platform/GLView.h"

#include <GLES2/gl2.h>

#include <cmath>
#include <map>
#include <new>
#include <vector>

#include "foundation/base/FrameServices.h"
#include "foundation/base/Utils.h"
#include "foundation/events/EventDispatcher.h"
#include "foundation/events/EventTouch.h"
#include "foundation/events/Touch.h"
#include "platform/FrameLoop.h"

namespace engine {

// ---- [TOUCH TABLE] ------------------------------------------------------------------------------

namespace {

// Shared by every GL view: there is only ever one on screen, and touches outlive nothing but it.
// A slot owns its touch's creation reference.
Touch* glviewTouchSlots[GLView::MAX_TOUCHES] = {};
// Bit i set: slot i is in use.
unsigned int glviewUsedSlotMask = 0;
// Platform touch id -> slot index.
std::map<int32_t, int> glviewTouchIdToSlot;

// Returns the lowest slot whose bit is clear, or -1 when all are taken: with mask 5 (slots 0 and 2
// in use) it returns 1.
int glviewFindFreeSlot()
{
    for (int i = 0; i < GLView::MAX_TOUCHES; ++i)
        if (!(glviewUsedSlotMask & (1u << i)))
            return i;
    return -1;
}

void glviewDispatchTouchEvent(EventTouch* event)
{
    if (EventDispatcher* dispatcher = FrameServices::getEventDispatcher())
        dispatcher->dispatchEvent(event);
}

} // namespace

// In force until setGLContextAttrs replaces it: 5, 6 and 5 bits for red, green and blue, no alpha,
// 16 bits of depth and no stencil.
GLContextAttrs GLView::_glContextAttrs = {5, 6, 5, 0, 16, 0};

void GLView::setGLContextAttrs(GLContextAttrs& glContextAttrs)
{
    _glContextAttrs = glContextAttrs;
}

GLContextAttrs GLView::getGLContextAttrs()
{
    return _glContextAttrs;
}

GLView::GLView() = default;

GLView::~GLView() = default;

void GLView::pollInputEvents()
{
    pollEvents();
}

// ---- [SIZES] ------------------------------------------------------------------------------------

void GLView::setFrameSize(float width, float height)
{
    _screenSize = Size(width, height);
    _designResolutionSize = _screenSize;
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy resolutionPolicy)
{
    if (width == 0.0f || height == 0.0f)
        return;
    _designResolutionSize.setSize(width, height);
    _resolutionPolicy = resolutionPolicy;
    updateDesignResolutionSize();
}

void GLView::updateDesignResolutionSize()
{
    // Written as negated comparisons so that NaN sides stop here as well.
    if (!(_screenSize.width > 0.0f) || !(_screenSize.height > 0.0f) ||
        !(_designResolutionSize.width > 0.0f) || !(_designResolutionSize.height > 0.0f))
        return;

    // Pixels per design unit on each axis. A 960x640 surface over a 480x360 design gives 2 and
    // about 1.78, which the policy then keeps or merges into one.
    _scaleX = _screenSize.width / _designResolutionSize.width;
    _scaleY = _screenSize.height / _designResolutionSize.height;

    switch (_resolutionPolicy) {
    case ResolutionPolicy::NoBorder:
        // With 960x640 over 480x360 both scales become 2, so the viewport is 960x720 with a y
        // origin of -40: 40 pixels are cut off at the bottom and at the top.
        _scaleX = _scaleY = std::fmax(_scaleX, _scaleY);
        break;
    case ResolutionPolicy::ShowAll:
        // The same sizes give about 1.78 on both axes, so the viewport is about 853x640 with
        // borders of some 53 pixels left and right.
        _scaleX = _scaleY = std::fmin(_scaleX, _scaleY);
        break;
    case ResolutionPolicy::FixedHeight:
        _scaleX = _scaleY;
        // Rounded up so that no fraction of a unit is left uncovered: 1135x640 over a design
        // height of 320 gives scale 2 and 567.5, hence a width of 568. The viewport is then 1136
        // wide and starts at -0.5.
        _designResolutionSize.width = std::ceil(_screenSize.width / _scaleX);
        break;
    case ResolutionPolicy::FixedWidth:
        _scaleY = _scaleX;
        _designResolutionSize.height = std::ceil(_screenSize.height / _scaleY);
        break;
    default:
        break;
    }

    const float viewPortW = _designResolutionSize.width * _scaleX;
    const float viewPortH = _designResolutionSize.height * _scaleY;
    // Centred, so the lower and upper margins are equal. The touch handlers rely on this when they
    // subtract origin.y from a y that counts downwards.
    _viewPortRect.setRect((_screenSize.width - viewPortW) / 2, (_screenSize.height - viewPortH) / 2,
                          viewPortW, viewPortH);

    // Told last, because the fixed policies may have changed the design size, and the scales and
    // viewport must be current if the loop reads them back.
    if (FrameLoop* loop = FrameLoop::current())
        loop->designResolutionChanged(getDesignResolutionSize());
}

Size GLView::getVisibleSize() const
{
    // Only this policy makes the visible size differ from the design size: 960x640 at scale 2
    // shows 480x320 of a 480x360 design.
    if (_resolutionPolicy == ResolutionPolicy::NoBorder)
        return Size(_screenSize.width / _scaleX, _screenSize.height / _scaleY);
    return _designResolutionSize;
}

Vec2 GLView::getVisibleOrigin() const
{
    // Half of what is hidden on each axis lies before the visible part: when 480x320 of a 480x360
    // design shows, the origin is (0, 20).
    if (_resolutionPolicy == ResolutionPolicy::NoBorder)
        return Vec2((_designResolutionSize.width - _screenSize.width / _scaleX) / 2,
                    (_designResolutionSize.height - _screenSize.height / _scaleY) / 2);
    return Vec2::ZERO;
}

Rect GLView::getVisibleRect() const
{
    return Rect(getVisibleOrigin(), getVisibleSize());
}

// ---- [VIEWPORT AND SCISSOR] ---------------------------------------------------------------------

GLView::ViewportSink GLView::s_viewportSink = nullptr;

void GLView::setViewPortInPoints(float x, float y, float w, float h)
{
    // Kept in design units, and before the sink is checked, so that setViewRaise can send it again
    // even if a sink is installed later.
    _viewPortInPoints = Rect(x, y, w, h);
    _hasViewPortInPoints = true;
    // The raise is already in pixels, so it is added after scaling: y 10 at scale 2 with origin
    // -40 and raise 100 gives 80.
    if (s_viewportSink)
        s_viewportSink(x * _scaleX + _viewPortRect.origin.x,
                       y * _scaleY + _viewPortRect.origin.y + _viewRaise, w * _scaleX, h * _scaleY);
}

void GLView::setViewRaise(float pixels)
{
    if (pixels == _viewRaise)
        return;
    // Stored before the viewport is sent again, since setViewPortInPoints reads it. If no viewport
    // was asked for yet, the value waits for the first request.
    _viewRaise = pixels;
    if (_hasViewPortInPoints)
        setViewPortInPoints(_viewPortInPoints.origin.x, _viewPortInPoints.origin.y,
                            _viewPortInPoints.size.width, _viewPortInPoints.size.height);
}

void GLView::setScissorInPoints(float x, float y, float w, float h)
{
    // A box from a node's size may lie far past what the GL's integers hold (or be NaN).
    glScissor(utils::clampToInt(x * _scaleX + _viewPortRect.origin.x),
              utils::clampToInt(y * _scaleY + _viewPortRect.origin.y + _viewRaise),
              utils::clampToInt(w * _scaleX), utils::clampToInt(h * _scaleY));
}

bool GLView::isScissorEnabled()
{
    return glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
}

Rect GLView::getScissorRect() const
{
    // Undoes the steps of setScissorInPoints in reverse: a box y of 80 with origin -40, raise 100
    // and scale 2 gives 10. The box was set in whole pixels, so fractions do not come back
    // exactly.
    GLfloat box[4] = {0, 0, 0, 0};
    glGetFloatv(GL_SCISSOR_BOX, box);
    return Rect((box[0] - _viewPortRect.origin.x) / _scaleX,
                (box[1] - _viewPortRect.origin.y - _viewRaise) / _scaleY, box[2] / _scaleX, box[3] / _scaleY);
}

// ---- [TOUCHES] ----------------------------------------------------------------------------------

void GLView::handleTouchesBegin(int num, const int32_t ids[], const float xs[], const float ys[])
{
    if (num <= 0 || !ids || !xs || !ys)
        return;
    EventTouch touchEvent;
    std::vector<Touch*> touches;

    for (int i = 0; i < num; ++i) {
        const int32_t id = ids[i];
        // A repeated begin for a tracked id is ignored, even within one call. A second slot for it
        // could not be released by its id, because emplace keeps the first mapping.
        if (glviewTouchIdToSlot.count(id))
            continue;
        const int slot = glviewFindFreeSlot();
        // All slots taken: this finger is never tracked, and its moves and end are skipped.
        if (slot < 0)
            continue;

        // Created before the slot is marked, so a failed allocation leaves the table unchanged and
        // skips just this finger.
        Touch* touch = new (std::nothrow) Touch();
        if (!touch)
            continue;
        glviewUsedSlotMask |= 1u << slot;
        glviewTouchSlots[slot] = touch;
        // Since y counts downwards, content slid up by the raise sits at a smaller y, and adding
        // the raise finds its original place: y 200 with raise 100, origin -40 and scale 2 gives
        // 170.
        touch->setTouchInfo(slot, (xs[i] - _viewPortRect.origin.x) / _scaleX,
                            (ys[i] + _viewRaise - _viewPortRect.origin.y) / _scaleY);
        glviewTouchIdToSlot.emplace(id, slot);
        touches.push_back(touch);
    }

    if (touches.empty())
        return;
    touchEvent.setTouches(touches);
    touchEvent.setEventCode(EventTouch::EventCode::BEGAN);
    glviewDispatchTouchEvent(&touchEvent);
}

void GLView::handleTouchesMove(int num, const int32_t ids[], const float xs[], const float ys[])
{
    // Null force arrays make the other overload report 0 for both force values.
    handleTouchesMove(num, ids, xs, ys, nullptr, nullptr);
}

void GLView::handleTouchesMove(int num, const int32_t ids[], const float xs[], const float ys[],
                               const float fs[], const float ms[])
{
    if (num <= 0 || !ids || !xs || !ys)
        return;
    EventTouch touchEvent;
    std::vector<Touch*> touches;

    for (int i = 0; i < num; ++i) {
        auto found = glviewTouchIdToSlot.find(ids[i]);
        if (found == glviewTouchIdToSlot.end())
            continue;
        Touch* touch = glviewTouchSlots[found->second];
        if (!touch)
            return;
        touch->setTouchInfo(found->second, (xs[i] - _viewPortRect.origin.x) / _scaleX,
                            (ys[i] + _viewRaise - _viewPortRect.origin.y) / _scaleY, fs ? fs[i] : 0.0f,
                            ms ? ms[i] : 0.0f);
        touches.push_back(touch);
    }

    if (touches.empty())
        return;
    touchEvent.setTouches(touches);
    touchEvent.setEventCode(EventTouch::EventCode::MOVED);
    glviewDispatchTouchEvent(&touchEvent);
}

void GLView::handleTouchesEnd(int num, const int32_t ids[], const float xs[], const float ys[])
{
    handleTouchesOfEndOrCancel(static_cast<int>(EventTouch::EventCode::ENDED), num, ids, xs, ys);
}

void GLView::handleTouchesCancel(int num, const int32_t ids[], const float xs[], const float ys[])
{
    handleTouchesOfEndOrCancel(static_cast<int>(EventTouch::EventCode::CANCELLED), num, ids, xs, ys);
}

void GLView::handleTouchesOfEndOrCancel(int eventCode, int num, const int32_t ids[], const float xs[],
                                        const float ys[])
{
    if (num <= 0 || !ids || !xs || !ys)
        return;
    EventTouch touchEvent;
    std::vector<Touch*> touches;
    // The table's references, dropped once the touches are dispatched: a touch survives only where
    // a listener retained it.
    std::vector<RefPtr<Touch>> ended;

    for (int i = 0; i < num; ++i) {
        auto found = glviewTouchIdToSlot.find(ids[i]);
        if (found == glviewTouchIdToSlot.end())
            continue;
        const int slot = found->second;
        Touch* touch = glviewTouchSlots[slot];
        if (!touch)
            return;
        touch->setTouchInfo(slot, (xs[i] - _viewPortRect.origin.x) / _scaleX,
                            (ys[i] + _viewRaise - _viewPortRect.origin.y) / _scaleY);
        touches.push_back(touch);
        // Takes over the slot's reference without adding one. The touches vector holds plain
        // pointers and relies on this one to keep them alive during the dispatch.
        ended.push_back(RefPtr<Touch>::adopt(touch));
        glviewTouchSlots[slot] = nullptr;
        if (slot >= 0 && slot < MAX_TOUCHES)
            glviewUsedSlotMask &= ~(1u << slot);
        // Id and slot are free before the event goes out, so a begin handled during the dispatch
        // can use them again. Erasing invalidates the iterator, hence the earlier copy of the slot
        // index.
        glviewTouchIdToSlot.erase(found);
    }

    if (touches.empty())
        return;
    touchEvent.setTouches(touches);
    touchEvent.setEventCode(static_cast<EventTouch::EventCode>(eventCode));
    glviewDispatchTouchEvent(&touchEvent);
}

} // namespace engine
