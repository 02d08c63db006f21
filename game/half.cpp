// The steps both halves of the game play alike: the start, the pattern, a turn's playback and
// answer, the miss sequence, and leaving.
#include "game/half.h"

#include <cstdint>

#include "base/state.h"
#include "game/lights.h"
#include "game/panel.h"
#include "machine/dos.h"
#include "machine/routines/sound.h"
#include "shell/screen_kit.h"
#include "shell/screens.h"

namespace {

constexpr int timer_tick_vector = 0x1C;
constexpr int16_t first_light_register = 220;
constexpr int8_t no_button = 99;

constexpr unsigned turn_wait_ms = 500;  // before each playing of a turn's sequence
constexpr int16_t answer_flash_ticks = 5;

// The miss sequence: a low buzz, then the five contin frames side by side (first half from
// x 48, second half from x 40, 20 pixels apart, so that they overlap by 4) and a wait.
constexpr uint16_t buzz_hz = 80;
constexpr uint16_t buzz_ms = 1000;
constexpr int16_t miss_first_x[] = {48, 40};  // by half
constexpr int16_t miss_step_x = 20;
constexpr int16_t miss_y = 67;
constexpr int16_t sprite_frames = 5;
constexpr int16_t frame_ticks = 2;
constexpr int16_t miss_hold_ticks = 15;

const half_state* half_in_play = nullptr;

// The elapsed-tick test of a playback step: lit while at most max_time ticks have passed, dark
// until 2 x max_time. max_time is read anew at every test, so a speed change acts at once.
void Poll_While(half_state& h, int limit_factor) {
    while (!h.done && Tick_Distance(*my_clock, h.now) <= limit_factor * h.max_time) Poll_Panel(h);
}

// One step of the playback: the step's light on (its tone first), then out.
void Playback_Step(half_state& h) {
    const int8_t light = h.pattern[h.j];
    h.now = *my_clock;
    Click_Button_On(int16_t(first_light_register + light), light);
    Poll_While(h, 1);
    if (h.done) return;
    Click_Button_Off(int16_t(first_light_register + light), light);
    Poll_While(h, 2);
}

void Miss_Sequence(half_state& h) {
    h.phase = half_phase::other;
    Make_Sound(buzz_hz, buzz_ms);
    Hide_Pointer();

    const int16_t first_x = miss_first_x[h.half == game_half::first ? 0 : 1];
    Draw_Sprite_Strip(contin, first_x, miss_step_x, miss_y);
    Delay(miss_hold_ticks);
    // The sprite keeps one saved background, the one under the last frame: each of the five
    // places gets that same area back.
    for (int16_t f = 0; f < sprite_frames; ++f) {
        contin.x = int16_t(first_x + miss_step_x * f);
        contin.y = miss_y;
        Erase_Sprite(&contin);
    }
    Show_Pointer();

    h.phase = half_phase::miss_choice;
    while (!h.done && h.goof == 0) Poll_Panel(h);
    h.phase = half_phase::answer;
}

// One answer step: polls until a light is clicked (or the half is left). Returns whether it was
// the step's light.
bool Answer_Step(half_state& h) {
    bool right = false;
    do {
        Panel_Mouse(h);
        if (h.done) return false;
        if (BUTTON_PRESSED == h.pattern[h.k]) {
            HIT_CORRECT = 1;
            right = true;
            Click_Button(BUTTON_PRESSED, BUTTON_PRESSED, answer_flash_ticks);
        } else if (BUTTON_PRESSED >= 0 && BUTTON_PRESSED <= 3) {
            HIT_CORRECT = 1;
            Click_Button(BUTTON_PRESSED, BUTTON_PRESSED, answer_flash_ticks);
            Miss_Sequence(h);
            if (h.done) return false;
        }
        Panel_Keys(h);
        if (h.done) return false;
    } while (HIT_CORRECT != 1);
    HIT_CORRECT = 0;
    BUTTON_PRESSED = no_button;
    return right;
}

}  // namespace

void Draw_Sprite_Strip(sprite& s, int16_t first_x, int16_t step_x, int16_t y) {
    for (int16_t f = 0; f < sprite_frames; ++f) {
        s.x = int16_t(first_x + step_x * f);
        s.y = y;
        s.curr_frame = f;
        Behind_Sprite(&s);
        Draw_Sprite(&s);
        Delay(frame_ticks);
    }
}

int8_t& Continue_Counter(const half_state& h) {
    return h.half == game_half::first ? gloop : gloop_2;
}

void Start_Half(half_state& h, game_half half) {
    h = half_state{};
    h.half = half;
    GAME_PLAY = 1;
    Continue_Counter(h) = 0;
    // A half left from its miss choice keeps a decided answer; it must not count in the next.
    BUTTON_PRESSED = no_button;
    HIT_CORRECT = 0;

    dos_srand(static_cast<unsigned>(dos_time(nullptr)) & 0xFFFFU);
    dos_setvect(timer_tick_vector, Old_ISR);
}

void Cut_Sprite(sprite_typ& s, const char* sheet) {
    Load_Picture(objects_pcx, sheet);
    sprite_width = 24;
    sprite_height = 18;
    Sprite_Init(&s, 0, 0, 0, 0, 0, 0);
    for (int16_t index = 0; index < sprite_frames; ++index)
        PCX_Grab_Bitmap(&objects_pcx, &s, index, index, 0);
    PCX_Delete(&objects_pcx);
}

void Draw_Pattern(half_state& h, int count) {
    for (int e = 0; e < count; ++e) {
        const int32_t draw = int32_t(NUM_BLOX) * int32_t(dos_rand());
        h.pattern[e] = int8_t(draw / 32768);
    }
}

void Play_Back(half_state& h) {
    h.phase = half_phase::playback;
    for (h.l = 0; h.l < h.REPEAT + 1; ++h.l) {
        delay(turn_wait_ms);
        for (h.j = 0; h.j < h.i; ++h.j) {
            Playback_Step(h);
            if (h.done) return;
        }
    }
}

void Answer_Turn(half_state& h) {
    h.phase = half_phase::answer;
    for (h.k = 0; h.k < h.i; ++h.k) {
        if (!Answer_Step(h)) break;
    }
    h.phase = half_phase::other;
}

bool Play_Turn(half_state& h) {
    if (h.done) return false;
    h.goof = 0;
    Play_Back(h);
    if (h.done) return false;
    Answer_Turn(h);
    return !h.done;
}

void Leave_Half(half_state& h, next_screen next) {
    h.done = 1;
    h.next = next;
    // Both sprites belong to the first half, and only contin to the second (hg2 was released on
    // the way into it); releasing them on every way out keeps repeated games from leaking.
    Sprite_Delete(&contin);
    if (h.half == game_half::first) Sprite_Delete(&hg2);
    if (next.run == Main_Menu) dos_setvect(timer_tick_vector, Blink_Random_Light);
}

const half_state* Half_In_Play() { return half_in_play; }

half_in_play_scope::half_in_play_scope(const half_state& h) { half_in_play = &h; }
half_in_play_scope::~half_in_play_scope() { half_in_play = nullptr; }
