// The player's machine on SDL's dummy drivers: the window, the picture through the palette,
// input events reaching the game's services, the speaker and the ways out.
#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/state.h"
#include "machine/common/backend.h"
#include "machine/player/audio.h"
#include "machine/player/desktop/sdl_presenters.h"
#include "machine/player/display.h"
#include "machine/player/stop_signals.h"
#include "shell/hot_zones.h"
#include "shell/screen_kit.h"
#include "tests/player/thread_count.h"

#ifdef LIGHTRECALL_HAVE_X11
#include "machine/player/x11/x11_window.h"
#endif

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
    outp(0x3C6, uint8_t{0xFF});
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

void push_key(SDL_Scancode physical, SDL_Keycode key, uint16_t mod) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.scancode = physical;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
}

// The text the layout types, which SDL sends after the key press.
void push_text(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
    SDL_PushEvent(&e);
}

// The keys waiting in the BIOS buffer, taken with getch, once the events have been taken.
std::vector<int> typed_keys() {
    poll_until([] { return kbhit() != 0; });
    std::vector<int> keys;
    while (kbhit() != 0) keys.push_back(getch());
    return keys;
}

// A move of the mouse, or (which SDL_TOUCH_MOUSEID) the one SDL makes of a finger's.
void push_motion(int wx, int wy, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = wx;
    e.motion.y = wy;
    SDL_PushEvent(&e);
}

void push_button(uint8_t button, bool down, int wx, int wy, Uint32 which = 0) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.which = which;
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

// Mode 19 and its window. A window that cannot be made (an X server that refused the
// connection) fails the test that asked for it, and the tests after it still run: the
// machine's own mode switch would end the whole program with status 1.
testing::AssertionResult picture_mode() {
    if (!display_open()) return testing::AssertionFailure() << "no window: " << SDL_GetError();
    bios_set_mode(19);
    return testing::AssertionSuccess();
}

class PlayerMachine : public testing::Test {
  protected:
    void SetUp() override {
        // Headless unless told otherwise, also when the tests are run by hand.
        SDL_setenv("SDL_VIDEODRIVER", "dummy", 0);
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 0);
        machine_reset_common();
        ASSERT_TRUE(picture_mode());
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
    outp(0x3C6, uint8_t{0xFE});
    c = capture();
    outp(0x3C6, uint8_t{0xFF});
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
    for (int i = 0; i < 3; ++i) backend_poll(poll_kind::mouse);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    // Only the picture on screen carries it; the frame memory does not.
    for (unsigned char p : vga_memory) ASSERT_EQ(p, 7);

    mouse(2);
    EXPECT_EQ(capture().at(481, 361), grey);
    for (int i = 0; i < 3; ++i) backend_poll(poll_kind::mouse);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
}

