// A count of the times a helper had to act again: a key press Wine dropped, a
// menu that did not open. Each one is printed with the running counts, and each
// test that needed any ends with its own count, so that a rising count is seen.
#pragma once

#include <string>

namespace e2e {

// Records one more retry of `what` ("Alt+F pressed again") in the running test.
void CountRetry(const std::string& what);

}  // namespace e2e
