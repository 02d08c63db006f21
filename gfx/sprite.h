// Sprites: small pictures drawn over the frame with the pixels under them saved.
#pragma once

#include <cstdint>

#include "gfx/pcx.h"

struct sprite_typ {
    int16_t x, y;          // left and top edge on the frame
    int16_t x_old, y_old;  // previous position
    int16_t width, height;
    int16_t anim_clock, anim_speed;
    int16_t motion_speed, motion_clock;
    unsigned char* frames[16];  // 24 x 24 images in 577-byte blocks; null where not grabbed
    int16_t curr_frame;
    int16_t num_frames;
    int16_t state;
    unsigned char* background;  // 577 bytes: the frame pixels under the sprite
    void* extra_data;
};
using sprite = sprite_typ;
using sprite_ptr = sprite*;

void Sprite_Init(sprite_ptr sprite, int16_t x, int16_t y, int16_t ac, int16_t as, int16_t mc,
                 int16_t ms);
void PCX_Grab_Bitmap(pcx_picture_ptr image, sprite_ptr sprite, int16_t sprite_frame, int16_t grab_x,
                     int16_t grab_y);
void Behind_Sprite(sprite_ptr sprite);
void Erase_Sprite(sprite_ptr sprite);
void Draw_Sprite(sprite_ptr sprite);
void Sprite_Delete(sprite_ptr sprite);
