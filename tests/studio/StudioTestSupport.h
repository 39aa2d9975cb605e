// Shared by the editor-file tests: the fixtures folder of these tests as a search path for as long
// as an object lives, and their fixture bytes.
#pragma once

#include <string>
#include <vector>

#include "platform/FileUtils.h"
#include "support/TestSupport.h"

namespace studiotest {

inline std::string fixture(const std::string& name)
{
    return test::fixturesDir() + "/studio/" + name;
}

inline std::string fixtureBytes(const std::string& name)
{
    return test::readFile(fixture(name));
}

// Puts `folders` in front of the search paths and restores the old ones on destruction.
class SearchPaths {
public:
    explicit SearchPaths(const std::vector<std::string>& folders)
        : _old(engine::FileUtils::getInstance()->getSearchPaths())
    {
        std::vector<std::string> paths = folders;
        paths.insert(paths.end(), _old.begin(), _old.end());
        engine::FileUtils::getInstance()->setSearchPaths(paths);
    }
    ~SearchPaths()
    {
        engine::FileUtils::getInstance()->setSearchPaths(_old);
        engine::FileUtils::getInstance()->purgeCachedEntries();
    }

private:
    std::vector<std::string> _old;
};

} // namespace studiotest