// While a finger points (SDL's mouse events made of touches), the game's arrow is not drawn,
// though the game shows it; the next move of a mouse or pen draws it again, and a tap hides it.
TEST_F(PlayerMachine, TheArrowIsNotDrawnWhileAFingerPoints) {
    std::memset(vga_memory, 7, sizeof vga_memory);
    set_register(7, 20, 20, 20);
    const uint32_t grey = 0x515151;
    mouse(0);
    mouse(1);
    const struct {
        const char* name;
        std::function<void()> event;
        bool drawn;
    } steps[] = {
        {"a mouse's move", [] { push_motion(480, 360); }, true},
        {"a finger's move", [] { push_motion(480, 360, SDL_TOUCH_MOUSEID); }, false},
        {"the mouse again", [] { push_motion(480, 360); }, true},
        {"a finger's tap",
         [] {
             push_button(SDL_BUTTON_LEFT, true, 480, 360, SDL_TOUCH_MOUSEID);
             push_button(SDL_BUTTON_LEFT, false, 480, 360, SDL_TOUCH_MOUSEID);
         },
         false},
        {"a mouse's click",
         [] {
             push_button(SDL_BUTTON_LEFT, true, 480, 360);
             push_button(SDL_BUTTON_LEFT, false, 480, 360);
         },
         true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.event();
        for (int i = 0; i < 3; ++i) backend_poll(poll_kind::mouse);
        EXPECT_TRUE(mouse_pointer_visible()) << "the game's own showing is left alone";
        EXPECT_EQ(capture().at(481, 361), step.drawn ? black : grey);
    }
}

TEST_F(PlayerMachine, KeysReachTheKeyboardBufferAsTheLayoutTypesThem) {
    struct typing {
        const char* what;
        std::function<void()> events;
        std::vector<int> keys;
    } cases[] = {
        {"shift b on a US layout",
         [] {
             push_key(SDL_SCANCODE_B, SDLK_b, KMOD_LSHIFT);
             push_text("B");
         },
         {'B'}},
        {"AZERTY: the 2 key types e acute, code page 437's 0x82",
         [] {
             push_key(SDL_SCANCODE_2, 0xE9, KMOD_NONE);
             push_text("\xC3\xA9");
         },
         {0x82}},
        {"AZERTY: shift and the 2 key types 2",
         [] {
             push_key(SDL_SCANCODE_2, 0xE9, KMOD_LSHIFT);
             push_text("2");
         },
         {'2'}},
        {"keypad 5 with num lock",
         [] {
             push_key(SDL_SCANCODE_KP_5, SDLK_KP_5, KMOD_NUM);
             push_text("5");
         },
         {'5'}},
        {"F8: an extended key, 0 and its scan code",
         [] { push_key(SDL_SCANCODE_F8, SDLK_F8, KMOD_NONE); },
         {0, 0x42}},
        {"keypad 3 without num lock: PgDn",
         [] { push_key(SDL_SCANCODE_KP_3, SDLK_KP_3, KMOD_NONE); },
         {0, 0x51}},
        {"alt b: its code from the key press, the text it also types dropped",
         [] {
             push_key(SDL_SCANCODE_B, SDLK_b, KMOD_LALT);
             push_text("b");
         },
         {0, 0x30}},
        {"alt enter belongs to the window; shift alone types nothing",
         [] {
             push_key(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT);
             push_key(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT);
             push_key(SDL_SCANCODE_Q, SDLK_q, KMOD_NONE);
             push_text("q");
         },
         {'q'}},
    };
    for (const typing& c : cases) {
        SCOPED_TRACE(c.what);
        c.events();
        EXPECT_EQ(typed_keys(), c.keys);
    }
    if (display_is_open()) {
        // Alt+Enter went to fullscreen: back to the window.
        SDL_SetWindowFullscreen(display_window(), 0);
    }
}

TEST_F(PlayerMachine, MouseEventsReachTheDriver) {
    struct step {
        const char* name;
        std::function<void()> event;
        int held;
        uint16_t x, y;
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
            return mouse_buttons() == s.held && r.x.cx == s.x && r.x.dx == s.y;
        }));
    }
}

