// engine::FileUtils: the one place through which the program finds, reads and writes files.
// A resource name is turned into a full path by walking the search paths (outer loop) and the
// resolution directories (inner loop); each answer is remembered in a full-path cache, and an
// optional lookup dictionary renames requested files first. The concrete class of this platform
// (FileUtilsLinux) supplies the resource root, the default writable path and property lists.
//
// Main thread only: nothing here is locked (an absolute path touches no shared state, so the
// texture loader may read files by full path from its thread).
#pragma once

#include "foundation/base/Data.h"
#include "foundation/base/Macros.h"
#include "foundation/base/Value.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class FileUtils {
public:
    // The process-wide instance, made (as the platform's class) and initialised on first use.
    static FileUtils* getInstance();
    static void destroyInstance();
    // Deletes the current instance and installs `delegate` (may be null), which then owns itself.
    static void setDelegate(FileUtils* delegate);

    virtual ~FileUtils();

    virtual void purgeCachedEntries();

    // Bytes up to the first NUL; empty when nothing could be read.
    virtual std::string getStringFromFile(const std::string& filename);
    // The whole file; a null Data when the name is empty, unresolved, unreadable or empty.
    virtual Data getDataFromFile(const std::string& filename);
    // A malloc-ed buffer the caller frees, or null; `size` receives the count read (0 on failure).
    virtual unsigned char* getFileBytes(const std::string& filename, const char* mode, int* size);
    virtual unsigned char* getFileBytesFromZip(const std::string& zipFilePath, const std::string& filename,
                                               int* size);

    // The full path of a resource, or "" when no search path holds it. Absolute names come back
    // unchanged. Misses are not remembered, so a file that appears later is found.
    virtual std::string fullPathForFilename(const std::string& filename);

    // Reads a lookup dictionary ("metadata" with "version" 1, "filenames"); any failure keeps the
    // dictionary in force as it was.
    virtual void loadFilenameLookupDictionaryFromFile(const std::string& filename);
    virtual void setFilenameLookupDictionary(const ValueMap& filenameLookupDict);
    // The directory of `relativeFile` followed by the looked-up `filename`; the disk is not
    // consulted. Use resolveNameFromData for names read from a file.
    virtual std::string fullPathFromRelativeFile(const std::string& filename,
                                                 const std::string& relativeFile);

    virtual void setSearchResolutionsOrder(const std::vector<std::string>& searchResolutionsOrder);
    virtual void addSearchResolutionsOrder(const std::string& order, bool front = false);
    virtual const std::vector<std::string>& getSearchResolutionsOrder();
    virtual void setSearchPaths(const std::vector<std::string>& searchPaths);
    virtual const std::vector<std::string>& getSearchPaths();

    // The folder where the game may write, ending in "/": the one set by setWritablePath, else the
    // platform's default (made on demand).
    virtual std::string getWritablePath() = 0;
    virtual void setWritablePath(const std::string& writablePath);

    virtual void setPopupNotify(bool notify);
    virtual bool isPopupNotify();

    // Property lists. A bad file gives an empty result and one log line naming it and the reason.
    virtual ValueMap getValueMapFromFile(const std::string& filename);
    virtual ValueMap getValueMapFromData(const char* filedata, int filesize);
    virtual bool writeToFile(const ValueMap& dict, const std::string& fullPath);

    // These writes go through writeFileAtomically: false when not every byte reached the file,
    // and then the file is left as it was. Code that writes files itself (downloads, unpacked
    // archives, saved manifests, cookies) uses writeFileAtomically or AtomicFileWriter below.
    virtual bool writeStringToFile(const std::string& dataStr, const std::string& fullPath);
    virtual bool writeDataToFile(const Data& data, const std::string& fullPath);
    virtual bool writeValueMapToFile(const ValueMap& dict, const std::string& fullPath);
    virtual bool writeValueVectorToFile(const ValueVector& vecData, const std::string& fullPath);

    virtual std::string getSuitableFOpen(const std::string& filenameUtf8) const;

    virtual ValueVector getValueVectorFromFile(const std::string& filename);

    virtual bool isFileExist(const std::string& filename) const;
    // From the last "." to the end, lower-cased; "" without a dot.
    virtual std::string getFileExtension(const std::string& filePath) const;
    virtual bool isAbsolutePath(const std::string& path) const;
    virtual bool isDirectoryExist(const std::string& dirPath) const;
    // Makes every missing folder of the path in turn.
    virtual bool createDirectory(const std::string& dirPath);
    // Removes the folder and everything in it; the path must end in "/".
    virtual bool removeDirectory(const std::string& dirPath);
    virtual bool removeFile(const std::string& filepath);
    // `path` must end in "/": no separator is inserted.
    virtual bool renameFile(const std::string& path, const std::string& oldname, const std::string& name);
    virtual bool renameFile(const std::string& oldfullpath, const std::string& newfullpath);
    // Bytes; 0 for a relative name that is not found, -1 when the file cannot be examined.
    virtual int getFileSize(const std::string& filepath);

    void setDefaultResourceRootPath(const std::string& path);
    const std::string& getDefaultResourceRootPath() const { return _defaultResRootPath; }
    void addSearchPath(const std::string& path, bool front = false);

    // The folder on disk that a search path stands for (relative ones live under the platform's
    // resource root); names from the lookup dictionary must stay inside it.
    virtual std::string searchRootOnDisk(const std::string& searchPath) const;
    // Whether `path`, with every symbolic link on its existing part followed, lies inside the
    // folder `root` (also followed); a dangling link on the way is outside.
    bool isPathUnderRoot(const std::string& root, const std::string& path) const;

    // Resolves `name`, taken from data (a file's contents, a peer's answer), inside the folder
    // `root`. The answer is root + the name with "." and ".." folded away, or "" when the name is
    // empty, absolute, holds a NUL byte, climbs above `root` through "..", or reaches outside
    // `root` through a symbolic link (checked on the part of the path that exists). `whyRefused`,
    // when given, receives a short reason for a refusal.
    std::string resolvePathUnderRoot(const std::string& root, const std::string& name,
                                     std::string* whyRefused = nullptr) const;

    // Resolves `name`, read from a data file (a map's tileset, a sheet's texture, a font's page),
    // against `folder`, the folder that file lies in. The two are joined with "." and ".." folded
    // away, and the answer is allowed while it stays under a resource root: `folder` itself or the
    // folder on disk of any search path (symbolic links followed on the part that exists). So
    // "maps/a.tmx" may name "../tiles.png" when the game folder is a search path. A relative
    // `folder` is a name under the search paths and the answer is such a name too; it may not climb
    // above them. "" when the name is empty, absolute, holds a NUL byte, names no file or leaves
    // every root; `whyRefused`, when given, then receives a short reason for the caller's one line.
    std::string resolveNameFromData(const std::string& folder, const std::string& name,
                                    std::string* whyRefused = nullptr) const;

