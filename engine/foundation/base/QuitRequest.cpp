// The quit request long jobs ask about: one lock-free flag.
#include "foundation/base/QuitRequest.h"

#include <atomic>

namespace engine {

namespace {

std::atomic<bool> s_quitRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "a signal handler sets the flag");

} // namespace

void noteQuitRequest()
{
    s_quitRequested.store(true, std::memory_order_relaxed);
}

bool isQuitRequested()
{
    return s_quitRequested.load(std::memory_order_relaxed);
}

void dropQuitRequest()
{
    s_quitRequested.store(false, std::memory_order_relaxed);
}

} // namespace engine
