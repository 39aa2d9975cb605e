// Scene readers are found by class name through the object factory: each name gives its one
// reader instance, a name nobody registered or an object that is not a reader gives none, and a
// reader's created node comes back autoreleased with its options applied.
#include <gtest/gtest.h>

#include "foundation/base/ObjectFactory.h"
#include "scene/Node.h"
#include "studio/readers/ReaderRegistry.h"

namespace {

// A node reader as every reader of the tree is written: its options are the node tag here.
class ProbeReader : public engine::Ref, public studio::NodeReaderProtocol {
    STUDIO_READER_DECLARE(ProbeReader)

public:
    uint32_t buildOptions(const tinyxml2::XMLElement*, flatbuffers::FlatBufferBuilder*) override { return 0; }
    void applyOptions(engine::Node* node, const flatbuffers::Table* options) override
    {
        node->setTag(options ? 7 : -1);
    }
    engine::Node* createNodeFromOptions(const flatbuffers::Table* options) override
    {
        engine::Node* node = engine::Node::create();
        applyOptions(node, options);
        return node;
    }
    bool verifyOptions(flatbuffers::Verifier&, const flatbuffers::Table*) const override { return true; }
};
STUDIO_READER_DEFINE(ProbeReader);

// Registered under a reader's name but no reader.
engine::ObjectFactory::TInfo notAReader("PlainNodeReader",
                                        []() -> engine::Ref* { return engine::Node::create(); });

TEST(ReaderRegistry, EachClassNameGivesItsOneReaderAndOtherNamesGiveNone_KeepsSingletons)
{
    studio::NodeReaderProtocol* first = studio::findNodeReader("Probe");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, studio::findNodeReader("Probe"));
    EXPECT_EQ(first, static_cast<studio::NodeReaderProtocol*>(ProbeReader::getInstance()));
    EXPECT_EQ(engine::ObjectFactory::getInstance()->createObject("ProbeReader"), ProbeReader::getInstance());

    for (const char* name : {"", "Unregistered", "ProbeReader", "PlainNode"})
        EXPECT_EQ(studio::findNodeReader(name), nullptr) << name;
    EXPECT_EQ(studio::findWidgetReader("Probe"), nullptr);

    engine::Node* node = first->createNodeFromOptions(nullptr);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getTag(), -1);
    // Autoreleased: the pool holds the only reference.
    EXPECT_EQ(node->getReferenceCount(), 1u);
}

} // namespace
