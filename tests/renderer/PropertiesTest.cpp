// Tests of engine::Properties: the line classification of the property-file format, inheritance,
// variables, the typed getters, namespace paths in file urls, and the limits on hostile input.
//
// Sections: [Lines and namespaces] [Inheritance] [Variables] [Values] [Limits and urls]
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <memory>
#include <string>

#include "foundation/base/Data.h"
#include "foundation/base/QuitRequest.h"
#include "foundation/math/Mat4.h"
#include "foundation/math/Quaternion.h"
#include "foundation/math/Vec2.h"
#include "foundation/math/Vec3.h"
#include "foundation/math/Vec4.h"
#include "renderer/Properties.h"
#include "support/TestSupport.h"

using namespace engine;

namespace {

std::unique_ptr<Properties> parse(const std::string& text)
{
    Data data;
    data.copy(reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    return std::unique_ptr<Properties>(Properties::createNonRefCountedFromData(data, "test.material"));
}

// Names of the pairs of a namespace in order, as "name=value" joined by ";".
std::string pairs(Properties* p)
{
    std::string out;
    p->rewind();
    while (const char* name = p->getNextProperty()) {
        if (!out.empty())
            out += ';';
        out += name;
        out += '=';
        const char* value = p->getString(); // null for an unresolved variable
        out += value ? value : "<null>";
    }
    return out;
}

std::string childNames(Properties* p)
{
    std::string out;
    p->rewind();
    while (Properties* child = p->getNextNamespace()) {
        if (!out.empty())
            out += ';';
        out += child->getNamespace();
        if (*child->getId()) {
            out += ' ';
            out += child->getId();
        }
    }
    return out;
}

// `text` inside `levels` namespaces named w, each on its own lines.
std::string wrapped(const std::string& text, int levels)
{
    std::string out;
    for (int i = 0; i < levels; ++i)
        out += "w\n{\n";
    out += text;
    for (int i = 0; i < levels; ++i)
        out += "}\n";
    return out;
}

// Everything below `p`: each namespace's name and id, its pairs and its children, in order.
std::string tree(Properties* p)
{
    std::string out = "[" + pairs(p);
    p->rewind();
    while (Properties* child = p->getNextNamespace())
        out += std::string(" ") + child->getNamespace() + " " + child->getId() + tree(child);
    return out + "]";
}

} // namespace

// ---- [Lines and namespaces] ---------------------------------------------------------------------

TEST(Properties, ParsesNamespacesWithBracesOnTheirOwnLines)
{
    auto root = parse("material m1\n{\n    technique\n    {\n    }\n}\n");
    ASSERT_TRUE(root);
    EXPECT_STREQ(root->getNamespace(), "");
    EXPECT_EQ(childNames(root.get()), "material m1");
    Properties* material = root->getNamespace("m1");
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(childNames(material), "technique");
    EXPECT_EQ(root->getNamespace("technique", true), material->getNamespace("technique", true));
    EXPECT_EQ(root->getNamespace("technique", true, false), nullptr);
}

TEST(Properties, ClassifiesPairLines)
{
    auto root = parse("a = 1\n"
                      "  spaced name   =   value with = sign  \n"
                      "a = second\n"
                      "bare word\n"
                      "flag\n"
                      "==b = 2\n");
    ASSERT_TRUE(root);
    EXPECT_EQ(pairs(root.get()), "a=1;spaced name=value with = sign;a=second;bare=word;flag=;b=2");
    EXPECT_STREQ(root->getString("a"), "1");
    EXPECT_TRUE(root->exists("flag"));
    EXPECT_FALSE(root->exists("missing"));
    EXPECT_STREQ(root->getString("missing", "fallback"), "fallback");

    // The last line needs no line break, down to a file of one byte.
    auto single = parse("f");
    ASSERT_TRUE(single);
    EXPECT_EQ(pairs(single.get()), "f=");
}

TEST(Properties, LineEndingAtItsEqualsSignEndsTheNamespace)
{
    auto root = parse("outer\n{\n    inner\n    {\n        a = 1\n        b =\n        c = 3\n    }\n"
                      "    d = 4\n}\nnever = read\n");
    ASSERT_TRUE(root);
    Properties* outer = root->getNamespace("outer", true);
    Properties* inner = root->getNamespace("inner", true);
    ASSERT_TRUE(outer && inner);
    EXPECT_EQ(pairs(inner), "a=1");
    // The enclosing namespace goes on with the next line, so the brace meant for inner ends outer.
    EXPECT_EQ(pairs(outer), "c=3");
    EXPECT_EQ(pairs(root.get()), "d=4");

    auto equalsOnly = parse("n\n{\n    x = 1\n    ====\n    y = 2\n}\nz = 3\n");
    ASSERT_TRUE(equalsOnly);
    EXPECT_EQ(pairs(equalsOnly->getNamespace("n", true)), "x=1");
    EXPECT_EQ(pairs(equalsOnly.get()), "y=2");
}

TEST(Properties, CommentsOpenOnWholeLinesAndCloseOnTheirLastLine)
{
    auto root = parse("/* opens and closes here */\n"
                      "hidden1 = 1\n"
                      "*/ closing line is ignored = 1\n"
                      "seen1 = 1\n"
                      "// line comment = 1\n"
                      "/*\n"
                      "hidden2 = 2\n"
                      "end of comment */   \n"
                      "seen2 = 2\n"
                      "seen3 = 3 /* not a comment */\n");
    ASSERT_TRUE(root);
    EXPECT_EQ(pairs(root.get()), "seen1=1;seen2=2;seen3=3 /* not a comment */");
}

TEST(Properties, HeadersTakeIdAndParentAndOneLineNamespaces)
{
    auto root = parse("pass p2 : p1 {\n}\n"
                      "pass : p1 {\n}\n"
                      "sampler s {}\n"
                      "after = 1\n"
                      "technique{\n}\n");
    ASSERT_TRUE(root);
    EXPECT_EQ(childNames(root.get()), "pass p2;pass p1;sampler s;technique");
    // p2's parent p1 is the second namespace (a colon without id makes the parent text the id).
    EXPECT_EQ(pairs(root.get()), "after=1");
}

TEST(Properties, IteratorsWrapAroundAndSetStringTargetsTheCurrentPair)
{
    auto root = parse("a = 1\nb = 2\nn1 {\n}\nn2 {\n}\n");
    ASSERT_TRUE(root);
    EXPECT_FALSE(root->setString(nullptr, "x")); // no current pair yet
    EXPECT_STREQ(root->getNextProperty(), "a");
    EXPECT_TRUE(root->setString(nullptr, "changed"));
    EXPECT_STREQ(root->getString(), "changed");
    EXPECT_STREQ(root->getNextProperty(), "b");
    EXPECT_EQ(root->getNextProperty(), nullptr);
    EXPECT_EQ(root->getString(nullptr, "none"), std::string("none"));
    EXPECT_STREQ(root->getNextProperty(), "a");

    EXPECT_TRUE(root->setString("b", nullptr));
    EXPECT_TRUE(root->setString("c", "3"));
    EXPECT_EQ(pairs(root.get()), "a=changed;b=;c=3");

    EXPECT_STREQ(root->getNextNamespace()->getNamespace(), "n1");
    EXPECT_STREQ(root->getNextNamespace()->getNamespace(), "n2");
    EXPECT_EQ(root->getNextNamespace(), nullptr);
    EXPECT_STREQ(root->getNextNamespace()->getNamespace(), "n1");
    root->rewind();
    EXPECT_STREQ(root->getNextNamespace()->getNamespace(), "n1");
}

// ---- [Inheritance] ------------------------------------------------------------------------------

TEST(Properties, InheritsPairsAndNamespacesFromTheParentAndOverridesThem)
{
    auto root = parse("material m\n{\n"
                      "    technique t\n    {\n"
                      "        pass p1\n        {\n"
                      "            a = 1\n            b = 2\n"
                      "            shader\n            {\n                vs = v.vert\n            }\n"
                      "        }\n"
                      "    }\n"
                      "    pass p2 : p1\n    {\n"
                      "        b = 20\n        c = 30\n"
                      "        shader\n        {\n            fs = f.frag\n        }\n"
                      "        extra\n        {\n        }\n"
                      "    }\n"
                      "}\n"
                      "orphan o : nowhere\n{\n    k = v\n}\n");
    ASSERT_TRUE(root);
    // p2 is not a sibling of p1: the parent is searched anywhere below the namespace being resolved.
    Properties* material = root->getNamespace("m");
    ASSERT_NE(material, nullptr);
    Properties* p2 = root->getNamespace("p2");
    ASSERT_NE(p2, nullptr);
    EXPECT_EQ(pairs(p2), "a=1;b=20;c=30");
    EXPECT_EQ(childNames(p2), "shader;extra");
    Properties* shader = p2->getNamespace("shader", true);
    ASSERT_NE(shader, nullptr);
    EXPECT_EQ(pairs(shader), "vs=v.vert;fs=f.frag");
    // The parent itself is untouched.
    EXPECT_EQ(pairs(root->getNamespace("p1")), "a=1;b=2");
    EXPECT_EQ(pairs(root->getNamespace("p1")->getNamespace("shader", true)), "vs=v.vert");

    Properties* orphan = root->getNamespace("o");
    ASSERT_NE(orphan, nullptr);
    EXPECT_EQ(pairs(orphan), "k=v");
}

TEST(Properties, ResolvesTheParentsOwnInheritanceFirst)
{
    auto root = parse("x c : b\n{\n    z = 3\n}\nx b : a\n{\n    y = 2\n}\nx a\n{\n    x = 1\n}\n");
    ASSERT_TRUE(root);
    EXPECT_EQ(pairs(root->getNamespace("c")), "x=1;y=2;z=3");
    EXPECT_EQ(pairs(root->getNamespace("b")), "x=1;y=2");
}

TEST(Properties, InheritingFromANamespaceInsideItselfCopiesBeforeDeleting)
{
    // The parent sits below the child, so replacing the child's contents would free it.
    auto root = parse("outer o : in\n{\n    own = 1\n    inner in\n    {\n        x = 1\n        leaf\n"
                      "        {\n        }\n    }\n}\n");
    ASSERT_TRUE(root);
    Properties* outer = root->getNamespace("o");
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(pairs(outer), "x=1;own=1");
    EXPECT_EQ(childNames(outer), "leaf;inner in");
}

TEST(Properties, ParentsAreFoundDepthFirstInTheTreeAsInheritanceLeftIt)
{
    // Each case: the file, the namespace to look at, its pairs after inheritance.
    const struct {
        const char* what;
        const char* text;
        const char* id;
        const char* pairs;
    } cases[] = {
        {"a namespace comes before the namespaces below later siblings, and below it before them",
         "x first\n{\n    y dup\n    {\n        k = deep\n    }\n}\nx dup\n{\n    k = shallow\n}\n"
         "x want : dup\n{\n}\n",
         "want", "k=deep"},
        {"a parent is found in what an earlier namespace inherited, not in what it had before",
         "x a : base\n{\n    y target\n    {\n        k = a\n    }\n}\n"
         "x base\n{\n    y target\n    {\n        k = base\n        j = 1\n    }\n}\n"
         "x late : target\n{\n}\n",
         "late", "k=a;j=1"},
        {"a namespace's own children are searched below it only",
         "x outer\n{\n    y in : p\n    {\n        own = 1\n    }\n}\nx p\n{\n    k = v\n}\n", "in", "own=1"},
        {"a merged copy is found by the namespaces after it",
         "x a : base\n{\n    y extra\n    {\n        e = 1\n    }\n}\nx base\n{\n    b = 1\n}\n"
         "x c : extra\n{\n}\n",
         "c", "e=1"},
    };
    // The same files, also deep down in a file: the lookup is the same at any depth.
    for (int wraps : {0, 48}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " under " + std::to_string(wraps) + " namespaces");
            auto root = parse(wrapped(c.text, wraps));
            ASSERT_TRUE(root);
            Properties* space = root->getNamespace(c.id);
            ASSERT_NE(space, nullptr);
            EXPECT_EQ(pairs(space), c.pairs);
        }
    }
}

