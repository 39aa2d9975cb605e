// The old binary JSON tree: how older editor generations stored a JSON document (armature
// configs, UI files and the UI action lists inside them). A fixed header gives the sizes and the
// offsets of four areas of one body, stored or zlib-compressed: object descriptions (a name and
// an array of attribute descriptions each), attribute descriptions (a type character and a name),
// 16-byte node records and a pool of zero-terminated texts. Readers walk the nodes by name and
// read every value as text, exactly as they walk a JSON document.
//
// The file is outside data. readBuffer checks the whole tree before it keeps it: the header,
// the body size against a cap and against what the stored or compressed bytes can hold, an
// inflation that gives exactly that size, and every node reachable from the root with its
// records, texts and child links inside the body, nested at most kMaxDepth deep, and no more
// node visits than the body holds records (so a cycle or a fan of shared links is refused). A file that fails
// any of these is refused with one log line and nothing is kept, so the node operations below only ever meet
// checked records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace studio {

class BinaryJsonLoader;

// The type numbers of the nodes. getType may give other numbers for attribute descriptions
// that carry a type character outside this list.
enum BinaryJsonType {
    kBinaryJsonNull = 0,
    kBinaryJsonFalse = 1,
    kBinaryJsonTrue = 2,
    kBinaryJsonObject = 3,
    kBinaryJsonArray = 4,
    kBinaryJsonString = 5,
    kBinaryJsonNumber = 6,
};

// One node record inside a loader's body. Records are only ever reached through a loader
// (getRootNode, getChildren), and every operation takes that loader, through which the offsets
// of the record resolve. Given a loader the record does not belong to, the operations answer as
// for an empty node (type null, empty texts, no children).
class BinaryJsonNode {
public:
    BinaryJsonNode() = delete;

    int getType(const BinaryJsonLoader* loader) const;
    // The value text; a string node whose text is "null" reads as the empty text.
    const char* getValue(const BinaryJsonLoader* loader) const;
    const char* getName(const BinaryJsonLoader* loader) const;
    // A node whose record keeps its type where the count would be (a value inside an array) has
    // no children.
    int getChildCount(const BinaryJsonLoader* loader) const;
    // The first of getChildCount contiguous records; null when there are none.
    BinaryJsonNode* getChildren(const BinaryJsonLoader* loader) const;

private:
    friend class BinaryJsonLoader;

    int16_t objectIndex() const;
    int16_t attributeIndex() const;
    uint8_t countOrType() const;
    uint32_t valueOffset() const;
    uint32_t childrenOrNameOffset() const;
    // The type before the value text decides between false and true.
    int storedType(const BinaryJsonLoader* loader) const;

    uint8_t _record[16];
};

static_assert(sizeof(BinaryJsonNode) == 16, "node records are 16 bytes in the body");

class BinaryJsonLoader {
public:
    // Bodies above this many bytes are refused before anything is allocated.
    static constexpr uint32_t kMaxBodyBytes = 64u << 20;
    // Child links nested deeper than this are refused (every reader walks the tree recursively).
    static constexpr int kMaxDepth = 64;
    // The byte where the body starts; the header before it.
    static constexpr size_t kHeaderBytes = 88;

    BinaryJsonLoader();
    ~BinaryJsonLoader();
    BinaryJsonLoader(const BinaryJsonLoader&) = delete;
    BinaryJsonLoader& operator=(const BinaryJsonLoader&) = delete;

    // Reads a whole file's bytes; `fileName` names it in the log line of a refusal. A loader
    // loads once: when it holds a tree it answers true at once and keeps that tree. False when
    // the bytes are not a sound tree (one log line; nothing is kept, so another file may be read).
    // The bytes are copied: the caller need not keep them.
    bool readBuffer(const uint8_t* bytes, size_t size, const std::string& fileName);

    bool isLoaded() const { return _body != nullptr; }
    // The root record, or null when nothing is loaded.
    BinaryJsonNode* getRootNode() const;

private:
    friend class BinaryJsonNode;

    // Checked lookups into the body: null when any byte of what they name lies outside it.
    const uint8_t* objectRecord(int index) const;
    const uint8_t* attributeRecord(int objectIndex, int attributeIndex) const;
    const char* text(uint32_t poolOffset) const;
    BinaryJsonNode* nodes(uint32_t offset, uint32_t count) const;
    bool holds(const BinaryJsonNode* node) const;

    // The reason the tree reachable from the root is unsound, or null when it is sound.
    const char* checkTree() const;

    std::unique_ptr<uint8_t[]> _body;
    // Bytes of the body; the buffer holds one more, a zero that ends the last text of the pool.
    uint32_t _bodySize = 0;
    uint32_t _attributeAreaOffset = 0;
    uint32_t _nodeAreaOffset = 0;
    uint32_t _stringPoolOffset = 0;
};

} // namespace studio
