// The mode-19 frame, the BIOS mode switch and the VGA ports: the DAC and the retrace bit.
#include <array>
#include <cstring>

#include "machine/common/backend.h"
#include "machine/common/internal.h"

unsigned char vga_memory[64000];

namespace {
// The display refreshes 70 times a second; the status bits report the retrace during the last
// tenth of each frame, so that a poll loop stepping a millisecond at a time sees every one.
constexpr uint64_t frames_per_second = 70;
constexpr uint64_t retrace_share_den = 10;

struct dac_state {
    std::array<std::array<uint8_t, 3>, 256> regs{};
    uint8_t mask = 0xFF;
    uint8_t write_index = 0;
    int write_component = 0;
    std::array<uint8_t, 3> pending{};
    uint8_t read_index = 0;
    int read_component = 0;
    bool reading = false;  // the last index set was the read index
};

dac_state dac;
uint64_t registers_written = 0;
int video_mode = 3;

// Position within the frame, in units of 1/70,000,000 s: exact, no drift.
constexpr uint64_t frame_units = 1'000'000;
constexpr uint64_t retrace_start_units = frame_units - frame_units / retrace_share_den;

bool in_retrace(uint64_t now_us) {
    return (now_us * frames_per_second) % frame_units >= retrace_start_units;
}

}  // namespace

void reset_video() {
    std::memset(vga_memory, 0, sizeof vga_memory);
    dac = dac_state{};
    ++registers_written;
    video_mode = 3;
}

void bios_set_mode(int mode) {
    if (mode != 19 && mode != 3) return;  // the only two modes the machines provide
    if (mode == 19) std::memset(vga_memory, 0, sizeof vga_memory);
    video_mode = mode;
    backend_set_mode(mode);
}

int current_video_mode() { return video_mode; }

void outp(unsigned port, unsigned char value) {
    switch (port) {
        case port_dac_mask:
            dac.mask = value;
            break;
        case port_dac_read_index:
            dac.read_index = value;
            dac.read_component = 0;
            dac.reading = true;
            break;
        case port_dac_write_index:
            dac.write_index = value;
            dac.write_component = 0;
            dac.reading = false;
            break;
        case port_dac_data: {
            dac.pending[dac.write_component] = value & 0x3F;
            if (++dac.write_component == 3) {
                const int reg = dac.write_index;
                dac.regs[reg] = dac.pending;
                dac.write_component = 0;
                ++dac.write_index;  // wraps from 255 to 0
                ++registers_written;
                backend_palette_written(reg, dac.pending[0], dac.pending[1], dac.pending[2]);
            }
            break;
        }
        default:
            break;  // nothing else is wired up
    }
}

unsigned char inp(unsigned port) {
    switch (port) {
        case port_dac_mask:
            return dac.mask;
        case port_dac_read_index:
            return dac.reading ? 3 : 0;  // the DAC state register
        case port_dac_write_index:
            return dac.write_index;
        case port_dac_data: {
            uint8_t v = dac.regs[dac.read_index][dac.read_component];
            if (++dac.read_component == 3) {
                dac.read_component = 0;
                ++dac.read_index;
            }
            return v;
        }
        case port_input_status:
            machine_service_point(poll_kind::retrace);
            // Bit 3 vertical retrace; bit 0 (display disabled) is set with it.
            return in_retrace(backend_now_us()) ? 0x09 : 0x00;
        default:
            return 0xFF;  // an unconnected port reads all ones
    }
}

uint64_t machine_next_retrace_change_us(uint64_t now_us) {
    const uint64_t phase = (now_us * frames_per_second) % frame_units;
    const uint64_t to_go =
        phase >= retrace_start_units ? frame_units - phase : retrace_start_units - phase;
    return now_us + (to_go + frames_per_second - 1) / frames_per_second;
}

void dac_read(int reg, uint8_t rgb[3]) {
    const auto& c = dac.regs[static_cast<uint8_t>(reg)];
    rgb[0] = c[0];
    rgb[1] = c[1];
    rgb[2] = c[2];
}

uint8_t dac_pixel_mask() { return dac.mask; }

uint64_t dac_writes() { return registers_written; }
