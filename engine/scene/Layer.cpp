// The layer family: input listeners of Layer, the colour and gradient fills, the multiplexer.
//
// Sections: [LAYER] [LAYERCOLOR] [LAYERGRADIENT] [LAYERMULTIPLEX] [LAYERRGBA]
#include "scene/Layer.h"

#include <cmath>
#include <new>

#include "foundation/base/Log.h"
#include "foundation/base/ScriptSupport.h"
#include "foundation/base/StringFormat.h"
#include "foundation/events/EventDispatcher.h"
#include "foundation/events/EventListenerAcceleration.h"
#include "foundation/events/EventListenerKeyboard.h"
#include "foundation/events/EventListenerTouch.h"
#include "foundation/math/Vec4.h"
#include "platform/Device.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"
#include "scene/SceneHost.h"

namespace engine {

namespace {

// Turns a layer's on/off switches into event listeners whose callbacks forward to virtual
// handlers, and fills the vertex arrays that the coloured layers draw. Each enable setter records
// its flag, drops the old listener and registers a new one with the layer as its target;
// acceleration and key release then go on to the script engine. Colour changes meet in the virtual
// updateColor and size changes in the virtual setContentSize, so the arrays are ready before draw
// projects the corners and queues onDraw. The multiplexer retains its layers in a list but makes
// only the shown one its child.
ScriptEngineProtocol* layerScriptEngine()
{
    return ScriptEngineManager::getInstance()->getScriptEngine();
}

// Without a current host the answer is Size::ZERO. The init methods read the size once, so a layer
// made that early starts with no area and nothing here enlarges it later.
Size layerWindowSize()
{
    SceneHost* host = SceneHost::current();
    return host ? host->getWinSize() : Size::ZERO;
}

} // namespace

// ---- [LAYER] ------------------------------------------------------------------------------------

Layer::Layer()
{
    _ignoreAnchorPointForPosition = true;
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

Layer::~Layer() = default;

Layer* Layer::create()
{
    Layer* layer = new (std::nothrow) Layer();
    // The `layer &&` test keeps init from being called on a null pointer when the nothrow
    // allocation fails; the helper then receives null and false. The other create methods of this
    // family follow the same pattern.
    return autoreleaseOrDelete(layer, layer && layer->init());
}

bool Layer::init()
{
    setContentSize(layerWindowSize());
    return true;
}

std::string Layer::getDescription() const
{
    return StringUtils::format("<Layer | Tag = %d>", _tag);
}

// The parameter is a reference to the layer's own field, so the field itself ends up null and the
// next enable can build a new listener. The reference is let go last, which keeps the listener
// alive while the dispatcher removes it. Calling this with an empty field does nothing.
void Layer::dropListener(RefPtr<EventListener>& listener)
{
    if (!listener)
        return;
    if (_eventDispatcher)
        _eventDispatcher->removeEventListener(listener);
    listener = nullptr;
}

// The listener's kind and its swallow setting are fixed here, when it is built. A later change of
// either therefore has to pass through a disable and an enable, as setTouchMode and
// setSwallowsTouches do.
void Layer::setTouchEnabled(bool enabled)
{
    if (_touchEnabled == enabled)
        return;
    _touchEnabled = enabled;
    if (!enabled) {
        dropListener(_touchListener);
        return;
    }
    if (_touchListener || !_eventDispatcher)
        return;

    if (_touchMode != 0) {
        EventListenerTouchOneByOne* listener = EventListenerTouchOneByOne::create();
        if (!listener)
            return;
        listener->setSwallowTouches(_swallowsTouches);
        // The callbacks call the virtual handlers through `this`, so a subclass only overrides
        // onTouchBegan and its companions and never touches the listener. The raw pointer takes no
        // reference: the listener does not keep the layer alive.
        listener->onTouchBegan = [this](Touch* touch, Event* event) { return onTouchBegan(touch, event); };
        listener->onTouchMoved = [this](Touch* touch, Event* event) { onTouchMoved(touch, event); };
        listener->onTouchEnded = [this](Touch* touch, Event* event) { onTouchEnded(touch, event); };
        listener->onTouchCancelled = [this](Touch* touch, Event* event) { onTouchCancelled(touch, event); };
        // Storing the listener in the field retains it before the dispatcher sees it, and gives
        // dropListener the handle it needs for removal.
        _touchListener = listener;
    } else {
        EventListenerTouchAllAtOnce* listener = EventListenerTouchAllAtOnce::create();
        if (!listener)
            return;
        listener->onTouchesBegan = [this](const std::vector<Touch*>& touches, Event* event) {
            onTouchesBegan(touches, event);
        };
        listener->onTouchesMoved = [this](const std::vector<Touch*>& touches, Event* event) {
            onTouchesMoved(touches, event);
        };
        listener->onTouchesEnded = [this](const std::vector<Touch*>& touches, Event* event) {
            onTouchesEnded(touches, event);
        };
        listener->onTouchesCancelled = [this](const std::vector<Touch*>& touches, Event* event) {
            onTouchesCancelled(touches, event);
        };
        _touchListener = listener;
    }
    _eventDispatcher->addEventListenerWithSceneGraphPriority(_touchListener, this);
}

void Layer::setTouchMode(int mode)
{
    if (_touchMode == mode)
        return;
    _touchMode = mode;
    // Switching off and on again is what replaces the listener; a lone setTouchEnabled(true) would
    // return early because the flag is already set. With touch off, the new mode just waits for
    // the next enable.
    if (_touchEnabled) {
        setTouchEnabled(false);
        setTouchEnabled(true);
    }
}

void Layer::setSwallowsTouches(bool swallowsTouches)
{
    if (_swallowsTouches == swallowsTouches)
        return;
    _swallowsTouches = swallowsTouches;
    // Only the one by one listener reads this setting. In mode 0 the rebuild yields a listener
    // that behaves as before.
    if (_touchEnabled) {
        setTouchEnabled(false);
        setTouchEnabled(true);
    }
}

void Layer::setAccelerometerEnabled(bool enabled)
{
    if (_accelerometerEnabled == enabled)
        return;
    _accelerometerEnabled = enabled;
    Device::setAccelerometerEnabled(enabled);
    // Dropping comes first in both directions, so enabling starts from an empty field and
    // disabling needs no branch of its own.
    dropListener(_accelerationListener);
    if (enabled && _eventDispatcher) {
        EventListenerAcceleration* listener = EventListenerAcceleration::create(
            [this](Acceleration* acceleration, Event* event) { onAcceleration(acceleration, event); });
        if (!listener)
            return;
        _accelerationListener = listener;
        _eventDispatcher->addEventListenerWithSceneGraphPriority(_accelerationListener, this);
    }
}

// The interval is not stored. A call made while the accelerometer is off or the layer is not
// running is lost, so it has to be repeated once both hold. The value is narrowed to float on the
// way to the device.
void Layer::setAccelerometerInterval(double interval)
{
    if (!_accelerometerEnabled || !_running)
        return;
    Device::setAccelerometerInterval(static_cast<float>(interval));
}

void Layer::setKeyboardEnabled(bool enabled)
{
    if (_keyboardEnabled == enabled)
        return;
    _keyboardEnabled = enabled;
    dropListener(_keyboardListener);
    if (enabled && _eventDispatcher) {
        EventListenerKeyboard* listener = EventListenerKeyboard::create();
        if (!listener)
            return;
        listener->onKeyPressed = [this](EventKeyboard::KeyCode key, Event* event) {
            onKeyPressed(key, event);
        };
        listener->onKeyReleased = [this](EventKeyboard::KeyCode key, Event* event) {
            onKeyReleased(key, event);
        };
        _keyboardListener = listener;
        _eventDispatcher->addEventListenerWithSceneGraphPriority(_keyboardListener, this);
    }
}

// Keypad and keyboard share one flag and one listener: switching either off switches off the
// other, and isKeypadEnabled reports the keyboard's state.
void Layer::setKeypadEnabled(bool enabled)
{
    setKeyboardEnabled(enabled);
}

bool Layer::ccTouchBegan(Touch*, Event*)
{
    return false;
}
void Layer::ccTouchMoved(Touch*, Event*) {}
void Layer::ccTouchEnded(Touch*, Event*) {}
void Layer::ccTouchCancelled(Touch*, Event*) {}
void Layer::ccTouchesBegan(const std::vector<Touch*>&, Event*) {}
void Layer::ccTouchesMoved(const std::vector<Touch*>&, Event*) {}
void Layer::ccTouchesEnded(const std::vector<Touch*>&, Event*) {}
void Layer::ccTouchesCancelled(const std::vector<Touch*>&, Event*) {}
void Layer::didAccelerate(Acceleration*) {}
void Layer::registerWithTouchDispatcher() {}
void Layer::keyPressed(int) {}
void Layer::keyReleased(int) {}
void Layer::keyBackClicked() {}
void Layer::keyMenuClicked() {}

// The default accepts the touch. A subclass that wants to leave some touches to others in one by
// one mode must override this and return false for them.
bool Layer::onTouchBegan(Touch*, Event*)
{
    return true;
}

void Layer::onTouchMoved(Touch*, Event*) {}

void Layer::onTouchEnded(Touch*, Event*) {}

void Layer::onTouchCancelled(Touch*, Event*) {}

void Layer::onTouchesBegan(const std::vector<Touch*>&, Event*) {}

void Layer::onTouchesMoved(const std::vector<Touch*>&, Event*) {}

void Layer::onTouchesEnded(const std::vector<Touch*>&, Event*) {}

void Layer::onTouchesCancelled(const std::vector<Touch*>&, Event*) {}

void Layer::onAcceleration(Acceleration* acceleration, Event*)
{
    ScriptEngineProtocol* engine = layerScriptEngine();
    if (!engine || engine->getScriptType() == kScriptTypeNone)
        return;
    // The data and the event live on this stack frame and are passed by address, so a script
    // engine must finish with them before sendEvent returns.
    BasicScriptData data(this, acceleration);
    ScriptEvent scriptEvent(kAccelerometerEvent, &data);
    engine->sendEvent(&scriptEvent);
}

void Layer::onKeyPressed(EventKeyboard::KeyCode, Event*) {}

// Scripts hear of a key on its release only; onKeyPressed sends nothing, so one keystroke gives
// one script event. The key code travels as a plain int. A subclass that overrides this without
// calling the base cuts scripts off from its keys.
void Layer::onKeyReleased(EventKeyboard::KeyCode keyCode, Event*)
{
    ScriptEngineProtocol* engine = layerScriptEngine();
    if (!engine || engine->getScriptType() == kScriptTypeNone)
        return;
    KeypadScriptData data(static_cast<int>(keyCode), this);
    ScriptEvent scriptEvent(kKeypadEvent, &data);
    engine->sendEvent(&scriptEvent);
}

// ---- [LAYERCOLOR] -------------------------------------------------------------------------------

LayerColor::LayerColor() = default;
LayerColor::~LayerColor() = default;

LayerColor* LayerColor::create()
{
    LayerColor* layer = new (std::nothrow) LayerColor();
    return autoreleaseOrDelete(layer, layer && layer->init());
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height)
{
    LayerColor* layer = new (std::nothrow) LayerColor();
    return autoreleaseOrDelete(layer, layer && layer->initWithColor(color, width, height));
}

LayerColor* LayerColor::create(const Color4B& color)
{
    LayerColor* layer = new (std::nothrow) LayerColor();
    return autoreleaseOrDelete(layer, layer && layer->initWithColor(color));
}

// The default colour is black with alpha 0, so with the blend function set by initWithColor a
// layer made by the plain create shows nothing until it is given some opacity.
bool LayerColor::init()
{
    const Size size = layerWindowSize();
    return initWithColor(Color4B(0, 0, 0, 0), size.width, size.height);
}

// The other LayerColor initialisers end up here, and so do the gradient's. It resets blend
// function, colour, corners and size, so changes such as setBlendFunc belong after it.
bool LayerColor::initWithColor(const Color4B& color, float width, float height)
{
    Layer::init();
    // This replaces the member's default, which suits colours already multiplied by their alpha.
    // updateColor stores them unmultiplied, so the source factor has to apply the alpha: red 255
    // with alpha 128 adds about 0.5 red.
    _blendFunc = BlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
    _displayedColor = _realColor = Color3B(color.r, color.g, color.b);
    _displayedOpacity = _realOpacity = color.a;
    // setContentSize writes corners 1 to 3 and leaves corner 0 alone, so this loop is what puts
    // corner 0 at the origin.
    for (Vec2& corner : _squareVertices)
        corner = Vec2::ZERO;
    // The colour fields above were assigned directly, without a setter, so the vertex colours must
    // be refreshed by hand and only after those assignments. The call is virtual: for a gradient
    // it runs LayerGradient::updateColor.
    updateColor();
    setContentSize(Size(width, height));
    setGLProgramState(
        GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_COLOR_NO_MVP));
    return true;
}

bool LayerColor::initWithColor(const Color4B& color)
{
    const Size size = layerWindowSize();
    return initWithColor(color, size.width, size.height);
}

// Keeps the drawn rectangle equal to the node's size. For 200 by 100 the corners become (0, 0),
// (200, 0), (0, 100) and (200, 100), the order the triangle strip in onDraw relies on. Layer::init
// also arrives here through the virtual call, before initWithColor sets the final size.
void LayerColor::setContentSize(const Size& size)
{
    _squareVertices[1].x = size.width;
    _squareVertices[1].y = 0.0f;
    _squareVertices[2].x = 0.0f;
    _squareVertices[2].y = size.height;
    _squareVertices[3].x = size.width;
    _squareVertices[3].y = size.height;
    Layer::setContentSize(size);
}

void LayerColor::changeWidthAndHeight(float w, float h)
{
    setContentSize(Size(w, h));
}

// Goes through setContentSize rather than writing the field, since otherwise the corners would
// keep the old width. The height is passed on unchanged.
void LayerColor::changeWidth(float w)
{
    setContentSize(Size(w, _contentSize.height));
}

void LayerColor::changeHeight(float h)
{
    setContentSize(Size(_contentSize.width, h));
}

// Reads the displayed colour and opacity, not the real ones, and scales bytes to the range 0 to 1:
// 51 becomes 0.2 and 255 becomes 1. The four corners get the same value, which makes the fill
// flat.
void LayerColor::updateColor()
{
    const Color4F color(_displayedColor.r / 255.0f, _displayedColor.g / 255.0f, _displayedColor.b / 255.0f,
                        _displayedOpacity / 255.0f);
    for (Color4F& corner : _squareColors)
        corner = color;
}

void LayerColor::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    _customCommand.init(_globalZOrder, transform, flags);
    // The matrix and flags are captured by value because the parameters are gone once draw
    // returns. The corner arrays are reached through `this` instead, so the layer must still exist
    // when the command runs.
    _customCommand.func = [this, transform, flags]() { onDraw(transform, flags); };
    // The command is passed by address and is a member, so it outlives this call. The corners are
    // computed only below, which means the renderer must run the function after draw has returned,
    // not from within addCommand.
    renderer->addCommand(&_customCommand);

