// The interfaces of the scene readers: one reader object per node class that can stand in an
// editor scene file. A node reader writes the class's option table of a .csb buffer from the
// node's editor XML element, applies such a table to a live node, and creates a node from one.
// Widget readers also read the two older file kinds, legacy JSON UI files and the old binary JSON
// tree. Readers are found by name in the object factory (ReaderRegistry.h).
#pragma once

#include <cstdint>

namespace engine {
class Node;
}
namespace flatbuffers {
class FlatBufferBuilder;
class Table;
class Verifier;
} // namespace flatbuffers
namespace tinyxml2 {
class XMLElement;
}

namespace studio {

class NodeReaderProtocol {
public:
    virtual ~NodeReaderProtocol() = default;
    // Writes the option table of the node's class and returns its offset (0 for none). A reader of
    // a derived class stores its base reader's table as its own field 0.
    virtual uint32_t buildOptions(const tinyxml2::XMLElement* objectData,
                                  flatbuffers::FlatBufferBuilder* builder) = 0;
    // `options` is the node's Options.data, verified as this reader's table type.
    virtual void applyOptions(engine::Node* node, const flatbuffers::Table* options) = 0;
    // A new autoreleased node of the reader's class with the options applied; the node comes back
    // even when applying leaves it incomplete.
    virtual engine::Node* createNodeFromOptions(const flatbuffers::Table* options) = 0;
    // Whether `options` (null passes) is a well-formed table of this reader's type, nested tables
    // included, inside the buffer `verifier` checks. The loader asks it before it hands the table
    // to applyOptions or createNodeFromOptions; sceneOptionsAre (SceneBuffer.h) answers it.
    virtual bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const = 0;
};

} // namespace studio
