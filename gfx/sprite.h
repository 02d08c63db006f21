// Sprites: small pictures drawn over the frame with the pixels under them saved.
#pragma once

#include <cstdint>

#include "base/records.h"

void Sprite_Init(sprite_ptr sprite, int16_t x, int16_t y, int16_t ac, int16_t as, int16_t mc,
                 int16_t ms);
void PCX_Grab_Bitmap(pcx_picture_ptr image, sprite_ptr sprite, int16_t sprite_frame, int16_t grab_x,
                     int16_t grab_y);
void Behind_Sprite(sprite_ptr sprite);
void Erase_Sprite(sprite_ptr sprite);
void Draw_Sprite(sprite_ptr sprite);
void Sprite_Delete(sprite_ptr sprite);