    // The program takes positions already in eye space, so the corners are carried through the
    // model-view matrix here, once per frame, instead of per vertex on the GPU.
    for (int i = 0; i < 4; ++i) {
        Vec4 p;
        _modelViewTransform.transformVector(
            Vec4(_squareVertices[i].x, _squareVertices[i].y, _positionZ, 1.0f), &p);
        // Dividing by w brings the result back to three coordinates. For an affine matrix w is 1
        // and the division changes nothing.
        _noMVPVertices[i] = Vec3(p.x / p.w, p.y / p.w, p.z / p.w);
    }
}

void LayerColor::onDraw(const Mat4& transform, uint32_t /*flags*/)
{
    GLProgram* program = getGLProgram();
    if (!program)
        return;
    program->use();
    program->setUniformsForBuiltins(transform);

    GL::enableVertexAttribs(VERTEX_ATTRIB_FLAG_POSITION | VERTEX_ATTRIB_FLAG_COLOR);
    // With buffer 0 bound, the two pointers below are read as addresses in client memory. Were
    // another buffer still bound, GL would take them as offsets into it.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, 0, _noMVPVertices);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_FLOAT, GL_FALSE, 0, _squareColors);
    GL::blendFunc(_blendFunc.src, _blendFunc.dst);
    // A strip of four corners makes two triangles, 0-1-2 and 1-2-3, that share the diagonal from
    // (w, 0) to (0, h). Swapping corners 2 and 3 would leave part of the rectangle unfilled.
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);

    if (Renderer* renderer = _director ? _director->getRenderer() : nullptr) {
        renderer->addDrawnBatches(1);
        renderer->addDrawnVertices(4);
    }
}

