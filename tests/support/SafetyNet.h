// How long a wait for an event may go on before a test fails. It is only a safety net: far above
// what any wait of the tests takes, even on a loaded machine, so that only an event that never
// comes reaches it. Tests wait for what they check, never for a length of time. Header-only and
// free of GoogleTest, for the helpers that programs without it share (the local peers).
#pragma once

namespace test {

constexpr double kSafetyNetSeconds = 60.0;

} // namespace test
