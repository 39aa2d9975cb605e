// Layout: the container widget. It draws an optional background (a solid colour or a two-colour
// gradient, and an image that may be nine-sliced), can clip its children to its own rectangle with
// the stencil buffer or the GL scissor box, and arranges its widget children with a layout
// manager for its type (absolute, vertical, horizontal, relative). Layouts lay out lazily: adding
// or removing children, changing the type or the size, entering the scene and requestDoLayout
// mark it dirty, and visit runs the pass only then; a child's changed layout parameter alone does
// not. Layouts also choose where keyboard focus goes among their children. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "foundation/base/ObjectFactory.h"
#include "foundation/math/Geometry.h"
#include "renderer/CustomCommand.h"
#include "scene/StencilClippingPass.h"
#include "widgets/LayoutManager.h"
#include "widgets/ResourceData.h"
#include "widgets/Widget.h"

namespace engine {
class DrawNode;
class LayerColor;
class LayerGradient;
class StencilStateManager;
} // namespace engine

namespace engine::ui {

class Scale9Sprite;

class Layout : public Widget, public LayoutProtocol {
public:
    enum class Type { ABSOLUTE = 0, VERTICAL = 1, HORIZONTAL = 2, RELATIVE = 3 };
    enum class ClippingType { STENCIL = 0, SCISSOR = 1 };
    enum class BackGroundColorType { NONE = 0, SOLID = 1, GRADIENT = 2 };

    static Layout* create();
    // The object-factory record of the class name "Layout".
    static ObjectFactory::TInfo __Type;

    std::string getDescription() const override;

    // ---- [children] -----------------------------------------------------------------------------
    // Widgets get a layout parameter of the kind the type needs.
    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildren() override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    // ---- [background] ---------------------------------------------------------------------------
    void setBackGroundImage(const std::string& fileName, TextureResType texType = TextureResType::LOCAL);
    void setBackGroundImageCapInsets(const Rect& capInsets);
    const Rect& getBackGroundImageCapInsets() const { return _backGroundImageCapInsets; }
    void setBackGroundColorType(BackGroundColorType type);
    BackGroundColorType getBackGroundColorType() const { return _colorType; }
    void setBackGroundImageScale9Enabled(bool enabled);
    bool isBackGroundImageScale9Enabled() const { return _backGroundScale9Enabled; }
    void setBackGroundColor(const Color3B& color);
    const Color3B& getBackGroundColor() const { return _color; }
    void setBackGroundColor(const Color3B& startColor, const Color3B& endColor);
    const Color3B& getBackGroundStartColor() const { return _startColor; }
    const Color3B& getBackGroundEndColor() const { return _endColor; }
    void setBackGroundColorOpacity(uint8_t opacity);
    uint8_t getBackGroundColorOpacity() const { return _colorOpacity; }
    void setBackGroundColorVector(const Vec2& vector);
    const Vec2& getBackGroundColorVector() const { return _alongVector; }
    void setBackGroundImageColor(const Color3B& color);
    const Color3B& getBackGroundImageColor() const { return _backGroundImageColor; }
    void setBackGroundImageOpacity(uint8_t opacity);
    uint8_t getBackGroundImageOpacity() const { return _backGroundImageOpacity; }
    void removeBackGroundImage();
    const Size& getBackGroundImageTextureSize() const { return _backGroundImageTextureSize; }
    ResourceData getRenderFile();

    // ---- [clipping] -----------------------------------------------------------------------------
    virtual void setClippingEnabled(bool enabled);
    virtual bool isClippingEnabled() const { return _clippingEnabled; }
    void setClippingType(ClippingType type);
    ClippingType getClippingType() const { return _clippingType; }

    // ---- [layout passes] ------------------------------------------------------------------------
    virtual void setLayoutType(Type type);
    virtual Type getLayoutType() const { return _layoutType; }
    virtual void forceDoLayout();
    virtual void requestDoLayout();
    void doLayout() override;
    LayoutManager* newLayoutManager() override;
    Size getLayoutAreaSize() const override;
    const Vector<Node*>& getLayoutChildren() const override;

