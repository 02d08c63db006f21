/*
 * Draws small movable pictures straight onto the frame, keeping the pixels beneath each so that it
 * can be wiped out again. Sprite_Init comes first, then one PCX_Grab_Bitmap for each frame cut
 * from a loaded sheet. To animate, Behind_Sprite saves the background, Draw_Sprite paints over it,
 * and Erase_Sprite puts it back before the sprite moves. Nothing is clipped, so the caller keeps
 * the whole sprite on the screen.
 */
#include "gfx/sprite.h"

#include <cstring>

#include "base/state.h"
#include "gfx/video.h"
#include "machine/dos.h"

namespace {

constexpr unsigned long sprite_block_bytes = 24 * 24 + 1;  // a frame image or a background
constexpr int sheet_cell = 24;                             // cells of 24 x 24 pixels...
constexpr int sheet_pitch = 25;                            // ...one pixel apart
constexpr int screen_width = 320;

unsigned char* Sprite_Block() { return static_cast<unsigned char*>(farmalloc(sprite_block_bytes)); }

}  // namespace

// Overwrites the block pointers without freeing them, so a sprite still holding blocks goes
// through Sprite_Delete first.
void Sprite_Init(sprite_ptr sprite, int16_t x, int16_t y, int16_t ac, int16_t as, int16_t mc,
                 int16_t ms) {
    sprite->x = sprite->x_old = x;
    sprite->y = sprite->y_old = y;
    sprite->width = static_cast<int16_t>(sprite_width);
    sprite->height = static_cast<int16_t>(sprite_height);
    sprite->anim_clock = ac;
    sprite->anim_speed = as;
    sprite->motion_clock = mc;
    sprite->motion_speed = ms;
    sprite->curr_frame = 0;
    sprite->state = 0;
    sprite->num_frames = 0;
    sprite->background = Sprite_Block();
    for (auto& frame : sprite->frames) frame = nullptr;
}

void PCX_Grab_Bitmap(pcx_picture_ptr image, sprite_ptr sprite, int16_t sprite_frame, int16_t grab_x,
                     int16_t grab_y) {
    unsigned char* frame = Sprite_Block();
    sprite->frames[sprite_frame] = frame;
    if (frame != nullptr) {
        if (image->buffer == nullptr) {
            // The sheet could not be loaded: an all-transparent frame draws nothing.
            std::memset(frame, 0, sprite_block_bytes);
        } else {
            // The 1 skips the border line before the first cell: cell (2, 1) starts at x = 51, y =
            // 26, which is buffer byte 26 * 320 + 51 = 8371.
            const int left = sheet_pitch * grab_x + 1;
            const int top = sheet_pitch * grab_y + 1;
            for (int r = 0; r < sheet_cell; ++r)
                for (int c = 0; c < sheet_cell; ++c)
                    frame[r * sheet_cell + c] = image->buffer[(top + r) * screen_width + left + c];
        }
    }
    // Counts grabs, even one whose allocation failed, so a counted frame may still be null.
    ++sprite->num_frames;
}

void Behind_Sprite(sprite_ptr sprite) {
    if (sprite->background == nullptr) return;
    for (int r = 0; r < sprite_height; ++r)
        std::memcpy(sprite->background + r * sprite_width,
                    video_buffer + (sprite->y + r) * screen_width + sprite->x, sprite_width);
}

// Uses the current x and y, which must be unchanged since Behind_Sprite.
void Erase_Sprite(sprite_ptr sprite) {
    if (sprite->background == nullptr) return;
    for (int r = 0; r < sprite_height; ++r)
        std::memcpy(video_buffer + (sprite->y + r) * screen_width + sprite->x,
                    sprite->background + r * sprite_width, sprite_width);
}

void Draw_Sprite(sprite_ptr sprite) {
    const unsigned char* image = sprite->frames[sprite->curr_frame];
    if (image == nullptr) return;
    for (int r = 0; r < sprite_height; ++r) {
        unsigned char* row = video_buffer + (sprite->y + r) * screen_width + sprite->x;
        for (int c = 0; c < sprite_width; ++c) {
            const unsigned char pixel = image[r * sprite_width + c];
            if (pixel != 0) row[c] = pixel;  // 0 is transparent
        }
    }
}

void Sprite_Delete(sprite_ptr sprite) {
    // The pointers are cleared as their blocks go, so that a sprite deleted again on another
    // way out of a screen frees nothing twice.
    if (sprite->background != nullptr) farfree(sprite->background);
    sprite->background = nullptr;
    // Goes through every slot rather than num_frames, since frames may be grabbed into slots in
    // any order.
    for (unsigned char*& frame : sprite->frames) {
        if (frame != nullptr) farfree(frame);
        frame = nullptr;
    }
}
