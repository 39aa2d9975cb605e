// Menu items: flags and callback of the base item, the zooming label items, the sprite items
// that swap images by visibility, and the toggle that cycles through its sub-items.
#include "scene/MenuItem.h"

#include <new>

#include "foundation/base/StringFormat.h"
#include "scene/Label.h"
#include "scene/LabelAtlas.h"
#include "scene/LabelProtocol.h"
#include "scene/Sprite.h"
#include "scene/actions/ActionInterval.h"

namespace engine {

namespace {
const Color3B kMenuItemLabelDisabledColor(126, 126, 126);
constexpr float kMenuItemZoomFactor = 1.2f;
constexpr float kMenuItemZoomDuration = 0.1f;

int s_menuItemFontSize = 32;
std::string s_menuItemFontName = "Marker Felt";
} // namespace

// ---- [MenuItem] ---------------------------------------------------------------------------------

MenuItem* MenuItem::create()
{
    return create(ccMenuCallback());
}

MenuItem* MenuItem::create(const ccMenuCallback& callback)
{
    auto* item = new (std::nothrow) MenuItem();
    return autoreleaseOrDelete(item, item && item->initWithCallback(callback));
}

bool MenuItem::initWithCallback(const ccMenuCallback& callback)
{
    setAnchorPoint(Vec2(0.5f, 0.5f));
    _callback = callback;
    _enabled = true;
    _selected = false;
    return true;
}

// Held for the call: the callback, or stopping the item's actions, may let go of its last reference.
void MenuItem::activate()
{
    const RefPtr<Node> hold = holdDuringCall(this);
    if (!_enabled)
        return;
    if (_callback)
        _callback(this);
}

void MenuItem::selected()
{
    _selected = true;
}

void MenuItem::unselected()
{
    _selected = false;
}

Rect MenuItem::rect() const
{
    const Vec2& position = getPosition();
    const Size& size = getContentSize();
    const Vec2& anchor = getAnchorPoint();
    return Rect(position.x - size.width * anchor.x, position.y - size.height * anchor.y, size.width,
                size.height);
}

std::string MenuItem::getDescription() const
{
    return StringUtils::format("<MenuItem | tag = %d>", getTag());
}

// ---- [MenuItemLabel] ----------------------------------------------------------------------------

MenuItemLabel* MenuItemLabel::create(Node* label)
{
    return create(label, ccMenuCallback());
}

MenuItemLabel* MenuItemLabel::create(Node* label, const ccMenuCallback& callback)
{
    auto* item = new (std::nothrow) MenuItemLabel();
    return autoreleaseOrDelete(item, item && item->initWithLabel(label, callback));
}

bool MenuItemLabel::initWithLabel(Node* label, const ccMenuCallback& callback)
{
    MenuItem::initWithCallback(callback);
    _restScale = 1.0f;
    _enabledColor = Color3B(255, 255, 255);
    _disabledColor = kMenuItemLabelDisabledColor;
    setLabel(label);
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

void MenuItemLabel::setLabel(Node* label)
{
    if (label == _label)
        return;
    if (label) {
        label->setAnchorPoint(Vec2(0.0f, 0.0f));
        setContentSize(label->getContentSize());
        addChild(label);
    }
    if (_label)
        removeChild(_label, true);
    _label = label;
}

void MenuItemLabel::setString(const std::string& text)
{
    if (auto* protocol = dynamic_cast<LabelProtocol*>(_label)) {
        protocol->setString(text);
        setContentSize(_label->getContentSize());
    }
}

std::string MenuItemLabel::getString() const
{
    if (auto* protocol = dynamic_cast<LabelProtocol*>(_label))
        return protocol->getString();
    return std::string();
}

void MenuItemLabel::activate()
{
    const RefPtr<Node> hold = holdDuringCall(this);
    if (!_enabled)
        return;
    stopAllActions();
    setScale(_restScale);
    MenuItem::activate();
}

void MenuItemLabel::selected()
{
    if (!_enabled)
        return;
    // Stopping the zoom may let go of the item's last reference.
    const RefPtr<Node> hold = holdDuringCall(this);
    MenuItem::selected();
    // A press during the zoom of an earlier one must not take the zoomed scale as its rest scale.
    if (getActionByTag(kZoomActionTag))
        stopActionByTag(kZoomActionTag);
    else
        _restScale = getScale();
    Action* zoom = ScaleTo::create(kMenuItemZoomDuration, _restScale * kMenuItemZoomFactor);
    zoom->setTag(kZoomActionTag);
    runAction(zoom);
}

void MenuItemLabel::unselected()
{
    if (!_enabled)
        return;
    const RefPtr<Node> hold = holdDuringCall(this);
    MenuItem::unselected();
    stopActionByTag(kZoomActionTag);
    Action* zoom = ScaleTo::create(kMenuItemZoomDuration, _restScale);
    zoom->setTag(kZoomActionTag);
    runAction(zoom);
}

void MenuItemLabel::setEnabled(bool value)
{
    if (_enabled != value) {
        if (value) {
            setColor(_enabledColor);
        } else {
            _enabledColor = getColor();
            setColor(_disabledColor);
        }
    }
    MenuItem::setEnabled(value);
}

// ---- [MenuItemAtlasFont] ------------------------------------------------------------------------

MenuItemAtlasFont* MenuItemAtlasFont::create(const std::string& value, const std::string& charMapFile,
                                             int itemWidth, int itemHeight, int startCharMap)
{
    return create(value, charMapFile, itemWidth, itemHeight, startCharMap, ccMenuCallback());
}

MenuItemAtlasFont* MenuItemAtlasFont::create(const std::string& value, const std::string& charMapFile,
                                             int itemWidth, int itemHeight, int startCharMap,
                                             const ccMenuCallback& callback)
{
    auto* item = new (std::nothrow) MenuItemAtlasFont();
    return autoreleaseOrDelete(item, item && item->initWithString(value, charMapFile, itemWidth, itemHeight,
                                                                  startCharMap, callback));
}

bool MenuItemAtlasFont::initWithString(const std::string& value, const std::string& charMapFile,
                                       int itemWidth, int itemHeight, int startCharMap,
                                       const ccMenuCallback& callback)
{
    LabelAtlas* label = LabelAtlas::create();
    if (!label)
        return false;
    label->initWithString(value, charMapFile, itemWidth, itemHeight, startCharMap);
    return initWithLabel(label, callback);
}

// ---- [MenuItemFont] -----------------------------------------------------------------------------

void MenuItemFont::setFontSize(int size)
{
    s_menuItemFontSize = size;
}

int MenuItemFont::getFontSize()
{
    return s_menuItemFontSize;
}

void MenuItemFont::setFontName(const std::string& name)
{
    s_menuItemFontName = name;
}

const std::string& MenuItemFont::getFontName()
{
    return s_menuItemFontName;
}

MenuItemFont* MenuItemFont::create()
{
    return create("", ccMenuCallback());
}

MenuItemFont* MenuItemFont::create(const std::string& value)
{
    return create(value, ccMenuCallback());
}

MenuItemFont* MenuItemFont::create(const std::string& value, const ccMenuCallback& callback)
{
    auto* item = new (std::nothrow) MenuItemFont();
    return autoreleaseOrDelete(item, item && item->initWithString(value, callback));
}

bool MenuItemFont::initWithString(const std::string& value, const ccMenuCallback& callback)
{
    _fontName = s_menuItemFontName;
    _fontSize = s_menuItemFontSize;
    Label* label = Label::createWithSystemFont(value, _fontName, static_cast<float>(_fontSize), Size::ZERO,
                                               TextHAlignment::LEFT, TextVAlignment::TOP);
    if (!label)
        return false;
    return initWithLabel(label, callback);
}

void MenuItemFont::setFontSizeObj(int size)
{
    _fontSize = size;
    if (auto* label = dynamic_cast<Label*>(_label)) {
        label->setSystemFontSize(static_cast<float>(size));
        setContentSize(label->getContentSize());
    }
}

void MenuItemFont::setFontNameObj(const std::string& name)
{
    _fontName = name;
    if (auto* label = dynamic_cast<Label*>(_label)) {
        label->setSystemFontName(name);
        setContentSize(label->getContentSize());
    }
}

// ---- [MenuItemSprite] ---------------------------------------------------------------------------

MenuItemSprite* MenuItemSprite::create(Node* normalSprite, Node* selectedSprite, Node* disabledSprite)
{
    return create(normalSprite, selectedSprite, disabledSprite, ccMenuCallback());
}

MenuItemSprite* MenuItemSprite::create(Node* normalSprite, Node* selectedSprite,
                                       const ccMenuCallback& callback)
{
    return create(normalSprite, selectedSprite, nullptr, callback);
}

MenuItemSprite* MenuItemSprite::create(Node* normalSprite, Node* selectedSprite, Node* disabledSprite,
                                       const ccMenuCallback& callback)
{
    auto* item = new (std::nothrow) MenuItemSprite();
    return autoreleaseOrDelete(
        item, item && item->initWithNormalSprite(normalSprite, selectedSprite, disabledSprite, callback));
}

bool MenuItemSprite::initWithNormalSprite(Node* normalSprite, Node* selectedSprite, Node* disabledSprite,
                                          const ccMenuCallback& callback)
{
    MenuItem::initWithCallback(callback);
    setNormalImage(normalSprite);
    setSelectedImage(selectedSprite);
    setDisabledImage(disabledSprite);
    if (_normalImage)
        setContentSize(_normalImage->getContentSize());
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

void MenuItemSprite::setNormalImage(Node* image)
{
    if (image == _normalImage)
        return;
    if (image) {
        addChild(image);
        image->setAnchorPoint(Vec2(0.0f, 0.0f));
    }
    if (_normalImage)
        removeChild(_normalImage, true);
    _normalImage = image;
    // Without a normal image the item keeps its size rather than reading a node that is gone.
    if (_normalImage)
        setContentSize(_normalImage->getContentSize());
    refreshImageVisibility();
}

void MenuItemSprite::setSelectedImage(Node* image)
{
    if (image == _normalImage)
        return;
    // The same node again would otherwise be added twice and then removed.
    if (image == _selectedImage)
        return;
    if (image) {
        addChild(image);
        image->setAnchorPoint(Vec2(0.0f, 0.0f));
    }
    if (_selectedImage)
        removeChild(_selectedImage, true);
    _selectedImage = image;
    refreshImageVisibility();
}

void MenuItemSprite::setDisabledImage(Node* image)
{
    if (image == _normalImage)
        return;
    if (image == _disabledImage)
        return;
    if (image) {
        addChild(image);
        image->setAnchorPoint(Vec2(0.0f, 0.0f));
    }
    if (_disabledImage)
        removeChild(_disabledImage, true);
    _disabledImage = image;
    refreshImageVisibility();
}

void MenuItemSprite::selected()
{
    MenuItem::selected();
    if (!_normalImage)
        return;
    if (_disabledImage)
        _disabledImage->setVisible(false);
    if (_selectedImage) {
        _normalImage->setVisible(false);
        _selectedImage->setVisible(true);
    } else {
        _normalImage->setVisible(true);
    }
}

void MenuItemSprite::unselected()
{
    MenuItem::unselected();
    if (!_normalImage)
        return;
    _normalImage->setVisible(true);
    if (_selectedImage)
        _selectedImage->setVisible(false);
    if (_disabledImage)
        _disabledImage->setVisible(false);
}

void MenuItemSprite::setEnabled(bool value)
{
    if (_enabled == value)
        return;
    MenuItem::setEnabled(value);
    refreshImageVisibility();
}

void MenuItemSprite::refreshImageVisibility()
{
    const auto show = [](Node* node, bool visible) {
        if (node)
            node->setVisible(visible);
    };
    if (_enabled) {
        show(_normalImage, true);
        show(_selectedImage, false);
        show(_disabledImage, false);
    } else if (_disabledImage) {
        show(_normalImage, false);
        show(_selectedImage, false);
        show(_disabledImage, true);
    } else {
        show(_normalImage, true);
        show(_selectedImage, false);
    }
}

// ---- [MenuItemImage] ----------------------------------------------------------------------------

MenuItemImage* MenuItemImage::create()
{
    auto* item = new (std::nothrow) MenuItemImage();
    return autoreleaseOrDelete(item, item && item->init());
}

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage)
{
    return create(normalImage, selectedImage, "", ccMenuCallback());
}

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage,
                                     const std::string& disabledImage)
{
    return create(normalImage, selectedImage, disabledImage, ccMenuCallback());
}

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage,
                                     const ccMenuCallback& callback)
{
    return create(normalImage, selectedImage, "", callback);
}

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage,
                                     const std::string& disabledImage, const ccMenuCallback& callback)
{
    auto* item = new (std::nothrow) MenuItemImage();
    return autoreleaseOrDelete(
        item, item && item->initWithNormalImage(normalImage, selectedImage, disabledImage, callback));
}

