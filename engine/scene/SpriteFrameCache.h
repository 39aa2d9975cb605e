// engine::SpriteFrameCache: the process-wide registry of named sprite frames. It reads sprite
// sheets (property lists, formats 0 to 3, naming where each image lies in one texture), makes one
// frame per entry and answers look-ups by frame name or alias. Sheets it has read are remembered
// so that each is read once; frames can be dropped by name, by sheet, by texture, or when only the
// cache still holds them.
//
// A sheet is taken whole or not at all: a sheet whose texture cannot be loaded, with a frame
// outside its texture, or with a malformed rectangle, point, size or polygon is refused with one
// log line and leaves the cache as it was.
//
// Main thread only.
#pragma once

#include <set>
#include <string>

#include "foundation/base/Map.h"
#include "foundation/base/Ref.h"
#include "foundation/base/Value.h"

namespace engine {

class SpriteFrame;
class Texture2D;

class SpriteFrameCache : public Ref {
public:
    static SpriteFrameCache* getInstance();
    static void destroyInstance();

    bool init();

    // The texture is the sheet's "textureFileName" (beside the sheet), else the sheet's name with
    // ".png" in place of its extension.
    void addSpriteFramesWithFile(const std::string& plist);
    void addSpriteFramesWithFile(const std::string& plist, const std::string& textureFileName);
    void addSpriteFramesWithFile(const std::string& plist, Texture2D* texture);
    // The sheet given as its text; the loaded set is not touched.
    void addSpriteFramesWithFileContent(const std::string& plistContent, Texture2D* texture);
    // Replaces any frame of that name.
    void addSpriteFrame(SpriteFrame* frame, const std::string& frameName);
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;

    void removeSpriteFrames();
    void removeUnusedSpriteFrames();
    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFramesFromFile(const std::string& plist);
    void removeSpriteFramesFromFileContent(const std::string& plistContent);
    void removeSpriteFramesFromTexture(Texture2D* texture);

    // By frame name, else by alias; null when neither is known.
    SpriteFrame* getSpriteFrameByName(const std::string& name);

    // Reloads the texture of a loaded sheet and makes its frames anew; false when the sheet was
    // never loaded.
    bool reloadTexture(const std::string& plist);

protected:
    SpriteFrameCache();
    ~SpriteFrameCache() override;

    // `source` names the sheet in log lines. False when the sheet was refused.
    bool addSpriteFramesWithDictionary(ValueMap& dictionary, Texture2D* texture, const std::string& source);
    bool addSpriteFramesWithDictionary(ValueMap& dictionary, const std::string& texturePath,
                                       const std::string& source);
    void removeSpriteFramesFromDictionary(ValueMap& dictionary);
    bool reloadSpriteFramesWithDictionary(ValueMap& dictionary, Texture2D* texture,
                                          const std::string& source);
    // The texture a sheet names, or "" (with the reason in `why`) when its name is refused.
    std::string texturePathForSheet(const std::string& plist, const std::string& fullPath,
                                    ValueMap& dictionary, std::string* why);

    Map<std::string, SpriteFrame*> _spriteFrames;
    ValueMap _spriteFramesAliases;
    std::set<std::string> _loadedFileNames;
};

} // namespace engine
