// Layout parameters: the small records a widget carries to tell the layout that holds it where to
// put it. Every kind has a margin; the linear kind adds a gravity (used by the vertical and
// horizontal layouts), the relative kind an alignment and two names (the sibling it is placed
// against, and the name its siblings refer to it by). A widget keeps one parameter per kind and
// one of them is current. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/base/Ref.h"

namespace engine {
namespace ui {

// Space kept free around a widget; copied by value everywhere.
class Margin {
public:
    Margin() = default;
    Margin(float l, float t, float r, float b) : left(l), top(t), right(r), bottom(b) {}
    Margin(const Margin& other) = default;
    Margin& operator=(const Margin& other) = default;

    void setMargin(float l, float t, float r, float b)
    {
        left = l;
        top = t;
        right = r;
        bottom = b;
    }
    bool equals(const Margin& other) const
    {
        return left == other.left && top == other.top && right == other.right && bottom == other.bottom;
    }

    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;

    static const Margin ZERO;
};

class LayoutParameter : public Ref {
public:
    enum class Type : int32_t { NONE = 0, LINEAR = 1, RELATIVE = 2 };

    // Null only when allocation fails.
    static LayoutParameter* create();

    ~LayoutParameter() override = default;
    // A new autoreleased parameter of this one's class with default values.
    virtual LayoutParameter* createCloneInstance();
    // Copies what `model` shares with this kind; null does nothing.
    virtual void copyProperties(LayoutParameter* model);

    // createCloneInstance, then copyProperties from this one.
    LayoutParameter* clone();

    void setMargin(const Margin& margin) { _margin = margin; }
    const Margin& getMargin() const { return _margin; }
    Type getLayoutType() const { return _layoutParameterType; }

protected:
    LayoutParameter() = default;

    Margin _margin;
    Type _layoutParameterType = Type::NONE;
};

// What a widget offers the layouts that place it.
class LayoutParameterProtocol {
public:
    virtual ~LayoutParameterProtocol() = default;
    virtual LayoutParameter* getLayoutParameter() const = 0;
};

class LinearLayoutParameter : public LayoutParameter {
public:
    enum class LinearGravity : int32_t {
        NONE = 0,
        LEFT = 1,
        TOP = 2,
        RIGHT = 3,
        BOTTOM = 4,
        CENTER_VERTICAL = 5,
        CENTER_HORIZONTAL = 6,
    };

    static LinearLayoutParameter* create();

    ~LinearLayoutParameter() override = default;
    LayoutParameter* createCloneInstance() override;
    // The margin, and the gravity when `model` is linear too.
    void copyProperties(LayoutParameter* model) override;

    // Any value is stored; one outside the table acts as NONE.
    void setGravity(LinearGravity gravity) { _linearGravity = gravity; }
    LinearGravity getGravity() const { return _linearGravity; }

protected:
    LinearLayoutParameter() { _layoutParameterType = Type::LINEAR; }

    LinearGravity _linearGravity = LinearGravity::NONE;
};

class RelativeLayoutParameter : public LayoutParameter {
public:
    // 1-9 place against the layout's own area, 10-21 against the sibling named by the
    // relative-to-widget name; NONE places as PARENT_TOP_LEFT. Any value is stored.
    enum class RelativeAlign : int32_t {
        NONE = 0,
        PARENT_TOP_LEFT = 1,
        PARENT_TOP_CENTER = 2,
        PARENT_TOP_RIGHT = 3,
        PARENT_LEFT_CENTER = 4,
        PARENT_CENTER = 5,
        PARENT_RIGHT_CENTER = 6,
        PARENT_BOTTOM_LEFT = 7,
        PARENT_BOTTOM_CENTER = 8,
        PARENT_BOTTOM_RIGHT = 9,
        ABOVE_LEFT = 10,
        ABOVE_CENTER = 11,
        ABOVE_RIGHT = 12,
        LEFT_OF_TOP = 13,
        LEFT_OF_CENTER = 14,
        LEFT_OF_BOTTOM = 15,
        RIGHT_OF_TOP = 16,
        RIGHT_OF_CENTER = 17,
        RIGHT_OF_BOTTOM = 18,
        BELOW_LEFT = 19,
        BELOW_CENTER = 20,
        BELOW_RIGHT = 21,
    };

    static RelativeLayoutParameter* create();

    ~RelativeLayoutParameter() override = default;
    LayoutParameter* createCloneInstance() override;
    // The margin, and align and both names when `model` is relative too; never the placed flag.
    void copyProperties(LayoutParameter* model) override;

    void setAlign(RelativeAlign align) { _relativeAlign = align; }
    RelativeAlign getAlign() const { return _relativeAlign; }
    void setRelativeToWidgetName(const std::string& name) { _relativeWidgetName = name; }
    const std::string& getRelativeToWidgetName() const { return _relativeWidgetName; }
    void setRelativeName(const std::string& name) { _relativeLayoutName = name; }
    const std::string& getRelativeName() const { return _relativeLayoutName; }

    // Set by the relative layout manager while it places the widgets of one pass.
    void setPlaced(bool placed) { _placed = placed; }
    bool isPlaced() const { return _placed; }

protected:
    RelativeLayoutParameter() { _layoutParameterType = Type::RELATIVE; }

    RelativeAlign _relativeAlign = RelativeAlign::NONE;
    std::string _relativeWidgetName;
    std::string _relativeLayoutName;
    bool _placed = false;
};

} // namespace ui
} // namespace engine
