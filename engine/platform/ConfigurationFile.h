// Reads a configuration file through the file utilities and merges it into the configuration.
#pragma once

#include <string>

namespace engine {

class Configuration;

// See Configuration::mergeConfigFile for what a file must hold and which keys win.
void loadConfigFile(Configuration& configuration, const std::string& filename);

} // namespace engine
