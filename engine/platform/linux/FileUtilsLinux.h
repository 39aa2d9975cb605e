// engine::FileUtilsLinux: the file utilities of this platform. The game's folder stands where a
// phone has its application bundle: relative search paths and names are looked up inside it, as
// they are inside the bundle, and absolute ones on disk. The default writable path is the game's
// folder in the user's data folder for the program ($XDG_DATA_HOME/<program>/<game>/, else
// ~/.local/share/<program>/<game>/; the program's own folder when no game is set), made when
// first asked for. Property lists are read and written by the engine's own reader and writer.
#pragma once

#include "platform/FileUtils.h"

namespace engine {

class FileUtilsLinux : public FileUtils {
public:
    ~FileUtilsLinux() override;

    // The folder of the game's packaged resources (the bundle); relative paths are resolved
    // against it. Taken when the object is made: the game's folder (setGame), else the folder of
    // the running program. Changing it forgets every cached answer.
    void setResourceRoot(const std::string& root);
    // Absolute, ending in "/".
    const std::string& getResourceRoot() const { return _resourceRoot; }

    std::string getWritablePath() override;

    // The game this process runs. Its folder is the bundle: the resource root of the instance
    // there is and of every later one, since a restart of the director or a script's
    // setDelegate(null) makes the file utilities anew. Its default writable path is its own, so
    // that one game's saved data and files never meet another's, as each app keeps its own sandbox
    // on a phone: named by its identifier (the information dictionary's "CFBundleIdentifier")
    // when it has one, else by the last name of its folder, made safe for a path (see
    // gameNameFor). Kept for the process; empty arguments clear it.
    static void setGame(const std::string& identifier, const std::string& folder);
    // The folder name setGame would choose: bytes other than letters, digits, '.', '-' and '_'
    // become '_', as does a leading '.', so that no name climbs out of the data folder or hides;
    // at most 128 bytes. "" when both arguments are empty.
    static std::string gameNameFor(const std::string& identifier, const std::string& folder);

    ValueMap getValueMapFromFile(const std::string& filename) override;
    // XML or binary; a root that is not a dictionary gives an empty map.
    ValueMap getValueMapFromData(const char* filedata, int filesize) override;
    ValueVector getValueVectorFromFile(const std::string& filename) override;
    bool writeToFile(const ValueMap& dict, const std::string& fullPath) override;

    // Walks the tree children first without following symbolic links.
    bool removeDirectory(const std::string& dirPath) override;

protected:
    friend class FileUtils;
    FileUtilsLinux();

    bool isFileExistAtPath(const std::string& path) const override;
    bool isDirectoryExistAtPath(const std::string& dirPath) const override;
    std::string getExistingFullPath(const std::string& directory, const std::string& filename) override;
    std::string searchRootOnDisk(const std::string& searchPath) const override;

private:
    // Reads a whole property list; false (after one log line for a bad file) when there is none.
    bool readPropertyList(const std::string& filename, Value& root, std::string& fullPath);

    std::string _resourceRoot;
    bool _writablePathWarned = false;
};

} // namespace engine
