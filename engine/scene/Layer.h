// The layer family: Layer, a window-sized node that registers its own touch, keyboard and
// accelerometer listeners; LayerColor, a rectangle of one colour; LayerGradient, a rectangle with
// a two-colour linear gradient; LayerMultiplex, which shows one of several layers at a time; and
// __LayerRGBA, the older layer with colour and opacity. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "foundation/base/Vector.h"
#include "foundation/events/EventKeyboard.h"
#include "renderer/CustomCommand.h"
#include "renderer/RenderTypes.h"
#include "scene/Node.h"
#include "scene/TextureProtocol.h"

namespace engine {

class Acceleration;
class Event;
class EventListener;
class Touch;

class Layer : public Node {
public:
    static Layer* create();

    // The older touch callbacks, kept for subclasses written against them: the first refuses
    // the touch, the others do nothing.
    virtual bool ccTouchBegan(Touch* touch, Event* event);
    virtual void ccTouchMoved(Touch* touch, Event* event);
    virtual void ccTouchEnded(Touch* touch, Event* event);
    virtual void ccTouchCancelled(Touch* touch, Event* event);
    virtual void ccTouchesBegan(const std::vector<Touch*>& touches, Event* event);
    virtual void ccTouchesMoved(const std::vector<Touch*>& touches, Event* event);
    virtual void ccTouchesEnded(const std::vector<Touch*>& touches, Event* event);
    virtual void ccTouchesCancelled(const std::vector<Touch*>& touches, Event* event);

    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    virtual void onTouchesBegan(const std::vector<Touch*>& touches, Event* event);
    virtual void onTouchesMoved(const std::vector<Touch*>& touches, Event* event);
    virtual void onTouchesEnded(const std::vector<Touch*>& touches, Event* event);
    virtual void onTouchesCancelled(const std::vector<Touch*>& touches, Event* event);

    virtual void didAccelerate(Acceleration* acceleration);
    virtual void onAcceleration(Acceleration* acceleration, Event* event);
    virtual void registerWithTouchDispatcher();

    // 0 takes all touches of an event at once; any other value one by one.
    virtual void setTouchMode(int mode);
    virtual int getTouchMode() const { return _touchMode; }
    virtual void setSwallowsTouches(bool swallowsTouches);
    virtual bool isSwallowsTouches() const { return _swallowsTouches; }

    virtual bool isAccelerometerEnabled() const { return _accelerometerEnabled; }
    virtual void setAccelerometerEnabled(bool enabled);
    // Reaches the device only while the accelerometer is on and the layer runs.
    virtual void setAccelerometerInterval(double interval);

    virtual bool isKeyboardEnabled() const { return _keyboardEnabled; }
    virtual void setKeyboardEnabled(bool enabled);
    virtual void keyPressed(int keyCode);
    virtual void keyReleased(int keyCode);
    virtual void onKeyPressed(EventKeyboard::KeyCode keyCode, Event* event);
    virtual void onKeyReleased(EventKeyboard::KeyCode keyCode, Event* event);
    virtual bool isKeypadEnabled() const { return _keyboardEnabled; }
    virtual void setKeypadEnabled(bool enabled);
    virtual void keyBackClicked();
    virtual void keyMenuClicked();

    std::string getDescription() const override;
    bool init() override;

    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return _touchEnabled; }

protected:
    Layer();
    ~Layer() override;

    // The listeners are retained while held, so that one dropped by the dispatcher behind the
    // layer's back (a director reset) is never used after it is gone.
    void dropListener(RefPtr<EventListener>& listener);

    bool _touchEnabled = false;
    bool _accelerometerEnabled = false;
    bool _keyboardEnabled = false;
    RefPtr<EventListener> _touchListener;
    RefPtr<EventListener> _keyboardListener;
    RefPtr<EventListener> _accelerationListener;
    int _touchMode = 0;
    bool _swallowsTouches = true;

private:
    ENGINE_DISALLOW_COPY_AND_ASSIGN(Layer);
};

class LayerColor : public Layer, public BlendProtocol {
public:
    static LayerColor* create();
    static LayerColor* create(const Color4B& color, float width, float height);
    static LayerColor* create(const Color4B& color);

    void setContentSize(const Size& size) override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    bool init() override;
    void updateColor() override;
    void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }

    virtual bool initWithColor(const Color4B& color, float width, float height);
    virtual bool initWithColor(const Color4B& color);

    void changeWidthAndHeight(float w, float h);
    void changeWidth(float w);
    void changeHeight(float h);

    std::string getDescription() const override;

    // Corners in the order (0, 0), (w, 0), (0, h), (w, h).
    const Vec2* getSquareVertices() const { return _squareVertices; }
    const Color4F* getSquareColors() const { return _squareColors; }

