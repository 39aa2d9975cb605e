// Menu items: the nodes a Menu selects and activates. The base holds the enabled and selected
// flags and the activation callback; subclasses decide how an item looks while normal, pressed
// or disabled (a zooming label, swapped sprites, or a list of items cycled on activation).
#pragma once

#include <functional>
#include <string>

#include "foundation/base/Vector.h"
#include "scene/Node.h"

namespace engine {

// Declares the items a menu can press and trigger, as a small class tree over Node. The base
// stores two flags and one callback; activate, selected, unselected and setEnabled are virtual,
// and the label, sprite and toggle branches override them as far as each needs. The atlas and font
// classes add ways to build a label's text, and the image class extends the sprite one with
// strings and sprite frames. Constructors are protected, so outside code gets its items from the
// static create functions.
class SpriteFrame;

using ccMenuCallback = std::function<void(Ref*)>;

class MenuItem : public Node {
public:
    static MenuItem* create();
    static MenuItem* create(const ccMenuCallback& callback);

    virtual void activate();
    virtual void selected();
    virtual void unselected();
    virtual bool isEnabled() const { return _enabled; }
    // The base only stores the flag. The label, sprite and toggle classes override this, so change
    // the state through here: writing _enabled directly skips their part.
    virtual void setEnabled(bool value) { _enabled = value; }
    virtual bool isSelected() const { return _selected; }

    bool initWithCallback(const ccMenuCallback& callback);
    void setCallback(const ccMenuCallback& callback) { _callback = callback; }
    // The item's box in its parent's space.
    Rect rect() const;
    std::string getDescription() const override;

protected:
    MenuItem() = default;

    bool _selected = false;
    // Both flags start false, so an item counts as disabled until something turns it on; Node's
    // init alone does not.
    bool _enabled = false;
    // May be empty, and calling an empty std::function throws std::bad_function_call, so test it
    // before invoking.
    ccMenuCallback _callback;
};

class MenuItemLabel : public MenuItem {
public:
    static MenuItemLabel* create(Node* label, const ccMenuCallback& callback);
    static MenuItemLabel* create(Node* label);

    bool initWithLabel(Node* label, const ccMenuCallback& callback);

    void setString(const std::string& text);
    std::string getString() const;
    const Color3B& getDisabledColor() const { return _disabledColor; }
    void setDisabledColor(const Color3B& color) { _disabledColor = color; }
    Node* getLabel() const { return _label; }
    void setLabel(Node* label);

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool value) override;

    // The literal is above INT_MAX, so as a 32-bit int it wraps to a negative tag, -1061138430.
    // The cast spells out that conversion.
    static constexpr int kZoomActionTag = static_cast<int>(0xC0C05002u);

protected:
    MenuItemLabel() = default;

    Color3B _enabledColor;
    float _restScale = 1.0f;
    Color3B _disabledColor;
    Node* _label = nullptr;
};

class MenuItemAtlasFont : public MenuItemLabel {
public:
    static MenuItemAtlasFont* create(const std::string& value, const std::string& charMapFile, int itemWidth,
                                     int itemHeight, int startCharMap);
    static MenuItemAtlasFont* create(const std::string& value, const std::string& charMapFile, int itemWidth,
                                     int itemHeight, int startCharMap, const ccMenuCallback& callback);

    bool initWithString(const std::string& value, const std::string& charMapFile, int itemWidth,
                        int itemHeight, int startCharMap, const ccMenuCallback& callback);

protected:
    MenuItemAtlasFont() = default;
};

class MenuItemFont : public MenuItemLabel {
public:
    static MenuItemFont* create();
    static MenuItemFont* create(const std::string& value);
    static MenuItemFont* create(const std::string& value, const ccMenuCallback& callback);

    // Defaults for items created afterwards.
    static void setFontSize(int size);
    static int getFontSize();
    static void setFontName(const std::string& name);
    static const std::string& getFontName();

    bool initWithString(const std::string& value, const ccMenuCallback& callback);

