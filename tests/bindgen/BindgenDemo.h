// The native classes of the generator's own tests: small, self-counting classes with one member of
// each shape the binding tables can describe (overloads, optional arguments, callbacks, protected
// members, pointer results the caller owns, members without a script form), bound by the tables in
// demo/ and driven from scripts by BindgenTest.cpp.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "foundation/base/Map.h"
#include "foundation/base/Ref.h"
#include "foundation/base/Vector.h"
#include "foundation/math/Vec2.h"
#include "scripting/js-bindings/manual/jsb_js_api.h"

namespace bindgendemo {

class Part;

// A reference-counted object whose constructor is protected, like most engine classes.
class Gadget : public engine::Ref {
public:
    static Gadget* create();
    static int liveCount();

    int getCount() const { return _count; }
    void setCount(int count) { _count = count; }
    // Overloads under one script name.
    void set(int count) { _count = count; }
    void set(const std::string& label) { _label = label; }
    void set(Gadget* other) { _count = other ? other->_count : -1; }
    const std::string& getLabel() const { return _label; }
    // Trailing defaults.
    int add(int a, int b = 10, bool twice = false) { return _count = (a + b) * (twice ? 2 : 1); }
    float scale(float factor) const { return static_cast<float>(_count) * factor; }
    engine::Vec2 offset(const engine::Vec2& by) const { return by + engine::Vec2(1, 2); }
    // Stored and called back later.
    void setOnChange(const std::function<bool(Gadget*, int)>& callback) { _onChange = callback; }
    bool change(int value)
    {
        _count = value;
        return _onChange ? _onChange(this, value) : false;
    }
    Gadget* getPeer() const { return _peer; }
    void setPeer(Gadget* peer);
    // A new gadget the caller owns (one reference for it).
    Gadget* spawn() const;
    // Writes through a pointer.
    bool split(int* half) const;
    // Takes a pointer to raw data, which scripts cannot give.
    void fill(const unsigned char* data, int length) { _count = data ? length : -1; }
    const char* getKind() const { return _label.empty() ? nullptr : _label.c_str(); }
    // Indexes a list it does not range-test, as the engine's getters by index do.
    void push(int item) { _items.push_back(item); }
    int getItemCount() const { return static_cast<int>(_items.size()); }
    int getItem(int index) const { return _items[static_cast<size_t>(index)]; }
    // Dereferences its argument.
    int countOf(Gadget* other) const { return other->_count; }
    // A part of the gadget that scripts can hold but do nothing with.
    class Part* getPart();
    // An enumeration without a fixed type, which holds nothing but its own values, and a mask.
    enum Shade { PALE = 0, MID = 1, DARK = 2 };
    enum class Marks { FIRST = 1, SECOND = 2 };
    void setShade(Shade shade) { _shade = shade; }
    int getShade() const { return _shade; }
    void setMarks(Marks marks) { _marks = static_cast<int>(marks); }
    int getMarks() const { return _marks; }

protected:
    Gadget();
    ~Gadget() override;
    bool init(int start)
    {
        _count = start;
        return true;
    }

    int _count = 0;
    std::string _label;
    engine::RefPtr<Gadget> _peer;
    std::function<bool(Gadget*, int)> _onChange;
    std::vector<int> _items;
    engine::RefPtr<Part> _part;
    Shade _shade = PALE;
    int _marks = 0;
};

// Belongs to its gadget; it has no members of its own.
class Part : public engine::Ref {};

// Usable only once init has given it the gadget it wraps: until then every member that reads the
// gadget would dereference null.
class Holder : public engine::Ref {
public:
    ~Holder() override;
    Gadget* getInner() const { return _inner; }
    int getInnerCount() const { return _inner->getCount(); }
    bool sameCount(Holder* other) const { return other->_inner->getCount() == _inner->getCount(); }
    bool init(Gadget* inner);

protected:
    Holder() = default;

    Gadget* _inner = nullptr;
};

// A script-extendable child class.
class Widget : public Gadget {
public:
    static Widget* create();
    int getSize() const { return _count * 2; }

protected:
    Widget() = default;
};

// A plain record: public fields that scripts read and write as properties.
class Record : public engine::Ref {
public:
    Record();
    ~Record() override;
    static int liveCount();

    float x = 0;
    int z = 0;
    bool on = false;
    std::string name;
    std::vector<std::string> names;
    std::vector<engine::Vec2> points;
    engine::Vector<Gadget*> gadgets;
    engine::Map<std::string, Gadget*> byName;
};

// Two public constructors.
class Badge : public engine::Ref {
public:
    Badge() = default;
    Badge(Gadget* owner, const char* label) : _owner(owner ? owner->getCount() : -1), _label(label) {}
    std::string describe() const { return _label + ":" + std::to_string(_owner); }

private:
    int _owner = 0;
    std::string _label = "none";
};

// Not reference-counted: the script object owns it.
class Plain {
public:
    explicit Plain(int value);
    ~Plain();
    static int liveCount();
    int getValue() const { return _value; }

private:
    int _value;
};

} // namespace bindgendemo
