// The instant actions. Every update does nothing without a target, so an instant action run
// on no node (a TargetedAction without a forced target) is harmless.
#include "scene/actions/ActionInstant.h"

#include <new>

#include "scene/Node.h"
#include "scene/Sprite.h"

namespace engine {

// ---- [Show, Hide, ToggleVisibility] -------------------------------------------------------------

Show* Show::create()
{
    // A plain new would throw on failure; the nothrow form gives null, which makes the flag passed
    // on the next line false. Show has no init step, so allocation is the only thing tested.
    auto* ret = new (std::nothrow) Show();
    return autoreleaseOrDelete(ret, ret != nullptr);
}

Show* Show::clone() const
{
    return Show::create();
}

// The return type is ActionInstant because Hide is a sibling of Show, not a subclass. The reverse
// always hides: a node that was visible before Show ran ends up hidden, not restored.
ActionInstant* Show::reverse() const
{
    return Hide::create();
}

void Show::update(float /*time*/)
{
    if (_target)
        _target->setVisible(true);
}

Hide* Hide::create()
{
    auto* ret = new (std::nothrow) Hide();
    return autoreleaseOrDelete(ret, ret != nullptr);
}

Hide* Hide::clone() const
{
    return Hide::create();
}

ActionInstant* Hide::reverse() const
{
    return Show::create();
}

void Hide::update(float /*time*/)
{
    if (_target)
        _target->setVisible(false);
}

ToggleVisibility* ToggleVisibility::create()
{
    auto* ret = new (std::nothrow) ToggleVisibility();
    return autoreleaseOrDelete(ret, ret != nullptr);
}

ToggleVisibility* ToggleVisibility::clone() const
{
    return ToggleVisibility::create();
}

// A toggle is its own inverse: visible becomes hidden, and a second toggle makes it visible again.
ToggleVisibility* ToggleVisibility::reverse() const
{
    return ToggleVisibility::create();
}

void ToggleVisibility::update(float /*time*/)
{
    // The new state depends on the current one, so a second update would undo the first, whereas
    // repeating Show or Hide changes nothing more.
    if (_target)
        _target->setVisible(!_target->isVisible());
}

// ---- [RemoveSelf] -------------------------------------------------------------------------------

RemoveSelf* RemoveSelf::create(bool isNeedCleanUp)
{
    auto* ret = new (std::nothrow) RemoveSelf();
    // The && keeps init from being called on a null pointer when the allocation failed.
    return autoreleaseOrDelete(ret, ret && ret->init(isNeedCleanUp));
}

bool RemoveSelf::init(bool isNeedCleanUp)
{
    _isNeedCleanUp = isNeedCleanUp;
    return true;
}

RemoveSelf* RemoveSelf::clone() const
{
    return RemoveSelf::create(_isNeedCleanUp);
}

// A removal is not undone: the reverse removes the node as well, with the same cleanup flag.
RemoveSelf* RemoveSelf::reverse() const
{
    return RemoveSelf::create(_isNeedCleanUp);
}

void RemoveSelf::update(float /*time*/)
{
    if (_target)
        _target->removeFromParentAndCleanup(_isNeedCleanUp);
}

// ---- [FlipX, FlipY] -----------------------------------------------------------------------------

FlipX* FlipX::create(bool x)
{
    auto* ret = new (std::nothrow) FlipX();
    return autoreleaseOrDelete(ret, ret && ret->initWithFlipX(x));
}

bool FlipX::initWithFlipX(bool x)
{
    _flipX = x;
    return true;
}

FlipX* FlipX::clone() const
{
    return FlipX::create(_flipX);
}

// Reverses to the opposite flag, not to the state the sprite had before: FlipX(true) on a sprite
// already flipped reverses to an unflipped one.
FlipX* FlipX::reverse() const
{
    return FlipX::create(!_flipX);
}

// The cast also yields null for a null _target, so no separate check is needed.
void FlipX::update(float /*time*/)
{
    // Only a sprite flips; on any other node (a script can run this on one) nothing changes.
    if (auto* sprite = dynamic_cast<Sprite*>(_target))
        sprite->setFlippedX(_flipX);
}

FlipY* FlipY::create(bool y)
{
    auto* ret = new (std::nothrow) FlipY();
    return autoreleaseOrDelete(ret, ret && ret->initWithFlipY(y));
}

bool FlipY::initWithFlipY(bool y)
{
    _flipY = y;
    return true;
}

FlipY* FlipY::clone() const
{
    return FlipY::create(_flipY);
}

FlipY* FlipY::reverse() const
{
    return FlipY::create(!_flipY);
}

void FlipY::update(float /*time*/)
{
    // Only a sprite flips; on any other node (a script can run this on one) nothing changes.
    if (auto* sprite = dynamic_cast<Sprite*>(_target))
        sprite->setFlippedY(_flipY);
}

// ---- [Place] ------------------------------------------------------------------------------------

Place* Place::create(const Vec2& pos)
{
    auto* ret = new (std::nothrow) Place();
    return autoreleaseOrDelete(ret, ret && ret->initWithPosition(pos));
}

bool Place::initWithPosition(const Vec2& pos)
{
    _position = pos;
    return true;
}

Place* Place::clone() const
{
    return Place::create(_position);
}

// The node's earlier position is not recorded, so the reverse places it at the same point again.
Place* Place::reverse() const
{
    return clone();
}

void Place::update(float /*time*/)
{
    if (_target)
        _target->setPosition(_position);
}

// ---- [CallFunc] ---------------------------------------------------------------------------------

CallFunc* CallFunc::create(const std::function<void()>& func)
{
    auto* ret = new (std::nothrow) CallFunc();
    return autoreleaseOrDelete(ret, ret && ret->initWithFunction(func));
}

bool CallFunc::initWithFunction(const std::function<void()>& func)
{
    // An empty function is accepted too; execute then finds nothing to call and does nothing.
    _function = func;
    return true;
}

bool CallFunc::initWithTarget(Ref* target)
{
    _selectorTarget = target;
    return true;
}

void CallFunc::execute()
{
    // The selector takes precedence: once it is set, a null target means that nothing runs, and
    // _function is not tried.
    if (_callFunc) {
        if (_selectorTarget)
            (_selectorTarget->*_callFunc)();
    } else if (_function) {
        _function();
    }
}

CallFunc* CallFunc::clone() const
{
    auto* ret = new (std::nothrow) CallFunc();
    if (!ret)
        return nullptr;
    // The clone shares the target object and holds its own reference to it; a std::function is
    // copied together with what it captured.
    if (_selectorTarget) {
        ret->initWithTarget(_selectorTarget);
        ret->_callFunc = _callFunc;
    } else if (_function) {
        ret->initWithFunction(_function);
    }
    ret->autorelease();
    return ret;
}

// clone is virtual, so a CallFuncN, which inherits this method, reverses to another CallFuncN and
// keeps its node argument.
CallFunc* CallFunc::reverse() const
{
    return clone();
}

// CallFuncN inherits this update as well; the virtual execute picks which kind of callback runs.
void CallFunc::update(float /*time*/)
{
    execute();
}

// ---- [CallFuncN] --------------------------------------------------------------------------------

CallFuncN* CallFuncN::create(const std::function<void(Node*)>& func)
{
    auto* ret = new (std::nothrow) CallFuncN();
    return autoreleaseOrDelete(ret, ret && ret->initWithFunction(func));
}

// Hides the base overload of the same name and fills _functionN, leaving the base's _function
// empty.
bool CallFuncN::initWithFunction(const std::function<void(Node*)>& func)
{
    _functionN = func;
    return true;
}

// _target is passed on without a test, so a callback must accept null if the action can run on no
// node.
void CallFuncN::execute()
{
    if (_callFuncN) {
        if (_selectorTarget)
            (_selectorTarget->*_callFuncN)(_target);
    } else if (_functionN) {
        _functionN(_target);
    }
}

CallFuncN* CallFuncN::clone() const
{
    auto* ret = new (std::nothrow) CallFuncN();
    if (!ret)
        return nullptr;
    if (_selectorTarget) {
        ret->initWithTarget(_selectorTarget);
        ret->_callFuncN = _callFuncN;
    } else if (_functionN) {
        ret->initWithFunction(_functionN);
    }
    ret->autorelease();
    return ret;
}

} // namespace engine
