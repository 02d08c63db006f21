// The player's input on the player's machine (input.h).
#include "machine/player/input.h"

#include <cstdint>
#include <optional>

#include "machine/common/backend.h"
#include "machine/player/display.h"
#include "machine/player/key_map.h"
#include "machine/player/page.h"
#include "machine/player/timing_log.h"

namespace {

// The mouse buttons held, as the driver reports them: 1 the left, 2 the right.
int button_bits = 0;

// The input events taken so far.
uint64_t taken = 0;

// The key pressed last, for the text it types: text events follow their key press.
struct last_press {
    SDL_Scancode physical = SDL_SCANCODE_UNKNOWN;
    bool shifted = false;
    bool buffered = false;  // the press gave its code already: any text it types is not taken
};
last_press pressed;

void take_key(const SDL_KeyboardEvent& key) {
    const SDL_Keycode sym = key.keysym.sym;
    const uint16_t mod = key.keysym.mod;
    pressed = {key.keysym.scancode, (mod & KMOD_SHIFT) != 0, true};
    if ((sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && (mod & KMOD_ALT)) {
        if (!key.repeat) display_toggle_fullscreen();
        return;  // the window's own key, not the game's
    }
    const std::optional<pc_key> code = pc_key_for_press(key.keysym.scancode, sym, mod);
    if (code) keyboard_push(code->scan, code->ascii);
    pressed.buffered = code.has_value();
}

// The next code point of UTF-8 text at s, moving s past it; 0 at the end, U+FFFD for a byte
// that starts no character.
uint32_t next_code_point(const char*& s) {
    const auto lead = static_cast<unsigned char>(*s);
    if (lead == 0) return 0;
    ++s;
    int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    if (lead >= 0x80 && more == 0) return 0xFFFD;
    uint32_t cp = more == 0 ? lead : lead & (0x3F >> more);
    for (; more > 0; --more) {
        const auto next = static_cast<unsigned char>(*s);
        if ((next & 0xC0) != 0x80) return 0xFFFD;
        cp = cp << 6 | (next & 0x3F);
        ++s;
    }
    return cp;
}

void take_text(const SDL_TextInputEvent& text) {
    if (pressed.buffered) return;
    for (const char* s = text.text; *s != '\0';) {
        const std::optional<pc_key> code =
            pc_key_for_text(next_code_point(s), pressed.physical, pressed.shifted);
        if (code) keyboard_push(code->scan, code->ascii);
    }
    // Text without a key press of its own (an input method's) has no physical key.
    pressed = {};
}

void take_pointer(int wx, int wy) {
    const driver_point p = display_window_to_driver(wx, wy);
    mouse_move_to(p.x, p.y);
}

// The window moved or changed its size under a pointer standing still (fullscreen, say): no
// motion event tells where the pointer now is on the picture, so it is asked for. Not on the
// page, where SDL knows the pointer only by the canvas's own events.
void pointer_after_window_change() {
    if (on_the_page || !display_is_open()) return;
    int gx = 0, gy = 0, wx = 0, wy = 0, w = 0, h = 0;
    SDL_GetGlobalMouseState(&gx, &gy);
    SDL_GetWindowPosition(display_window(), &wx, &wy);
    SDL_GetWindowSize(display_window(), &w, &h);
    if (gx < wx || gy < wy || gx >= wx + w || gy >= wy + h) return;
    take_pointer(gx - wx, gy - wy);
    ++taken;
}

void take_button(const SDL_MouseButtonEvent& b) {
    int bit = 0;
    if (b.button == SDL_BUTTON_LEFT) bit = 1;
    if (b.button == SDL_BUTTON_RIGHT) bit = 2;
    if (bit == 0) return;
    button_bits = b.state == SDL_PRESSED ? (button_bits | bit) : (button_bits & ~bit);
    take_pointer(b.x, b.y);
    mouse_set_buttons(button_bits);
}

}  // namespace

event_outcome take_event(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            return event_outcome::window_closed;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) return event_outcome::window_closed;
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // Buttons let go outside the window are never reported: none is held.
                button_bits = 0;
                mouse_set_buttons(0);
                ++taken;
            }
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                e.window.event == SDL_WINDOWEVENT_MOVED)
                pointer_after_window_change();
            display_window_event(e.window);
            break;
        case SDL_KEYDOWN:
            ++taken;
            take_key(e.key);
            break;
        case SDL_TEXTINPUT:
            ++taken;
            take_text(e.text);
            break;
        case SDL_MOUSEMOTION:
            ++taken;
            if (timing_log_on()) timing_log("pointer", timing_clock_us());
            display_pointer_by_finger(e.motion.which == SDL_TOUCH_MOUSEID);
            take_pointer(e.motion.x, e.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            ++taken;
            display_pointer_by_finger(e.button.which == SDL_TOUCH_MOUSEID);
            take_button(e.button);
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            display_textures_lost();
            break;
        default:
            break;
    }
    return event_outcome::taken;
}

uint64_t inputs_taken() { return taken; }
