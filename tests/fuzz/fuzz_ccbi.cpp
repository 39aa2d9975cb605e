// .ccbi scene documents as the reader reads them: the whole node graph through the default
// loaders, which make sprites, labels, particle systems and controls in the headless GL view
// (embedded documents, the sheet, font and container the loader seeds name resolve in the scratch
// folder, where the input also lies as "input.ccbi"), the auto-play sequence stepped a few frames; then the
// same bytes decoded record by record, with keyframes of every track type until the document ends or turns
// out corrupt.
#include "FuzzSupport.h"
#include "ccb/CCBReader.h"
#include "ccb/NodeLoaderLibrary.h"
#include "director/Director.h"
#include "foundation/base/Data.h"
#include "scene/Node.h"
#include "scene/actions/ActionManager.h"

#include <memory>
#include <string>

namespace {

void stopActions(engine::Node* node)
{
    node->stopAllActions();
    for (engine::Node* child : node->getChildren())
        stopActions(child);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initGL();
    for (const char* name : {"ccb_sheet.png", "ccb_sheet.plist", "ccb_font.fnt", "ccb_container.ccbi"})
        fuzz::copyFixture(std::string("ccb/") + name, name);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::writeScratchFile("input.ccbi", data, size);
    auto bytes = std::make_shared<engine::Data>();
    bytes->copy(data, static_cast<int>(size));

    builder::NodeLoaderLibrary* library = builder::NodeLoaderLibrary::newDefaultNodeLoaderLibrary();
    auto* reader = new builder::CCBReader(library);
    reader->setCCBRootPath(fuzz::scratchDir().c_str());
    if (engine::Node* root = reader->readNodeGraphFromData(bytes, nullptr, engine::Size(480, 320))) {
        engine::ActionManager* actions = engine::Director::getInstance()->getActionManager();
        for (int frame = 0; frame < 4; ++frame)
            actions->update(0.25f);
        stopActions(root);
    }
    reader->release();

    auto* decoder = new builder::CCBReader();
    decoder->attachDocument(bytes, "input.ccbi");
    if (decoder->readHeader() && decoder->readStringCache() && decoder->readSequences()) {
        static const int kTypes[] = {0, 4, 5, 9, 10, 12, 13, 27, 6};
        for (int i = 0; !decoder->isCorrupt() && i < 4096; ++i)
            decoder->readKeyframe(kTypes[i % (sizeof kTypes / sizeof kTypes[0])]);
    }
    decoder->release();
    fuzz::endInput();
    return 0;
}