    void setFontSizeObj(int size);
    int getFontSizeObj() const { return _fontSize; }
    void setFontNameObj(const std::string& name);
    const std::string& getFontNameObj() const { return _fontName; }

protected:
    MenuItemFont() = default;

    // The item's own size and name, apart from the static defaults: getFontSize reads the shared
    // value, getFontSizeObj this one. They stay 0 and empty until set.
    int _fontSize = 0;
    std::string _fontName;
};

class MenuItemSprite : public MenuItem {
public:
    static MenuItemSprite* create(Node* normalSprite, Node* selectedSprite, Node* disabledSprite = nullptr);
    // A lambda as third argument picks this overload, while a literal nullptr picks the one above,
    // since a pointer conversion ranks ahead of building a std::function.
    static MenuItemSprite* create(Node* normalSprite, Node* selectedSprite, const ccMenuCallback& callback);
    static MenuItemSprite* create(Node* normalSprite, Node* selectedSprite, Node* disabledSprite,
                                  const ccMenuCallback& callback);

    bool initWithNormalSprite(Node* normalSprite, Node* selectedSprite, Node* disabledSprite,
                              const ccMenuCallback& callback);

    Node* getNormalImage() const { return _normalImage; }
    void setNormalImage(Node* image);
    Node* getSelectedImage() const { return _selectedImage; }
    void setSelectedImage(Node* image);
    // Can be null, since the disabled sprite is optional in create; test it before use.
    Node* getDisabledImage() const { return _disabledImage; }
    void setDisabledImage(Node* image);

    void selected() override;
    void unselected() override;
    void setEnabled(bool value) override;
    virtual void refreshImageVisibility();

protected:
    MenuItemSprite() = default;

    Node* _normalImage = nullptr;
    Node* _selectedImage = nullptr;
    Node* _disabledImage = nullptr;
};

class MenuItemImage : public MenuItemSprite {
public:
    static MenuItemImage* create();
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage);
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                                 const std::string& disabledImage);
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                                 const ccMenuCallback& callback);
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                                 const std::string& disabledImage, const ccMenuCallback& callback);

    // The other classes here inherit Node's init, which returns true and sets nothing up; this is
    // the only one to override it.
    bool init() override;
    bool initWithNormalImage(const std::string& normalImage, const std::string& selectedImage,
                             const std::string& disabledImage, const ccMenuCallback& callback);

    void setNormalSpriteFrame(SpriteFrame* frame);
    void setSelectedSpriteFrame(SpriteFrame* frame);
    void setDisabledSpriteFrame(SpriteFrame* frame);

protected:
    MenuItemImage() = default;
};

class MenuItemToggle : public MenuItem {
public:
    static MenuItemToggle* create();
    static MenuItemToggle* create(MenuItem* item);
    static MenuItemToggle* createWithCallback(const ccMenuCallback& callback, const Vector<MenuItem*>& items);

    bool initWithItem(MenuItem* item);

    void addSubItem(MenuItem* item);
    const Vector<MenuItem*>& getSubItems() const { return _subItems; }
    void setSubItems(const Vector<MenuItem*>& items);
    // Unsigned and 0 from the start, so index 0 is reported even while the list is empty. It is
    // separate from the inherited _selected flag, which says nothing about which sub-item is
    // current.
    unsigned int getSelectedIndex() const { return _selectedIndex; }
    void setSelectedIndex(unsigned int index);
    MenuItem* getSelectedItem();

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool value) override;
    // Sub-items are kept in _subItems rather than in Node's _children, so code that walks only the
    // children misses any sub-item that is not also a child.
    void cleanup() override;

protected:
    MenuItemToggle() = default;

    unsigned int _selectedIndex = 0;
    // A plain pointer beside the list: it holds no reference, so it must not outlast the item it
    // points to.
    MenuItem* _selectedItem = nullptr;
    Vector<MenuItem*> _subItems;
};

} // namespace engine
