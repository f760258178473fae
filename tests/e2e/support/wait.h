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

// How long a test watches for anything more once what had to come has come: a
// second job, a second message, an event for a window nobody asked about.
constexpr Duration kNothingMoreBound{300};

// Watches for what must not happen, after the event that had to come first has
// been waited for: true if the condition held at no poll within the bound. It
// returns as soon as the condition holds, so the assertion after it sees the fault.
bool NeverWithin(const std::function<bool()>& condition, Duration bound = kNothingMoreBound);

// Lets the calling thread run its own messages and sleep for a moment.
void Pause(Duration duration);

}  // namespace e2e
