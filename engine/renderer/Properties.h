// engine::Properties: the parsed tree of a property file, the text format of namespaces and
// name/value pairs that ".material" files are written in. The file is parsed whole into one
// Properties per namespace, namespaces that name a parent inherit from it, and callers then walk
// the tree and read values as strings, numbers, vectors, matrices, rotations or colours.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Data;
class Vec2;
class Vec3;
class Vec4;
class Mat4;
class Quaternion;

class Properties {
public:
    // What a value looks like, judged from its text by getType.
    enum class Type {
        NONE = 0,
        STRING = 1,
        NUMBER = 2,
        VECTOR2 = 3,
        VECTOR3 = 4,
        VECTOR4 = 5,
        MATRIX = 6,
    };

    // Reads a property file, optionally followed by "#" and a path of namespace ids separated by
    // "/", and returns the whole tree or that namespace. The caller owns the result and deletes
    // it. Null when the url is empty, the file cannot be read or is malformed (one log line), or
    // the namespace path matches nothing.
    static Properties* createNonRefCounted(const std::string& url);
    // The same on bytes already in memory; returns the root. `sourceName` only names the data in
    // the log line of a malformed input.
    static Properties* createNonRefCountedFromData(const Data& data, const std::string& sourceName);

    // A deep copy of this namespace and its children; variables are not copied and the copy has
    // no enclosing namespace.
    Properties(const Properties& copy);
    Properties& operator=(const Properties&) = delete;
    ~Properties();

    // The name of the next pair, or null after the last one (the call after that starts over).
    const char* getNextProperty();
    // The next child namespace, or null after the last one (the call after that starts over).
    Properties* getNextNamespace();
    void rewind();

    // The first child whose id (or name, with searchNames) equals `id`; with recurse each child's
    // subtree is searched right after the child itself.
    Properties* getNamespace(const char* id, bool searchNames = false, bool recurse = true) const;
    // This namespace's name and id.
    const char* getNamespace() const;
    const char* getId() const;

    bool exists(const char* name) const;
    Type getType(const char* name = nullptr) const;

    // The value of the first pair named `name`, or of the pair last returned by getNextProperty
    // when name is null. A value (or name) of the form ${var} reads the variable var.
    const char* getString(const char* name = nullptr, const char* defaultValue = nullptr) const;
    // Replaces the first pair named `name` or appends one; with a null name sets the current pair
    // (false when there is none). A null value is the empty string.
    bool setString(const char* name, const char* value);

    bool getBool(const char* name = nullptr, bool defaultValue = false) const;
    int getInt(const char* name = nullptr) const;
    float getFloat(const char* name = nullptr) const;
    long getLong(const char* name = nullptr) const;
    // Sixteen comma-separated numbers in column-major order; identity and false otherwise.
    bool getMat4(const char* name, Mat4* out) const;
    // Two to four comma-separated numbers; zeros and false otherwise.
    bool getVec2(const char* name, Vec2* out) const;
    bool getVec3(const char* name, Vec3* out) const;
    bool getVec4(const char* name, Vec4* out) const;
    // Axis x, y, z and an angle in degrees; the identity and false otherwise.
    bool getQuaternionFromAxisAngle(const char* name, Quaternion* out) const;
    // "#RRGGBB" into a Vec3, "#RRGGBBAA" into a Vec4; zeros and false otherwise.
    bool getColor(const char* name, Vec3* out) const;
    bool getColor(const char* name, Vec4* out) const;

    // Variables are looked up here first, then in each enclosing namespace.
    const char* getVariable(const char* name, const char* defaultValue = nullptr) const;
    void setVariable(const char* name, const char* value);

    Properties* clone();
    void setDirectoryPath(const std::string& path);

    // The work of the namespace index behind inheritance for the last file this thread read:
    // one step per comparison of file order and per mark placed, passed or moved. It grows with the
    // namespaces and copies of a file, not with their depth; the reader's tests and benchmark
    // read it.
    static size_t getIndexWorkOfLastRead();

    static bool parseVec2(const char* str, Vec2* out);
    static bool parseVec3(const char* str, Vec3* out);
    static bool parseVec4(const char* str, Vec4* out);
    static bool parseAxisAngle(const char* str, Quaternion* out);
    static bool parseColor(const char* str, Vec3* out);
    static bool parseColor(const char* str, Vec4* out);

private:
    struct Property {
        std::string name;
        std::string value;
        Property(const std::string& aname, const std::string& avalue) : name(aname), value(avalue) {}
    };
    struct ParseState;
    struct OrderMarks;

    explicit Properties(ParseState* state);
    Properties(ParseState* state, const std::string& name, const std::string& id, const std::string& parentID,
               Properties* parent);

    void readProperties();
    void skipWhiteSpace();
    bool readLine(std::string& line);
    bool resolveInheritance(ParseState* state, int depth);
    bool applyParent(ParseState* state, Properties* scope, Properties* derived, int chain);
    bool hasVisitingDescendant() const;
    void countEntries(size_t& entries, int& height) const;
    int depthBelowRoot() const;
    bool mergeWith(const Properties& overrides, ParseState* state, int depth);
    const char* lookupVariable(const std::string& name) const;
    static Properties* createFromData(const Data& data, const std::string& sourceName,
                                      const std::string& namespacePath, bool hasNamespacePath);

    // Only set while the file is being parsed; the position is shared by the nested objects.
    ParseState* _state = nullptr;
    std::string _namespace;
    std::string _id;
    std::string _parentID;
    std::vector<Property> _properties;
    // Index of the pair last returned by getNextProperty; -1 before the first.
    std::ptrdiff_t _propertiesItr = -1;
    std::vector<std::unique_ptr<Properties>> _namespaces;
    std::ptrdiff_t _namespacesItr = -1;
    std::unique_ptr<std::vector<Property>> _variables;
    std::unique_ptr<std::string> _dirPath;
    Properties* _parent = nullptr;
    // Inheritance bookkeeping: on the chain being resolved, and already resolved.
    bool _visiting = false;
    bool _inherited = false;
    // This namespace's place in file order while inheritance is resolved, owned by the parse.
    OrderMarks* _order = nullptr;
};

} // namespace engine