// A tap: the press and the release arrive together, before one look at the buttons. The game's
// next look sees the click where it was made, once: on the main menu's NEW GAME, and on a light.
TEST_F(PlayerMachine, ATapIsAClickAtTheNextLook) {
    Fill_Hot_Zones();
    const struct {
        const char* name;
        screen& table;
        int px, py;  // picture pixel
        int8_t zone;
    } cases[] = {{"new game on the main menu", main_menu_screen, 159, 84, 0},
                 {"the bottom right light", gameA_play_screen, 176, 119, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The window is 960 x 720: three window pixels a picture column, 3.6 a row.
        const int wx = c.px * 3 + 1, wy = c.py * 36 / 10 + 1;
        push_motion(wx, wy);
        push_button(SDL_BUTTON_LEFT, true, wx, wy);
        push_button(SDL_BUTTON_LEFT, false, wx, wy);
        EXPECT_EQ(Poll_Click(c.table), c.zone);
        EXPECT_EQ(Poll_Click(c.table), no_click) << "the tap counts once";
        EXPECT_EQ(mouse_buttons(), 0);
    }
}

// A fast player's hand: clicks on the four lights, spacing_ms apart, each held hold_ms, made
// from another thread as the window's events come while the game flashes each answer (150 ms
// here) and does not look at the mouse meanwhile. Every click is answered, in
// order, at its own light.
TEST_F(PlayerMachine, QuickClicksDuringTheFlashesAreAnsweredInTurn) {
    Fill_Hot_Zones();
    int w = 0, h = 0;
    SDL_GetWindowSize(display_window(), &w, &h);
    const view_rect picture = letterbox(w, h);
    const int lights[] = {3, 3, 2, 1, 0, 2};  // two of a kind in a row, as a sequence may have
    const struct { int spacing_ms, hold_ms; } cases[] = {{40, 0}, {80, 30}, {150, 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.spacing_ms << " ms apart, held " << c.hold_ms);
        mouse(1);  // the answer starts: presses before it are forgotten
        std::thread hand([&] {
            for (int light : lights) {
                const button& b = gameA_play_screen.screen_button[light];
                const int wx = picture.x + (b.xo + b.xf) / 2 * picture.w / 320;
                const int wy = picture.y + (b.yo + b.yf) / 2 * picture.h / 200;
                push_motion(wx, wy);
                push_button(SDL_BUTTON_LEFT, true, wx, wy);
                if (c.hold_ms > 0) SDL_Delay(static_cast<Uint32>(c.hold_ms));
                push_button(SDL_BUTTON_LEFT, false, wx, wy);
                SDL_Delay(static_cast<Uint32>(c.spacing_ms - c.hold_ms));
            }
        });
        std::vector<int> answered;
        const uint64_t give_up = backend_now_us() + 10'000'000;
        while (answered.size() < std::size(lights) && backend_now_us() < give_up) {
            const int8_t zone = Poll_Click(gameA_play_screen);
            if (zone < 0) continue;
            answered.push_back(zone);
            delay(150);  // the light's flash
        }
        hand.join();
        EXPECT_EQ(answered, std::vector<int>(std::begin(lights), std::end(lights)));
        EXPECT_EQ(Poll_Click(gameA_play_screen), no_click) << "nothing more";
    }
}

TEST_F(PlayerMachine, SpeakerPlaysAndRunsSilentWithoutADevice) {
    sound(440);
    delay(5);
    sound(880);
    delay(5);
    nosound();

    // No audio device: the tones pass in silence and the waits still happen, and one line says
    // so, however many tones there are.
    audio_close();
    SDL_setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    testing::internal::CaptureStderr();
    for (unsigned freq : {440u, 880u, 220u}) {
        sound(freq);
        delay(5);
        nosound();
    }
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(audio_device_open());
    EXPECT_EQ(said.rfind("lightrecall: no sound", 0), 0u) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    audio_close();
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
}

// What the audio callback has filled, collected on the audio thread.
struct heard_samples {
    std::mutex lock;
    std::vector<float> samples;
    int rate = 0;
};
heard_samples heard;

void listen(const float* samples, size_t count, int rate) {
    std::lock_guard<std::mutex> hold(heard.lock);
    heard.samples.insert(heard.samples.end(), samples, samples + count);
    heard.rate = rate;
}

// The samples the callback fills while the machine waits ms.
std::vector<float> hear_for(unsigned ms, int& rate) {
    {
        std::lock_guard<std::mutex> hold(heard.lock);
        heard.samples.clear();
    }
    delay(ms);
    std::lock_guard<std::mutex> hold(heard.lock);
    rate = heard.rate;
    return heard.samples;
}

// Nothing of sound runs while no tone plays: the device opens at a tone and closes after a
// short silence, its thread gone with it, and the next tone opens it again. Each device is closed
// only once its voice has fallen silent, so its end has no click.
TEST_F(PlayerMachine, TheSoundDeviceRunsOnlyAroundTheTones) {
    // GoogleTest on Windows starts a thread of its own, for good, the first time a trace is
    // kept on this thread: one is kept before the threads are counted.
    SCOPED_TRACE("the sound device around the tones");
    audio_close();
    const int threads_before = thread_count();
    audio_watch(listen);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(testing::Message() << "tone " << round);
        {
            std::lock_guard<std::mutex> hold(heard.lock);
            heard.samples.clear();
        }
        sound(440);
        EXPECT_TRUE(audio_device_open()) << "a tone opens the device";
        delay(80);
        nosound();
        delay(static_cast<unsigned>(audio_pacing.keep_open_us / 1000 / 2));
        EXPECT_TRUE(audio_device_open()) << "kept open for a while after the tone";
        delay(static_cast<unsigned>(audio_pacing.keep_open_us / 1000));
        EXPECT_FALSE(audio_device_open()) << "closed after a short silence";
        ASSERT_TRUE(poll_until([] { return audio_devices_closing() == 0; }));
        std::lock_guard<std::mutex> hold(heard.lock);
        ASSERT_GT(heard.samples.size(), 1000u);
        const auto last = heard.samples.end() - 1000;
        EXPECT_TRUE(std::all_of(last, heard.samples.end(), [](float v) { return v == 0.0f; }))
            << "the last buffers before the close are silent";
        EXPECT_NE(*std::max_element(heard.samples.begin(), heard.samples.end()), 0.0f)
            << "the tone played";
    }
    audio_watch(nullptr);
    // The closing thread ends a moment after its close is over (a loaded machine, Wine).
    EXPECT_TRUE(poll_until([&] { return thread_count() == threads_before; }))
        << "no audio thread is left: " << thread_count() << " threads, " << threads_before
        << " before";
    // A silent speaker (the sound switched off) never opens it.
    delay(2);
    EXPECT_FALSE(audio_device_open());
}