bool MenuItemImage::init()
{
    return initWithNormalImage("", "", "", ccMenuCallback());
}

bool MenuItemImage::initWithNormalImage(const std::string& normalImage, const std::string& selectedImage,
                                        const std::string& disabledImage, const ccMenuCallback& callback)
{
    Node* normal = normalImage.empty() ? nullptr : Sprite::create(normalImage);
    Node* selected = selectedImage.empty() ? nullptr : Sprite::create(selectedImage);
    Node* disabled = disabledImage.empty() ? nullptr : Sprite::create(disabledImage);
    return initWithNormalSprite(normal, selected, disabled, callback);
}

void MenuItemImage::setNormalSpriteFrame(SpriteFrame* frame)
{
    setNormalImage(Sprite::createWithSpriteFrame(frame));
}

void MenuItemImage::setSelectedSpriteFrame(SpriteFrame* frame)
{
    setSelectedImage(Sprite::createWithSpriteFrame(frame));
}

void MenuItemImage::setDisabledSpriteFrame(SpriteFrame* frame)
{
    setDisabledImage(Sprite::createWithSpriteFrame(frame));
}

// ---- [MenuItemToggle] ---------------------------------------------------------------------------

MenuItemToggle* MenuItemToggle::create()
{
    return create(nullptr);
}

