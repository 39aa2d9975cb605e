// engine::SpriteFrameCache: the process-wide registry of named sprite frames. It reads sprite
// sheets (property lists, formats 0 to 3, naming where each image lies in one texture), makes one
// frame per entry and answers look-ups by frame name or alias. Sheets it has read are remembered
// so that each is read once; frames can be dropped by name, by sheet, by texture, or when only the
// cache still holds them.
//
// A sheet keeps every frame it can read. A rectangle, point or size string that does not read, or
// holds a number that is not finite, reads as zero; a region reaching outside the texture still
// makes a frame (a sprite samples outside it harmlessly, and no cap insets are read from it);
// polygon lists that do not fit together leave the frame without its polygon. Each such entry
// logs one line naming the sheet, the frame and the key. An entry that is not a dictionary makes
// no frame, and a sheet of an unknown format none (a line each). A sheet read from a file is
// remembered as loaded whatever it gave, also when its texture failed to load.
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

    // `source` names the sheet in log lines.
    void addSpriteFramesWithDictionary(ValueMap& dictionary, Texture2D* texture, const std::string& source);
    void addSpriteFramesWithDictionary(ValueMap& dictionary, const std::string& texturePath,
                                       const std::string& source);
    void removeSpriteFramesFromDictionary(ValueMap& dictionary);
    void reloadSpriteFramesWithDictionary(ValueMap& dictionary, Texture2D* texture,
                                          const std::string& source);
    // The texture a sheet names, or "" (with the reason in `why`) when its name is refused.
    std::string texturePathForSheet(const std::string& plist, const std::string& fullPath,
                                    ValueMap& dictionary, std::string* why);

    Map<std::string, SpriteFrame*> _spriteFrames;
    ValueMap _spriteFramesAliases;
    std::set<std::string> _loadedFileNames;
};

} // namespace engine
