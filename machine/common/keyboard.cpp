// The BIOS keyboard buffer and the runtime's kbhit and getch.
#include <array>

#include "machine/common/backend.h"
#include "machine/common/internal.h"

namespace {

constexpr int buffer_keys = 15;

struct key_entry {
    uint8_t scan = 0;
    uint8_t ascii = 0;
};

struct keyboard_state {
    std::array<key_entry, buffer_keys> keys{};
    int head = 0;
    int count = 0;
    // After getch returned 0 for an extended key, its scan code waits for the next getch.
    bool scan_pending = false;
    uint8_t pending_scan = 0;
};

keyboard_state keyboard;

}  // namespace

void reset_keyboard() { keyboard = keyboard_state{}; }

void keyboard_push(uint8_t scan_code, uint8_t ascii) {
    if (keyboard.count == buffer_keys) return;  // the BIOS would beep; the key is lost
    keyboard.keys[static_cast<size_t>((keyboard.head + keyboard.count) % buffer_keys)] = {scan_code,
                                                                                          ascii};
    ++keyboard.count;
}

int keyboard_keys_waiting() { return keyboard.count; }

int kbhit() {
    machine_service_point(poll_kind::keyboard);
    return (keyboard.scan_pending || keyboard.count > 0) ? 1 : 0;
}

int getch() {
    if (keyboard.scan_pending) {
        keyboard.scan_pending = false;
        return keyboard.pending_scan;
    }
    while (keyboard.count == 0) machine_service_point(poll_kind::keyboard);
    const key_entry key = keyboard.keys[static_cast<size_t>(keyboard.head)];
    keyboard.head = (keyboard.head + 1) % buffer_keys;
    --keyboard.count;
    if (key.ascii == 0) {
        keyboard.scan_pending = true;
        keyboard.pending_scan = key.scan;
        return 0;
    }
    return key.ascii;
}