MenuItemToggle* MenuItemToggle::create(MenuItem* item)
{
    auto* toggle = new (std::nothrow) MenuItemToggle();
    return autoreleaseOrDelete(toggle, toggle && toggle->initWithItem(item));
}

MenuItemToggle* MenuItemToggle::createWithCallback(const ccMenuCallback& callback,
                                                   const Vector<MenuItem*>& items)
{
    MenuItemToggle* toggle = create(nullptr);
    if (!toggle)
        return nullptr;
    toggle->_subItems = items;
    toggle->_selectedIndex = 0xFFFFFFFFu;
    toggle->setSelectedIndex(0);
    toggle->setCallback(callback);
    return toggle;
}

bool MenuItemToggle::initWithItem(MenuItem* item)
{
    MenuItem::initWithCallback(ccMenuCallback());
    if (item)
        _subItems.pushBack(item);
    _selectedIndex = 0xFFFFFFFFu;
    setSelectedIndex(0);
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

void MenuItemToggle::addSubItem(MenuItem* item)
{
    if (item)
        _subItems.pushBack(item);
}

void MenuItemToggle::setSubItems(const Vector<MenuItem*>& items)
{
    _subItems = items;
}

void MenuItemToggle::setSelectedIndex(unsigned int index)
{
    // An index past the list would show a node that does not exist.
    if (index == _selectedIndex || _subItems.empty() || index >= _subItems.size())
        return;
    _selectedIndex = index;
    if (_selectedItem)
        _selectedItem->removeFromParentAndCleanup(false);
    _selectedItem = _subItems.at(index);
    addChild(_selectedItem);
    const Size& size = _selectedItem->getContentSize();
    setContentSize(size);
    _selectedItem->setPosition(Vec2(size.width / 2, size.height / 2));
}

MenuItem* MenuItemToggle::getSelectedItem()
{
    return _selectedIndex < _subItems.size() ? _subItems.at(_selectedIndex) : nullptr;
}

void MenuItemToggle::activate()
{
    const RefPtr<Node> hold = holdDuringCall(this);
    if (!_enabled)
        return;
    if (!_subItems.empty())
        setSelectedIndex(static_cast<unsigned int>((_selectedIndex + 1) % _subItems.size()));
    MenuItem::activate();
}

void MenuItemToggle::selected()
{
    MenuItem::selected();
    if (MenuItem* item = getSelectedItem())
        item->selected();
}

void MenuItemToggle::unselected()
{
    MenuItem::unselected();
    if (MenuItem* item = getSelectedItem())
        item->unselected();
}

void MenuItemToggle::setEnabled(bool value)
{
    if (_enabled == value)
        return;
    MenuItem::setEnabled(value);
    for (MenuItem* item : _subItems)
        item->setEnabled(value);
}

void MenuItemToggle::cleanup()
{
    // A sub item's actions may hold the toggle's last reference.
    const RefPtr<Node> hold = holdDuringCall(this);
    for (MenuItem* item : _subItems)
        item->cleanup();
    Node::cleanup();
}

} // namespace engine