// SDL's dummy driver plays one device at a time, as a sound card opened directly does: a tone
// that comes while the last device is still closing plays once that close is over, the game
// going on meanwhile, and is no sign of a machine without sound.
TEST_F(PlayerMachine, AToneWhileTheLastDeviceClosesPlaysOnceTheCloseIsOver) {
    audio_close();
    audio_watch(listen);
    bool overlapped = false;
    for (int round = 0; round < 20 && !overlapped; ++round) {
        sound(440);
        delay(20);
        nosound();
        ASSERT_TRUE(poll_until([] { return !audio_device_open(); })) << "never let go";
        overlapped = audio_devices_closing() > 0;
        if (!overlapped) continue;  // closed already: try again
        {
            std::lock_guard<std::mutex> hold(heard.lock);
            heard.samples.clear();
        }
        testing::internal::CaptureStderr();
        sound(440);
        delay(150);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(audio_device_open()) << "the tone opened no device";
        EXPECT_EQ(said, "");
        std::lock_guard<std::mutex> hold(heard.lock);
        EXPECT_TRUE(std::any_of(heard.samples.begin(), heard.samples.end(), [](float v) {
            return v != 0.0f;
        })) << "the tone was not heard";
    }
    nosound();
    audio_watch(nullptr);
    audio_close();
    EXPECT_TRUE(overlapped) << "no tone came while a device was closing";
}

TEST_F(PlayerMachine, TheSpeakersToneReachesTheAudioCallback) {
    audio_watch(listen);
    sound(440);
    int rate = 0;
    hear_for(50, rate);  // past the attack and whatever the device had queued
    const std::vector<float> tone = hear_for(500, rate);
    nosound();
    hear_for(50, rate);
    const std::vector<float> after = hear_for(200, rate);
    audio_watch(nullptr);

    ASSERT_GT(rate, 0);
    ASSERT_GT(tone.size(), static_cast<size_t>(rate / 10)) << "the callback hardly ran";
    int crossings = 0;
    for (size_t i = 1; i < tone.size(); ++i) crossings += (tone[i - 1] < 0) != (tone[i] < 0);
    const double hz = crossings / 2.0 / (static_cast<double>(tone.size()) / rate);
    EXPECT_NEAR(hz, 440.0, 15.0);
    ASSERT_FALSE(after.empty());
    float loudest = 0.0f;
    for (float v : after) loudest = std::max(loudest, std::fabs(v));
    EXPECT_EQ(loudest, 0.0f) << "silence after nosound";
}