TEST(Properties, TheParentIndexWorksAsHardAtAnyDepth)
{
    // Ten namespaces nested in each other, each naming as parent the one inside it, copy a tree
    // that grows at every link; the same chain under 48 plain namespaces copies the same, and
    // the index of parents must not work harder for the depth (a lookup that walked the
    // namespaces to their common parent would, some fifty times).
    std::string chain;
    for (char link = 'a'; link < 'k'; ++link)
        chain += std::string("n ") + link + ":" + static_cast<char>(link + 1) + "{\n";
    auto shallow = parse(chain);
    ASSERT_TRUE(shallow);
    const size_t shallowWork = Properties::getIndexWorkOfLastRead();
    auto deep = parse(wrapped(chain, 48));
    ASSERT_TRUE(deep);
    const size_t deepWork = Properties::getIndexWorkOfLastRead();
    EXPECT_GT(shallowWork, 10000u);
    EXPECT_LT(deepWork, shallowWork + shallowWork / 10) << "shallow " << shallowWork;

    Properties* inner = deep.get();
    for (int level = 0; level < 48 && inner; ++level)
        inner = inner->getNamespace("w", true, false);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(tree(inner), tree(shallow.get())) << "the same inheritance at any depth";
}

TEST(Properties, ManyNamespacesNamingParentsLoad)
{
    // A material of many techniques that each inherit a pass from the technique after them all.
    constexpr int kTechniques = 64000;
    std::string text = "material m\n{\n";
    for (int i = 0; i < kTechniques; ++i)
        text += "    technique t" + std::to_string(i) + " : base\n    {\n        n = " + std::to_string(i) +
                "\n    }\n";
    text += "    technique base\n    {\n        pass\n        {\n            depthTest = true\n        }\n   "
            " }\n}\n";
    auto root = parse(text);
    ASSERT_TRUE(root);
    Properties* material = root->getNamespace("m");
    ASSERT_NE(material, nullptr);
    for (int i : {0, kTechniques / 2, kTechniques - 1}) {
        SCOPED_TRACE(i);
        Properties* technique = material->getNamespace(("t" + std::to_string(i)).c_str(), false, false);
        ASSERT_NE(technique, nullptr);
        EXPECT_EQ(pairs(technique), "n=" + std::to_string(i));
        EXPECT_EQ(childNames(technique), "pass");
        EXPECT_EQ(pairs(technique->getNamespace("pass", true)), "depthTest=true");
    }
}

