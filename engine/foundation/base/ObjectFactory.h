// ObjectFactory: the process-wide registry from a class name to a create function, through
// which scene-file readers make engine objects from the class names stored in their files.
//
// A registrable class defines a static ObjectFactory::TInfo record; constructing the record
// registers the class before main runs. A record defined in a static library only registers
// if the linker keeps the object file that defines it, and the linker drops object files
// nothing refers to. A module whose classes are only ever created by name therefore also offers
// a registration function that names every record, for example
//
//     void registerWidgetTypes()
//     {
//         ObjectFactory::getInstance()->registerType(Button::__Type);
//         ObjectFactory::getInstance()->registerType(Slider::__Type);
//     }
//
// and the application calls it once from main (not from a static initialiser, where the
// records may not be constructed yet). Naming the records keeps their object files linked;
// registering a name again keeps the first record, so both paths can run.
#pragma once

#include <functional>
#include <string>
#include <type_traits>
#include <unordered_map>

namespace engine {

class Ref;

class ObjectFactory {
public:
    using Instance = Ref* (*)();
    using InstanceFunc = std::function<Ref*()>;

    struct TInfo {
        TInfo() = default;
        // Both register the new record with the factory.
        TInfo(const std::string& type, Instance ins);
        TInfo(const std::string& type, const InstanceFunc& ins);
        // Lambdas without captures would convert to either form; they take the plain one.
        template <class F, std::enable_if_t<std::is_convertible<F, Instance>::value &&
                                                !std::is_same<std::decay_t<F>, Instance>::value,
                                            int> = 0>
        TInfo(const std::string& type, F&& ins) : TInfo(type, static_cast<Instance>(ins))
        {
        }
        TInfo(const TInfo& other) = default;
        TInfo& operator=(const TInfo& other) = default;
        ~TInfo();

        std::string className;
        Instance createFunction = nullptr;
        InstanceFunc createCallable;
    };

    // Created on first use, so it is usable from any static initialiser.
    static ObjectFactory* getInstance();

    // Keeps a copy of the record; a name already registered keeps its first record.
    void registerType(const TInfo& info);
    // What the registered create function returns (autoreleased objects by convention), or
    // null for an empty or unknown name.
    Ref* createObject(const std::string& name);

    virtual ~ObjectFactory();

private:
    ObjectFactory() = default;

    std::unordered_map<std::string, TInfo> typeMap;
};

} // namespace engine
