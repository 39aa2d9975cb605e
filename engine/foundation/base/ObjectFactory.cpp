// The class-name registry behind the scene readers.
#include "foundation/base/ObjectFactory.h"

#include <new>

namespace engine {

namespace {
// Constant-initialised, so it is already null when the first static initialiser asks.
ObjectFactory* s_objectFactoryInstance = nullptr;
} // namespace

ObjectFactory::TInfo::TInfo(const std::string& type, Instance ins) : className(type), createFunction(ins)
{
    if (ObjectFactory* factory = ObjectFactory::getInstance())
        factory->registerType(*this);
}

ObjectFactory::TInfo::TInfo(const std::string& type, const InstanceFunc& ins)
    : className(type), createCallable(ins)
{
    if (ObjectFactory* factory = ObjectFactory::getInstance())
        factory->registerType(*this);
}

ObjectFactory::TInfo::~TInfo()
{
    className.clear();
    createFunction = nullptr;
    createCallable = nullptr;
}

ObjectFactory* ObjectFactory::getInstance()
{
    if (!s_objectFactoryInstance)
        s_objectFactoryInstance = new ObjectFactory();
    return s_objectFactoryInstance;
}

ObjectFactory::~ObjectFactory()
{
    typeMap.clear();
}

void ObjectFactory::registerType(const TInfo& info)
{
    typeMap.emplace(info.className, info);
}

Ref* ObjectFactory::createObject(const std::string& name)
{
    auto it = typeMap.find(name);
    if (it == typeMap.end())
        return nullptr;
    // A copy: the create function may register further types and rehash the table.
    const TInfo info = it->second;
    if (info.createFunction)
        return info.createFunction();
    if (info.createCallable)
        return info.createCallable();
    return nullptr;
}

} // namespace engine
