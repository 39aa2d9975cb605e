// The old binary JSON tree: the node view over a loaded body and the loader that checks the header,
// inflates the body and bounds every offset.
//
// Sections: [BinaryJsonNode] [BinaryJsonLoader]
#include "studio/readers/BinaryJsonLoader.h"

#include <zlib.h>

#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "foundation/base/ByteCursor.h"
#include "foundation/base/Log.h"

namespace studio {

namespace {

// Reads a tree of fixed-size records straight out of one byte buffer. readBuffer checks the
// header, copies or inflates the body, adopts it and has checkTree walk the records reachable from
// the root; a body that fails is dropped again. A BinaryJsonNode pointer is an address inside that
// body, so it is valid only while its loader lives, and it needs the loader to resolve its
// offsets. Object records start at the body's first byte, while the attribute, node and string
// areas start where the header says.
constexpr size_t kObjectRecordBytes = 12;
constexpr size_t kAttributeRecordBytes = 8;
// Child runs are walked with plain pointer arithmetic, so the class must stay exactly as large as
// one stored record.
constexpr size_t kNodeRecordBytes = sizeof(BinaryJsonNode);
// Deflate cannot do better than about 1032 to 1: a body larger than that many times its stream
// cannot come out of it, and is refused before its buffer is allocated.
constexpr uint64_t kMaxInflateRatio = 1032;

bool startsWithZero(const char* text)
{
    return text[0] == '0';
}

} // namespace

// ---- [BinaryJsonNode] ---------------------------------------------------------------------------

int16_t BinaryJsonNode::objectIndex() const
{
    // Read as signed: 0xFFFF becomes -1, and a negative index means the node has no object. The
    // attribute index works the same way.
    return static_cast<int16_t>(engine::loadLE16(_record));
}

int16_t BinaryJsonNode::attributeIndex() const
{
    return static_cast<int16_t>(engine::loadLE16(_record + 2));
}

uint8_t BinaryJsonNode::countOrType() const
{
    // One byte with two uses: the type for a node that has only an attribute index, the number of
    // children for the others.
    return _record[4];
}

uint32_t BinaryJsonNode::valueOffset() const
{
    return engine::loadLE32(_record + 8);
}

uint32_t BinaryJsonNode::childrenOrNameOffset() const
{
    // Counted from the node area when it leads to children, but from the string pool when it is
    // the name of an attribute-only node.
    return engine::loadLE32(_record + 12);
}

// The two indices decide the kind: both set means the type comes from the object's attribute
// record, only an object index means an object, only an attribute index means the type is in the
// node itself, and neither means an array.
int BinaryJsonNode::storedType(const BinaryJsonLoader* loader) const
{
    const bool hasObject = objectIndex() >= 0;
    const bool hasAttribute = attributeIndex() >= 0;
    if (hasObject && hasAttribute) {
        const uint8_t* attribute = loader->attributeRecord(objectIndex(), attributeIndex());
        // The type is stored as a letter counted from 'N': 'N' gives 0 and 'P' gives 2.
        return attribute ? static_cast<int8_t>(attribute[0]) - 'N' : kBinaryJsonNull;
    }
    if (hasObject)
        return kBinaryJsonObject;
    if (hasAttribute)
        return countOrType();
    return kBinaryJsonArray;
}

int BinaryJsonNode::getType(const BinaryJsonLoader* loader) const
{
    if (!loader || !loader->holds(this))
        return kBinaryJsonNull;
    const int type = storedType(loader);
    if (type != kBinaryJsonFalse && type != kBinaryJsonTrue)
        return type;
    // For booleans the text decides, not the stored type: a node stored as true whose text is "0"
    // is reported as false.
    const char* value = loader->text(valueOffset());
    return value && startsWithZero(value) ? kBinaryJsonFalse : kBinaryJsonTrue;
}

const char* BinaryJsonNode::getValue(const BinaryJsonLoader* loader) const
{
    if (!loader || !loader->holds(this))
        return "";
    const char* value = loader->text(valueOffset());
    if (!value)
        return "";
    // The exporter spelled an empty string "null". The text stays as it is in the pool, where
    // nodes of other types may share it.
    if (std::strcmp(value, "null") == 0 && storedType(loader) == kBinaryJsonString)
        return "";
    return value;
}

const char* BinaryJsonNode::getName(const BinaryJsonLoader* loader) const
{
    if (!loader || !loader->holds(this))
        return "";
    const bool hasObject = objectIndex() >= 0;
    const bool hasAttribute = attributeIndex() >= 0;
    const char* name = nullptr;
    if (hasObject && hasAttribute) {
        const uint8_t* attribute = loader->attributeRecord(objectIndex(), attributeIndex());
        name = attribute ? loader->text(engine::loadLE32(attribute + 4)) : nullptr;
    } else if (hasObject) {
        // An object's own text comes first; if it is empty, the name from its object record is
        // used.
        name = loader->text(valueOffset());
        if (name && name[0] == '\0') {
            const uint8_t* object = loader->objectRecord(objectIndex());
            name = object ? loader->text(engine::loadLE32(object + 4)) : nullptr;
        }
    } else if (hasAttribute) {
        name = loader->text(childrenOrNameOffset());
    } else {
        name = loader->text(valueOffset());
    }
    return name ? name : "";
}

int BinaryJsonNode::getChildCount(const BinaryJsonLoader* loader) const
{
    if (!loader || !loader->holds(this))
        return 0;
    // Such a node keeps its type in the count byte, so reading it as a count would invent
    // children.
    if (objectIndex() < 0 && attributeIndex() >= 0)
        return 0;
    return countOrType();
}

BinaryJsonNode* BinaryJsonNode::getChildren(const BinaryJsonLoader* loader) const
{
    const int count = getChildCount(loader);
    return count > 0 ? loader->nodes(childrenOrNameOffset(), static_cast<uint32_t>(count)) : nullptr;
}

// ---- [BinaryJsonLoader] -------------------------------------------------------------------------

BinaryJsonLoader::BinaryJsonLoader() = default;

BinaryJsonLoader::~BinaryJsonLoader() = default;

BinaryJsonNode* BinaryJsonLoader::getRootNode() const
{
    return _body ? nodes(0, 1) : nullptr;
}

const uint8_t* BinaryJsonLoader::objectRecord(int index) const
{
    const uint64_t start = uint64_t(index) * kObjectRecordBytes;
    // Example: index 2 starts at byte 24 and needs a body of at least 36 bytes.
    if (!_body || index < 0 || start + kObjectRecordBytes > _bodySize)
        return nullptr;
    return _body.get() + start;
}

const uint8_t* BinaryJsonLoader::attributeRecord(int objectIndex, int attributeIndex) const
{
    const uint8_t* object = objectRecord(objectIndex);
    if (!object || attributeIndex < 0)
        return nullptr;
    // Area start, plus the object's own offset, plus 8 bytes per index: 100 + 16 + 3 * 8 = 140.
    // The sum is made in 64 bits so that large 32-bit offsets cannot wrap past the check below.
    const uint64_t start = uint64_t(_attributeAreaOffset) + engine::loadLE32(object + 8) +
                           uint64_t(attributeIndex) * kAttributeRecordBytes;
    if (start + kAttributeRecordBytes > _bodySize)
        return nullptr;
    return _body.get() + start;
}

const char* BinaryJsonLoader::text(uint32_t poolOffset) const
{
    const uint64_t start = uint64_t(_stringPoolOffset) + poolOffset;
    if (!_body || start >= _bodySize)
        return nullptr;
    // Ends at the latest at the zero kept after the body.
    return reinterpret_cast<const char*>(_body.get() + start);
}

BinaryJsonNode* BinaryJsonLoader::nodes(uint32_t offset, uint32_t count) const
{
    const uint64_t start = uint64_t(_nodeAreaOffset) + offset;
    // The whole run is checked, so a caller may index any of the `count` records. The offset is in
    // bytes, not in records.
    if (!_body || count == 0 || start + uint64_t(count) * kNodeRecordBytes > _bodySize)
        return nullptr;
    return reinterpret_cast<BinaryJsonNode*>(_body.get() + start);
}

bool BinaryJsonLoader::holds(const BinaryJsonNode* node) const
{
    // As addresses: a node of another loader points into another buffer.
    const auto address = reinterpret_cast<uintptr_t>(node);
    const auto start = reinterpret_cast<uintptr_t>(_body.get());
    // The order of the tests matters: the subtraction would wrap for an address below the start.
    return _body && address >= start && address - start + kNodeRecordBytes <= _bodySize;
}

// Walks the tree with its own stack instead of recursion and gives the reason for the first fault,
// or null when the tree is sound.
const char* BinaryJsonLoader::checkTree() const
{
    BinaryJsonNode* root = nodes(0, 1);
    if (!root)
        return "the root node lies outside the body";
    // A sound tree reaches each record once: more visits than there are records means child links
    // that share records or lead back to an ancestor.
    uint64_t visitsLeft = (_bodySize - _nodeAreaOffset) / kNodeRecordBytes;
    std::vector<std::pair<const BinaryJsonNode*, int>> pending{{root, 0}};
    while (!pending.empty()) {
        // Copied, not referenced, because pop_back destroys the element.
        const auto [node, depth] = pending.back();
        pending.pop_back();
        if (visitsLeft-- == 0)
            return "child links visit more nodes than the body holds";
        const bool hasObject = node->objectIndex() >= 0;
        const bool hasAttribute = node->attributeIndex() >= 0;
        if (hasObject && !objectRecord(node->objectIndex()))
            return "an object index lies outside the body";
        if (hasObject && hasAttribute && !attributeRecord(node->objectIndex(), node->attributeIndex()))
            return "an attribute description lies outside the body";
        if (!text(node->valueOffset()))
            return "a value text lies outside the body";
        // The record can be read without a null check, as the tests above have already returned if
        // it lies outside the body.
        if (hasObject && hasAttribute &&
            !text(engine::loadLE32(attributeRecord(node->objectIndex(), node->attributeIndex()) + 4)))
            return "an attribute name lies outside the body";
        if (hasObject && !hasAttribute && !text(engine::loadLE32(objectRecord(node->objectIndex()) + 4)))
            return "an object name lies outside the body";
        if (!hasObject && hasAttribute && !text(node->childrenOrNameOffset()))
            return "a node name lies outside the body";
        const int count = node->getChildCount(this);
        if (count == 0)
            continue;
        const BinaryJsonNode* children = node->getChildren(this);
        if (!children)
            return "child records lie outside the body";
        // The root has depth 0, so nodes at depth kMaxDepth are still accepted and their children
        // are not.
        if (depth + 1 > kMaxDepth)
            return "child links nest too deep";
        // Pushed from last to first, so that the first child is popped first and nodes are visited
        // in stored order.
        for (int i = count - 1; i >= 0; --i)
            pending.emplace_back(children + i, depth + 1);
    }
    return nullptr;
}

bool BinaryJsonLoader::readBuffer(const uint8_t* bytes, size_t size, const std::string& fileName)
{
    // Once a body is held, later calls succeed without looking at their bytes. After a failed load
    // there is none, so another attempt is possible.
    if (_body)
        return true;
    const char* name = fileName.c_str();

    engine::ByteCursor header(bytes, size);
    header.seek(64);
    const uint32_t bodySize = header.readU32LE();
    const uint32_t compressedSize = header.readU32LE();
    header.skip(4);
    const uint32_t attributeAreaOffset = header.readU32LE();
    const uint32_t nodeAreaOffset = header.readU32LE();
    const uint32_t stringPoolOffset = header.readU32LE();
    ENGINE_FAIL_IF(header.failed(), false, "BinaryJsonLoader: %s: the header is cut short (%zu bytes)", name,
                   size);
    ENGINE_FAIL_IF(bodySize > kMaxBodyBytes, false,
                   "BinaryJsonLoader: %s: a body of %u bytes is above the limit of %u", name, bodySize,
                   kMaxBodyBytes);

    // A compressed size of 0 marks a body stored as it is, which then takes up bodySize bytes.
    engine::ByteCursor stored = header.take(compressedSize ? compressedSize : bodySize);
    ENGINE_FAIL_IF(stored.failed(), false, "BinaryJsonLoader: %s: the body passes the end of the file", name);
    // Example: 10 compressed bytes may claim at most 10 * 1032 + 64 = 10384 bytes.
    ENGINE_FAIL_IF(compressedSize && bodySize > uint64_t(compressedSize) * kMaxInflateRatio + 64, false,
                   "BinaryJsonLoader: %s: %u compressed bytes cannot hold a body of %u bytes", name,
                   compressedSize, bodySize);
    // An area may start exactly at the end, which makes it empty. The check also keeps checkTree's
    // subtraction of the node area's start from wrapping.
    ENGINE_FAIL_IF(attributeAreaOffset > bodySize || nodeAreaOffset > bodySize || stringPoolOffset > bodySize,
                   false, "BinaryJsonLoader: %s: an area starts outside the body of %u bytes", name,
                   bodySize);

    // The extra byte holds the zero that ends a text running up to the end of the body.
    std::unique_ptr<uint8_t[]> body(new (std::nothrow) uint8_t[size_t(bodySize) + 1]);
    ENGINE_FAIL_IF(!body, false, "BinaryJsonLoader: %s: no memory for a body of %u bytes", name, bodySize);
    body[bodySize] = 0;
    if (compressedSize) {
        uLongf inflated = bodySize;
        const int status = uncompress(body.get(), &inflated, stored.data(), compressedSize);
        // A shorter result is refused too, since the rest of the buffer would be uninitialized.
        ENGINE_FAIL_IF(status != Z_OK || inflated != bodySize, false,
                       "BinaryJsonLoader: %s: the body does not inflate to its %u bytes", name, bodySize);
    } else if (bodySize) {
        std::memcpy(body.get(), stored.data(), bodySize);
    }

    // Adopted before the check because checkTree reads through these members. An empty body gets
    // this far and fails there, having no room for a root.
    _body = std::move(body);
    _bodySize = bodySize;
    _attributeAreaOffset = attributeAreaOffset;
    _nodeAreaOffset = nodeAreaOffset;
    _stringPoolOffset = stringPoolOffset;
    if (const char* reason = checkTree()) {
        // Undone completely; a body left in place would make the next call return true for a tree
        // that failed its check.
        _body.reset();
        _bodySize = _attributeAreaOffset = _nodeAreaOffset = _stringPoolOffset = 0;
        engine::log("BinaryJsonLoader: %s: %s", name, reason);
        return false;
    }
    return true;
}

} // namespace studio
