// The Windows room: the session's end (a logoff, a shutdown) asked of a window of the game's
// thread ends the game there and then, its window closed and status 0.
#include <SDL.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "machine/common/backend.h"
#include "machine/dos.h"
#include "machine/player/display.h"

namespace {

void report_at_exit() {
    std::fprintf(stderr, "mode=%d window=%d\n", current_video_mode(), display_is_open() ? 1 : 0);
}

// A plain window of the thread, as any of the game's windows: the question comes to each.
HWND plain_window() {
    WNDCLASSW c{};
    c.lpfnWndProc = DefWindowProcW;
    c.hInstance = GetModuleHandleW(nullptr);
    c.lpszClassName = L"lightrecall session test";
    RegisterClassW(&c);
    return CreateWindowExW(0, c.lpszClassName, L"", 0, 0, 0, 1, 1, nullptr, nullptr, c.hInstance,
                           nullptr);
}

TEST(WindowsSession, TheSessionsEndEndsTheGameAtOnceWithItsWindowClosed) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (UINT message : {WM_QUERYENDSESSION, WM_ENDSESSION}) {
        SCOPED_TRACE(message);
        EXPECT_EXIT(
            {
                SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
                SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
                machine_reset_common();
                bios_set_mode(19);
                std::atexit(report_at_exit);
                HWND w = plain_window();
                if (w == nullptr) std::exit(4);
                SendMessageW(w, message, TRUE, ENDSESSION_LOGOFF);
                std::fprintf(stderr, "still running\n");
                std::exit(3);
            },
            testing::ExitedWithCode(0), "mode=3 window=0");
    }
}

}  // namespace
