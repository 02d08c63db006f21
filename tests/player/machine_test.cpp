// The player's machine on SDL's dummy drivers: the window, the picture through the palette,
// input events reaching the game's services, the speaker and the ways out.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "machine/common/backend.h"
#include "machine/player/audio.h"
#include "machine/player/display.h"

namespace {

constexpr uint32_t black = 0x000000;

// Polls the machine until done() holds, for at most a generous five seconds.
bool poll_until(const std::function<bool()>& done) {
    const uint64_t give_up = backend_now_us() + 5'000'000;
    while (backend_now_us() < give_up) {
        if (done()) return true;
        backend_poll(poll_kind::keyboard);
    }
    return done();
}

void set_register(int reg, uint8_t r, uint8_t g, uint8_t b) {
    outp(0x3C6, 0xFF);
    outp(0x3C8, static_cast<unsigned char>(reg));
    outp(0x3C9, r);
    outp(0x3C9, g);
    outp(0x3C9, b);
}

REGS mouse(uint16_t function) {
    REGS in{}, out{};
    in.x.ax = function;
    int86(0x33, &in, &out);
    return out;
}

void push_key(SDL_Keycode key, uint16_t mod) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
}

void push_motion(int wx, int wy) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = wx;
    e.motion.y = wy;
    SDL_PushEvent(&e);
}

void push_button(uint8_t button, bool down, int wx, int wy) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = wx;
    e.button.y = wy;
    SDL_PushEvent(&e);
}

struct captured {
    std::vector<uint32_t> pixels;
    int w = 0, h = 0;
    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y * w + x)]; }
};

captured capture() {
    captured c;
    EXPECT_TRUE(display_capture(c.pixels, c.w, c.h));
    return c;
}

class PlayerMachine : public testing::Test {
  protected:
    void SetUp() override {
        // Headless unless told otherwise, also when the tests are run by hand.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        machine_reset_common();
        bios_set_mode(19);
        ASSERT_TRUE(display_is_open());
    }
    void TearDown() override {
        nosound();
        bios_set_mode(3);
    }
};

TEST_F(PlayerMachine, ShowsTheFrameThroughThePaletteLetterboxed) {
    std::memset(vga_memory, 5, sizeof vga_memory);
    vga_memory[0] = 6;  // the top left pixel
    set_register(5, 63, 32, 1);
    set_register(6, 0, 63, 0);
    captured c = capture();
    ASSERT_EQ(c.w, 960);
    ASSERT_EQ(c.h, 720);
    // 6-bit components widen to 8 bits with the top bits repeated below: 63 255, 32 130, 1 4.
    EXPECT_EQ(c.at(480, 360), 0xFF8204u);
    EXPECT_EQ(c.at(959, 719), 0xFF8204u);
    EXPECT_EQ(c.at(0, 0), 0x00FF00u);

    // A palette write recolours the picture at once.
    set_register(5, 0, 0, 63);
    c = capture();
    EXPECT_EQ(c.at(480, 360), 0x0000FFu);

    // The pixel mask takes part as on the VGA: with bit 0 masked, 5 shows as 4.
    set_register(4, 63, 63, 63);
    outp(0x3C6, 0xFE);
    c = capture();
    outp(0x3C6, 0xFF);
    EXPECT_EQ(c.at(480, 360), 0xFFFFFFu);

    // A wider window: the picture keeps 4:3 between black bars.
    SDL_SetWindowSize(display_window(), 1280, 720);
    ASSERT_TRUE(poll_until([] {
        captured now = capture();
        return now.w == 1280 && now.h == 720;
    }));
    c = capture();
    EXPECT_EQ(c.at(100, 360), black);
    EXPECT_EQ(c.at(1200, 360), black);
    EXPECT_EQ(c.at(640, 360), 0x0000FFu);
    EXPECT_EQ(c.at(161, 1), 0x00FF00u);

    // Polling presents without trouble.
    for (int i = 0; i < 10; ++i) backend_poll(poll_kind::keyboard);
}