TEST(Properties, AQuitRequestEndsALongLoad)
{
    std::string text = "material m\n{\n";
    for (int i = 0; i < 10000; ++i)
        text += "    k" + std::to_string(i) + " = v\n";
    text += "}\n";

    noteQuitRequest();
    test::LogCapture capture;
    auto stopped = parse(text);
    std::string logged = capture.take();
    dropQuitRequest();
    EXPECT_FALSE(stopped);
    EXPECT_NE(logged.find("test.material"), std::string::npos) << logged;
    EXPECT_NE(logged.find("quit"), std::string::npos) << logged;

    // Once the request is dropped, the same file loads.
    EXPECT_TRUE(parse(text));
}

// ---- [Variables] --------------------------------------------------------------------------------

TEST(Properties, VariablesResolveNearestFirstAndAreSetAtTheOutermostLevel)
{
    auto root = parse("${color} = 1, 0.5, 0, 1\n"
                      "material m\n{\n"
                      "    diffuse = ${color}\n"
                      "    missing = ${nothing}\n"
                      "    ${local} = inner\n"
                      "    ${color} = 0, 0, 1, 1\n"
                      "    pass p\n    {\n        ${local} = innermost\n        tint = ${local}\n    }\n"
                      "}\n");
    ASSERT_TRUE(root);
    Properties* material = root->getNamespace("m");
    ASSERT_NE(material, nullptr);
    // The second ${color} line changed the root's variable rather than shadowing it.
    Vec4 diffuse;
    EXPECT_TRUE(material->getVec4("diffuse", &diffuse));
    EXPECT_EQ(diffuse.x, 0.0f);
    EXPECT_EQ(diffuse.z, 1.0f);
    EXPECT_STREQ(root->getString("${color}"), "0, 0, 1, 1");
    EXPECT_STREQ(material->getString("missing", "dflt"), "dflt");
    // pass sets the variable of material (the outermost holder) and reads it from there.
    Properties* pass = root->getNamespace("p");
    EXPECT_STREQ(pass->getString("tint"), "innermost");
    EXPECT_STREQ(material->getVariable("local"), "innermost");
    EXPECT_EQ(root->getVariable("local", nullptr), nullptr);

    material->setVariable("fresh", nullptr);
    EXPECT_STREQ(material->getVariable("fresh", "x"), "");

    // Copies do not take variables along.
    std::unique_ptr<Properties> copy(material->clone());
    EXPECT_FALSE(copy->getVec4("diffuse", &diffuse));
    EXPECT_EQ(diffuse.x, 0.0f);
    EXPECT_EQ(diffuse.w, 0.0f);
    EXPECT_EQ(pairs(copy.get()), "diffuse=<null>;missing=<null>");
    EXPECT_EQ(childNames(copy.get()), "pass p");
}

