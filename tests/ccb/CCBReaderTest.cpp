// Documents read into node trees: file names with and without the extension, the properties the
// base loader applies and the custom properties it hands out, member variables for the root and
// the owner, auto-play, script-controlled outlets and callbacks, the listener told of each node,
// embedded documents with their overridable properties, and the documents the reader refuses with
// one line.
#include <gtest/gtest.h>

#include "CCBTestSupport.h"
#include "ccb/CCBReader.h"
#include "ccb/NodeLoader.h"
#include "ccb/NodeLoaderLibrary.h"
#include "platform/linux/FileUtilsLinux.h"
#include "scene/Node.h"
#include "scene/Scene.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

using builder::CCBReader;
using ccbtest::describe;
using ccbtest::fixture;

namespace {

std::string fixturePath(const std::string& name)
{
    return test::fixturesDir() + "/ccb/" + name;
}

// Takes what a document hands out, declining the names it is told to.
class Owner : public engine::Ref, public builder::CCBMemberVariableAssigner {
public:
    bool onAssignMemberVariable(engine::Ref*, const char* name, engine::Node* node) override
    {
        if (std::string(name) == "declined")
            return false;
        members[name] = node;
        return true;
    }
    std::map<std::string, engine::Node*> members;
};

// The reader's own assigner: sees what the targets declined, and custom properties.
class Fallback : public builder::CCBMemberVariableAssigner {
public:
    bool onAssignMemberVariable(engine::Ref*, const char* name, engine::Node*) override
    {
        seen.push_back(std::string("member ") + name);
        return true;
    }
    bool onAssignCustomProperty(engine::Ref*, const char* name, const engine::Value& value) override
    {
        seen.push_back(std::string(name) + "=" + describe(value));
        return true;
    }
    std::vector<std::string> seen;
};

// A root node that takes its own custom properties.
class CustomNode : public engine::Node, public builder::CCBMemberVariableAssigner {
public:
    bool onAssignMemberVariable(engine::Ref*, const char*, engine::Node*) override { return false; }
    bool onAssignCustomProperty(engine::Ref*, const char* name, const engine::Value& value) override
    {
        if (std::string(name) == "lives")
            return false;
        taken.push_back(std::string(name) + "=" + describe(value));
        return true;
    }
    std::vector<std::string> taken;
};

class CustomNodeLoader : public builder::NodeLoader {
public:
    static CustomNodeLoader* create()
    {
        auto* loader = new CustomNodeLoader();
        loader->autorelease();
        return loader;
    }

protected:
    engine::Node* createNode(engine::Node*, CCBReader*) override
    {
        auto* node = new CustomNode();
        node->init();
        node->autorelease();
        return node;
    }
};

void stopActions(engine::Node* node)
{
    node->stopAllActions();
    for (engine::Node* child : node->getChildren())
        stopActions(child);
}

class CCBRead : public testing::Test {
protected:
    void SetUp() override
    {
        library = builder::NodeLoaderLibrary::newDefaultNodeLoaderLibrary();
        library->retain();
    }
    void TearDown() override
    {
        if (reader)
            reader->release();
        library->release();
    }
    CCBReader* makeReader(builder::CCBMemberVariableAssigner* assigner = nullptr)
    {
        if (reader)
            reader->release();
        reader = new CCBReader(library, assigner);
        reader->setCCBRootPath((test::fixturesDir() + "/ccb/").c_str());
        return reader;
    }
    engine::Node* read(const std::string& name, engine::Ref* owner = nullptr,
                       builder::CCBMemberVariableAssigner* assigner = nullptr)
    {
        return makeReader(assigner)->readNodeGraphFromData(ccbtest::dataOf(fixture(name)), owner,
                                                           engine::Size(100, 50));
    }

    builder::NodeLoaderLibrary* library = nullptr;
    CCBReader* reader = nullptr;
};

TEST_F(CCBRead, FileNamesTakeTheExtensionWhenItIsMissing)
{
    for (const std::string& name : {fixturePath("minimal"), fixturePath("minimal.ccbi")}) {
        engine::Node* node = makeReader()->readNodeGraphFromFile(name.c_str(), nullptr, engine::Size(10, 10));
        ASSERT_NE(node, nullptr) << name;
        EXPECT_TRUE(node->getChildren().empty());
        EXPECT_NE(dynamic_cast<builder::CCBAnimationManager*>(node->getUserObject()), nullptr);
    }
    // No name and a file that is not there give no node, each with its line.
    test::LogCapture log;
    EXPECT_EQ(makeReader()->readNodeGraphFromFile(""), nullptr);
    EXPECT_EQ(makeReader()->readNodeGraphFromFile(nullptr), nullptr);
    engine::Scene* scene = makeReader()->createSceneWithNodeGraphFromFile(fixturePath("missing").c_str());
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->getChildren().size(), engine::Scene::create()->getChildren().size());
    const std::string text = log.take();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3) << text;
    EXPECT_NE(text.find("missing.ccbi: the document is empty or cannot be read"), std::string::npos) << text;
}

