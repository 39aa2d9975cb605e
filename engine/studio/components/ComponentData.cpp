// studio::ComponentData: the two sources a component reads itself from, and the lookups of its
// values in either.
#include "studio/components/ComponentData.h"

#include "foundation/base/Log.h"
#include "platform/FileUtils.h"
#include "studio/readers/BinaryJsonLoader.h"
#include "studio/readers/JsonValueHelper.h"

namespace studio {

// The bounds check the other lookups rely on. With a count of 3, indexes 0 to 2 give a record,
// while 3, -1 or a null array give null.
BinaryJsonNode* componentRecordAt(BinaryJsonNode* first, int count, int index)
{
    return first && index >= 0 && index < count ? first + index : nullptr;
}

const char* componentValueAt(const BinaryJsonLoader* loader, BinaryJsonNode* first, int count, int index)
{
    // A missing record and a missing loader both read as null, so callers can test the text alone.
    BinaryJsonNode* record = componentRecordAt(first, count, index);
    return record && loader ? record->getValue(loader) : nullptr;
}

BinaryJsonNode* componentChild(const BinaryJsonLoader* loader, BinaryJsonNode* node, int index)
{
    if (!node || !loader)
        return nullptr;
    return componentRecordAt(node->getChildren(loader), node->getChildCount(loader), index);
}

const char* componentChildValue(const BinaryJsonLoader* loader, BinaryJsonNode* node, int index)
{
    // Null passes through the whole chain: a null node gives a null child, and that gives a null
    // value. Callers can therefore nest lookups without testing each step.
    BinaryJsonNode* child = componentChild(loader, node, index);
    return child ? child->getValue(loader) : nullptr;
}

// The texts put in out are not copied; they belong to the JSON document or the loader and must not
// be used after it is gone. On false, out may be partly filled, since the class name is stored
// before the file is checked.
bool readComponentFile(const ComponentData& data, int fileRecord, ComponentFile& out)
{
    if (data.json) {
        const JsonValueHelper* json = JsonValueHelper::getInstance();
        const rapidjson::Value& value = *data.json;
        out.className = json->getStringValue(value, "classname");
        if (!out.className)
            return false;
        out.componentName = json->getStringValue(value, "name");
        const rapidjson::Value& fileData = json->getSubValue(value, "fileData");
        if (!json->isValid(fileData))
            return false;
        out.file = json->getStringValue(fileData, "path");
        // Only resource type 0 is accepted. A missing type reads as -1 and is refused too.
        return out.file && json->getIntValue(fileData, "resourceType", -1) == 0;
    }
    if (!data.node || !data.loader)
        return false;
    out.className = componentChildValue(data.loader, data.node, 1);
    if (!out.className)
        return false;
    out.componentName = componentChildValue(data.loader, data.node, 2);
    // The caller says which child holds the file description; ComAudio passes 4. Inside it, child
    // 0 is the path and child 2 the resource type.
    BinaryJsonNode* fileData = componentChild(data.loader, data.node, fileRecord);
    if (!componentChild(data.loader, fileData, 0))
        return false;
    out.file = componentChildValue(data.loader, fileData, 0);
    return out.file && componentInt(componentChildValue(data.loader, fileData, 2)) == 0;
}

bool componentFilePath(const char* module, const std::string& name, std::string& path)
{
    engine::FileUtils* files = engine::FileUtils::getInstance();
    std::string why;
    const std::string resolved = files->resolveNameFromData(std::string(), name, &why);
    // Cleared before the refusal returns, so a caller does not keep an older path after false.
    path.clear();
    ENGINE_FAIL_IF(resolved.empty(), false, "%s: %s is refused: %s", module, name.c_str(), why.c_str());
    // True means only that the name was accepted. Whatever the lookup returns is stored unchecked,
    // so a missing file shows up later, when it is loaded.
    path = files->fullPathForFilename(resolved);
    return true;
}

} // namespace studio
