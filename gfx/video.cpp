// The frame, the double buffer, single pixels and the palette registers.
#include "gfx/video.h"

#include <algorithm>
#include <cstring>

#include "base/state.h"
#include "machine/dos.h"

namespace {
constexpr unsigned frame_words = 32000;  // the 64,000-byte frame in 16-bit words

// Pixel (x, y) is byte y * 320 + x, formed with shifts and adds: this is the inner step of
// every transition.
inline int Pixel_Offset(int16_t x, int16_t y) { return (y << 8) + (y << 6) + x; }

}  // namespace

void Set_Mode(int16_t mode) { bios_set_mode(mode); }

int16_t Create_Double_Buffer(int16_t num_lines) {
    // The picture rows and one spare row after the last.
    double_buffer = static_cast<unsigned char*>(farmalloc((num_lines + 1UL) * 320UL));
    if (double_buffer == nullptr) return 0;

    // Computed unsigned: 200 rows are 64,000 bytes, more than a signed 16-bit product holds.
    buffer_height = static_cast<uint16_t>(num_lines);
    buffer_size = static_cast<uint16_t>(static_cast<unsigned long>(num_lines) * 320UL / 2UL);

    // The picture rows start black; the spare row is left as allocated.
    std::memset(double_buffer, 0, static_cast<size_t>(num_lines) * 320U);
    return 1;
}

void Delete_Double_Buffer() {
    if (double_buffer != nullptr) {
        farfree(double_buffer);
        double_buffer = nullptr;  // a second delete must not free the block again
    }
}

void Fill_Double_Buffer(int16_t color) {
    std::memset(double_buffer, color & 0xFF, static_cast<size_t>(buffer_height) * 320U);
}

void Show_Double_Buffer(unsigned char* buffer) {
    // buffer_size words, but never more than the frame holds.
    const unsigned words = std::min<unsigned>(buffer_size, frame_words);
    std::memcpy(video_buffer, buffer, static_cast<size_t>(words) * 2U);
}

void Plot_Pixel_Fast(int16_t x, int16_t y, uint8_t color) {
    video_buffer[Pixel_Offset(x, y)] = color;
}

void Plot_Pixel_Fast_DB(int16_t x, int16_t y, uint8_t color) {
    double_buffer[Pixel_Offset(x, y)] = color;
}

uint8_t Get_Pixel(int16_t x, int16_t y) { return video_buffer[Pixel_Offset(x, y)]; }

uint8_t Get_Pixel_DB(int16_t x, int16_t y) { return double_buffer[Pixel_Offset(x, y)]; }

// Each transfer below is one unit for the tick handlers: they run only at service points, and
// port writes and reads of the DAC are none.
void Set_Palette_Register(int16_t index, RGB_color_ptr color) {
    outp(port_dac_mask, 0xFF);  // all 8 bits of a pixel select the register
    outp(port_dac_write_index, static_cast<unsigned char>(index));
    outp(port_dac_data, color->red);
    outp(port_dac_data, color->green);
    outp(port_dac_data, color->blue);
}

void Get_Palette_Register(int16_t index, RGB_color_ptr color) {
    outp(port_dac_mask, 0xFF);
    outp(port_dac_read_index, static_cast<unsigned char>(index));
    color->red = inp(port_dac_data);
    color->green = inp(port_dac_data);
    color->blue = inp(port_dac_data);
}

void Wait_For_Vsync() {
    // Let a retrace already under way pass, then wait for the next one to begin.
    while (inp(port_input_status) & status_vertical_retrace) {
    }
    while (!(inp(port_input_status) & status_vertical_retrace)) {
    }
}