std::string LayerColor::getDescription() const
{
    return StringUtils::format("<LayerColor | Tag = %d>", _tag);
}

// ---- [LAYERGRADIENT] ----------------------------------------------------------------------------

LayerGradient* LayerGradient::create()
{
    LayerGradient* layer = new (std::nothrow) LayerGradient();
    return autoreleaseOrDelete(layer, layer && layer->init());
}

LayerGradient* LayerGradient::create(const Color4B& start, const Color4B& end)
{
    LayerGradient* layer = new (std::nothrow) LayerGradient();
    return autoreleaseOrDelete(layer, layer && layer->initWithColor(start, end));
}

LayerGradient* LayerGradient::create(const Color4B& start, const Color4B& end, const Vec2& v)
{
    LayerGradient* layer = new (std::nothrow) LayerGradient();
    return autoreleaseOrDelete(layer, layer && layer->initWithColor(start, end, v));
}

// Both ends are opaque black, unlike the transparent default of LayerColor, so a plain gradient
// layer is visible at once.
bool LayerGradient::init()
{
    return initWithColor(Color4B(0, 0, 0, 255), Color4B(0, 0, 0, 255));
}

// The default vector points down, so the start colour lies along the top edge and the end colour
// along the bottom.
bool LayerGradient::initWithColor(const Color4B& start, const Color4B& end)
{
    return initWithColor(start, end, Vec2(0.0f, -1.0f));
}

