// Bounded polling: the one way these tests wait for another process.
#pragma once

#include <chrono>
#include <functional>

namespace e2e {

using Duration = std::chrono::milliseconds;

// Long enough for a cold Wine to start a program; a passing test never waits it out.
constexpr Duration kDefaultTimeout{15000};

// Polls the condition until it holds or the timeout has passed; true if it held.
// The timeout only bounds a failing test, so it never belongs in an assertion.
bool WaitUntil(const std::function<bool()>& condition, Duration timeout = kDefaultTimeout);

// Lets the calling thread run its own messages and sleep for a moment.
void Pause(Duration duration);

}  // namespace e2e
