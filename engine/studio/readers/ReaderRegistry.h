// How scene readers are found: every reader class registers a create-instance function in
// engine::ObjectFactory under its class name (the node class's name followed by "Reader"), and
// the scene loader and the .csd converter ask the factory for that name. The factory is the only
// table of readers. Each reader is a singleton, allocated on first use and never destroyed.
//
// A reader class puts STUDIO_READER_DECLARE(ClassName) in its declaration and
// STUDIO_READER_DEFINE(ClassName) in its source file; the record that registers it is
// ClassName::__Type. Readers of a static library are only registered when their object file is
// linked: whatever creates readers by name names their records (see ObjectFactory.h).
#pragma once

#include <string>

#include "foundation/base/ObjectFactory.h"
#include "foundation/base/Ref.h"
#include "studio/readers/NodeReaderProtocol.h"
#include "studio/readers/WidgetReaderProtocol.h"

namespace studio {

// The reader registered for a node class name ("Sprite" finds "SpriteReader"), or null when the
// name is not registered or what it makes is not a node reader.
NodeReaderProtocol* findNodeReader(const std::string& className);
// The same for the widget part of a reader.
WidgetReaderProtocol* findWidgetReader(const std::string& className);

// How many reader singletons have been made: they live until the process ends, so whoever counts
// the engine's live objects (a leak check) leaves them out.
int readerInstanceCount();
// Called once per reader singleton made.
void noteReaderInstanceMade();

} // namespace studio

#define STUDIO_READER_DECLARE(ClassName)                                                                     \
public:                                                                                                      \
    static ClassName* getInstance();                                                                         \
    static engine::Ref* createInstance();                                                                    \
    static engine::ObjectFactory::TInfo __Type;

#define STUDIO_READER_DEFINE(ClassName)                                                                      \
    static ClassName* studioReaderInstanceOf##ClassName = nullptr;                                           \
    ClassName* ClassName::getInstance()                                                                      \
    {                                                                                                        \
        if (!studioReaderInstanceOf##ClassName) {                                                            \
            studioReaderInstanceOf##ClassName = new ClassName();                                             \
            studio::noteReaderInstanceMade();                                                                \
        }                                                                                                    \
        return studioReaderInstanceOf##ClassName;                                                            \
    }                                                                                                        \
    engine::Ref* ClassName::createInstance()                                                                 \
    {                                                                                                        \
        return getInstance();                                                                                \
    }                                                                                                        \
    engine::ObjectFactory::TInfo ClassName::__Type(#ClassName, &ClassName::createInstance)