TEST_F(CCBRead, TheBaseLoaderAppliesWhatEveryNodeHas)
{
    builder::CCBReader::setResolutionScale(2.0f);
    test::LogCapture log;
    Owner* owner = new Owner();
    engine::Node* root = read("properties.ccbi", owner);
    builder::CCBReader::setResolutionScale(1.0f);
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->getChildren().size(), 1u);
    engine::Node* node = root->getChildren().at(0);
    EXPECT_EQ(owner->members["child"], node);
    // Against its 200 x 80 parent: from the top-left corner, width as a percentage.
    EXPECT_FLOAT_EQ(root->getContentSize().width, 200);
    EXPECT_FLOAT_EQ(node->getPositionX(), 10);
    EXPECT_FLOAT_EQ(node->getPositionY(), 60);
    EXPECT_FLOAT_EQ(node->getContentSize().width, 50);
    EXPECT_FLOAT_EQ(node->getContentSize().height, 10);
    EXPECT_FLOAT_EQ(node->getAnchorPoint().x, 0.25f);
    EXPECT_FLOAT_EQ(node->getScaleX(), 1.0f); // 0.5 times the resolution scale
    EXPECT_FLOAT_EQ(node->getRotation(), 30); // the record for another platform is skipped
    EXPECT_FLOAT_EQ(node->getRotationSkewY(), 10);
    EXPECT_FLOAT_EQ(node->getSkewY(), 3);
    EXPECT_EQ(node->getTag(), 7);
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(node->getUserObject(), nullptr);
    // Each record the loader has no use for is reported by name, and what follows it still reads.
    EXPECT_EQ(log.take(), "Unexpected property: 'offset'!\n\nUnexpected property: 'anchorLock'!\n\n"
                          "Unexpected property: 'opacity'!\n\nUnexpected property: 'frame'!\n\n"
                          "Unexpected property: 'caption'!\n\nUnexpected property: 'mirror'!\n\n");
    owner->release();
}

TEST_F(CCBRead, CustomPropertiesGoToNodesThatTakeThem)
{
    // A name keeps its first loader until it is unregistered.
    library->registerNodeLoader("CCNode", CustomNodeLoader::create());
    EXPECT_EQ(dynamic_cast<CustomNodeLoader*>(library->getNodeLoader("CCNode")), nullptr);
    library->unregisterNodeLoader("CCNode");
    library->registerNodeLoader("CCNode", CustomNodeLoader::create());
    Fallback fallback;
    engine::Node* root = read("properties.ccbi", nullptr, &fallback);
    ASSERT_NE(root, nullptr);
    auto* node = dynamic_cast<CustomNode*>(root->getChildren().at(0));
    ASSERT_NE(node, nullptr);
    std::sort(node->taken.begin(), node->taken.end());
    EXPECT_EQ(node->taken, (std::vector<std::string>{"boss=true", "label=\"hello\"", "speed=f2.5"}));
    // A later record of a name replaces the earlier one; what the node declines goes to the reader's
    // assigner.
    EXPECT_EQ(fallback.seen, std::vector<std::string>{"lives=i4"});
}

TEST_F(CCBRead, MemberVariablesGoToTheirTargets)
{
    Owner* owner = new Owner();
    Fallback fallback;
    engine::Node* root = read("members.ccbi", owner, &fallback);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(owner->members.size(), 1u);
    EXPECT_EQ(owner->members["button"], root->getChildren().at(1));
    // The root is a plain node without the role: the reader's assigner is asked; and for what
    // the owner declined.
    EXPECT_EQ(fallback.seen, (std::vector<std::string>{"member title", "member declined"}));
    // Without an owner, owner members are dropped.
    Fallback alone;
    ASSERT_NE(read("members.ccbi", nullptr, &alone), nullptr);
    EXPECT_EQ(alone.seen, std::vector<std::string>{"member title"});
    owner->release();
}

TEST_F(CCBRead, TheAutoPlaySequenceStartsAtOnce)
{
    engine::Node* root = read("animated.ccbi");
    ASSERT_NE(root, nullptr);
    auto* manager = dynamic_cast<builder::CCBAnimationManager*>(root->getUserObject());
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager, reader->getAnimationManager());
    EXPECT_STREQ(manager->getRunningSequenceName(), "idle");
    engine::Node* child = root->getChildren().at(0);
    EXPECT_FLOAT_EQ(child->getPositionX(), 5);
    root->stopAllActions();
    child->stopAllActions();
    // The base value went to the manager: running the sequence again starts from the keyframe.
    child->setPosition(engine::Vec2(0, 0));
    manager->runAnimationsForSequenceNamed("idle");
    EXPECT_FLOAT_EQ(child->getPositionY(), 6);
    root->stopAllActions();
    child->stopAllActions();
}

