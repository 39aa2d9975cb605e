// A quit asked for from outside the frame (SIGINT, SIGTERM) while native code runs a long job: a
// reader that can run for seconds on a large file asks now and then and gives up, so that the
// quit is not held up until the job ends. Noting the request is safe in a signal handler.
#pragma once

namespace engine {

void noteQuitRequest();
bool isQuitRequested();
// Once the shell's run loop has ended, the teardown's jobs run whole.
void dropQuitRequest();

} // namespace engine
