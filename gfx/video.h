// The frame, the double buffer, pixels and palette registers.
#pragma once

#include <cstdint>

#include "base/records.h"
#include "machine/dos.h"

// The 320 x 200 frame of display mode 19.
inline unsigned char* const video_buffer = vga_memory;

void Set_Mode(int16_t mode);

// Allocates (num_lines + 1) rows, clears num_lines of them. 1 when done, 0 when out of memory.
int16_t Create_Double_Buffer(int16_t num_lines);
void Delete_Double_Buffer();
void Fill_Double_Buffer(int16_t color);
void Show_Double_Buffer(unsigned char* buffer);

void Plot_Pixel_Fast(int16_t x, int16_t y, uint8_t color);
void Plot_Pixel_Fast_DB(int16_t x, int16_t y, uint8_t color);
uint8_t Get_Pixel(int16_t x, int16_t y);
uint8_t Get_Pixel_DB(int16_t x, int16_t y);

// Only red, green and blue of the record travel; the lit and unlit fields are never touched.
void Set_Palette_Register(int16_t index, RGB_color_ptr color);
void Get_Palette_Register(int16_t index, RGB_color_ptr color);

void Wait_For_Vsync();