TEST_F(CCBRead, ScriptControlledDocumentsRecordOutletsAndCallbacks)
{
    test::LogCapture log;
    Owner* owner = new Owner();
    engine::Node* root = read("script_outlets.ccbi", owner);
    ASSERT_NE(root, nullptr);
    builder::CCBAnimationManager* manager = reader->getAnimationManager();
    EXPECT_EQ(manager->getDocumentControllerName(), "Main");
    // The root as an outlet of its own document (which the reference balance sees freed).
    EXPECT_EQ(describe(engine::Value(manager->getDocumentOutletNames())), "[\"rootOutlet\", \"docOutlet\"]");
    ASSERT_EQ(manager->getDocumentOutletNodes().size(), 2u);
    EXPECT_EQ(manager->getDocumentOutletNodes().at(0), root);
    EXPECT_EQ(manager->getDocumentOutletNodes().at(1), root->getChildren().at(0));
    EXPECT_EQ(describe(engine::Value(reader->getOwnerOutletNames())), "[\"ownerOutlet\"]");
    EXPECT_EQ(reader->getOwnerOutletNodes().at(0), root->getChildren().at(1));
    EXPECT_TRUE(owner->members.empty());
    EXPECT_EQ(describe(engine::Value(reader->getOwnerCallbackNames())), "[\"onTap\"]");
    EXPECT_EQ(describe(engine::Value(reader->getOwnerCallbackControlEvents())), "[i1]");
    EXPECT_EQ(describe(engine::Value(manager->getDocumentCallbackNames())), "[\"onDocTap\"]");
    EXPECT_EQ(manager->getDocumentCallbackNodes().at(0), root->getChildren().at(2));
    EXPECT_EQ(reader->getNodesWithAnimationManagers().at(0), root);
    EXPECT_EQ(reader->getAnimationManagersForNodes().at(0), manager);
    // The plain node loader has no use for the blocks themselves.
    EXPECT_EQ(log.take(), "Unexpected property: 'block'!\n\nUnexpected property: 'block'!\n\n");
    owner->release();
}

TEST_F(CCBRead, EmbeddedDocumentsTakeThePlaceholdersPlace)
{
    engine::Node* root = read("outer.ccbi");
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->getChildren().size(), 1u);
    engine::Node* embedded = root->getChildren().at(0);
    EXPECT_EQ(dynamic_cast<builder::CCBFile*>(embedded), nullptr);
    // The placeholder's tag and position, and the listed extra "anchorPoint"; "skew" is not listed.
    EXPECT_EQ(embedded->getTag(), 12);
    EXPECT_FLOAT_EQ(embedded->getPositionX(), 40);
    EXPECT_FLOAT_EQ(embedded->getPositionY(), 50);
    EXPECT_FLOAT_EQ(embedded->getAnchorPoint().x, 0.25f);
    EXPECT_FLOAT_EQ(embedded->getAnchorPoint().y, 0.75f);
    EXPECT_FLOAT_EQ(embedded->getSkewX(), 0);
    ASSERT_EQ(embedded->getChildren().size(), 1u);
    // Each document root carries its own manager; no list of extra names is left behind.
    auto* inner = dynamic_cast<builder::CCBAnimationManager*>(embedded->getUserObject());
    ASSERT_NE(inner, nullptr);
    EXPECT_NE(inner, reader->getAnimationManager());
    EXPECT_EQ(root->getUserObject(), reader->getAnimationManager());
    EXPECT_EQ(reader->getAnimationManagerMap()->size(), 2u);
}

TEST_F(CCBRead, EachNodeIsAnnouncedOnceAfterItsChildren)
{
    class Listener : public builder::NodeLoaderListener {
    public:
        void onNodeLoaded(engine::Node* node, builder::NodeLoader*) override { loaded.push_back(node); }
        std::vector<engine::Node*> loaded;
    };
    Listener listener;
    reader = new CCBReader(library, nullptr, nullptr, &listener);
    reader->setCCBRootPath((test::fixturesDir() + "/ccb/").c_str());
    engine::Node* root =
        reader->readNodeGraphFromData(ccbtest::dataOf(fixture("outer.ccbi")), nullptr, engine::Size(100, 50));
    ASSERT_NE(root, nullptr);
    engine::Node* embedded = root->getChildren().at(0);
    ASSERT_EQ(embedded->getChildren().size(), 1u);
    // The embedded document's reader announces its own nodes; the placeholder is not announced.
    EXPECT_EQ(listener.loaded, (std::vector<engine::Node*>{embedded->getChildren().at(0), embedded, root}));

    // A document the reader cannot go on from announces nothing.
    listener.loaded.clear();
    test::LogCapture log;
    reader->release();
    reader = new CCBReader(library, nullptr, nullptr, &listener);
    EXPECT_EQ(reader->readNodeGraphFromData(ccbtest::dataOf(fixture("unknown_class.ccbi")), nullptr,
                                            engine::Size(100, 50)),
              nullptr);
    EXPECT_TRUE(listener.loaded.empty());
}

