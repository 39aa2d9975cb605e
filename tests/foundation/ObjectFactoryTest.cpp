// The class-name registry: static and explicit registration, first registration wins,
// unknown names.
#include <gtest/gtest.h>

#include <string>

#include "foundation/base/AutoreleasePool.h"
#include "foundation/base/ObjectFactory.h"
#include "foundation/base/Ref.h"

using namespace engine;

namespace {

struct Product : Ref {
    std::string by;
    explicit Product(std::string b) : by(std::move(b)) {}
};

Ref* makeFirst()
{
    return (new Product("first"))->autorelease();
}

Ref* makeSecond()
{
    return (new Product("second"))->autorelease();
}

// Registered during static initialisation, before the test main runs; the factory must be
// created on demand by the first of them.
ObjectFactory::TInfo s_factoryTestFirst("FactoryTestStatic", &makeFirst);
ObjectFactory::TInfo s_factoryTestDuplicate("FactoryTestStatic", &makeSecond);

std::string madeBy(Ref* object)
{
    auto* made = dynamic_cast<Product*>(object);
    return made ? made->by : std::string("<none>");
}

} // namespace

TEST(ObjectFactory, StaticRecordsRegisterBeforeMainAndTheFirstOfANameWins)
{
    Ref* object = ObjectFactory::getInstance()->createObject("FactoryTestStatic");
    EXPECT_EQ(madeBy(object), "first");
    EXPECT_TRUE(PoolManager::getInstance()->getCurrentPool()->contains(object))
        << "the factory keeps nothing; the create function's autorelease is the only owner";
    EXPECT_EQ(object->getReferenceCount(), 1u);

    // Registering an already linked record again, as a module's explicit registration
    // function does, changes nothing.
    ObjectFactory::getInstance()->registerType(s_factoryTestDuplicate);
    EXPECT_EQ(madeBy(ObjectFactory::getInstance()->createObject("FactoryTestStatic")), "first");
}

TEST(ObjectFactory, UnknownEmptyAndFunctionlessNamesGiveNull)
{
    ObjectFactory* factory = ObjectFactory::getInstance();
    ObjectFactory::TInfo bare;
    bare.className = "FactoryTestBare";
    factory->registerType(bare);

    for (const char* name : {"", "FactoryTestUnknown", "factorytestStatic", "FactoryTestBare"})
        EXPECT_EQ(factory->createObject(name), nullptr) << '"' << name << '"';
}

TEST(ObjectFactory, CallableAndExplicitRegistration)
{
    ObjectFactory* factory = ObjectFactory::getInstance();
    int calls = 0;
    ObjectFactory::TInfo callable("FactoryTestCallable", [&calls]() -> Ref* {
        ++calls;
        return (new Product("callable"))->autorelease();
    });
    EXPECT_EQ(madeBy(factory->createObject("FactoryTestCallable")), "callable");
    EXPECT_EQ(calls, 1);

    ObjectFactory::TInfo explicitRecord;
    explicitRecord.className = "FactoryTestExplicit";
    explicitRecord.createFunction = &makeSecond;
    EXPECT_EQ(factory->createObject("FactoryTestExplicit"), nullptr) << "not registered yet";
    factory->registerType(explicitRecord);
    EXPECT_EQ(madeBy(factory->createObject("FactoryTestExplicit")), "second");

    // A record with both entries uses the plain function.
    ObjectFactory::TInfo both;
    both.className = "FactoryTestBoth";
    both.createFunction = &makeFirst;
    both.createCallable = &makeSecond;
    factory->registerType(both);
    EXPECT_EQ(madeBy(factory->createObject("FactoryTestBoth")), "first");
}

// A create function may itself register types, growing the table while createObject runs.
TEST(ObjectFactory, CreateFunctionThatRegistersMoreTypes)
{
    ObjectFactory* factory = ObjectFactory::getInstance();
    ObjectFactory::TInfo growing("FactoryTestGrowing", []() -> Ref* {
        for (int i = 0; i < 500; ++i) {
            ObjectFactory::TInfo extra;
            extra.className = "FactoryTestExtra" + std::to_string(i);
            extra.createFunction = &makeFirst;
            ObjectFactory::getInstance()->registerType(extra);
        }
        return (new Product("growing"))->autorelease();
    });
    EXPECT_EQ(madeBy(factory->createObject("FactoryTestGrowing")), "growing");
    EXPECT_EQ(madeBy(factory->createObject("FactoryTestExtra499")), "first");
}
