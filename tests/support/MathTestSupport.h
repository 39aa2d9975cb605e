// The engine's math values in tests: pi as the tests write their angles, vectors checked within a
// tolerance component by component, and the matrices the tests build their expectations from.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "foundation/math/Mat4.h"
#include "foundation/math/Vec2.h"
#include "foundation/math/Vec3.h"

namespace test {

constexpr float kPi = 3.14159265358979f;

// Each component of `actual` within `tolerance` of `expected`; a failure names `what`.
inline void expectNear(const engine::Vec2& actual, const engine::Vec2& expected, const std::string& what = {},
                       float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
}

inline void expectNear(const engine::Vec3& actual, const engine::Vec3& expected, const std::string& what = {},
                       float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// The matrix that moves by (x, y, z).
inline engine::Mat4 translation(float x, float y, float z)
{
    engine::Mat4 m;
    engine::Mat4::createTranslation(x, y, z, &m);
    return m;
}

} // namespace test
