// Configuration::loadConfigFile: the file read through the file utilities and merged into the
// configuration.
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