protected:
    LayerColor();
    ~LayerColor() override;

    void onDraw(const Mat4& transform, uint32_t flags);

    BlendFunc _blendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    Vec2 _squareVertices[4];
    Color4F _squareColors[4];
    CustomCommand _customCommand;
    Vec3 _noMVPVertices[4];

private:
    ENGINE_DISALLOW_COPY_AND_ASSIGN(LayerColor);
};

class LayerGradient : public LayerColor {
public:
    static LayerGradient* create();
    static LayerGradient* create(const Color4B& start, const Color4B& end);
    static LayerGradient* create(const Color4B& start, const Color4B& end, const Vec2& v);

    bool init() override;
    virtual bool initWithColor(const Color4B& start, const Color4B& end);
    virtual bool initWithColor(const Color4B& start, const Color4B& end, const Vec2& v);
    using LayerColor::initWithColor;

    // The start colour is the node's own colour.
    void setStartColor(const Color3B& color);
    const Color3B& getStartColor() const;
    void setEndColor(const Color3B& color);
    const Color3B& getEndColor() const { return _endColor; }
    void setStartOpacity(uint8_t opacity);
    uint8_t getStartOpacity() const { return _startOpacity; }
    void setEndOpacity(uint8_t opacity);
    uint8_t getEndOpacity() const { return _endOpacity; }
    void setVector(const Vec2& alongVector);
    const Vec2& getVector() const { return _alongVector; }
    // On, the gradient is stretched so that the corners reach the pure colours.
    void setCompressedInterpolation(bool compressedInterpolation);
    bool isCompressedInterpolation() const { return _compressedInterpolation; }

    std::string getDescription() const override;

protected:
    LayerGradient() = default;
    ~LayerGradient() override = default;

    void updateColor() override;

    Color3B _startColor;
    Color3B _endColor;
    uint8_t _startOpacity = 255;
    uint8_t _endOpacity = 255;
    Vec2 _alongVector{0.0f, -1.0f};
    bool _compressedInterpolation = true;

private:
    ENGINE_DISALLOW_COPY_AND_ASSIGN(LayerGradient);
};

class LayerMultiplex : public Layer {
public:
    static LayerMultiplex* create();
    static LayerMultiplex* createWithArray(const Vector<Layer*>& arrayOfLayers);
    static LayerMultiplex* createWithLayer(Layer* layer);

    bool init() override;
    bool initWithArray(const Vector<Layer*>& arrayOfLayers);

    void addLayer(Layer* layer);
    // `n` must name a layer of the list that switchToAndReleaseMe has not emptied.
    void switchTo(int n);
    // Like switchTo, and lets go of the layer shown until now for good.
    void switchToAndReleaseMe(int n);

    int getEnabledLayer() const { return _enabledLayer; }
    // Retained entries; an entry emptied by switchToAndReleaseMe is null.
    const std::vector<RefPtr<Layer>>& getLayers() const { return _layers; }

    std::string getDescription() const override;

protected:
    LayerMultiplex() = default;
    ~LayerMultiplex() override;

    // Whether n names a layer that is still held.
    bool holdsLayer(int n) const;

    int _enabledLayer = 0;
    std::vector<RefPtr<Layer>> _layers;

private:
    ENGINE_DISALLOW_COPY_AND_ASSIGN(LayerMultiplex);
};

// The older layer with colour and opacity: every operation is the node's.
class __LayerRGBA : public Layer, public __RGBAProtocol {
public:
    static __LayerRGBA* create();

    void setColor(const Color3B& color) override { Layer::setColor(color); }
    const Color3B& getColor() const override { return Layer::getColor(); }
    const Color3B& getDisplayedColor() const override { return Layer::getDisplayedColor(); }
    uint8_t getDisplayedOpacity() const override { return Layer::getDisplayedOpacity(); }
    uint8_t getOpacity() const override { return Layer::getOpacity(); }
    void setOpacity(uint8_t opacity) override { Layer::setOpacity(opacity); }
    void setOpacityModifyRGB(bool /*value*/) override {}
    bool isOpacityModifyRGB() const override { return false; }
    bool isCascadeColorEnabled() const override { return Layer::isCascadeColorEnabled(); }
    void setCascadeColorEnabled(bool enabled) override { Layer::setCascadeColorEnabled(enabled); }
    void updateDisplayedColor(const Color3B& color) override { Layer::updateDisplayedColor(color); }
    bool isCascadeOpacityEnabled() const override { return Layer::isCascadeOpacityEnabled(); }
    void setCascadeOpacityEnabled(bool enabled) override { Layer::setCascadeOpacityEnabled(enabled); }
    void updateDisplayedOpacity(uint8_t opacity) override { Layer::updateDisplayedOpacity(opacity); }

protected:
    __LayerRGBA() = default;
    ~__LayerRGBA() override = default;
};

} // namespace engine
