// The Windows room: the frame the first window is sized with (windows/window_frame.cpp) is the
// one SDL's Windows driver puts around the game's window, and a window asked to stand at a
// place has its own corner there, inside the frame: so the first window fits the screen frame
// and all, centred.
#include <SDL.h>
#include <SDL_syswm.h>
#include <gtest/gtest.h>
#include <windows.h>

#include "machine/player/window_system.h"

namespace {

TEST(WindowsWindowFrame, TheFrameExpectedIsTheOneSdlPutsAroundTheGamesWindow) {
    // SDL's Windows driver, whatever the test program's environment asks for.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "windows", SDL_HINT_OVERRIDE);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    const window_frame frame = window_frame_expected();
    const SDL_Point at = window_position_for({100, 80}, frame);
    SDL_Window* w =
        SDL_CreateWindow("", at.x, at.y, 640, 480, SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
    ASSERT_NE(w, nullptr) << SDL_GetError();
    int top = 0, left = 0, bottom = 0, right = 0;
    EXPECT_EQ(SDL_GetWindowBordersSize(w, &top, &left, &bottom, &right), 0) << SDL_GetError();
    EXPECT_EQ(frame.left, left);
    EXPECT_EQ(frame.right, right);
    EXPECT_EQ(frame.top, top);
    EXPECT_EQ(frame.bottom, bottom);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    RECT outer{};
    if (SDL_GetWindowWMInfo(w, &info)) GetWindowRect(info.info.win.window, &outer);
    EXPECT_EQ(outer.left, 100);
    EXPECT_EQ(outer.top, 80);
    SDL_DestroyWindow(w);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
}

}  // namespace
