// A request the X server refuses does not end the game (Xlib's own handler would, with status
// 1): the handler the game installs notes it and returns.
#include "machine/player/display_lost.h"

#include <gtest/gtest.h>

#ifdef LIGHTRECALL_HAVE_X11
#include <X11/Xlib.h>

namespace {

TEST(DisplayErrors, ARefusedRequestIsNotedAndTheGameGoesOn) {
    display_lost_ends_the_program();
    XErrorHandler installed = XSetErrorHandler(nullptr);
    ASSERT_NE(installed, nullptr);
    XErrorEvent e{};
    e.type = 0;
    e.error_code = BadWindow;
    e.request_code = 25;  // X_SendEvent, to a window just destroyed
    testing::internal::CaptureStderr();
    EXPECT_EQ(installed(nullptr, &e), 0);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("refused a request (error 3"),
              std::string::npos);
    XSetErrorHandler(installed);
}

}  // namespace
#endif
