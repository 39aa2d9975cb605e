// Tests of engine::Data: ownership through copy, move, adopt and lend.
#include <gtest/gtest.h>

#include "foundation/base/Data.h"

#include <cstdlib>
#include <cstring>
#include <utility>

using namespace engine;

namespace {

const unsigned char kDataTestBytes[] = {1, 2, 3, 4, 5};

bool dataHoldsTestBytes(const Data& data)
{
    return data.getSize() == 5 && data.getBytes() != nullptr &&
           std::memcmp(data.getBytes(), kDataTestBytes, 5) == 0;
}

} // namespace

TEST(DataTest, EmptyStates)
{
    Data empty;
    EXPECT_TRUE(empty.isNull());
    EXPECT_EQ(empty.getBytes(), nullptr);
    EXPECT_EQ(empty.getSize(), 0);
    EXPECT_TRUE(Data::Null.isNull());

    Data data;
    data.copy(kDataTestBytes, 0);
    EXPECT_TRUE(data.isNull());
    data.copy(kDataTestBytes, -4);
    EXPECT_TRUE(data.isNull());
    data.copy(kDataTestBytes, 5);
    EXPECT_FALSE(data.isNull());
    // A copy that ends empty still frees what was held (the leak checker sees it otherwise).
    data.copy(kDataTestBytes, 0);
    EXPECT_TRUE(data.isNull());
    EXPECT_EQ(data.getBytes(), nullptr);
}

TEST(DataTest, CopiesAreDeepAndMovesTransferTheBuffer)
{
    Data original;
    original.copy(kDataTestBytes, 5);
    EXPECT_NE(original.getBytes(), kDataTestBytes);

    Data copied(original);
    EXPECT_TRUE(dataHoldsTestBytes(copied));
    EXPECT_NE(copied.getBytes(), original.getBytes());
    copied.getBytes()[0] = 99;
    EXPECT_TRUE(dataHoldsTestBytes(original));

    unsigned char* buffer = original.getBytes();
    Data moved(std::move(original));
    EXPECT_EQ(moved.getBytes(), buffer);
    EXPECT_TRUE(original.isNull());

    // Assigning over a filled object releases its old buffer (checked by the leak checker).
    Data target;
    target.copy(kDataTestBytes, 3);
    target = std::move(moved);
    EXPECT_EQ(target.getBytes(), buffer);
    EXPECT_TRUE(moved.isNull());

    Data assigned;
    assigned.copy(kDataTestBytes, 2);
    assigned = target;
    EXPECT_TRUE(dataHoldsTestBytes(assigned));
    EXPECT_NE(assigned.getBytes(), target.getBytes());
}

TEST(DataTest, FastSetAdoptsOrLendsWithoutCopying)
{
    auto* adopted = static_cast<unsigned char*>(malloc(5));
    std::memcpy(adopted, kDataTestBytes, 5);
    {
        Data data;
        data.fastSet(adopted, 5);
        EXPECT_EQ(data.getBytes(), adopted);
        // Freed by the destructor.
    }

    unsigned char lent[5] = {1, 2, 3, 4, 5};
    {
        Data data;
        data.fastSet(lent, 5);
        EXPECT_EQ(data.getBytes(), lent);
        data.fastSet(nullptr, 0);
        EXPECT_TRUE(data.isNull());
        // Destruction must not free the stack buffer.
    }
    EXPECT_EQ(std::memcmp(lent, kDataTestBytes, 5), 0);
}
