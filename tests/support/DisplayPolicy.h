#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

namespace qd::testing {

// Drawing and window tests need an X server, which they start themselves. On a developer's
// machine without Xvfb they skip; where QUADRIFT_REQUIRE_DISPLAY is set (CI sets it) a missing
// display fails them, so that a green run always means the renderer was tested.
inline bool DisplayRequired() {
    const char* value = std::getenv("QUADRIFT_REQUIRE_DISPLAY");
    return value && *value && std::string_view(value) != "0";
}

}  // namespace qd::testing

// Ends the test: a failure when a display is required, a skip otherwise.
#define QD_NO_DISPLAY(why)                                                                                \
    do {                                                                                                  \
        if (::qd::testing::DisplayRequired()) GTEST_FAIL() << "no display, and one is required: " << why; \
        GTEST_SKIP() << "no display: " << why;                                                            \
    } while (false)