TEST(Properties, VariableNamesAreCutTo255Characters)
{
    std::string longName(300, 'v');
    auto root = parse("${" + longName + "} = set\nread = ${" + std::string(255, 'v') + "}\n");
    ASSERT_TRUE(root);
    EXPECT_STREQ(root->getString("read"), "set");
    EXPECT_STREQ(root->getVariable(std::string(255, 'v').c_str()), "set");

    // "${}" is too short to name a variable: as a name it is a plain property, as a value plain text.
    auto bare = parse("${} = plain\nread = ${}\n");
    ASSERT_TRUE(bare);
    EXPECT_EQ(pairs(bare.get()), "${}=plain;read=${}");
}

// ---- [Values] -----------------------------------------------------------------------------------

TEST(Properties, JudgesTypesFromTheText)
{
    auto root = parse("v2 = 1,2\nv3 = 1, 2, 3\nv4 = 1,2,3,4\nm = 1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1\n"
                      "five = 1,2,3,4,5\nneg = -12.5\npoint = 3.\nlead = .5\nplus = +1\nexp = 1e5\n"
                      "word = linear\ntwo = 1.2.3\n");
    ASSERT_TRUE(root);
    const std::pair<const char*, Properties::Type> cases[] = {
        {"v2", Properties::Type::VECTOR2},   {"v3", Properties::Type::VECTOR3},
        {"v4", Properties::Type::VECTOR4},   {"m", Properties::Type::MATRIX},
        {"five", Properties::Type::STRING},  {"neg", Properties::Type::NUMBER},
        {"point", Properties::Type::NUMBER}, {"lead", Properties::Type::STRING},
        {"plus", Properties::Type::STRING},  {"exp", Properties::Type::STRING},
        {"word", Properties::Type::STRING},  {"two", Properties::Type::STRING},
        {"absent", Properties::Type::NONE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(root->getType(c.first), c.second) << c.first;
}

TEST(Properties, ScalarGettersScanTheLeadingNumber)
{
    auto root = parse("i = 12px\nneg = -3\nf = 2.5e1x\nl = 9000000000\nbig = 99999999999\nt = true\n"
                      "T = TRUE\nw = word\n");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->getInt("i"), 12);
    EXPECT_EQ(root->getInt("neg"), -3);
    EXPECT_EQ(root->getInt("w"), 0);
    EXPECT_EQ(root->getInt("absent"), 0);
    EXPECT_EQ(root->getInt("big"), 2147483647);
    EXPECT_EQ(root->getLong("l"), 9000000000L);
    EXPECT_FLOAT_EQ(root->getFloat("f"), 25.0f);
    EXPECT_EQ(root->getFloat("w"), 0.0f);
    EXPECT_TRUE(root->getBool("t"));
    EXPECT_FALSE(root->getBool("T", true));
    EXPECT_TRUE(root->getBool("absent", true));
}

TEST(Properties, VectorMatrixRotationAndColourGetters)
{
    auto root = parse("v2 = 1.5, -2\nv3 = 1,2\nm = 1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16\nbadm = 1,2,3\n"
                      "spaced = 1 ,2\nrot = 0, 0, 2, 90\nred = #ff0000\nnohash = ff0000\n"
                      "rgba = #ff000080\nstray = #12345z\nshort = #fff\n");
    ASSERT_TRUE(root);

    Vec2 v2(9, 9);
    EXPECT_TRUE(root->getVec2("v2", &v2));
    EXPECT_EQ(v2.x, 1.5f);
    EXPECT_EQ(v2.y, -2.0f);
    EXPECT_FALSE(root->getVec2("spaced", &v2)); // a comma must follow the number directly
    EXPECT_EQ(v2.x, 0.0f);
    EXPECT_TRUE(root->getVec2("v2", nullptr));

    Vec3 v3(9, 9, 9);
    EXPECT_FALSE(root->getVec3("v3", &v3));
    EXPECT_TRUE(v3.isZero());

    Mat4 m;
    EXPECT_TRUE(root->getMat4("m", &m));
    EXPECT_EQ(m.m[0], 1.0f);
    EXPECT_EQ(m.m[12], 13.0f);
    EXPECT_FALSE(root->getMat4("badm", &m));
    EXPECT_EQ(m.m[0], 1.0f);
    EXPECT_EQ(m.m[12], 0.0f);
    EXPECT_EQ(m.m[15], 1.0f);

    Quaternion q(1, 1, 1, 1);
    EXPECT_TRUE(root->getQuaternionFromAxisAngle("rot", &q));
    EXPECT_NEAR(q.z, std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(q.w, std::sqrt(0.5f), 1e-5f);
    EXPECT_FALSE(root->getQuaternionFromAxisAngle("v2", &q));
    EXPECT_EQ(q.w, 1.0f);
    EXPECT_EQ(q.x, 0.0f);

    Vec3 colour;
    EXPECT_TRUE(root->getColor("red", &colour));
    EXPECT_EQ(colour.x, 1.0f);
    EXPECT_EQ(colour.y, 0.0f);
    EXPECT_FALSE(root->getColor("nohash", &colour));
    EXPECT_TRUE(colour.isZero());
    EXPECT_FALSE(root->getColor("short", &colour));
    EXPECT_TRUE(root->getColor("stray", &colour)); // the digits before the stray letter count
    EXPECT_FLOAT_EQ(colour.x, 0x01 / 255.0f);
    EXPECT_FLOAT_EQ(colour.z, 0x45 / 255.0f);

    Vec4 rgba;
    EXPECT_TRUE(root->getColor("rgba", &rgba));
    EXPECT_EQ(rgba.x, 1.0f);
    EXPECT_NEAR(rgba.w, 0.50196f, 1e-5f);
    EXPECT_FALSE(root->getColor("red", &rgba));
    EXPECT_EQ(rgba.x, 0.0f);

    EXPECT_TRUE(Properties::parseVec4("1,2,3,4", nullptr));
    EXPECT_FALSE(Properties::parseVec3(nullptr, &v3));
}

TEST(Properties, NumbersIgnoreTheProcessLocale)
{
    const char* previous = std::setlocale(LC_ALL, nullptr);
    std::string saved = previous ? previous : "C";
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    auto root = parse("f = 1.5\nv = 0.25, 0.5\n");
    Vec2 v;
    bool vectorRead = root && root->getVec2("v", &v);
    float f = root ? root->getFloat("f") : 0.0f;
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(f, 1.5f);
    EXPECT_TRUE(vectorRead);
    EXPECT_EQ(v.y, 0.5f);
}

// ---- [Limits and urls] --------------------------------------------------------------------------

TEST(Properties, LongLinesAreReadIn2047CharacterPieces)
{
    std::string line = "key = " + std::string(3000 - 6, 'v');
    auto root = parse(line + "\nother = 1\n");
    ASSERT_TRUE(root);
    root->rewind();
    const char* first = root->getNextProperty();
    ASSERT_STREQ(first, "key");
    EXPECT_EQ(std::string(root->getString()).size(), 2047u - 6u);
    // The remaining 953 characters form a line of their own: a bare name without value.
    const char* second = root->getNextProperty();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(std::string(second), std::string(953, 'v'));
    EXPECT_STREQ(root->getNextProperty(), "other");
}

TEST(Properties, EmptyInputGivesAnEmptyRoot)
{
    auto root = parse("");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->getNextProperty(), nullptr);
    EXPECT_EQ(root->getNextNamespace(), nullptr);
}

TEST(Properties, HostileInputIsRefusedWithOneLogLine)
{
    std::string deep;
    for (int i = 0; i < 200; ++i)
        deep += "n\n{\n";
    std::string wide;
    for (int i = 0; i < 2000; ++i)
        wide += "k" + std::to_string(i) + " = v\n";
    wide = "base b\n{\n" + wide + "}\n";
    for (int i = 0; i < 600; ++i)
        wide += "copy c" + std::to_string(i) + " : b\n{\n}\n";
    // Side by side, each inheriting from the next: the first is resolved through all the others.
    auto chain = [](int links) {
        std::string text;
        for (int i = 0; i < links; ++i)
            text += "x c" + std::to_string(i) + " : c" + std::to_string(i + 1) + "\n{\n    k" +
                    std::to_string(i) + " = v\n}\n";
        return text + "x c" + std::to_string(links) + "\n{\n}\n";
    };

    const std::pair<const char*, std::string> cases[] = {
        {"nesting", deep},
        {"cycle", "x a : b\n{\n}\nx b : a\n{\n}\n"},
        {"self", "x a : a\n{\n}\n"},
        {"copy budget", wide},
        {"inheritance chain of 66 links", chain(66)},
        {"enclosing parent resolved mid-chain",
         "x d : p1\n{\n}\nx p2 : r\n{\n    x p1 : p2\n    {\n    }\n}\nx r\n{\n    k = 1\n}\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        test::LogCapture capture;
        auto root = parse(c.second);
        std::string logged = capture.take();
        EXPECT_FALSE(root);
        EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 1) << logged;
        EXPECT_NE(logged.find("test.material"), std::string::npos) << logged;
    }

    // Nesting within the limit still loads.
    std::string fine;
    for (int i = 0; i < 20; ++i)
        fine += "n\n{\n";
    EXPECT_TRUE(parse(fine));
    // And a chain of 65, the first namespace holding every one's pair.
    auto linked = parse(chain(65));
    ASSERT_TRUE(linked);
    Properties* first = linked->getNamespace("c0");
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->getString("k64"), "v");
}