bool LayerGradient::initWithColor(const Color4B& start, const Color4B& end, const Vec2& v)
{
    // The gradient's own fields must be set before the base initialiser runs, because that one
    // calls the virtual updateColor, which already reads them.
    _endColor = Color3B(end.r, end.g, end.b);
    _endOpacity = end.a;
    _startOpacity = start.a;
    _alongVector = v;
    _compressedInterpolation = true;
    // The node's opacity starts at 255 because the start alpha is kept in _startOpacity.
    // updateColor multiplies the two, so passing alpha 128 here as well would give about 0.25
    // instead of 0.5.
    return LayerColor::initWithColor(Color4B(start.r, start.g, start.b, 255));
}

// Unlike the end colour's setter, this one does not call updateColor itself; it leaves the refresh
// to the node's setColor.
void LayerGradient::setStartColor(const Color3B& color)
{
    setColor(color);
}

const Color3B& LayerGradient::getStartColor() const
{
    return getColor();
}

void LayerGradient::setEndColor(const Color3B& color)
{
    _endColor = color;
    updateColor();
}

void LayerGradient::setStartOpacity(uint8_t opacity)
{
    _startOpacity = opacity;
    updateColor();
}

void LayerGradient::setEndOpacity(uint8_t opacity)
{
    _endOpacity = opacity;
    updateColor();
}

