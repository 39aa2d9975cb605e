// What the editor components read themselves from in `serialize`: a component's object of a
// JSON scene file, or its node of the old binary JSON tree with that tree's loader. Either may be
// absent. The render component is handed its attribute nodes as a run of `nodeCount` records
// instead of one node, and never reads past that count.
#pragma once

#include <cstdlib>
#include <string>

#include <rapidjson/fwd.h>

namespace studio {

class BinaryJsonLoader;
class BinaryJsonNode;

struct ComponentData {
    const rapidjson::Value* json = nullptr;
    BinaryJsonNode* node = nullptr;
    BinaryJsonLoader* loader = nullptr;
    int nodeCount = 0;
};

// Record `index` of the run of `count` records at `first`; null outside it.
BinaryJsonNode* componentRecordAt(BinaryJsonNode* first, int count, int index);
// The value text of that record; null when there is none.
const char* componentValueAt(const BinaryJsonLoader* loader, BinaryJsonNode* first, int count, int index);
// The same for the children of `node`.
const char* componentChildValue(const BinaryJsonLoader* loader, BinaryJsonNode* node, int index);
BinaryJsonNode* componentChild(const BinaryJsonLoader* loader, BinaryJsonNode* node, int index);

inline int componentInt(const char* text)
{
    return text ? std::atoi(text) : 0;
}

// The names a file-backed component reads first: its class, its own name (null when it has none)
// and the name of the plain file (resource type 0) its "fileData" gives.
struct ComponentFile {
    const char* className = nullptr;
    const char* componentName = nullptr;
    const char* file = nullptr;
};
// Reads them from the JSON object, else from the binary node, whose child `fileRecord` is the file's
// record. False when there is neither, or the class or a plain file is missing.
bool readComponentFile(const ComponentData& data, int fileRecord, ComponentFile& out);

// The full path of a file that a component's data names into `path` ("" when it is missing). A
// name that is absolute or leads above the resource roots is refused with one line
// "<module>: <name> is refused: <reason>" and gives false.
bool componentFilePath(const char* module, const std::string& name, std::string& path);

} // namespace studio