TEST_F(PlayerMachine, AChangedPictureIsPresentedAtTheNextRefreshAndAnUnchangedOneNever) {
    set_register(9, 10, 20, 30);
    poll_until([] { return display_present_count() > 0; });
    delay(40);  // more than a refresh since the last present
    const uint64_t refresh = display_refresh_us();

    struct change {
        const char* what;
        void (*make)();
    } changes[] = {
        {"a palette register", [] { set_register(9, 40, 50, 60); }},
        {"a pixel of the frame", [] { vga_memory[12345] ^= 1; }},
        {"the pixel mask", [] { outp(0x3C6, uint8_t{0x7F}); }},
    };
    for (const change& c : changes) {
        SCOPED_TRACE(c.what);
        const uint64_t before = display_present_count();
        const uint64_t last = display_last_present_us();
        c.make();
        // Presented once, and not before a refresh has passed since the last present. Waited
        // for: how soon the polls come round depends on how busy the machine is.
        ASSERT_TRUE(poll_until([&] { return display_present_count() > before; }));
        EXPECT_EQ(display_present_count(), before + 1);
        EXPECT_GE(display_last_present_us(), last + refresh);
    }
    // Nothing changes: nothing is presented, however long the machine polls and waits.
    const uint64_t count = display_present_count();
    for (int i = 0; i < 3; ++i) backend_poll(poll_kind::mouse);
    delay(60);
    EXPECT_EQ(display_present_count(), count);
    outp(0x3C6, uint8_t{0xFF});
}

// Run where the test names the renderer it is for (on an X server, the game's own drawing
// through Xlib), the machine must have chosen that one.
TEST_F(PlayerMachine, DrawsWithTheRendererTheTestIsFor) {
    const char* wanted = std::getenv("LIGHTRECALL_TEST_RENDERER");
    if (wanted == nullptr) GTEST_SKIP() << "no renderer asked for";
    EXPECT_STREQ(display_renderer_name(), wanted);
}

TEST_F(PlayerMachine, DrawingOnlyWhatChangedShowsWhatAWholeDrawingShows) {
    // A picture of stripes in sixteen colours, so that each register colours many places.
    for (int i = 0; i < 64000; ++i)
        vga_memory[i] = static_cast<unsigned char>((i / 7 + i / 320) % 16);
    for (int reg = 0; reg < 16; ++reg)
        set_register(reg, static_cast<uint8_t>(reg * 4), static_cast<uint8_t>(63 - reg * 3),
                     static_cast<uint8_t>(reg * 2));
    capture();
    struct change {
        const char* what;
        void (*make)();
    } changes[] = {
        {"a register many pixels show", [] { set_register(3, 63, 63, 0); }},
        {"one pixel in a corner", [] { vga_memory[0] = 15; }},
        {"the last pixel", [] { vga_memory[63999] = 2; }},
        {"a block of the frame",
         [] {
             for (int y = 77; y < 91; ++y) std::memset(&vga_memory[y * 320 + 201], 9, 13);
         }},
        {"pixels on rows and columns that mix",
         [] {
             vga_memory[33 * 320 + 7] = 1;
             vga_memory[199 * 320 + 100] = 1;
         }},
        {"the pointer shown",
         [] {
             push_motion(500, 300);
             poll_until([] { return mouse_x() != 0; });
             mouse(1);
         }},
        {"the pointer moved",
         [] {
             push_motion(20, 700);
             poll_until([] { return mouse_y() > 190; });
         }},
        {"the pointer hidden", [] { mouse(2); }},
        {"the pixel mask", [] { outp(0x3C6, uint8_t{0x0F}); }},
        {"nothing", [] {}},
    };
    for (const change& c : changes) {
        SCOPED_TRACE(c.what);
        c.make();
        const captured part = capture();
        display_textures_lost();  // the next drawing is a whole one
        const captured whole = capture();
        ASSERT_EQ(part.w, whole.w);
        ASSERT_EQ(part.h, whole.h);
        size_t differ = 0;
        for (size_t i = 0; i < part.pixels.size(); ++i) differ += part.pixels[i] != whole.pixels[i];
        EXPECT_EQ(differ, 0u) << "pixels that differ from a whole drawing";
    }
    outp(0x3C6, uint8_t{0xFF});
}