TEST(Properties, InheritanceCopiesInProportionToTheFile)
{
    // A base of 400 pairs that M empty namespaces inherit copies 400 entries for each of them,
    // some 20 a byte of their lines: the file may copy 16 entries a byte of it (at least 4,096),
    // so it loads up to the M whose copies still fit and is refused one namespace later.
    std::string base = "base b\n{\n";
    for (int i = 0; i < 400; ++i)
        base += "k" + std::to_string(i) + " = v\n";
    base += "}\n";
    auto inheriting = [&](int copies) {
        std::string text = base;
        for (int i = 0; i < copies; ++i)
            text += "copy c" + std::to_string(i) + " : b\n{\n}\n";
        return text;
    };
    int most = 0;
    while (most < 10000 && 400u * static_cast<size_t>(most + 1) <= 16 * inheriting(most + 1).size())
        ++most;
    ASSERT_GT(most, 100);
    ASSERT_LT(most, 10000);
    {
        auto root = parse(inheriting(most));
        ASSERT_TRUE(root);
        Properties* last = root->getNamespace(("c" + std::to_string(most - 1)).c_str());
        ASSERT_NE(last, nullptr);
        EXPECT_STREQ(last->getString("k399"), "v");
    }
    {
        test::LogCapture capture;
        EXPECT_FALSE(parse(inheriting(most + 1)));
        const std::string logged = capture.take();
        EXPECT_NE(logged.find("copies more than " + std::to_string(16 * inheriting(most + 1).size())),
                  std::string::npos)
            << logged;
    }

    // Files of a hundred bytes whose namespaces each name the one inside them as parent copy over
    // four times more with every two links: they may copy 4,096 entries, enough for ten links
    // (3,575 copies) but not for twelve, and are refused there instead of after a million.
    auto chain = [](int links) {
        std::string text;
        for (int i = 0; i < links; ++i)
            text +=
                std::string("n ") + static_cast<char>('a' + i) + ":" + static_cast<char>('a' + i + 1) + "{\n";
        return text;
    };
    EXPECT_TRUE(parse(chain(10)));
    for (int links : {12, 16, 20}) {
        SCOPED_TRACE(links);
        test::LogCapture capture;
        EXPECT_FALSE(parse(chain(links)));
        const std::string logged = capture.take();
        EXPECT_NE(logged.find("copies more than 4096 entries"), std::string::npos) << logged;
        EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 1) << logged;
        // Indexing a copied namespace takes some twenty steps; a million copies would take millions.
        EXPECT_LT(Properties::getIndexWorkOfLastRead(), 64u * 4096u) << "the work stops at the budget";
    }
}

