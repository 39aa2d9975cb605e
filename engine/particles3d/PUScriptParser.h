// The second stage of the script front end: a token list becomes a tree of concrete nodes that
// mirrors the text's layout (a line's first word holds the rest of the line, a "{" holds its body).
#pragma once

#include <cstdint>
#include <list>
#include <string>

#include "particles3d/PUScriptLexer.h"

namespace engine {

enum PUConcreteNodeType : uint32_t {
    CNODE_VARIABLE = 0,
    CNODE_VARIABLE_ASSIGN,
    CNODE_WORD,
    CNODE_IMPORT,
    CNODE_QUOTE,
    CNODE_LBRACE,
    CNODE_RBRACE,
    CNODE_COLON,
};

struct PUConcreteNode;
using PUConcreteNodeList = std::list<PUConcreteNode*>;

struct PUConcreteNode {
    std::string token;
    std::string file;
    uint32_t line = 0;
    uint32_t type = CNODE_WORD;
    PUConcreteNodeList children;
    PUConcreteNode* parent = nullptr;

    PUConcreteNode() = default;
    PUConcreteNode(const PUConcreteNode&) = delete;
    PUConcreteNode& operator=(const PUConcreteNode&) = delete;
    ~PUConcreteNode();

    // Nodes come from a pool of their own (PUScriptPool.h).
    static void* operator new(size_t size);
    static void operator delete(void* node, size_t size);
};

// Deletes every node of the list (with its subtree) and empties it.
void deleteConcreteNodes(PUConcreteNodeList& nodes);

class PUScriptParser {
public:
    // Appends the top-level nodes of `tokens` to `nodes`. Nesting deeper than `maxDepth` braces
    // stops the walk and returns false (the nodes built so far are in `nodes` for the caller to
    // free); every other input is parsed to the end and returns true.
    bool parse(PUConcreteNodeList& nodes, const PUScriptTokenList& tokens, unsigned maxDepth = UINT32_MAX);
};

} // namespace engine
