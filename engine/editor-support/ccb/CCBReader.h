// builder::CCBReader: reads .ccbi scene documents. This part holds the stream: the coded
// integers and floats, the string cache, the header, the sequences and the keyframes.
//
// Documents are outside data. Every read goes through a bounded bit cursor; a document that
// ends early, names a string outside its cache, announces more entries than its remaining bytes
// can hold or codes an integer with over 32 leading zero bits is corrupt: the reader logs one
// line naming the document and every later read gives zero. File names read from a document
// resolve under the reader's root path (resolveDocumentFile).
#pragma once

#include "editor-support/ccb/CCBAnimationManager.h"
#include "editor-support/ccb/CCBSequence.h"
#include "foundation/base/BitCursor.h"
#include "foundation/base/Data.h"
#include "foundation/base/Ref.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace engine {
class SpriteFrame;
}

namespace builder {

class CCBReader : public engine::Ref {
public:
    // The only version of the format this reader reads.
    static constexpr int kVersion = 5;

    CCBReader();
    ~CCBReader() override;

    // Attaches a document's bytes (kept alive by the reader) and rewinds the stream. `name` is
    // the document's name in log lines.
    void attachDocument(std::shared_ptr<engine::Data> data, const std::string& name);
    // Whether the attached document turned out corrupt (the line has been logged).
    bool isCorrupt() const { return _corrupt; }

    // Decoding; each advances the stream.
    bool getBit();
    int readInt(bool isSigned);
    float readFloat();
    unsigned char readByte();
    bool readBool();
    std::string readUTF8();
    std::string readCachedString();
    // A coded count of entries that take at least `minBytesEach` bytes each; a count the
    // remaining bytes cannot hold makes the document corrupt and gives 0.
    unsigned readCount(size_t minBytesEach);

    bool readHeader();
    bool readStringCache();
    bool readSequences();
    CCBKeyframe* readKeyframe(int type);
    bool readCallbackKeyframesForSeq(CCBSequence* sequence);
    bool readSoundKeyframesForSeq(CCBSequence* sequence);

    // Marks the document corrupt; only the first reason is logged.
    void failDocument(const char* reason);

    // The path of a file named by the document, under the root path; "" with one log line when
    // the name is refused (absolute, climbing out through "..", a link out of the root), "" when
    // no such file exists.
    std::string resolveDocumentFile(const std::string& name) const;

    CCBAnimationManager* getAnimationManager() const { return _animationManager; }
    void setAnimationManager(CCBAnimationManager* manager)
    {
        engine::retainAssign(_animationManager, manager);
    }
    const std::string& getCCBRootPath() const { return _ccbRootPath; }
    void setCCBRootPath(const char* path) { _ccbRootPath = path ? path : ""; }
    bool isScriptControlled() const { return _scriptControlled; }
    std::set<std::string>& getLoadedSpriteSheets() { return _loadedSpriteSheets; }
    const std::vector<std::string>& getStringCache() const { return _stringCache; }

    // Shared by every reader; the positioning functions scale by it.
    static float getResolutionScale();
    static void setResolutionScale(float scale);

private:
    engine::SpriteFrame* loadSpriteFrame(const std::string& sheet, const std::string& frame);

    std::shared_ptr<engine::Data> _data;
    std::string _documentName;
    engine::BitCursor _stream;
    bool _corrupt = false;
    bool _scriptControlled = false;
    std::vector<std::string> _stringCache;
    CCBAnimationManager* _animationManager = nullptr;
    std::string _ccbRootPath;
    std::set<std::string> _loadedSpriteSheets;
};

} // namespace builder
