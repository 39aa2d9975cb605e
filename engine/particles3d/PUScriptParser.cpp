// PUScriptParser: the tokens of a script turned into concrete nodes.
#include "particles3d/PUScriptParser.h"

#include <string_view>

#include "foundation/base/Log.h"
#include "particles3d/PUScriptPool.h"

namespace engine {

void* PUConcreteNode::operator new(size_t size)
{
    return allocateScriptBlock<PUConcreteNode>(size);
}

void PUConcreteNode::operator delete(void* node, size_t size)
{
    releaseScriptBlock<PUConcreteNode>(node, size);
}

// Deletes the subtree but does not unlink the node from its parent's `children`, so nodes are to
// be freed through the list that holds them.
PUConcreteNode::~PUConcreteNode()
{
    deleteConcreteNodes(children);
}

void deleteConcreteNodes(PUConcreteNodeList& nodes)
{
    // Depth is bounded by the parser, so plain recursion through the destructor is safe here.
    for (PUConcreteNode* node : nodes)
        delete node;
    nodes.clear();
}

namespace {

// Copies text, file and line out of the token, so the node outlives the token list. It belongs to
// no list until attach() places it.
PUConcreteNode* makeNode(const PUScriptToken& token, uint32_t type, std::string_view text)
{
    auto* node = new PUConcreteNode;
    node->token.assign(text.data(), text.size());
    node->file = token.file;
    node->line = token.line;
    node->type = type;
    return node;
}

PUConcreteNode* makeNode(const PUScriptToken& token, uint32_t type)
{
    return makeNode(token, type, token.lexeme);
}

// A quoted lexeme without its first and last characters.
std::string_view unquoted(const std::string& lexeme)
{
    // The five characters "a b" with their quotes give the three characters a b. The size test
    // keeps size() - 2 from wrapping around on shorter lexemes. The view points into the token, so
    // it must be copied while the token lives.
    return lexeme.size() >= 2 ? std::string_view(lexeme).substr(1, lexeme.size() - 2) : std::string_view();
}

bool isWordOrQuote(const PUScriptToken* token)
{
    return token->type == TOKEN_WORD || token->type == TOKEN_QUOTE;
}

// The type is tested too, so a quoted "import" or "set" is not taken for the keyword.
bool isWord(const PUScriptToken* token, std::string_view text)
{
    return token->type == TOKEN_WORD && token->lexeme == text;
}

// An import or set operand: a word keeps its text, anything else loses its first and last
// characters (the quotes).
PUConcreteNode* makeOperand(const PUScriptToken& token)
{
    if (token.type == TOKEN_WORD)
        return makeNode(token, CNODE_WORD);
    return makeNode(token, CNODE_QUOTE, unquoted(token.lexeme));
}

// Hands the node over to its parent's `children`, or to the top-level list when there is no
// parent. The link and the list are set together because the walk climbs by `parent` while
// deletion goes down by `children`.
void attach(PUConcreteNode* node, PUConcreteNode* parent, PUConcreteNodeList& nodes)
{
    if (parent) {
        node->parent = parent;
        parent->children.push_back(node);
    } else {
        node->parent = nullptr;
        nodes.push_back(node);
    }
}

} // namespace

// READY stands at the start of a statement, with `parent` the enclosing "{" node or null. OBJECT
// is inside a statement, with `parent` its first word. For "emitter Box {", "angle 10" and "}",
// the "emitter" node gets the children "Box", "{" and "}", and "angle" hangs under "{" with "10"
// below it.
bool PUScriptParser::parse(PUConcreteNodeList& nodes, const PUScriptTokenList& tokens, unsigned maxDepth)
{
    enum { READY, OBJECT } state = READY;
    PUConcreteNode* parent = nullptr;
    unsigned depth = 0; // "{" nodes between the walk's parent and the top level
    const size_t count = tokens.size();
    // Only a "}" moves the parent more than one step, so only then is the depth counted afresh.
    auto braceDepthOf = [](PUConcreteNode* node) {
        // Counts the "{" nodes from `node` up to the root, `node` included; null gives 0.
        unsigned braces = 0;
        for (; node; node = node->parent)
            if (node->type == CNODE_LBRACE)
                ++braces;
        return braces;
    };

    size_t i = 0;
    while (i < count) {
        const PUScriptToken* token = tokens[i];
        if (state == READY) {
            if (isWord(token, "import")) {
                auto* node = makeNode(*token, CNODE_IMPORT);
                if (i + 1 >= count || !isWordOrQuote(tokens[i + 1]))
                    log("Except,expected import target at line :%u,ScriptParser::parse", token->line);
                // An import cut off by the end of the text keeps what it has; no node is ever
                // made from a token past the list.
                if (i + 1 < count)
                    attach(makeOperand(*tokens[i + 1]), node, nodes);
                if (i + 3 >= count || !isWordOrQuote(tokens[i + 3]))
                    log("expected import source at line :%u,ScriptParser::parse", token->line);
                if (i + 3 < count)
                    attach(makeOperand(*tokens[i + 3]), node, nodes);
                attach(node, parent, nodes);
                // The statement is four tokens long: import, target, a joining word that is
                // stepped over unchecked, and source. A short one moves `i` past `count`, which
                // simply ends the loop. Neither `parent` nor the state changes, so the next token
                // starts a new statement.
                i += 4;
                continue;
            }
            if (isWord(token, "set")) {
                auto* node = makeNode(*token, CNODE_VARIABLE_ASSIGN);
                if (i + 1 >= count || tokens[i + 1]->type != TOKEN_VARIABLE)
                    log("Exception");
                if (i + 1 < count)
                    attach(makeNode(*tokens[i + 1], CNODE_VARIABLE), node, nodes);
                if (i + 2 >= count || !isWordOrQuote(tokens[i + 2]))
                    log("expected variable value at line %u ScriptParser::parse", token->line);
                // Each operand is tested against `count` on its own, so "set $x" at the end of the
                // text keeps its variable and has no value node.
                if (i + 2 < count)
                    attach(makeOperand(*tokens[i + 2]), node, nodes);
                attach(node, parent, nodes);
                i += 3;
                continue;
            }
            if (token->type == TOKEN_WORD) {
                auto* node = makeNode(*token, CNODE_WORD);
                attach(node, parent, nodes);
                // The first word of a statement becomes the parent of what follows, up to the
                // newline or brace that ends it.
                parent = node;
                state = OBJECT;
            } else if (token->type == TOKEN_RBRACE) {
                // Here `parent` is the open "{", so the "}" goes under the word that owns it,
                // right after the "{". PUScriptCompiler::visit() recognizes an object by exactly
                // that closing pair. An unmatched "}" lands at the top level.
                PUConcreteNode* target = parent ? parent->parent : nullptr;
                attach(makeNode(*token, CNODE_RBRACE), target, nodes);
                parent = target ? target->parent : nullptr;
                depth = braceDepthOf(parent);
            }
            // A newline at the start of a statement makes no node and is just passed over.
            ++i;
            continue;
        }

        switch (token->type) {
        case TOKEN_LBRACE: {
            // Tested before the node is made, so nothing is left unattached on return. With a
            // limit of 128 the 128th nested brace is accepted and the 129th ends the parse.
            if (depth + 1 > maxDepth)
                return false;
            auto* node = makeNode(*token, CNODE_LBRACE);
            attach(node, parent, nodes);
            parent = node;
            ++depth;
            state = READY;
            ++i;
            break;
        }
        case TOKEN_RBRACE: {
            // This "}" comes on the same line as the last statement of the body, so `parent` is
            // that statement's first word and `grand` the open "{". In "emitter { angle 10 }" the
            // walk climbs from "angle" over "{" to "emitter", giving the same tree as a "}" on its
            // own line.
            PUConcreteNode* grand = parent ? parent->parent : nullptr;
            PUConcreteNode* target = nullptr;
            if (grand)
                target = grand->type == CNODE_LBRACE && grand->parent ? grand->parent : grand;
            attach(makeNode(*token, CNODE_RBRACE), target, nodes);
            parent = target ? target->parent : nullptr;
            depth = braceDepthOf(parent);
            state = READY;
            ++i;
            break;
        }
        case TOKEN_COLON: {
            auto* node = makeNode(*token, CNODE_COLON);
            ++i;
            // The names after a colon may begin on a later line, so newlines in between do not end
            // the statement.
            while (i < count && tokens[i]->type == TOKEN_NEWLINE)
                ++i;
            if (i >= count || !isWordOrQuote(tokens[i]))
                log("expected object identifier at line %u ScriptParser::parse", token->line);
            // Gathers the names under the colon node and stops at the first other token, often the
            // "{", which the main loop then handles. `i` already points at that token, so there is
            // no further increment.
            while (i < count && isWordOrQuote(tokens[i])) {
                const PUScriptToken* base = tokens[i];
                attach(makeNode(*base, base->type == TOKEN_WORD ? CNODE_WORD : CNODE_QUOTE), node, nodes);
                ++i;
            }
            attach(node, parent, nodes);
            break;
        }
        case TOKEN_VARIABLE:
            attach(makeNode(*token, CNODE_VARIABLE), parent, nodes);
            ++i;
            break;
        // The keywords are looked for only in READY, so "set" or "import" later in a line is an
        // ordinary value. `parent` stays put, which keeps the values of a line side by side.
        case TOKEN_WORD:
            attach(makeNode(*token, CNODE_WORD), parent, nodes);
            ++i;
            break;
        case TOKEN_QUOTE:
            attach(makeNode(*token, CNODE_QUOTE, unquoted(token->lexeme)), parent, nodes);
            ++i;
            break;
        case TOKEN_NEWLINE: {
            // Looks ahead for a "{" on a following line: "emitter Box", newline, "{" still opens
            // the body of "emitter". Otherwise the newline ends the statement and the walk returns
            // to the enclosing node.
            size_t next = i + 1;
            while (next < count && tokens[next]->type == TOKEN_NEWLINE)
                ++next;
            if (!(next < count && tokens[next]->type == TOKEN_LBRACE)) {
                if (parent && parent->type == CNODE_LBRACE)
                    --depth;
                parent = parent ? parent->parent : nullptr;
                state = READY;
            }
            ++i;
            break;
        }
        default:
            ++i;
            break;
        }
    }
    // Braces still open at the end of the text are no failure; the nodes made so far stay in the
    // tree.
    return true;
}

} // namespace engine