#ifdef LIGHTRECALL_HAVE_X11
TEST_F(PlayerMachine, AWindowThatLostItsPictureIsDrawnWholeAgain) {
    const x11_window x = x11_window_of(display_window());
    if (x.display == nullptr) GTEST_SKIP() << "not an X11 window";
    for (int i = 0; i < 64000; ++i) vga_memory[i] = static_cast<unsigned char>(1 + i % 3);
    for (int reg = 1; reg <= 3; ++reg) set_register(reg, 63, static_cast<uint8_t>(reg * 20), 0);
    const captured before = capture();
    // What the server holds of the window is lost, as when another window lay over it, and
    // the server says so.
    const uint64_t presents = display_present_count();
    GC gc = XCreateGC(x.display, x.window, 0, nullptr);
    XSetForeground(x.display, gc, 0);
    XFillRectangle(x.display, x.window, gc, 0, 0, static_cast<unsigned>(before.w),
                   static_cast<unsigned>(before.h));
    XFreeGC(x.display, gc);
    XEvent expose{};
    expose.xexpose.type = Expose;
    expose.xexpose.window = x.window;
    expose.xexpose.width = before.w;
    expose.xexpose.height = before.h;
    XSendEvent(x.display, x.window, False, ExposureMask, &expose);
    XFlush(x.display);
    ASSERT_TRUE(poll_until([&] { return display_present_count() > presents; }));
    const captured after = capture();
    ASSERT_EQ(after.pixels.size(), before.pixels.size());
    EXPECT_TRUE(after.pixels == before.pixels) << "the window shows what it showed before";
}
#endif

TEST_F(PlayerMachine, ANewWindowWaitsForAPictureThatIsNotAllBlackButNotForEver) {
    // The window has just opened on a black frame through black registers.
    for (int i = 0; i < 3; ++i) backend_poll(poll_kind::keyboard);
    EXPECT_EQ(display_present_count(), 0u) << "nothing shown while all is black";
    vga_memory[100] = 1;
    set_register(1, 63, 0, 0);
    ASSERT_TRUE(poll_until([] { return display_present_count() > 0; }));
    EXPECT_EQ(display_present_count(), 1u);

    // A game that keeps its window black has it shown black after a quarter of a second: not
    // before, and by the end of a wait that lasts until then, however busy the machine is.
    bios_set_mode(3);
    machine_reset_common();
    const uint64_t before_open = backend_now_us();
    ASSERT_TRUE(picture_mode());
    const uint64_t quarter_after_open = backend_now_us() + 250'000;
    backend_wait_until_us(quarter_after_open);
    EXPECT_EQ(display_present_count(), 1u);
    EXPECT_GE(display_last_present_us(), before_open + 250'000);
}

TEST_F(PlayerMachine, TheSoundDeviceOpensOnceTheFirstPictureIsUpOrAtTheFirstTone) {
    audio_close();
    bios_set_mode(3);
    ASSERT_TRUE(picture_mode());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "not before the first picture";
    vga_memory[0] = 1;
    set_register(1, 63, 63, 63);
    ASSERT_TRUE(poll_until([] { return display_present_count() > 0; }));
    delay(2);  // the first wait after it
    EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);

    // A tone before any picture opens it at once.
    audio_close();
    bios_set_mode(3);
    ASSERT_TRUE(picture_mode());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    sound(440);
    EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

TEST_F(PlayerMachine, AButtonHeldWhenTheWindowLosesFocusIsLetGo) {
    push_button(SDL_BUTTON_LEFT, true, 480, 360);
    ASSERT_TRUE(poll_until([] { return mouse_buttons() == 1; }));
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&e);
    EXPECT_TRUE(poll_until([] { return mouse_buttons() == 0; }));
}