void LayerGradient::setVector(const Vec2& alongVector)
{
    _alongVector = alongVector;
    updateColor();
}

void LayerGradient::setCompressedInterpolation(bool compressedInterpolation)
{
    _compressedInterpolation = compressedInterpolation;
    updateColor();
}

// Gives each corner a blend of the start and end colours according to where it lies along the
// vector. The result depends on the vector's direction alone, not on its length or on the layer's
// size.
void LayerGradient::updateColor()
{
    LayerColor::updateColor();

    const float length = _alongVector.length();
    // A zero vector has no direction and would divide by zero below. The layer then keeps the flat
    // fill just written by the base, in the start colour and with the node's opacity, without
    // _startOpacity.
    if (length == 0.0f)
        return;

    constexpr float c = 1.4142135f; // sqrt(2): the corners of a unit square seen from its centre
    Vec2 u(_alongVector.x / length, _alongVector.y / length);
    if (_compressedInterpolation) {
        // Scales u so that |u.x| + |u.y| equals c, which makes the extreme corner weights exactly
        // 0 and 2c. The divisor is at least 1 for a unit vector. Straight down, u goes from (0,
        // -1) to (0, -c); on an exact diagonal the sum is c already and u stays as it is.
        const float stretch = 1.0f / (std::fabs(u.x) + std::fabs(u.y));
        u = u * (c * stretch);
    }

    // The node's opacity scales both ends, so fading the layer keeps the proportion between start
    // and end alpha. With opacity 128 and an end alpha of 128, the end comes out near 0.25.
    const float opacity = _displayedOpacity / 255.0f;
    const Color4F S(_displayedColor.r / 255.0f, _displayedColor.g / 255.0f, _displayedColor.b / 255.0f,
                    _startOpacity * opacity / 255.0f);
    const Color4F E(_endColor.r / 255.0f, _endColor.g / 255.0f, _endColor.b / 255.0f,
                    _endOpacity * opacity / 255.0f);

    // A weight of 2c gives the pure start colour and 0 the pure end colour. Uncompressed and
    // straight down, the weights are c - 1 and c + 1, or fractions of about 0.15 and 0.85, so
    // neither pure colour is reached.
    auto mix = [&S, &E](float weight) {
        const float f = weight / (2.0f * c);
        return Color4F(E.r + (S.r - E.r) * f, E.g + (S.g - E.g) * f, E.b + (S.b - E.b) * f,
                       E.a + (S.a - E.a) * f);
    };
    // The signs mirror the corner order of _squareVertices and must change with it. For a
    // compressed vector (1, 0), u is (c, 0): corners 0 and 2 on the left get 2c, the start colour,
    // and corners 1 and 3 on the right get 0, the end colour.
    _squareColors[0] = mix(c + u.x + u.y);
    _squareColors[1] = mix(c - u.x + u.y);
    _squareColors[2] = mix(c + u.x - u.y);
    _squareColors[3] = mix(c - u.x - u.y);
}

