// The script compiler: reads a particle or material script, runs the lexer and the parser and
// keeps the abstract tree of each file, by path, for the rest of the program's life.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "particles3d/PUScriptParser.h"

namespace engine {

enum PUAbstractNodeType : int32_t {
    ANODE_ATOM = 1,
    ANODE_OBJECT = 2,
    ANODE_PROPERTY = 3,
};

class PUAbstractNode;
using PUAbstractNodeList = std::list<PUAbstractNode*>;

// Limits on outside script text, so that a hostile file cannot exhaust memory or the stack: the
// bytes read, the tokens kept and the brace nesting the parser follows (which bounds every
// recursive walk over the trees as well).
constexpr long long kMaxScriptBytes = 4LL * 1024 * 1024;
constexpr size_t kMaxScriptTokens = 500000;
constexpr unsigned kMaxScriptDepth = 128;

class PUAbstractNode {
public:
    explicit PUAbstractNode(PUAbstractNode* parent);
    virtual ~PUAbstractNode() = default;
    virtual PUAbstractNode* clone() const = 0;
    virtual std::string getValue() const = 0;

    // The three node kinds come from pools of their own (PUScriptPool.h).
    static void* operator new(size_t size);
    static void operator delete(void* node, size_t size);

    std::string file;
    uint32_t line = 0;
    int32_t type = ANODE_ATOM;
    PUAbstractNode* parent = nullptr;
    void* context = nullptr;
};

class PUAtomAbstractNode : public PUAbstractNode {
public:
    explicit PUAtomAbstractNode(PUAbstractNode* parent);
    PUAbstractNode* clone() const override;
    std::string getValue() const override { return value; }

    std::string value;
    uint32_t id = 0;
};

class PUPropertyAbstractNode : public PUAbstractNode {
public:
    explicit PUPropertyAbstractNode(PUAbstractNode* parent);
    ~PUPropertyAbstractNode() override;
    PUAbstractNode* clone() const override;
    std::string getValue() const override { return name; }

    std::string name;
    uint32_t id = 0;
    PUAbstractNodeList values;
};

class PUObjectAbstractNode : public PUAbstractNode {
public:
    explicit PUObjectAbstractNode(PUAbstractNode* parent);
    ~PUObjectAbstractNode() override;
    PUAbstractNode* clone() const override;
    std::string getValue() const override { return cls; }

    std::map<std::string, std::string> stringMap;
    std::string name;
    std::string cls;
    std::vector<std::string> nameList;
    uint32_t id = 0;
    bool abstract = false;
    PUAbstractNodeList children;
    PUAbstractNodeList values;
    PUAbstractNodeList extraNodes;
};

class PUScriptCompiler {
public:
    static PUScriptCompiler* getInstance();
    virtual ~PUScriptCompiler();

    // The file's top-level abstract nodes, or null when it yields none or is refused (too large,
    // too many tokens, nested too deep: one log line each). `firstCompile` tells whether this call
    // read the file; the list lives until exit and only `context` may be written.
    const PUAbstractNodeList* compile(const std::string& file, bool& firstCompile);

    // The conversion takes the texts out of the concrete nodes it turns into abstract ones (each
    // node is converted once at most); the caller only deletes them afterwards.
    bool convertConcreteNodes(PUConcreteNodeList& nodes, const std::string& file);
    void visit(PUConcreteNode* node);
    void visitList(PUConcreteNodeList& nodes);
    PUAbstractNodeList& getCompiledNodes(const std::string& file);

private:
    PUScriptCompiler() = default;

    std::map<std::string, std::string> _stringMap;
    std::map<std::string, PUAbstractNodeList> _compiledFiles;
    PUAbstractNode* _current = nullptr;
    PUAbstractNodeList* _output = nullptr;
};

} // namespace engine
