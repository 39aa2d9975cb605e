// Finding a scene reader by its node class name through the object factory.
#include "studio/readers/ReaderRegistry.h"

#include "studio/StudioClasses.h"

namespace studio {

namespace {

engine::Ref* createReaderObject(const std::string& className)
{
    if (className.empty())
        return nullptr;
    registerStudioClasses();
    return engine::ObjectFactory::getInstance()->createObject(className + "Reader");
}

} // namespace

namespace {
int s_readerInstances = 0;
} // namespace

int readerInstanceCount()
{
    return s_readerInstances;
}

void noteReaderInstanceMade()
{
    ++s_readerInstances;
}

NodeReaderProtocol* findNodeReader(const std::string& className)
{
    return dynamic_cast<NodeReaderProtocol*>(createReaderObject(className));
}

WidgetReaderProtocol* findWidgetReader(const std::string& className)
{
    return dynamic_cast<WidgetReaderProtocol*>(createReaderObject(className));
}

} // namespace studio