std::string LayerGradient::getDescription() const
{
    return StringUtils::format("<LayerGradient | Tag = %d>", _tag);
}

// ---- [LAYERMULTIPLEX] ---------------------------------------------------------------------------

LayerMultiplex::~LayerMultiplex()
{
    // Layers not on show are no children of this node, so its own teardown would not reach them
    // and cleanup is called here. It comes before the reference is dropped, since that may destroy
    // the layer. Entries emptied by switchToAndReleaseMe are skipped.
    for (RefPtr<Layer>& layer : _layers) {
        if (layer) {
            layer->cleanup();
            layer = nullptr;
        }
    }
    _layers.clear();
}

LayerMultiplex* LayerMultiplex::create()
{
    LayerMultiplex* multiplex = new (std::nothrow) LayerMultiplex();
    return autoreleaseOrDelete(multiplex, multiplex && multiplex->init());
}

LayerMultiplex* LayerMultiplex::createWithArray(const Vector<Layer*>& arrayOfLayers)
{
    LayerMultiplex* multiplex = new (std::nothrow) LayerMultiplex();
    return autoreleaseOrDelete(multiplex, multiplex && multiplex->initWithArray(arrayOfLayers));
}

LayerMultiplex* LayerMultiplex::createWithLayer(Layer* layer)
{
    Vector<Layer*> layers;
    layers.pushBack(layer);
    return createWithArray(layers);
}

