// engine::Value: ownership of the heap payloads, the conversions between types and the debug dump.
//
// Sections: [Shared empty values] [Number helpers] [Construction] [Assignment] [Conversions]
// [Container access] [Debug dump] [Clearing and resetting]
#include "foundation/base/Value.h"

#include "foundation/base/Utils.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <new>

namespace engine {

// ---- [Shared empty values] ----------------------------------------------------------------------

const Value Value::Null;
// A const object at namespace scope has internal linkage by default; the extern declarations in
// Value.h are what let other translation units refer to these three objects.
const ValueVector ValueVectorNull;
const ValueMap ValueMapNull;
const ValueMapIntKey ValueMapIntKeyNull;

// ---- [Number helpers] ---------------------------------------------------------------------------

namespace {

// Numbers in data are always read in the "C" locale, whatever locale the game has set.
locale_t valueCLocale()
{
    // Created on the first call and kept for the rest of the run. If newlocale fails, the null
    // result is kept too, since the initializer is not run again, and callers must handle it.
    static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return c;
}

// atoi in the "C" locale; out-of-range texts saturate rather than being undefined.
int valueTextToInt(const std::string& text)
{
    locale_t c = valueCLocale();
    // Leading blanks are skipped and parsing stops at the first character that cannot continue the
    // number: "12abc" gives 12, "3.9" gives 3, "abc" gives 0. A text beyond even long long comes
    // back as LLONG_MAX or LLONG_MIN, which the tests below then bring into the int range.
    long long n = c ? strtoll_l(text.c_str(), nullptr, 10, c) : std::strtoll(text.c_str(), nullptr, 10);
    if (n > INT_MAX)
        return INT_MAX;
    if (n < INT_MIN)
        return INT_MIN;
    return static_cast<int>(n);
}

// Truncation toward zero that stays defined for NaN and values outside the int range.
long long valueTruncate(double d)
{
    // NaN compares false with everything, so it would slip through both range tests below and
    // reach the cast.
    if (std::isnan(d))
        return 0;
    // The limit lies a little under 2^63 (about 9.223e18), so whatever passes both tests fits a
    // long long and the cast is defined.
    if (d >= 9.2e18)
        return LLONG_MAX;
    if (d <= -9.2e18)
        return LLONG_MIN;
    return static_cast<long long>(d);
}

// Truncates first and clamps second: -2.7 gives -2, and 3e9 becomes 3000000000 and then INT_MAX.
// NaN arrives here as 0.
int valueClampToInt(double d)
{
    long long n = valueTruncate(d);
    if (n > INT_MAX)
        return INT_MAX;
    if (n < INT_MIN)
        return INT_MIN;
    return static_cast<int>(n);
}

// Formats with exactly `digits` digits after the point, so 1.5 with 7 digits gives "1.5000000".
// std::to_chars ignores the locale, which keeps the decimal separator a point.
template <typename T> std::string valueFixedText(T number, int digits)
{
    // Wide enough for the largest double in fixed notation.
    char buffer[400];
    // The largest double has 309 digits before the point; with a sign, the point and 16 decimals
    // that makes 327 characters.
    auto result = std::to_chars(buffer, buffer + sizeof(buffer), number, std::chars_format::fixed, digits);
    if (result.ec != std::errc())
        return std::string();
    // to_chars writes no terminating zero, so the end of the text comes from result.ptr.
    return std::string(buffer, result.ptr);
}

void valueAppendIndent(std::string& out, int depth)
{
    out.append(static_cast<size_t>(depth), '\t');
}

} // namespace

// ---- [Construction] -----------------------------------------------------------------------------

Value::Value() : _type(Type::NONE)
{
    // raw covers the other payload members, so zeroing it leaves no stray bytes behind a narrow
    // member such as byteVal, and a pointer member starts out null.
    _field.raw = 0;
}

Value::Value(unsigned char v) : _type(Type::BYTE)
{
    _field.raw = 0;
    _field.byteVal = v;
}

Value::Value(int v) : _type(Type::INTEGER)
{
    _field.raw = 0;
    _field.intVal = v;
}

Value::Value(float v) : _type(Type::FLOAT)
{
    _field.raw = 0;
    _field.floatVal = v;
}

Value::Value(double v) : _type(Type::DOUBLE)
{
    _field.raw = 0;
    _field.doubleVal = v;
}

Value::Value(bool v) : _type(Type::BOOLEAN)
{
    _field.raw = 0;
    _field.boolVal = v;
}

Value::Value(const char* v) : _type(Type::NONE)
{
    _field.raw = 0;
    // reset reads _type to decide what to free, which is why the initializer list sets it to NONE
    // beforehand. If the allocation fails, strVal is null and the value stays NONE, hence the
    // pointer test that follows.
    reset(Type::STRING);
    if (v && _field.strVal)
        *_field.strVal = v;
}

Value::Value(const std::string& v) : _type(Type::NONE)
{
    _field.raw = 0;
    reset(Type::STRING);
    if (_field.strVal)
        *_field.strVal = v;
}

Value::Value(const ValueVector& v) : _type(Type::NONE)
{
    _field.raw = 0;
    reset(Type::VECTOR);
    if (_field.vectorVal)
        *_field.vectorVal = v;
}

Value::Value(ValueVector&& v) : _type(Type::NONE)
{
    _field.raw = 0;
    // Only the vector's buffer changes hands; the elements are not copied. When the allocation
    // fails no move takes place, and the clear() below then drops the elements, so the caller's
    // vector ends up empty in both cases.
    ValueVector* vector = new (std::nothrow) ValueVector(std::move(v));
    v.clear();
    if (vector) {
        _field.vectorVal = vector;
        _type = Type::VECTOR;
    }
}

Value::Value(const ValueMap& v) : _type(Type::NONE)
{
    _field.raw = 0;
    reset(Type::MAP);
    if (_field.mapVal) {
        // The limit on entries per bucket is taken over before the entries, so the copy grows on
        // the same terms as its source.
        _field.mapVal->max_load_factor(v.max_load_factor());
        *_field.mapVal = v;
    }
}

Value::Value(ValueMap&& v) : _type(Type::NONE)
{
    _field.raw = 0;
    ValueMap* map = new (std::nothrow) ValueMap(std::move(v));
    // A moved-from unordered_map is valid but its contents are unspecified; clearing it guarantees
    // the caller an empty map.
    v.clear();
    if (map) {
        _field.mapVal = map;
        _type = Type::MAP;
    }
}

Value::Value(const ValueMapIntKey& v) : _type(Type::NONE)
{
    _field.raw = 0;
    reset(Type::INT_KEY_MAP);
    if (_field.intKeyMapVal) {
        _field.intKeyMapVal->max_load_factor(v.max_load_factor());
        *_field.intKeyMapVal = v;
    }
}

Value::Value(const Value& other) : _type(Type::NONE)
{
    // The assignment operator inspects the current type and payload, so the object must already be
    // a valid NONE value. Being NONE, it takes the branch that copies directly, not the one that
    // makes a detached copy.
    _field.raw = 0;
    *this = other;
}

Value::Value(Value&& other) noexcept : _type(Type::NONE)
{
    // The move assignment calls clear() on this object, which finds NONE here and frees nothing.
    // The source is left as NONE.
    _field.raw = 0;
    *this = std::move(other);
}

Value::~Value()
{
    clear();
}

// ---- [Assignment] -------------------------------------------------------------------------------

Value& Value::operator=(const Value& other)
{
    if (this == &other)
        return *this;
    // `other` may live inside the container held here (v = v.asValueMap()["child"]); changing or
    // refilling that container would destroy it mid-copy, so copy it out first.
    if (_type == Type::VECTOR || _type == Type::MAP || _type == Type::INT_KEY_MAP) {
        // This nested copy starts as NONE, so it goes straight to the switch below and the
        // recursion ends after one level.
        Value detached(other);
        if (detached._type != other._type)
            return *this; // out of memory: keep what we hold
        // The held container is freed inside the move assignment, after `detached` already owns
        // its own copy of the data.
        if (_type != detached._type)
            return *this = std::move(detached);
        // Same container type: keep the held container object and replace its contents.
        if (_type == Type::VECTOR) {
            // The old elements move into `detached` and die when it goes out of scope, along with
            // `other` if it was one of them. References obtained earlier from asValueVector()
            // still name the held vector, though its elements are new.
            _field.vectorVal->swap(*detached._field.vectorVal);
        } else if (_type == Type::MAP) {
            _field.mapVal->max_load_factor(detached._field.mapVal->max_load_factor());
            _field.mapVal->swap(*detached._field.mapVal);
        } else {
            _field.intKeyMapVal->max_load_factor(detached._field.intKeyMapVal->max_load_factor());
            _field.intKeyMapVal->swap(*detached._field.intKeyMapVal);
        }
        return *this;
    }

    // From here on this value holds a scalar, a string or nothing, so `other` cannot live inside
    // it. A string already held is kept and overwritten; any other change of type frees the old
    // payload first.
    reset(other._type);
    // The switch follows the source's type, while a failed allocation in reset leaves this value
    // NONE with a null pointer. The heap cases therefore test their pointer before copying.
    switch (other._type) {
    case Type::BYTE:
        _field.byteVal = other._field.byteVal;
        break;
    case Type::INTEGER:
        _field.intVal = other._field.intVal;
        break;
    case Type::FLOAT:
        _field.floatVal = other._field.floatVal;
        break;
    case Type::DOUBLE:
        _field.doubleVal = other._field.doubleVal;
        break;
    case Type::BOOLEAN:
        _field.boolVal = other._field.boolVal;
        break;
    case Type::STRING:
        if (_field.strVal)
            *_field.strVal = *other._field.strVal;
        break;
    case Type::VECTOR:
        // Copying the vector copies each element through Value's copy constructor, so nested
        // containers are duplicated all the way down and nothing is shared.
        if (_field.vectorVal)
            *_field.vectorVal = *other._field.vectorVal;
        break;
    case Type::MAP:
        if (_field.mapVal) {
            _field.mapVal->max_load_factor(other._field.mapVal->max_load_factor());
            *_field.mapVal = *other._field.mapVal;
        }
        break;
    case Type::INT_KEY_MAP:
        if (_field.intKeyMapVal) {
            _field.intKeyMapVal->max_load_factor(other._field.intKeyMapVal->max_load_factor());
            *_field.intKeyMapVal = *other._field.intKeyMapVal;
        }
        break;
    case Type::NONE:
        break;
    }
    return *this;
}

// Takes over the payload without allocating or copying, whatever the type, and leaves the source
// NONE.
Value& Value::operator=(Value&& other) noexcept
{
    if (this == &other)
        return *this;
    // Detach the source before freeing our payload: it may be one of our own elements.
    Payload taken = other._field;
    Type takenType = other._type;
    // The source must be NONE before clear() runs. In v = std::move(v.asValueVector()[0]) the
    // clear destroys the source as well, and its destructor would otherwise free the payload just
    // taken. After the clear, `other` must not be touched.
    other._field.raw = 0;
    other._type = Type::NONE;
    clear();
    _field = taken;
    _type = takenType;
    return *this;
}

Value& Value::operator=(unsigned char v)
{
    // The scalar overloads free the old payload only when the type changes, since a scalar of the
    // same type owns nothing. The argument is passed by value, so it survives even if it was read
    // from an element freed here.
    if (_type != Type::BYTE) {
        clear();
        _type = Type::BYTE;
    }
    _field.byteVal = v;
    return *this;
}

Value& Value::operator=(int v)
{
    if (_type != Type::INTEGER) {
        clear();
        _type = Type::INTEGER;
    }
    _field.intVal = v;
    return *this;
}

Value& Value::operator=(float v)
{
    if (_type != Type::FLOAT) {
        clear();
        _type = Type::FLOAT;
    }
    _field.floatVal = v;
    return *this;
}

Value& Value::operator=(double v)
{
    if (_type != Type::DOUBLE) {
        clear();
        _type = Type::DOUBLE;
    }
    _field.doubleVal = v;
    return *this;
}

Value& Value::operator=(bool v)
{
    if (_type != Type::BOOLEAN) {
        clear();
        _type = Type::BOOLEAN;
    }
    _field.boolVal = v;
    return *this;
}

Value& Value::operator=(const char* v)
{
    // A null pointer is stored as an empty string, as in the matching constructor.
    return *this = std::string(v ? v : "");
}

Value& Value::operator=(const std::string& v)
{
    // A value of type STRING has a non-null strVal, because reset sets the type only after the
    // allocation succeeded; no pointer test is needed.
    if (_type == Type::STRING) {
        *_field.strVal = v;
        return *this;
    }
    // The text may belong to one of our own elements.
    return *this = Value(v);
}

Value& Value::operator=(const ValueVector& v)
{
    // v = v.asValueVector() passes a reference to the held container itself, so comparing
    // addresses detects self-assignment.
    if (_type == Type::VECTOR && &v == _field.vectorVal)
        return *this;
    if (_type == Type::VECTOR || _type == Type::MAP || _type == Type::INT_KEY_MAP) {
        // The argument may sit inside what we hold: copy it before the held container changes.
        ValueVector copy(v);
        // For a value that is already a VECTOR this does nothing, and the swap hands the old
        // elements to `copy`, which destroys them on return. For either map type it frees the map,
        // possibly with the argument inside, which is no longer needed.
        reset(Type::VECTOR);
        if (_field.vectorVal)
            _field.vectorVal->swap(copy);
        return *this;
    }
    reset(Type::VECTOR);
    if (_field.vectorVal)
        *_field.vectorVal = v;
    return *this;
}

Value& Value::operator=(const ValueMap& v)
{
    if (_type == Type::MAP && &v == _field.mapVal)
        return *this;
    if (_type == Type::VECTOR || _type == Type::MAP || _type == Type::INT_KEY_MAP) {
        // The copy constructor also copies the source's load factor, so `copy` can supply it once
        // the argument may be gone.
        ValueMap copy(v);
        reset(Type::MAP);
        if (_field.mapVal) {
            _field.mapVal->max_load_factor(copy.max_load_factor());
            _field.mapVal->swap(copy);
        }
        return *this;
    }
    reset(Type::MAP);
    if (_field.mapVal) {
        _field.mapVal->max_load_factor(v.max_load_factor());
        *_field.mapVal = v;
    }
    return *this;
}

Value& Value::operator=(const ValueMapIntKey& v)
{
    if (_type == Type::INT_KEY_MAP && &v == _field.intKeyMapVal)
        return *this;
    // Follows the same order as the other container overloads: copy the argument out, change the
    // held container, then swap the copy in.
    if (_type == Type::VECTOR || _type == Type::MAP || _type == Type::INT_KEY_MAP) {
        ValueMapIntKey copy(v);
        reset(Type::INT_KEY_MAP);
        if (_field.intKeyMapVal) {
            _field.intKeyMapVal->max_load_factor(copy.max_load_factor());
            _field.intKeyMapVal->swap(copy);
        }
        return *this;
    }
    reset(Type::INT_KEY_MAP);
    if (_field.intKeyMapVal) {
        _field.intKeyMapVal->max_load_factor(v.max_load_factor());
        *_field.intKeyMapVal = v;
    }
    return *this;
}

// ---- [Conversions] ------------------------------------------------------------------------------

unsigned char Value::asByte() const
{
    switch (_type) {
    case Type::BYTE:
        return _field.byteVal;
    case Type::INTEGER:
        // Keeps the low eight bits instead of saturating: 300 gives 44 and -1 gives 255.
        return static_cast<unsigned char>(_field.intVal & 0xff);
    case Type::FLOAT:
        // The fraction is dropped before the mask, so 300.7 becomes 300 and then 44.
        return static_cast<unsigned char>(valueTruncate(_field.floatVal) & 0xff);
    case Type::DOUBLE:
        return static_cast<unsigned char>(valueTruncate(_field.doubleVal) & 0xff);
    case Type::BOOLEAN:
        return _field.boolVal ? 1 : 0;
    case Type::STRING:
        // The text saturates to the int range before the mask: "300" gives 44, while "99999999999"
        // becomes INT_MAX and gives 255.
        return static_cast<unsigned char>(valueTextToInt(*_field.strVal) & 0xff);
    default:
        return 0;
    }
}

int Value::asInt() const
{
    switch (_type) {
    case Type::BYTE:
        return _field.byteVal;
    case Type::INTEGER:
        return _field.intVal;
    case Type::FLOAT:
        return valueClampToInt(_field.floatVal);
    case Type::DOUBLE:
        return valueClampToInt(_field.doubleVal);
    case Type::BOOLEAN:
        return _field.boolVal ? 1 : 0;
    case Type::STRING:
        // Only a leading integer is read, so "1e3" gives 1 here although asDouble gives 1000 for
        // the same text.
        return valueTextToInt(*_field.strVal);
    default:
        return 0;
    }
}

float Value::asFloat() const
{
    switch (_type) {
    case Type::BYTE:
        return static_cast<float>(_field.byteVal);
    case Type::INTEGER:
        // A float holds integers exactly only up to 2^24; 16777217 comes out as 16777216.
        return static_cast<float>(_field.intVal);
    case Type::FLOAT:
        return _field.floatVal;
    case Type::DOUBLE:
        return static_cast<float>(_field.doubleVal);
    case Type::BOOLEAN:
        return _field.boolVal ? 1.0f : 0.0f;
    case Type::STRING:
        // Goes through utils::atof, so digits past the seventh after the point are dropped before
        // the conversion.
        return static_cast<float>(utils::atof(_field.strVal->c_str()));
    default:
        return 0.0f;
    }
}

double Value::asDouble() const
{
    switch (_type) {
    case Type::BYTE:
        return static_cast<double>(_field.byteVal);
    case Type::INTEGER:
        return static_cast<double>(_field.intVal);
    case Type::FLOAT:
        // Widening is exact, so it exposes the float's rounding: 0.1f gives about
        // 0.100000001490116, not 0.1.
        return static_cast<double>(_field.floatVal);
    case Type::DOUBLE:
        return _field.doubleVal;
    case Type::BOOLEAN:
        return _field.boolVal ? 1.0 : 0.0;
    case Type::STRING:
        return utils::atof(_field.strVal->c_str());
    default:
        return 0.0;
    }
}

bool Value::asBool() const
{
    switch (_type) {
    case Type::BYTE:
        return _field.byteVal != 0;
    case Type::INTEGER:
        return _field.intVal != 0;
    case Type::FLOAT:
        return _field.floatVal != 0.0f;
    case Type::DOUBLE:
        return _field.doubleVal != 0.0;
    case Type::BOOLEAN:
        return _field.boolVal;
    case Type::STRING:
        // The comparison is by exact text and not by number, so "0.0" and "False" both count as
        // true.
        return !(*_field.strVal == "0" || *_field.strVal == "false");
    // Containers end up here as well, so a vector or map is false even when it has entries.
    default:
        return false;
    }
}

std::string Value::asString() const
{
    switch (_type) {
    case Type::STRING:
        return *_field.strVal;
    case Type::BYTE:
        // A byte becomes the single character with that code, not its digits: byte 65 gives "A",
        // while integer 65 gives "65".
        return std::string(1, static_cast<char>(_field.byteVal));
    case Type::INTEGER:
        return std::to_string(_field.intVal);
    case Type::FLOAT:
        // The digit count is fixed and trailing zeros stay: 0.5f gives "0.5000000", and the same
        // number held as a double gets 16 decimals.
        return valueFixedText(_field.floatVal, 7);
    case Type::DOUBLE:
        return valueFixedText(_field.doubleVal, 16);
    case Type::BOOLEAN:
        return _field.boolVal ? "true" : "false";
    default:
        return std::string();
    }
}

// ---- [Container access] -------------------------------------------------------------------------

ValueVector& Value::asValueVector()
{
    // On a value of another type this would read a scalar's bytes, a null or a pointer to a
    // different object as the vector's address. The reference obtained lasts until the value is
    // destroyed, moved from or changes type.
    return *_field.vectorVal;
}

const ValueVector& Value::asValueVector() const
{
    return *_field.vectorVal;
}

ValueMap& Value::asValueMap()
{
    return *_field.mapVal;
}

const ValueMap& Value::asValueMap() const
{
    return *_field.mapVal;
}

ValueMapIntKey& Value::asIntKeyMap()
{
    return *_field.intKeyMapVal;
}

const ValueMapIntKey& Value::asIntKeyMap() const
{
    return *_field.intKeyMapVal;
}

// ---- [Debug dump] -------------------------------------------------------------------------------

std::string Value::getDescription() const
{
    // A vector holding the integer 5 yields "\n[\n\t0: 5\n]\n": this newline, the bracket, one
    // indented entry, the closing bracket.
    std::string out = "\n";
    describeInto(out, 0);
    return out;
}

void Value::describeInto(std::string& out, int depth) const
{
    // Both are set only in the container cases; every other type returns from inside the switch,
    // so they are not read uninitialized.
    char open;
    char close;
    switch (_type) {
    case Type::VECTOR:
        open = '[';
        close = ']';
        break;
    case Type::MAP:
    case Type::INT_KEY_MAP:
        open = '{';
        close = '}';
        break;
    default:
        // Scalars and strings follow the key on the same line. A NONE value adds just the line
        // break.
        out += asString();
        out += '\n';
        return;
    }

    // A nested container comes right after its "key: ", so its bracket moves to a new line. At
    // depth 0 getDescription has already written that break.
    if (depth > 0)
        out += '\n';
    valueAppendIndent(out, depth);
    out += open;
    out += '\n';
    // Writes no line break itself, because describeInto ends its output with one for every type.
    auto entry = [&](const std::string& key, const Value& element) {
        valueAppendIndent(out, depth + 1);
        out += key;
        out += ": ";
        element.describeInto(out, depth + 1);
    };
    if (_type == Type::VECTOR) {
        int index = 0;
        for (const Value& element : *_field.vectorVal)
            entry(std::to_string(index++), element);
    } else if (_type == Type::MAP) {
        // An unordered_map has no defined iteration order, so two equal maps may print their
        // entries differently.
        for (const auto& pair : *_field.mapVal)
            entry(pair.first, pair.second);
    } else {
        for (const auto& pair : *_field.intKeyMapVal)
            entry(std::to_string(pair.first), pair.second);
    }
    valueAppendIndent(out, depth);
    out += close;
    out += '\n';
}

// ---- [Clearing and resetting] -------------------------------------------------------------------

void Value::clear()
{
    // Deleting a container runs the destructor of each element, which calls clear() in turn, so a
    // whole tree of values is freed from here.
    switch (_type) {
    case Type::STRING:
        delete _field.strVal;
        break;
    case Type::VECTOR:
        delete _field.vectorVal;
        break;
    case Type::MAP:
        delete _field.mapVal;
        break;
    case Type::INT_KEY_MAP:
        delete _field.intKeyMapVal;
        break;
    default:
        break;
    }
    // With the payload zeroed and the type NONE, a further clear() or the destructor finds nothing
    // left to free.
    _field.raw = 0;
    _type = Type::NONE;
}

void Value::reset(Type type)
{
    // A matching type keeps its payload, contents included: reset(Type::STRING) on a held string
    // does not empty it. Callers overwrite or swap the contents afterwards.
    if (_type == type)
        return;
    clear();
    // Out of memory leaves the value NONE rather than a container type with a null pointer.
    switch (type) {
    case Type::STRING:
        _field.strVal = new (std::nothrow) std::string();
        if (!_field.strVal)
            return;
        break;
    case Type::VECTOR:
        _field.vectorVal = new (std::nothrow) ValueVector();
        if (!_field.vectorVal)
            return;
        break;
    case Type::MAP:
        _field.mapVal = new (std::nothrow) ValueMap();
        if (!_field.mapVal)
            return;
        break;
    case Type::INT_KEY_MAP:
        _field.intKeyMapVal = new (std::nothrow) ValueMapIntKey();
        if (!_field.intKeyMapVal)
            return;
        break;
    default:
        break;
    }
    // Set last, so a heap type is recorded only with a non-null pointer behind it; the conversions
    // and the dump dereference on the strength of that.
    _type = type;
}

} // namespace engine