    // ---- [focus] --------------------------------------------------------------------------------
    void setLoopFocus(bool loop) { _loopFocus = loop; }
    bool isLoopFocus() const { return _loopFocus; }
    void setPassFocusToChild(bool pass) { _passFocusToChild = pass; }
    bool isPassFocusToChild() const { return _passFocusToChild; }
    Widget* findNextFocusedWidget(FocusDirection direction, Widget* current) override;
    // Picks the index of the child that gets the focus when it enters this layout.
    std::function<int(FocusDirection, Widget*)> childFocusSearch;

    void onEnter() override;
    void onExit() override;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    void setCameraMask(unsigned short mask, bool applyChildren = true) override;
    bool init() override;

    // The world-space rectangle the scissor pass clips to, inside every clipping ancestor's.
    const Rect& getClippingRect();

protected:
    Layout();
    ~Layout() override;

    void onSizeChanged() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void copyClonedWidgetChildren(Widget* model) override;

    // ---- [clipping passes] ----------------------------------------------------------------------
    void visitWithStencilClipping(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags);
    void visitWithScissorClipping(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags);
    void beginScissorClipping();
    void endScissorClipping();
    void updateStencilShape();

    // ---- [focus search] -------------------------------------------------------------------------
    int findNearestChildIndex(FocusDirection direction, Widget* base);
    int findFarthestChildIndex(FocusDirection direction, Widget* base);
    float nearestDistanceTo(Widget* base);
    float farthestDistanceTo(Widget* base);
    Widget* passFocusIntoLayout(FocusDirection direction, Widget* current);
    void chooseChildFocusSearch(FocusDirection direction, Widget* base);
    Widget* findFirstPlainWidget();
    Size accumulatedLayoutSize();
    Vec2 worldCenterOf(Widget* widget);
    Widget* childWidgetAtOrAfter(ssize_t index);
    int findFirstFocusableChildIndex();
    bool hasFocusableChild();
    Widget* deliverFocus(FocusDirection direction, Widget* target, Widget* current);
    Widget* focusFallback(Widget* current);
    Widget* askUpward(FocusDirection direction);
    Widget* pastTheEnd(FocusDirection direction, Widget* current);
    Widget* nextFocusTarget(FocusDirection direction, Widget* current);
    Widget* previousFocusTarget(FocusDirection direction, Widget* current);
    static bool isAtContainerEnd(Widget* widget, FocusDirection direction);
    static bool ancestorLoopsFocus(Widget* widget, FocusDirection direction);

    void supplyMissingLayoutParameter(Widget* widget);
    Scale9Sprite* makeBackGroundImageRenderer();

    bool _backGroundScale9Enabled = false;
    Scale9Sprite* _backGroundImage = nullptr;
    std::string _backGroundImageFileName;
    Rect _backGroundImageCapInsets;
    BackGroundColorType _colorType = BackGroundColorType::NONE;
    TextureResType _bgImageTexType = TextureResType::LOCAL;
    Size _backGroundImageTextureSize;
    Color3B _backGroundImageColor = Color3B::WHITE;
    uint8_t _backGroundImageOpacity = 255;

    LayerColor* _colorRender = nullptr;
    LayerGradient* _gradientRender = nullptr;
    Color3B _color = Color3B::WHITE;
    Color3B _startColor = Color3B::WHITE;
    Color3B _endColor = Color3B::WHITE;
    Vec2 _alongVector{0.0f, -1.0f};
    uint8_t _colorOpacity = 255;

    bool _clippingEnabled = false;
    Type _layoutType = Type::ABSOLUTE;
    ClippingType _clippingType = ClippingType::STENCIL;
    RefPtr<DrawNode> _clippingStencil;
    bool _scissorOldState = false;
    Rect _clippingOldRect;
    Rect _clippingRect;
    Layout* _clippingParent = nullptr;
    bool _clippingRectDirty = true;

    std::unique_ptr<StencilStateManager> _stencilStateManager;
    StencilClippingPass _stencilPass;
    CustomCommand _beforeVisitCmdScissor;
    CustomCommand _afterVisitCmdScissor;

    bool _doLayoutDirty = true;
    // Read and written by the scroll views' touch interception; a layout only copies it.
    bool _isInterceptTouch = false;

    bool _loopFocus = false;
    bool _passFocusToChild = true;
    bool _isFocusPassing = false;
};

} // namespace engine::ui
