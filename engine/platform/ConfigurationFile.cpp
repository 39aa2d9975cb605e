#include "platform/ConfigurationFile.h"

#include "foundation/base/Configuration.h"
#include "platform/FileUtils.h"

namespace engine {

void loadConfigFile(Configuration& configuration, const std::string& filename)
{
    FileUtils* fileUtils = FileUtils::getInstance();
    if (!fileUtils)
        return;
    configuration.mergeConfigFile(fileUtils->getValueMapFromFile(filename), filename);
}

} // namespace engine
