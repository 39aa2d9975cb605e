// The particle script front end: texts against tokens (kinds, lines, line ends, comments, quotes),
// token lists against concrete trees, trees against abstract nodes, the compiler's cache, the
// keyword table, the dispatch of objects by class and parent, and the value readers, also under a
// locale whose decimal mark is a comma.
#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "particles3d/PUScriptCompiler.h"
#include "particles3d/PUScriptKeywords.h"
#include "particles3d/PUTranslateManager.h"

using namespace engine;

namespace {

// "kind:lexeme@line" per token; newlines show as \n or \r.
std::string describe(const PUScriptTokenList& tokens)
{
    // Indexed by the token's type, so the order here must follow the order of the token kinds; a
    // kind added in the middle would shift the names, and one past the end would read outside the
    // array.
    static const char* kinds[] = {"{", "}", ":", "var", "word", "quote", "nl"};
    std::string out;
    for (const PUScriptToken* token : tokens) {
        // Only a lexeme that is exactly one line end is rewritten. A line end inside a quoted text
        // stays raw, as the "multi\nline" case below expects.
        std::string lexeme = token->lexeme;
        if (lexeme == "\n")
            lexeme = "\\n";
        else if (lexeme == "\r")
            lexeme = "\\r";
        out += std::string(kinds[token->type]) + ":" + lexeme + "@" + std::to_string(token->line) + " ";
    }
    return out;
}

// The list holds plain pointers, so the tokens are turned into text first and freed afterwards.
// Each token's text ends in a space, which is why the expected strings do too.
std::string lex(const std::string& text)
{
    PUScriptTokenList tokens;
    PUScriptLexer().tokenize(text, "t.pu", tokens);
    std::string out = describe(tokens);
    deleteScriptTokens(tokens);
    return out;
}

TEST(ParticleScriptLexer, TextsBecomeTokens)
{
    struct Case {
        const char* text;
        const char* tokens;
    } cases[] = {
        {"", ""},
        {"// only\n/* block */\n\n", "nl:\\n@2 "},
        {"emitter Box\n", "word:emitter@1 word:Box@1 nl:\\n@1 "},
        {"a 1 // note\nb 2\n", "word:a@1 word:1@1 word:b@2 word:2@2 nl:\\n@2 "},
        {"a\r\nb\r\n", "word:a@1 nl:\\r@1 word:b@2 nl:\\r@2 "},
        {"a\rb", "word:a@1 nl:\\r@1 word:b@2 "},
        {"a\n\rb", "word:a@1 nl:\\n@1 word:b@3 "},
        {"\"x \\\" y\" z", "quote:\"x \" y\"@1 word:z@1 "},
        {"\"a\\nb\"", "quote:\"a\\nb\"@1 "},
        {"/path x", "word:/path@1 word:x@1 "},
        {"/ x", "word:/@1 word:x@1 "},
        {"a /*/ b", "word:a@1 word:b@1 "},
        {"a /**/ b", "word:a@1 word:b@1 "},
        {"/* c *//rest\nb", "word:b@2 "},
        {"$v}", "var:$v@1 }:}@1 "},
        {"}}", "}:}@1 }:}@1 "},
        {"a:b", "word:a@1 :::@1 word:b@1 "},
        {"{a", "word:{a@1 "},
        {"\"q\"{x", "quote:\"q\"@1 word:{x@1 "},
        {"a//b c", "word:a//b@1 word:c@1 "},
        {"tail", "word:tail@1 "},
        {"x /", "word:x@1 "},
        {"\"multi\nline\"", "quote:\"multi\nline\"@2 "},
        {"\t a \t b\t\n", "word:a@1 word:b@1 nl:\\n@1 "},
        {"a // to the end", "word:a@1 "},
        {"/* one\ntwo\r\n */ b", "word:b@3 "},
        {"$var \t next", "var:$var@1 word:next@1 "},
        {"long_word_past_sixteen_bytes\tx", "word:long_word_past_sixteen_bytes@1 word:x@1 "},
        {"/x\n", "word:/x@1 nl:\\n@1 "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lex(c.text), c.tokens) << "text: " << c.text;
    }
}

// In the second text the final quote is escaped, so it does not close the string and the case ends
// like the first: the word before it survives, no quote token is added, and one message is
// printed.
TEST(ParticleScriptLexer, UnterminatedStringsPrintExceptionAndKeepEarlierTokens)
{
    struct Case {
        const char* text;
        const char* tokens;
    } cases[] = {
        {"a \"open", "word:a@1 "},
        {"a \"ends in backslash\\\"", "word:a@1 "},
    };
    for (const Case& c : cases) {
        // Made anew for each case and before the lexing, so the text taken below belongs to this
        // case alone.
        test::LogCapture capture;
        EXPECT_EQ(lex(c.text), c.tokens) << c.text;
        EXPECT_EQ(capture.take(), "Exception\n") << c.text;
    }
}

// Tokens are owned by their list and must not depend on another list's lifetime. Lexing again
// right after the freeing gives released storage a chance to be reused, which would show as
// changed words in the kept list.
TEST(ParticleScriptLexer, TokensOfOneListOutliveTheFreeingOfAnother)
{
    PUScriptTokenList kept, freed;
    PUScriptLexer().tokenize("keep these words\n", "t.pu", kept);
    PUScriptLexer().tokenize("drop these\n", "t.pu", freed);
    deleteScriptTokens(freed);
    // The list just freed is filled again; the check below finds only the new words, so
    // deleteScriptTokens must also empty the list it is given.
    PUScriptLexer().tokenize("and more\n", "t.pu", freed);
    EXPECT_EQ(describe(kept), "word:keep@1 word:these@1 word:words@1 nl:\\n@1 ");
    EXPECT_EQ(describe(freed), "word:and@1 word:more@1 nl:\\n@1 ");
    // A single token may be deleted on its own as long as its pointer leaves the list as well;
    // otherwise deleteScriptTokens would free it a second time.
    delete kept.back();
    kept.pop_back();
    deleteScriptTokens(freed);
    EXPECT_EQ(describe(kept), "word:keep@1 word:these@1 word:words@1 ");
    deleteScriptTokens(kept);
    PUScriptLexer().tokenize("again", "t.pu", kept);
    EXPECT_EQ(describe(kept), "word:again@1 ");
    EXPECT_EQ(kept.front()->file, "t.pu");
    deleteScriptTokens(kept);
}

// ---- [parser] -----------------------------------------------------------------------------------

std::string tree(const PUConcreteNodeList& nodes)
{
    // Indexed by the concrete node's type. The order differs from the token kinds in describe, so
    // the two tables cannot be shared.
    static const char* kinds[] = {"var", "set", "word", "import", "quote", "{", "}", ":"};
    std::string out;
    for (const PUConcreteNode* node : nodes) {
        // Writes kind'token', then the children in brackets by recursion, then a space. A property
        // "p" with the quoted value "a b" becomes word'p'(quote'a b' ) followed by a space.
        out += std::string(kinds[node->type]) + "'" + node->token + "'";
        if (!node->children.empty())
            out += "(" + tree(node->children) + ")";
        out += " ";
    }
    return out;
}

// Runs lexer and parser on one text and returns the tree as text. The parser's own result is
// dropped, so callers judge a failure by the log and by what is left of the tree.
std::string parse(const std::string& text, std::string* log = nullptr)
{
    // Stands before the lexing so that messages of both stages land in the log. Without a log
    // argument they are captured and dropped.
    test::LogCapture capture;
    PUScriptTokenList tokens;
    PUScriptLexer().tokenize(text, "t.pu", tokens);
    PUConcreteNodeList nodes;
    PUScriptParser().parse(nodes, tokens);
    std::string out = tree(nodes);
    deleteConcreteNodes(nodes);
    deleteScriptTokens(tokens);
    if (log)
        *log = capture.take();
    return out;
}

TEST(ParticleScriptParser, TokensBecomeTrees)
{
    // The tree shared by the first three cases: the body hangs under the opening brace, and the
    // closing brace is its sibling. Line ends before either brace make no difference to the shape.
    const std::string object = "word'system'(word'fx' {'{'(word'rate'(word'10' ) ) }'}' ) ";
    // Some cases log a message and still yield a tree: "set x 1" reports the missing variable sign
    // but keeps x as the variable, and "a :" keeps the colon without children. A quote or variable
    // at the start of a statement leaves no node, so "\"q\" w" gives just w.
    struct Case {
        const char* text;
        std::string tree;
        const char* log;
    } cases[] = {
        {"system fx\n{\nrate 10\n}\n", object, ""},
        {"system fx { rate 10 }", object, ""},
        {"system fx {\n rate 10\n}", object, ""},
        {"p \"a b\"\n", "word'p'(quote'a b' ) ", ""},
        {"e X : \"Base\"\n", "word'e'(word'X' :':'(quote'\"Base\"' ) ) ", ""},
        {"import \"t\" from \"s\"\n", "import'import'(quote't' quote's' ) ", ""},
        {"\"q\" w\n$v x\n", "word'w' word'x' ", ""},
        {"set x 1\n", "set'set'(var'x' word'1' ) ", "Exception\n"},
        {"set $v \"1\"\n", "set'set'(var'$v' quote'1' ) ", ""},
        {"a :", "word'a'(:':' ) ", "expected object identifier at line 1 ScriptParser::parse\n"},
        {"}\n", "}'}' ", ""},
    };
    for (const Case& c : cases) {
        std::string log;
        EXPECT_EQ(parse(c.text, &log), c.tree) << c.text;
        EXPECT_EQ(log, c.log) << c.text;
    }
}

// Each text ends before its statement is complete. The parser must stop at the last token, report
// each missing part and keep the parts it has read: "import" alone logs both target and source,
// "import t" just the source, and a trailing "from" changes nothing.
TEST(ParticleScriptParser, UnfinishedImportsAndSetsStopAtTheEndOfTheTokens)
{
    struct Case {
        const char* text;
        const char* tree;
        const char* log;
    } cases[] = {
        {"import", "import'import' ",
         "Except,expected import target at line :1,ScriptParser::parse\n"
         "expected import source at line :1,ScriptParser::parse\n"},
        {"import t", "import'import'(word't' ) ", "expected import source at line :1,ScriptParser::parse\n"},
        {"import t from", "import'import'(word't' ) ",
         "expected import source at line :1,ScriptParser::parse\n"},
        {"set", "set'set' ", "Exception\nexpected variable value at line 1 ScriptParser::parse\n"},
        {"set $v", "set'set'(var'$v' ) ", "expected variable value at line 1 ScriptParser::parse\n"},
    };
    for (const Case& c : cases) {
        std::string log;
        EXPECT_EQ(parse(c.text, &log), c.tree) << c.text;
        EXPECT_EQ(log, c.log) << c.text;
    }
}

// Ten objects are opened and none is closed. A limit of 5 makes the parse fail, while a limit
// equal to the depth of 10 passes, so the limit is inclusive and missing closing braces alone are
// no failure.
TEST(ParticleScriptParser, NestingPastTheLimitStopsTheWalk)
{
    std::string text;
    for (int i = 0; i < 10; ++i)
        text += "a {\n";
    PUScriptTokenList tokens;
    PUScriptLexer().tokenize(text, "t.pu", tokens);
    PUConcreteNodeList nodes;
    EXPECT_FALSE(PUScriptParser().parse(nodes, tokens, 5));
    // A failed parse may leave part of a tree behind, so the nodes are released here as well
    // before the same list is filled again. The tokens are not used up by parsing and serve both
    // runs.
    deleteConcreteNodes(nodes);
    EXPECT_TRUE(PUScriptParser().parse(nodes, tokens, 10));
    deleteConcreteNodes(nodes);
    deleteScriptTokens(tokens);
}

// ---- [compiler] ---------------------------------------------------------------------------------

class ParticleScriptCompiler : public ::testing::Test {
protected:
    // Compiles `text` from a file of its own; null when it yields nothing.
    const PUAbstractNodeList* compile(const std::string& text)
    {
        // Static, so the number keeps rising across tests and no file name comes back. The
        // compiler caches by path, and a repeated one could return the nodes of an earlier text.
        static int serial = 0;
        const std::string path = dir.write("s" + std::to_string(++serial) + ".pu", text);
        bool first = false;
        // The returned nodes stay with the compiler's cache, so the tests read them and do not
        // delete them.
        return PUScriptCompiler::getInstance()->compile(path, first);
    }
    // EXPECT records a wrong type but does not stop, because ASSERT cannot be used in a function
    // that returns a value; the cast is made either way.
    static PUObjectAbstractNode* object(PUAbstractNode* node)
    {
        EXPECT_EQ(node->type, ANODE_OBJECT);
        return static_cast<PUObjectAbstractNode*>(node);
    }
    test::TempDir dir;
};

TEST_F(ParticleScriptCompiler, ObjectsPropertiesAndAtoms)
{
    // The first word is the class, the second the name, and further words become values.
    const PUAbstractNodeList* nodes = compile("emitter Box extra\n{\n}\n");
    ASSERT_TRUE(nodes);
    ASSERT_EQ(nodes->size(), 1u);
    PUObjectAbstractNode* box = object(nodes->front());
    EXPECT_EQ(box->cls, "emitter");
    EXPECT_EQ(box->name, "Box");
    ASSERT_EQ(box->values.size(), 1u);
    EXPECT_EQ(box->values.front()->getValue(), "extra");
    EXPECT_TRUE(box->children.empty());

    // A quoted word is not taken as the name; its text, without the quotes, lands among the
    // values.
    nodes = compile("emitter \"Quoted\" {\n}\n");
    ASSERT_TRUE(nodes);
    PUObjectAbstractNode* quoted = object(nodes->front());
    EXPECT_EQ(quoted->name, "");
    ASSERT_EQ(quoted->values.size(), 1u);
    EXPECT_EQ(quoted->values.front()->getValue(), "Quoted");

    // After a colon the object's values hold the colon itself, and the base is not a second value
    // beside it. In the body a lone word becomes an atom, while a word with values becomes a
    // property.
    nodes = compile("emitter E : Base\n{\nflag\nsize 1 2\n}\n");
    ASSERT_TRUE(nodes);
    PUObjectAbstractNode* derived = object(nodes->front());
    ASSERT_EQ(derived->values.size(), 1u);
    EXPECT_EQ(derived->values.front()->getValue(), ":");
    ASSERT_EQ(derived->children.size(), 2u);
    EXPECT_EQ(derived->children.front()->type, ANODE_ATOM);
    EXPECT_EQ(derived->children.front()->getValue(), "flag");
    auto* size = static_cast<PUPropertyAbstractNode*>(derived->children.back());
    ASSERT_EQ(size->type, ANODE_PROPERTY);
    EXPECT_EQ(size->name, "size");
    ASSERT_EQ(size->values.size(), 2u);
    EXPECT_EQ(size->values.back()->getValue(), "2");
    EXPECT_EQ(size->values.back()->parent, size);
    EXPECT_EQ(size->parent, derived);
    EXPECT_EQ(size->line, 4u);
}

// Follows an escaped quote from a file through lexer, parser and compiler: it must neither end the
// value early nor keep its backslash.
TEST_F(ParticleScriptCompiler, AnEscapedQuoteStaysInsideItsValue)
{
    bool first = false;
    const PUAbstractNodeList* nodes = PUScriptCompiler::getInstance()->compile(
        test::fixturesDir() + "/particles3d/res/fx/escaped_quote.pu", first);
    ASSERT_TRUE(nodes);
    PUObjectAbstractNode* system = object(nodes->front());
    EXPECT_EQ(system->cls, "system");
    EXPECT_EQ(system->name, "") << "a quoted word is no name";
    ASSERT_EQ(system->values.size(), 1u);
    EXPECT_EQ(system->values.front()->getValue(), "quoted \" name");
}

TEST_F(ParticleScriptCompiler, OneCompilePerPath)
{
    const std::string path = dir.write("once.pu", "system s\n{\n}\n");
    bool first = false;
    const PUAbstractNodeList* one = PUScriptCompiler::getInstance()->compile(path, first);
    EXPECT_TRUE(first);
    // The cache answers from now on: a changed file is not read again.
    dir.write("once.pu", "something else entirely\n");
    // The flag is still true from the first call, so finding it false proves that compile writes
    // it on a cache hit too. The equal pointers below show that the stored list itself is
    // returned, not a copy.
    const PUAbstractNodeList* two = PUScriptCompiler::getInstance()->compile(path, first);
    EXPECT_FALSE(first);
    EXPECT_EQ(one, two);
    ASSERT_TRUE(two);
    EXPECT_EQ(object(two->front())->name, "s");
}

// A null result must not occupy the path in the cache, or a script that is filled in later could
// not be loaded in the same run.
TEST_F(ParticleScriptCompiler, EmptyAndMissingFilesYieldNothingAndAreNotCached)
{
    bool first = false;
    const std::string path = dir.write("empty.pu", "");
    EXPECT_EQ(PUScriptCompiler::getInstance()->compile(path, first), nullptr);
    EXPECT_TRUE(first);
    EXPECT_EQ(PUScriptCompiler::getInstance()->compile(dir.file("missing.pu"), first), nullptr);
    // Same path as the first call, now with content: the compile succeeds and again reports a
    // first compile.
    dir.write("empty.pu", "system late\n{\n}\n");
    EXPECT_NE(PUScriptCompiler::getInstance()->compile(path, first), nullptr);
    EXPECT_TRUE(first);
}

// The copy must be a tree of its own, with parent links that lead into the copy and not back to
// the source; otherwise deleting one tree would leave pointers into freed nodes in the other.
TEST_F(ParticleScriptCompiler, CloneCopiesDeeplyAndKeepsContext)
{
    const PUAbstractNodeList* nodes = compile("system s\n{\ntechnique t\n{\nrate 5\n}\n}\n");
    ASSERT_TRUE(nodes);
    PUObjectAbstractNode* source = object(nodes->front());
    int marker = 0;
    // The context is copied as a bare pointer, so source and copy refer to the same marker. It is
    // set on the root alone, which is why the nested technique's context stays null in the copy.
    source->context = &marker;
    PUAbstractNode* copyNode = source->clone();
    auto* copy = object(copyNode);
    EXPECT_EQ(copy->context, &marker);
    EXPECT_EQ(copy->name, "s");
    ASSERT_EQ(copy->children.size(), 1u);
    EXPECT_NE(copy->children.front(), source->children.front());
    EXPECT_EQ(copy->children.front()->parent, copy);
    auto* technique = object(copy->children.front());
    EXPECT_EQ(technique->context, nullptr);
    auto* rate = static_cast<PUPropertyAbstractNode*>(technique->children.front());
    EXPECT_EQ(rate->values.front()->parent, rate);
    // The source lives on in the compiler's cache after this test, so its pointer to the local
    // marker is cleared before the marker goes out of scope. The clone belongs to the caller and
    // is deleted here.
    source->context = nullptr;
    delete copyNode;
}

// ---- [keyword table and dispatch] ---------------------------------------------------------------

TEST(ParticleScriptKeywords, FixedEntries)
{
    // Two words occur twice, "point" at 40 and 245 and "start_texture_coords_range" at 101 and
    // 322, so an index leads to one word but a word does not lead to one index. The indexes after
    // 422 share one expected answer, even 5000, so a large index must not read past the table.
    struct Case {
        size_t index;
        const char* word;
    } cases[] = {{0, "group_mask"},
                 {26, "material"},
                 {40, "point"},
                 {245, "point"},
                 {46, "system"},
                 {59, "technique"},
                 {101, "start_texture_coords_range"},
                 {322, "start_texture_coords_range"},
                 {422, "scene_node_position"},
                 {423, ""},
                 {999, ""},
                 {5000, ""}};
    for (const Case& c : cases)
        EXPECT_EQ(puKeyword(c.index), c.word) << c.index;
    // Keywords are case-sensitive: the capitalised form must be in no slot, which matches the
    // dispatch test below, where the class "System" gets no translator.
    for (size_t i = 0; i < kPUKeywordSlots; ++i)
        EXPECT_NE(puKeyword(i), "System");
}

// The translator depends on both the class and the parent's class: a technique needs a system or
// alias above it, an emitter a technique or alias, a handler an observer or alias. Other pairings,
// such as an emitter directly under a system, yield null.
TEST(ParticleTranslateManager, DispatchByClassAndParent)
{
    PUTranslateManager* manager = PUTranslateManager::getInstance();
    struct Case {
        const char* parent; // null: top level
        const char* cls;
        PUScriptTranslator* expected;
    } cases[] = {
        {nullptr, "system", nullptr}, // filled in below: the system translator
        {nullptr, "material", nullptr},
        {nullptr, "technique", nullptr},
        {"system", "technique", nullptr},
        {"technique", "technique", nullptr},
        {"alias", "technique", nullptr},
        {"technique", "renderer", manager->getRendererTranslator()},
        {"technique", "emitter", manager->getEmitterTranslator()},
        {"system", "emitter", nullptr},
        {"alias", "emitter", manager->getEmitterTranslator()},
        {"technique", "affector", manager->getAffectorTranslator()},
        {"technique", "observer", manager->getObserverTranslator()},
        {"observer", "handler", manager->getEventHandlerTranslator()},
        {"technique", "handler", nullptr},
        {"alias", "handler", manager->getEventHandlerTranslator()},
        {"technique", "Emitter", nullptr},
        {nullptr, "System", nullptr},
        {nullptr, "anything", nullptr},
    };
    // The system, material and technique translators are obtained by dispatching a sample node,
    // and each must be non-null before it becomes an expected value.
    PUObjectAbstractNode systemTop(nullptr);
    systemTop.cls = "system";
    PUScriptTranslator* systemTranslator = manager->getTranslator(&systemTop);
    ASSERT_TRUE(systemTranslator);
    EXPECT_TRUE(systemTranslator->isSystemTranslator());
    PUObjectAbstractNode materialTop(nullptr);
    materialTop.cls = "material";
    PUScriptTranslator* materialTranslator = manager->getTranslator(&materialTop);
    ASSERT_TRUE(materialTranslator);
    EXPECT_FALSE(materialTranslator->isSystemTranslator());
    PUObjectAbstractNode underSystem(nullptr);
    PUObjectAbstractNode systemParent(nullptr);
    systemParent.cls = "system";
    underSystem.parent = &systemParent;
    underSystem.cls = "technique";
    PUScriptTranslator* techniqueTranslator = manager->getTranslator(&underSystem);
    ASSERT_TRUE(techniqueTranslator);
    // Filled in by position: rows 0, 1, 3 and 5 are system, material, technique under system and
    // technique under alias. A row inserted above them shifts these indexes; the rows left null
    // expect no translator.
    cases[0].expected = systemTranslator;
    cases[1].expected = materialTranslator;
    cases[3].expected = techniqueTranslator;
    cases[5].expected = techniqueTranslator;

    for (const Case& c : cases) {
        // Declared before the node that points to it, so the parent is still alive when the node
        // is destroyed.
        PUObjectAbstractNode parent(nullptr);
        PUObjectAbstractNode node(nullptr);
        node.cls = c.cls;
        if (c.parent) {
            parent.cls = c.parent;
            node.parent = &parent;
        }
        EXPECT_EQ(manager->getTranslator(&node), c.expected)
            << (c.parent ? c.parent : "top") << " / " << c.cls;
    }
    // The text matches a known class, but an atom is not an object, so the kind of node decides
    // before the word does.
    PUAtomAbstractNode atom(nullptr);
    atom.value = "system";
    EXPECT_EQ(manager->getTranslator(&atom), nullptr);
}

// ---- [value readers] ----------------------------------------------------------------------------

PUPropertyAbstractNode* property(const std::vector<std::string>& values)
{
    auto* node = new PUPropertyAbstractNode(nullptr);
    node->name = "p";
    for (const std::string& value : values) {
        auto* atom = new PUAtomAbstractNode(node);
        atom->value = value;
        node->values.push_back(atom);
    }
    return node;
}

// Run once under the current locale and once under a German one with the same expected values, so
// nothing in here may depend on the locale.
void checkReaders()
{
    // Readers take the longest numeric start and ignore the rest, so "2x" reads as 2 and "1.5" as
    // the integer 1. "1,5" must give 1 under both locales. The large values sit at the limits:
    // 2147483648 is one above the largest int, and 4294967296 one above the largest unsigned. ".5"
    // has no leading digit, so it is a float but no integer.
    struct NumberCase {
        const char* text;
        bool isFloat;
        float asFloat;
        bool isInt;
        int asInt;
        bool isUInt;
        unsigned asUInt;
    } numbers[] = {
        {"1.5", true, 1.5f, true, 1, true, 1},
        {"1,5", true, 1.0f, true, 1, true, 1},
        {"2x", true, 2.0f, true, 2, true, 2},
        {"-1", true, -1.0f, true, -1, false, 0},
        {"+7", true, 7.0f, true, 7, true, 7},
        {" 3", true, 3.0f, true, 3, true, 3},
        {"4294967295", true, 4294967295.0f, false, 0, true, 4294967295u},
        {"4294967296", true, 4294967296.0f, false, 0, false, 0},
        {"2147483648", true, 2147483648.0f, false, 0, true, 2147483648u},
        {"abc", false, 0, false, 0, false, 0},
        {"", false, 0, false, 0, false, 0},
        {".5", true, 0.5f, false, 0, false, 0},
    };
    for (const NumberCase& c : numbers) {
        PUAtomAbstractNode atom(nullptr);
        atom.value = c.text;
        // Start values that no case expects as a result: after a failed read they must still be
        // there, which shows that the readers write their output on success alone.
        float f = -99;
        int i = -99;
        unsigned u = 99;
        EXPECT_EQ(PUScriptTranslator::readFloat(&atom, &f), c.isFloat) << c.text;
        EXPECT_EQ(f, c.isFloat ? c.asFloat : -99) << c.text;
        EXPECT_EQ(PUScriptTranslator::readInt(&atom, &i), c.isInt) << c.text;
        EXPECT_EQ(i, c.isInt ? c.asInt : -99) << c.text;
        EXPECT_EQ(PUScriptTranslator::readUInt(&atom, &u), c.isUInt) << c.text;
        EXPECT_EQ(u, c.isUInt ? c.asUInt : 99u) << c.text;
    }

    PUAtomAbstractNode yes(nullptr);
    yes.value = "yes";
    // Starts as true so that the false below must have been written. The read succeeds for "yes"
    // too: an atom is accepted whatever its text, and here "true" is the text that gives true.
    bool flag = true;
    EXPECT_TRUE(PUScriptTranslator::readBool(&yes, &flag));
    EXPECT_FALSE(flag);
    yes.value = "true";
    EXPECT_TRUE(PUScriptTranslator::readBool(&yes, &flag));
    EXPECT_TRUE(flag);
    // A property is no atom, so the readers refuse it and leave the output alone.
    PUPropertyAbstractNode notAtom(nullptr);
    EXPECT_FALSE(PUScriptTranslator::readBool(&notAtom, &flag));
    float untouched = 5;
    EXPECT_FALSE(PUScriptTranslator::readFloat(&notAtom, &untouched));
    EXPECT_EQ(untouched, 5);

    PUScriptTranslator translator;
    // Vectors need exactly as many values as components, so VALUE_VEC3 fails with two and with
    // four. Colours are checked for their count and not for being numeric, which is why r, g, b
    // passes. A type outside the known ones, here 42, is accepted without a check.
    struct ValidCase {
        std::vector<std::string> values;
        PUValueType type;
        bool valid;
    } valid[] = {
        {{}, VALUE_STRING, false},
        {{"1"}, VALUE_REAL, true},
        {{"1", "2"}, VALUE_REAL, false},
        {{"x"}, VALUE_REAL, false},
        {{"anything"}, VALUE_BOOL, true},
        {{"-1"}, VALUE_UINT, false},
        {{"4294967295"}, VALUE_UINT, true},
        {{"99999999999"}, VALUE_INT, false},
        {{"-5"}, VALUE_INT, true},
        {{"a b"}, VALUE_STRING, true},
        {{"1", "2"}, VALUE_VEC2, true},
        {{"1"}, VALUE_VEC2, false},
        {{"1", "2"}, VALUE_VEC3, false},
        {{"1", "2", "3"}, VALUE_VEC3, true},
        {{"1", "2", "3", "4"}, VALUE_VEC3, false},
        {{"1", "x", "3"}, VALUE_VEC3, false},
        {{"1", "2", "3", "4"}, VALUE_VEC4, true},
        {{"1", "2", "3"}, VALUE_VEC4, false},
        {{"r", "g", "b"}, VALUE_COLOUR, true},
        {{"r", "g"}, VALUE_COLOUR, false},
        {{"1", "0", "0", "0"}, VALUE_QUATERNION, true},
        {{"1", "2"}, static_cast<PUValueType>(42), true},
    };
    for (const ValidCase& c : valid) {
        PUPropertyAbstractNode* node = property(c.values);
        EXPECT_EQ(translator.validateProperty(nullptr, node, "p", c.type), c.valid)
            << c.type << " with " << c.values.size() << " values";
        delete node;
    }

    PUPropertyAbstractNode* identity = property({"1", "0", "0", "0"});
    // Filled with 5s so that values left unwritten would show. The first entry goes to w and the
    // second to x, so "1 0 0 0" is the identity rotation.
    Quaternion q(5, 5, 5, 5);
    EXPECT_TRUE(
        PUScriptTranslator::readQuaternion(identity->values.cbegin(), identity->values.cend(), &q, 4));
    EXPECT_EQ(q.w, 1);
    EXPECT_EQ(q.x, 0);
    delete identity;
    PUPropertyAbstractNode* three = property({"1", "2", "3"});
    Vec4 v(9, 9, 9, 9);
    // Three entries are not enough for four components: the reader fails and keeps what it read.
    EXPECT_FALSE(PUScriptTranslator::readVec4(three->values.cbegin(), three->values.cend(), &v, 4));
    // The range includes its ends: three values satisfy 3 to 4, while a maximum of 2 rejects them.
    EXPECT_TRUE(translator.hasValueCountInRange(nullptr, three, "p", 3, 4));
    EXPECT_FALSE(translator.hasAtMostValues(nullptr, three, "p", 2));
    EXPECT_TRUE(translator.isValidVec3(nullptr, three));
    EXPECT_FALSE(translator.isValidVec4(nullptr, three));
    delete three;
}

TEST(ParticleScriptValues, ReadersAndValidation)
{
    checkReaders();
}

TEST(ParticleScriptValues, ReadersIgnoreTheProcessLocale)
{
    // Copied into a string because a later setlocale call may overwrite the storage behind the
    // returned pointer.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    // A failed setlocale changes nothing, so the skip needs no restoring.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed";
    checkReaders();
    // The locale belongs to the whole process and would carry over into later tests. The checks
    // use EXPECT throughout, so a mismatch does not keep control from reaching this line.
    std::setlocale(LC_ALL, before.c_str());
}

} // namespace