protected:
    FileUtils();

    virtual bool init();
    virtual std::string lookupFilename(const std::string& filename);
    virtual bool isFileExistAtPath(const std::string& path) const = 0;
    virtual bool isDirectoryExistAtPath(const std::string& dirPath) const;
    virtual std::string findPathInDirectory(const std::string& filename,
                                            const std::string& resolutionDirectory,
                                            const std::string& searchPath);
    virtual std::string getExistingFullPath(const std::string& directory, const std::string& filename);

    ValueMap _filenameLookupDict;
    std::vector<std::string> _searchResolutionsOrder;
    std::vector<std::string> _searchPaths;
    std::string _defaultResRootPath;
    // Also remembers relative directories found by isDirectoryExist, hence mutable.
    mutable std::unordered_map<std::string, std::string> _fullPathCache;
    std::string _writablePath;

    static FileUtils* s_sharedFileUtils;

private:
    Data readFileContents(const std::string& filename, bool asText);

    ENGINE_DISALLOW_COPY_AND_ASSIGN(FileUtils);
};

// Writes `length` bytes to `path` through a temporary file in the same folder, flushed to disk,
// then renamed over `path`: readers see either the old file or the whole new one. On failure the
// old file is untouched and `error` (when given) says why.
bool writeFileAtomically(const std::string& path, const void* bytes, size_t length, std::string* error);

// The same for a file written piece by piece: the bytes go to a temporary file beside `path`,
// which commit() flushes to disk and renames over `path`. A writer destroyed without a
// successful commit removes its temporary file and leaves `path` as it was.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(const std::string& path);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    bool isOpen() const { return _fd >= 0; }
    bool write(const void* bytes, size_t length);
    bool commit();
    // Why the last step failed.
    const std::string& error() const { return _error; }

private:
    std::string _path;
    std::string _temp;
    std::string _error;
    int _fd = -1;
    bool _failed = false;
};

// Removes the temporary files that writeFileAtomically and AtomicFileWriter left behind when their
// process ended mid-write ("<file>.tmp<pid>-<n>", whose process is gone), in `folder` and the
// folders below it (links are not followed, at most kStaleTemporaryMaxDepth levels down). Nothing
// of another name is touched. Logs one line when it removed any; returns how many it removed.
constexpr int kStaleTemporaryMaxDepth = 16;
size_t removeStaleAtomicWriteTemporaries(const std::string& folder);

// The last step of both: flushes the finished file `temp` to disk and renames it over `path`
// (both in one folder). For files that must keep a fixed temporary name between runs, such as a
// download that resumes. On failure `temp` stays and `error` (when given) says why.
bool replaceFileDurably(const std::string& temp, const std::string& path, std::string* error);

} // namespace engine