#ifndef _WIN32  // Windows always has a display: SDL's Windows driver needs no server
TEST(PlayerMachineDisplay, WithoutADisplayTheGameStopsWithAClearMessage) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // SDL's own fallback, without being asked, is a driver that shows nothing.
            unsetenv("SDL_VIDEODRIVER");
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            machine_reset_common();
            bios_set_mode(19);
            std::fprintf(stderr, "still running\n");
            std::exit(3);
        },
        testing::ExitedWithCode(1), "lightrecall: no display");
}
#endif

TEST(PlayerMachineDisplay, OnlyARequestedOffscreenOrDummyDriverCountsAsADisplay) {
    struct driver_case {
        const char* driver;
        const char* requested;
        bool shows_nothing;
    } cases[] = {
        {"x11", nullptr, false},           {"wayland", "wayland,x11", false},
        {"offscreen", nullptr, true},      {"offscreen", "x11,offscreen", false},
        {"offscreen", "OFFSCREEN", false}, {"offscreen", "x11", true},
        {"dummy", "dummy", false},         {"dummy", "", true},
        {"dummy", "dummyx", true},
    };
    for (const driver_case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.driver << " asked " << (c.requested ? c.requested : "-"));
        EXPECT_EQ(video_driver_shows_nothing(c.driver, c.requested), c.shows_nothing);
    }
}

TEST(PlayerMachineDisplay, MesasSoftwareRasterizersAreKnownByName) {
    EXPECT_TRUE(gl_renderer_is_software("llvmpipe (LLVM 15.0.6, 256 bits)"));
    EXPECT_TRUE(gl_renderer_is_software("softpipe"));
    EXPECT_TRUE(gl_renderer_is_software("Software Rasterizer"));
    EXPECT_FALSE(gl_renderer_is_software("AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49)"));
    EXPECT_FALSE(gl_renderer_is_software("Mesa Intel(R) UHD Graphics 620 (KBL GT2)"));
    EXPECT_FALSE(gl_renderer_is_software(nullptr));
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

#ifndef _WIN32  // POSIX signals; Windows' stops are tested in tests/player/windows/
TEST_F(PlayerMachine, AStopSignalEndsTheProgramAsTheBossKeyDoes) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(sig));
        EXPECT_EXIT(
            {
                machine_name_handler(tick_handler, "game");
                dos_setvect(0x1C, tick_handler);
                std::atexit(report_at_exit);
                raise(sig);
                poll_until([] { return false; });
                std::fprintf(stderr, "still running\n");
                std::exit(3);
            },
            testing::ExitedWithCode(0), "vector=system mode=3 window=0");
    }
}

// A file read a piece at a time (a picture, the scores) is a service point for the signals:
// one that came ends the program at the next piece, as the boss key does.
TEST_F(PlayerMachine, AStopSignalEndsTheProgramAtTheNextPieceOfAFileRead) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            machine_name_handler(tick_handler, "game");
            dos_setvect(0x1C, tick_handler);
            std::atexit(report_at_exit);
            FILE* file = std::tmpfile();
            std::fputs("a piece, and another", file);
            std::fflush(file);
            std::rewind(file);
            char piece[8];
            const long first = dos_read(file, piece, sizeof piece);
            raise(SIGTERM);
            dos_read(file, piece, sizeof piece);
            std::fprintf(stderr, "still running after a piece of %ld bytes\n", first);
            std::exit(3);
        },
        testing::ExitedWithCode(0), "vector=system mode=3 window=0");
}

TEST(PlayerMachineSignals, ASignalTheProgramWasStartedWithIgnoredStaysIgnored) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            signal(SIGHUP, SIG_IGN);  // as nohup starts a program
            stop_signals_catch();     // as the machine does at switch-on
            raise(SIGHUP);
            delay(100);
            std::fprintf(stderr, "still running: %d\n", stop_signal_came() ? 1 : 0);
            std::exit(3);
        },
        testing::ExitedWithCode(3), "still running: 0");
}
#endif

}  // namespace