TEST_F(CCBRead, NamesResolveUnderRelativeSearchPathsInTheBundle)
{
    // A game whose documents lie in "ccb/" of its folder, the bundle, with no root path of its own.
    auto* files = static_cast<engine::FileUtilsLinux*>(engine::FileUtils::getInstance());
    const std::string bundle = files->getResourceRoot();
    const std::vector<std::string> paths = files->getSearchPaths();
    files->setResourceRoot(test::fixturesDir());
    files->setSearchPaths({"ccb"});
    test::LogCapture log;
    reader = new CCBReader(library);
    engine::Node* root =
        reader->readNodeGraphFromData(ccbtest::dataOf(fixture("outer.ccbi")), nullptr, engine::Size(100, 50));
    files->setSearchPaths(paths);
    files->setResourceRoot(bundle);
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->getChildren().size(), 1u);
    EXPECT_EQ(root->getChildren().at(0)->getChildren().size(), 1u) << "the embedded document";
    EXPECT_EQ(log.take(), "");
}

TEST_F(CCBRead, DocumentsEmbeddingThemselvesAreCut)
{
    for (const char* name : {"self_embed.ccbi", "ping.ccbi"}) {
        test::LogCapture log;
        engine::Node* root = read(name);
        const std::string text = log.take();
        ASSERT_NE(root, nullptr) << name;
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
        EXPECT_NE(text.find("which is being read around it"), std::string::npos) << text;
    }
}

TEST_F(CCBRead, DocumentsTheReaderCannotGoOnFromGiveNoNode)
{
    struct Case {
        const char* name;
        const char* line;
    };
    const Case cases[] = {
        {"unknown_class.ccbi", "no corresponding node loader for CCMystery\n"},
        {"bad_type.ccbi", "Unexpected property type: '30'!\n\n"},
        {"deep.ccbi", "CCBReader: <data>: node records nest too deep\n"},
        {"version4.ccbi", "WARNING! Incompatible ccbi file version (file: 4 reader: 5)\n"},
    };
    for (const Case& c : cases) {
        test::LogCapture log;
        EXPECT_EQ(read(c.name), nullptr) << c.name;
        EXPECT_EQ(log.take(), c.line);
    }
}

TEST_F(CCBRead, CutAndBitFlippedDocumentsGiveNoNodeAndOneLine)
{
    for (const char* name : {"properties.ccbi", "animated.ccbi", "outer.ccbi", "script_outlets.ccbi"}) {
        const std::string whole = fixture(name);
        // Cut anywhere, into the magic and the version as well.
        for (size_t length = 0; length < whole.size(); ++length) {
            test::LogCapture log;
            EXPECT_EQ(makeReader()->readNodeGraphFromData(ccbtest::dataOf(whole.substr(0, length)), nullptr,
                                                          engine::Size(100, 50)),
                      nullptr)
                << name << " cut at " << length;
            const std::string text = log.take();
            // Lines of properties read before the cut come first; the cut itself is one line.
            EXPECT_EQ(
                std::count(text.begin(), text.end(), '\n') - 2 * std::count(text.begin(), text.end(), '!'), 1)
                << name << " cut at " << length << ": " << text;
        }
        for (size_t byte = 0; byte < whole.size(); ++byte) {
            for (int bit = 0; bit < 8; ++bit) {
                std::string flipped = whole;
                flipped[byte] = static_cast<char>(flipped[byte] ^ (1 << bit));
                test::LogCapture log;
                engine::Node* node = makeReader()->readNodeGraphFromData(ccbtest::dataOf(flipped), nullptr,
                                                                         engine::Size(100, 50));
                if (node)
                    stopActions(node);
                // A wrong magic is refused with its line.
                if (byte < 4) {
                    EXPECT_EQ(node, nullptr) << name << " flipped at " << byte << ":" << bit;
                    EXPECT_EQ(log.lineCount(), 1) << name << " flipped at " << byte << ":" << bit;
                }
            }
        }
    }
}

} // namespace