TEST(Properties, FileUrlSelectsANamespacePathByIds)
{
    test::TempDir dir;
    std::string path =
        dir.write("effects.material", "${c} = 1,2,3,4\n"
                                      "material a\n{\n"
                                      "    tint = ${c}\n"
                                      "    technique x\n    {\n    }\n"
                                      "    technique b\n    {\n        k = v\n        tint = ${c}\n"
                                      "    }\n"
                                      "}\n"
                                      "material b\n{\n}\n");

    std::unique_ptr<Properties> whole(Properties::createNonRefCounted(path));
    ASSERT_TRUE(whole);
    EXPECT_EQ(childNames(whole.get()), "material a;material b");

    std::unique_ptr<Properties> b(Properties::createNonRefCounted(path + "#a/b"));
    ASSERT_TRUE(b);
    EXPECT_STREQ(b->getId(), "b");
    EXPECT_STREQ(b->getString("k"), "v");
    // The clone leaves the variables behind.
    Vec4 tint(9, 9, 9, 9);
    EXPECT_FALSE(b->getVec4("tint", &tint));
    EXPECT_EQ(tint.x, 0.0f);

    std::unique_ptr<Properties> top(Properties::createNonRefCounted(path + "#b"));
    ASSERT_TRUE(top);
    EXPECT_STREQ(top->getNamespace(), "material");
    EXPECT_EQ(childNames(top.get()), "");

    EXPECT_EQ(Properties::createNonRefCounted(path + "#a/missing"), nullptr);
    EXPECT_EQ(Properties::createNonRefCounted(path + "#x"), nullptr); // ids, not names, nor deep search
    EXPECT_EQ(Properties::createNonRefCounted(""), nullptr);

    test::LogCapture capture;
    EXPECT_EQ(Properties::createNonRefCounted(dir.file("absent.material")), nullptr);
    EXPECT_GE(capture.lineCount(), 1);
}
