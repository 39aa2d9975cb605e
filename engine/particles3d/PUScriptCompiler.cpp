// PUScriptCompiler: the abstract node kinds, the compile of a file through the lexer and the
// parser, and the trees kept by path.
#include "particles3d/PUScriptCompiler.h"

#include <utility>

#include "foundation/base/Log.h"
#include "particles3d/PUScriptPool.h"
#include "platform/FileUtils.h"

namespace engine {

namespace {

// Frees whole trees: each node's destructor deletes the lists it owns, so one delete per top-level
// pointer is enough. The list is emptied afterwards so that it holds no dangling pointers.
void deleteAbstractNodes(PUAbstractNodeList& nodes)
{
    for (PUAbstractNode* node : nodes)
        delete node;
    nodes.clear();
}

// Appends deep copies of the nodes in `from` behind whatever `to` already holds. The recursion
// runs through clone(), which calls this again for the lists of a property or an object.
void cloneInto(const PUAbstractNodeList& from, PUAbstractNodeList& to, PUAbstractNode* parent)
{
    for (const PUAbstractNode* node : from) {
        PUAbstractNode* copy = node->clone();
        // clone() starts the copy with the parent of its source, so without this line the copied
        // child would point back into the original tree.
        copy->parent = parent;
        to.push_back(copy);
    }
}

} // namespace

// The block is chosen by size alone, so node kinds of equal size share the pool of the first one
// listed. The list of kinds has to match the one in operator delete, or a block would go back to a
// pool it did not come from.
void* PUAbstractNode::operator new(size_t size)
{
    return allocateScriptBlock<PUAtomAbstractNode, PUPropertyAbstractNode, PUObjectAbstractNode>(size);
}

// The virtual destructor makes `size` that of the real node class even when the delete goes
// through a base pointer, and the choice of pool relies on that.
void PUAbstractNode::operator delete(void* node, size_t size)
{
    releaseScriptBlock<PUAtomAbstractNode, PUPropertyAbstractNode, PUObjectAbstractNode>(node, size);
}

// Sets only the upward link. The caller still has to put the node into one of the parent's lists,
// since those lists are what own it.
PUAbstractNode::PUAbstractNode(PUAbstractNode* parentNode) : parent(parentNode) {}

PUAtomAbstractNode::PUAtomAbstractNode(PUAbstractNode* parentNode) : PUAbstractNode(parentNode)
{
    type = ANODE_ATOM;
}

PUAbstractNode* PUAtomAbstractNode::clone() const
{
    // The copy keeps the source's parent pointer but is in no list yet, so the caller owns it.
    // `context` is not carried over and stays null.
    auto* copy = new PUAtomAbstractNode(parent);
    copy->file = file;
    copy->line = line;
    copy->type = type;
    copy->value = value;
    copy->id = id;
    return copy;
}

PUPropertyAbstractNode::PUPropertyAbstractNode(PUAbstractNode* parentNode) : PUAbstractNode(parentNode)
{
    type = ANODE_PROPERTY;
}

PUPropertyAbstractNode::~PUPropertyAbstractNode()
{
    deleteAbstractNodes(values);
}

PUAbstractNode* PUPropertyAbstractNode::clone() const
{
    auto* copy = new PUPropertyAbstractNode(parent);
    copy->file = file;
    copy->line = line;
    copy->type = type;
    copy->name = name;
    copy->id = id;
    cloneInto(values, copy->values, copy);
    return copy;
}

PUObjectAbstractNode::PUObjectAbstractNode(PUAbstractNode* parentNode) : PUAbstractNode(parentNode)
{
    type = ANODE_OBJECT;
}

PUObjectAbstractNode::~PUObjectAbstractNode()
{
    // The three lists own their nodes, so a node may be in only one of them or it would be deleted
    // twice. `context` is a plain pointer and is not freed here.
    deleteAbstractNodes(children);
    deleteAbstractNodes(values);
    deleteAbstractNodes(extraNodes);
}

PUAbstractNode* PUObjectAbstractNode::clone() const
{
    auto* copy = new PUObjectAbstractNode(parent);
    copy->file = file;
    copy->line = line;
    copy->type = type;
    copy->name = name;
    copy->cls = cls;
    copy->id = id;
    copy->abstract = abstract;
    // Copies the pointer only, so the original and the copy refer to the same context.
    copy->context = context;
    copy->stringMap = stringMap;
    cloneInto(children, copy->children, copy);
    cloneInto(values, copy->values, copy);
    return copy;
}

PUScriptCompiler* PUScriptCompiler::getInstance()
{
    static PUScriptCompiler instance;
    return &instance;
}

PUScriptCompiler::~PUScriptCompiler()
{
    for (auto& entry : _compiledFiles)
        deleteAbstractNodes(entry.second);
}

// A path is looked up first, then read, tokenized, parsed and converted. Only a successful
// conversion makes an entry, so a refused file is read again on the next call, with `firstCompile`
// true again. The returned pointer stays valid while other files are added, because a std::map
// does not move its elements.
const PUAbstractNodeList* PUScriptCompiler::compile(const std::string& file, bool& firstCompile)
{
    auto found = _compiledFiles.find(file);
    if (found != _compiledFiles.end()) {
        firstCompile = false;
        return &found->second;
    }
    firstCompile = true;

    FileUtils* files = FileUtils::getInstance();
    // Asking for the size first keeps an oversized file from being loaded at all. A file of
    // exactly kMaxScriptBytes is still accepted.
    const long long size = files->getFileSize(file);
    ENGINE_FAIL_IF(size > kMaxScriptBytes, nullptr, "PUScriptCompiler: %s: larger than %lld bytes",
                   file.c_str(), kMaxScriptBytes);
    const std::string text = files->getStringFromFile(file);
    // The limit is applied again to the bytes actually read, whatever the size query returned.
    ENGINE_FAIL_IF(static_cast<long long>(text.size()) > kMaxScriptBytes, nullptr,
                   "PUScriptCompiler: %s: larger than %lld bytes", file.c_str(), kMaxScriptBytes);

    PUScriptTokenList tokens;
    PUScriptLexer lexer;
    lexer.tokenize(text, file, tokens, kMaxScriptTokens);
    // The lexer stops once the list is past the limit, so a size above it marks an over-long
    // script. Exactly 500000 tokens pass; a word ended by a brace adds two at once, so a stopped
    // list can hold 500002.
    if (tokens.size() > kMaxScriptTokens) {
        deleteScriptTokens(tokens);
        log("PUScriptCompiler: %s: more than %zu tokens", file.c_str(), kMaxScriptTokens);
        return nullptr;
    }

    PUConcreteNodeList concrete;
    PUScriptParser parser;
    const bool parsed = parser.parse(concrete, tokens, kMaxScriptDepth);
    // The concrete nodes hold their own copies of the text, so the tokens can go before the result
    // is even looked at.
    deleteScriptTokens(tokens);
    if (!parsed) {
        deleteConcreteNodes(concrete);
        log("PUScriptCompiler: %s: nested deeper than %u braces", file.c_str(), kMaxScriptDepth);
        return nullptr;
    }

    // Empty, unreadable, or nothing but blanks and comments (a script cut short in its first
    // comment): nothing to translate.
    ENGINE_FAIL_IF(concrete.empty(), nullptr, "PUScriptCompiler: %s: %s", file.c_str(),
                   files->isFileExist(file) ? "holds nothing but blanks and comments" : "cannot be read");
    const bool converted = convertConcreteNodes(concrete, file);
    deleteConcreteNodes(concrete);
    return converted ? &_compiledFiles[file] : nullptr;
}

bool PUScriptCompiler::convertConcreteNodes(PUConcreteNodeList& nodes, const std::string& file)
{
    if (nodes.empty())
        return false;
    // Nodes are gathered here and then spliced into the file's entry, which moves the list links
    // without copying. If the path already has nodes, the new ones follow them.
    PUAbstractNodeList local;
    _current = nullptr;
    _output = &local;
    visitList(nodes);
    // `local` dies with this call, so the member must not keep pointing at it.
    _output = nullptr;
    PUAbstractNodeList& entry = getCompiledNodes(file);
    entry.splice(entry.end(), local);
    return true;
}

void PUScriptCompiler::visitList(PUConcreteNodeList& nodes)
{
    for (PUConcreteNode* node : nodes)
        visit(node);
}

// Turns one concrete node into an atom, object or property by the shape of its children, then
// hangs it under `_current`. For "emitter Box {", a line "angle 10" and "}", the result is an
// object with cls "emitter" and name "Box", whose child is a property "angle" holding the atom
// "10".
void PUScriptCompiler::visit(PUConcreteNode* node)
{
    PUAbstractNode* made = nullptr;
    auto& children = node->children;
    if (children.empty()) {
        auto* atom = new PUAtomAbstractNode(_current);
        atom->file = std::move(node->file);
        atom->line = node->line;
        atom->value = std::move(node->token);
        made = atom;
    } else if (children.size() >= 2 && children.back()->type == CNODE_RBRACE &&
               (*std::prev(children.end(), 2))->type == CNODE_LBRACE) {
        auto* object = new PUObjectAbstractNode(_current);
        object->file = std::move(node->file);
        object->line = node->line;
        object->cls = std::move(node->token);
        auto it = children.begin();
        // Only a plain word directly after the class word becomes the name. With a quoted string
        // there the name stays empty and the string goes into `values`.
        if ((*it)->type == CNODE_WORD) {
            object->name = std::move((*it)->token);
            ++it;
        }
        for (; it != children.end() && (*it)->type != CNODE_LBRACE; ++it) {
            auto* atom = new PUAtomAbstractNode(object);
            atom->file = std::move((*it)->file);
            atom->line = (*it)->line;
            atom->value = std::move((*it)->token);
            object->values.push_back(atom);
        }
        PUAbstractNode* outer = _current;
        // Nodes made while the body is visited attach to `_current`, so it points at this object
        // for that time and is put back before the object itself is attached.
        _current = object;
        if (it != children.end())
            visitList((*it)->children);
        _current = outer;
        made = object;
    } else {
        // Whatever has children but does not end in a brace pair lands here: "position 1 2 3"
        // becomes a property "position" with three atoms.
        auto* property = new PUPropertyAbstractNode(_current);
        property->file = std::move(node->file);
        property->line = node->line;
        property->name = std::move(node->token);
        PUAbstractNode* outer = _current;
        _current = property;
        visitList(children);
        _current = outer;
        made = property;
    }

    // By now `_current` is again the node that encloses `made`. Null means top level, where the
    // node goes to the list set up by convertConcreteNodes().
    if (!_current)
        _output->push_back(made);
    else if (_current->type == ANODE_PROPERTY)
        static_cast<PUPropertyAbstractNode*>(_current)->values.push_back(made);
    else if (_current->type == ANODE_OBJECT)
        static_cast<PUObjectAbstractNode*>(_current)->children.push_back(made);
    else
        delete made; // an atom never holds children; nothing is attached to it
}

// An unknown path gets an empty entry here, and compile() would then return that entry as already
// compiled.
PUAbstractNodeList& PUScriptCompiler::getCompiledNodes(const std::string& file)
{
    return _compiledFiles[file];
}

} // namespace engine
