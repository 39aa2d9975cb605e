// studio::ComponentData: the two sources a component reads itself from, and the lookups of its
// values in either.
#include "studio/components/ComponentData.h"

#include "foundation/base/Log.h"
#include "platform/FileUtils.h"
#include "studio/readers/BinaryJsonLoader.h"

namespace studio {

BinaryJsonNode* componentRecordAt(BinaryJsonNode* first, int count, int index)
{
    return first && index >= 0 && index < count ? first + index : nullptr;
}

const char* componentValueAt(const BinaryJsonLoader* loader, BinaryJsonNode* first, int count, int index)
{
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
    BinaryJsonNode* child = componentChild(loader, node, index);
    return child ? child->getValue(loader) : nullptr;
}

bool componentFilePath(const char* module, const std::string& name, std::string& path)
{
    engine::FileUtils* files = engine::FileUtils::getInstance();
    std::string why;
    const std::string resolved = files->resolveNameFromData(std::string(), name, &why);
    path.clear();
    ENGINE_FAIL_IF(resolved.empty(), false, "%s: %s is refused: %s", module, name.c_str(), why.c_str());
    path = files->fullPathForFilename(resolved);
    return true;
}

} // namespace studio