// Index 0 is set although the list is still empty. A layer added afterwards is held but not shown
// until switchTo names it.
bool LayerMultiplex::init()
{
    setContentSize(layerWindowSize());
    _enabledLayer = 0;
    return true;
}

bool LayerMultiplex::initWithArray(const Vector<Layer*>& arrayOfLayers)
{
    setContentSize(layerWindowSize());
    _layers.reserve(_layers.size() + arrayOfLayers.size());
    // addLayer skips null pointers, so indices count the stored layers and not the array's
    // positions: from A, null, B the layer B gets index 1.
    for (Layer* layer : arrayOfLayers)
        addLayer(layer);
    _enabledLayer = 0;
    // An empty array is accepted and leaves the multiplexer with nothing to show.
    if (holdsLayer(0))
        addChild(_layers[0]);
    return true;
}

void LayerMultiplex::addLayer(Layer* layer)
{
    if (!layer)
        return;
    _layers.emplace_back(layer);
}

// The sign is tested before the cast to size_t and the bound before the element is read, so
// callers may pass any int. An emptied entry counts as not held, though it still takes up its
// index.
bool LayerMultiplex::holdsLayer(int n) const
{
    return n >= 0 && static_cast<size_t>(n) < _layers.size() && _layers[static_cast<size_t>(n)] != nullptr;
}

void LayerMultiplex::switchTo(int n)
{
    // An index outside the list, or of an entry already let go, would leave nothing to show.
    ENGINE_FAIL_IF(!holdsLayer(n), , "LayerMultiplex::switchTo: no layer at index %d", n);
    // The entry shown last may be empty already, or the list may have had no layer 0, so there may
    // be nothing to remove. Switching to the index already shown removes that layer and adds it
    // again.
    if (holdsLayer(_enabledLayer))
        removeChild(_layers[static_cast<size_t>(_enabledLayer)], true);
    _enabledLayer = n;
    addChild(_layers[static_cast<size_t>(n)]);
}

void LayerMultiplex::switchToAndReleaseMe(int n)
{
    ENGINE_FAIL_IF(!holdsLayer(n), , "LayerMultiplex::switchToAndReleaseMe: no layer at index %d", n);
    if (holdsLayer(_enabledLayer)) {
        // A reference to the slot, not a copy, so that assigning null empties the list entry. The
        // slot keeps the layer alive through removeChild and lets go only afterwards. The slot
        // itself stays: with A, B, C and A shown, a switch to 2 leaves null, B, C, and a later
        // switchTo(0) is refused.
        RefPtr<Layer>& shown = _layers[static_cast<size_t>(_enabledLayer)];
        removeChild(shown, true);
        shown = nullptr;
    }
    _enabledLayer = n;
    // The check is repeated because n may be the index that was shown and has just been emptied.
    // In that case no child is added and the multiplexer shows nothing.
    if (holdsLayer(n))
        addChild(_layers[static_cast<size_t>(n)]);
}

std::string LayerMultiplex::getDescription() const
{
    return StringUtils::format("<LayerMultiplex | Tag = %d, Layers = %d", _tag,
                               static_cast<int>(_children.size()));
}

// ---- [LAYERRGBA] --------------------------------------------------------------------------------

__LayerRGBA* __LayerRGBA::create()
{
    __LayerRGBA* layer = new (std::nothrow) __LayerRGBA();
    return autoreleaseOrDelete(layer, layer && layer->init());
}

} // namespace engine