TEST_F(PlayerMachine, DrawsThePointerOverThePictureOnlyWhileShown) {
    std::memset(vga_memory, 7, sizeof vga_memory);
    set_register(7, 20, 20, 20);
    const uint32_t grey = 0x515151;
    mouse(0);
    push_motion(480, 360);  // driver (320, 100): picture pixel (160, 100), window (480, 360)
    ASSERT_TRUE(poll_until([] { return mouse_x() == 320 && mouse_y() == 100; }));

    EXPECT_EQ(capture().at(481, 361), grey);  // hidden after the reset
    // The system's cursor never shows over the picture, whether the game's pointer does or not.
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    mouse(1);
    captured c = capture();
    EXPECT_EQ(c.at(481, 361), black);  // the arrow's tip, outlined in black
    EXPECT_EQ(c.at(481, 361 + 8 * 36 / 10), black);
    EXPECT_EQ(c.at(481 + 3, 361 + 5 * 36 / 10), 0xFFFFFFu);  // white inside
    EXPECT_TRUE(poll_until([] { return SDL_ShowCursor(SDL_QUERY) == SDL_DISABLE; }));
    for (int i = 0; i < 3; ++i) backend_poll(poll_kind::mouse);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    // Only the picture on screen carries it; the frame memory does not.
    for (unsigned char p : vga_memory) ASSERT_EQ(p, 7);

    mouse(2);
    EXPECT_EQ(capture().at(481, 361), grey);
    for (int i = 0; i < 3; ++i) backend_poll(poll_kind::mouse);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
}

TEST_F(PlayerMachine, KeysReachTheKeyboardBuffer) {
    push_key(SDLK_b, KMOD_LSHIFT);
    ASSERT_TRUE(poll_until([] { return kbhit() != 0; }));
    EXPECT_EQ(getch(), 'B');

    push_key(SDLK_F8, KMOD_NONE);
    ASSERT_TRUE(poll_until([] { return kbhit() != 0; }));
    EXPECT_EQ(getch(), 0);
    EXPECT_EQ(getch(), 0x42);

    // Alt+Enter belongs to the window; modifiers alone type nothing.
    push_key(SDLK_RETURN, KMOD_LALT);
    push_key(SDLK_LSHIFT, KMOD_LSHIFT);
    push_key(SDLK_q, KMOD_NONE);
    ASSERT_TRUE(poll_until([] { return kbhit() != 0; }));
    EXPECT_EQ(getch(), 'q');
    for (int i = 0; i < 10; ++i) EXPECT_EQ(kbhit(), 0);
}

TEST_F(PlayerMachine, MouseEventsReachTheDriver) {
    struct step {
        const char* name;
        std::function<void()> event;
        uint16_t buttons, x, y;
    } steps[] = {
        {"move", [] { push_motion(959, 0); }, 0, 639, 0},
        {"left down", [] { push_button(SDL_BUTTON_LEFT, true, 0, 719); }, 1, 0, 199},
        {"right down", [] { push_button(SDL_BUTTON_RIGHT, true, 0, 719); }, 3, 0, 199},
        {"middle ignored", [] { push_button(SDL_BUTTON_MIDDLE, true, 0, 719); }, 3, 0, 199},
        {"left up", [] { push_button(SDL_BUTTON_LEFT, false, 480, 360); }, 2, 320, 100},
        {"right up", [] { push_button(SDL_BUTTON_RIGHT, false, 480, 360); }, 0, 320, 100},
    };
    for (const step& s : steps) {
        SCOPED_TRACE(s.name);
        s.event();
        ASSERT_TRUE(poll_until([&] {
            const REGS r = mouse(3);
            return r.x.bx == s.buttons && r.x.cx == s.x && r.x.dx == s.y;
        }));
    }
}

TEST_F(PlayerMachine, SpeakerPlaysAndRunsSilentWithoutADevice) {
    sound(440);
    delay(5);
    sound(880);
    delay(5);
    nosound();

    // No audio device: the tones pass in silence and the waits still happen.
    audio_close();
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    sound(440);
    delay(5);
    nosound();
    audio_close();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

TEST_F(PlayerMachine, TextModeClosesTheWindow) {
    bios_set_mode(3);
    EXPECT_FALSE(display_is_open());
    EXPECT_EQ(kbhit(), 0);  // polls go on without a window
    bios_set_mode(19);
    EXPECT_TRUE(display_is_open());
}

void tick_handler() {}

void report_at_exit() {
    std::fprintf(stderr, "vector=%s mode=%d window=%d\n", machine_handler_name(dos_getvect(0x1C)),
                 current_video_mode(), display_is_open() ? 1 : 0);
}

TEST_F(PlayerMachine, ClosingTheWindowEndsTheProgramAsTheBossKeyDoes) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            machine_name_handler(tick_handler, "game");
            dos_setvect(0x1C, tick_handler);
            std::atexit(report_at_exit);
            SDL_Event e{};
            e.type = SDL_QUIT;
            SDL_PushEvent(&e);
            poll_until([] { return false; });
            std::fprintf(stderr, "still running\n");
            std::exit(3);
        },
        testing::ExitedWithCode(0), "vector=system mode=3 window=0");
}

}  // namespace
