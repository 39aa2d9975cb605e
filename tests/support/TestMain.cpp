// The main of every test program. Besides running the tests it checks reference balance:
// after each test the autorelease pool is drained and every Ref the test made must be gone.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "foundation/base/AutoreleasePool.h"
#include "foundation/base/Ref.h"

namespace {

class RefBalanceListener : public testing::EmptyTestEventListener {
    long _before = 0;
    std::map<std::string, long> _beforeByClass;

    // The classes whose count of live objects the test changed, "Class +n" each.
    std::string classChanges() const
    {
        std::map<std::string, long> change = engine::Ref::liveObjectsByClass();
        for (const auto& [name, count] : _beforeByClass)
            change[name] -= count;
        std::string text;
        for (const auto& [name, count] : change) {
            if (count != 0)
                text += (text.empty() ? "" : ", ") + name + (count > 0 ? " +" : " ") + std::to_string(count);
        }
        return text;
    }

    void OnTestStart(const testing::TestInfo&) override
    {
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        _before = engine::Ref::liveObjectCount();
        _beforeByClass = engine::Ref::liveObjectsByClass();
    }

    void OnTestEnd(const testing::TestInfo& info) override
    {
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        long after = engine::Ref::liveObjectCount();
        // Tests that deliberately keep process-wide singletons alive opt out by name.
        if (after != _before && std::string(info.name()).find("KeepsSingletons") == std::string::npos) {
            ADD_FAILURE() << "reference balance: " << (after - _before) << " object(s) made by "
                          << info.test_suite_name() << "." << info.name() << " were not freed ("
                          << classChanges() << ")";
        }
    }
};

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new RefBalanceListener);
    return RUN_ALL_TESTS();
}
