#include "gfx/transition.h"

#include <cstring>

#include "base/state.h"
#include "gfx/pacing.h"
#include "gfx/video.h"
#include "machine/dos.h"

namespace {

constexpr int screen_width = 320;
constexpr int screen_height = 200;

constexpr int melt_worms = 160;
constexpr long melt_passes = 1799;
constexpr int melt_speed_drop_every = 500;  // passes between two drops of every worm's speed
constexpr int16_t melt_lowest_y = 193;      // a worm at this row or lower stays where it is

// Worm i's share of one melt pass.
void Move_Worm(worm& w, int16_t i) {
    if (++w.counter != w.speed) return;
    w.counter = 0;
    // The colour comes from column i, the worm's number, not from one of its own columns.
    w.color = Get_Pixel(i, static_cast<int16_t>(w.y + 4));
    if (w.y >= melt_lowest_y) return;
    const auto left = static_cast<int16_t>(2 * i);
    const auto right = static_cast<int16_t>(2 * i + 1);
    const auto head = static_cast<uint8_t>(w.color);
    Plot_Pixel_Fast(left, w.y, 0);
    for (int r = 1; r <= 3; ++r) Plot_Pixel_Fast(left, static_cast<int16_t>(w.y + r), head);
    Plot_Pixel_Fast(right, w.y, 0);
    for (int r = 1; r <= 3; ++r) Plot_Pixel_Fast(right, static_cast<int16_t>(w.y + r), head);
    ++w.y;
}

}  // namespace

void Fast_Disolve() {
    Paced_Loop(fast_disolve_pace, 60001, [](long) {
        const auto px = static_cast<int16_t>(dos_rand() % 160);  // x is drawn first
        const auto py = static_cast<int16_t>(dos_rand() % 100);
        Plot_Pixel_Fast(px, py, 0);
        Plot_Pixel_Fast(159 - px, 99 - py, 0);
        Plot_Pixel_Fast(px + 160, py, 0);
        Plot_Pixel_Fast(319 - px, 99 - py, 0);
        Plot_Pixel_Fast(px, py + 100, 0);
        Plot_Pixel_Fast(159 - px, 199 - py, 0);
        Plot_Pixel_Fast(px + 160, py + 100, 0);
        Plot_Pixel_Fast(319 - px, 199 - py, 0);
    });
}

void Disolve() {
    Paced_Loop(disolve_pace, 30001, [](long) {
        const auto py = static_cast<int16_t>(dos_rand() % 200);  // y is drawn first
        const auto px = static_cast<int16_t>(dos_rand() % 320);
        Plot_Pixel_Fast(px, py, 0);
    });
}

void Switch() {
    Paced_Loop(switch_pace, 300001, [](long) {
        const auto px = static_cast<int16_t>(dos_rand() % 320);  // x is drawn first
        const auto py = static_cast<int16_t>(dos_rand() % 200);
        Plot_Pixel_Fast(px, py, Get_Pixel_DB(px, py));
    });
}

void Slide() {
    for (int16_t row = 0; row < screen_height; ++row) {
        for (int16_t col = 0; col < screen_width; ++col)
            Plot_Pixel_Fast(col, row, Get_Pixel_DB(col, row));
        delay(4);
    }
}

void Merge() {
    for (int16_t step = 0; step < screen_height / 2; ++step) {
        const auto bottom = static_cast<int16_t>(screen_height - 1 - step);
        for (int16_t col = 0; col < screen_width; ++col) {
            Plot_Pixel_Fast(col, step, Get_Pixel_DB(col, step));
            Plot_Pixel_Fast(col, bottom, Get_Pixel_DB(col, bottom));
        }
        delay(5);
    }
}

void Line_Copy(int16_t starty) {
    std::memcpy(video_buffer + starty * screen_width, video_buffer + (starty - 1) * screen_width,
                screen_width);
}

void Line_Copy_DB(int16_t starty) {
    std::memcpy(video_buffer + starty * screen_width, double_buffer + starty * screen_width,
                screen_width);
}

void Frame_Slide() {
    Paced_Loop(frame_slide_pace, screen_height - 1, [](long k) {
        // Move the frame from row k down by one, from the bottom up: the lowest row drops out.
        for (auto s = static_cast<int16_t>(screen_height - 1); s > k; --s) Line_Copy(s);
        Line_Copy_DB(static_cast<int16_t>(k));
    });
}

void Melt() {
    worm worms[melt_worms];
    for (int16_t i = 0; i < melt_worms; ++i) {
        worm& w = worms[i];
        w.color = Get_Pixel(i, 0);  // column i, as in every later pass
        w.speed = static_cast<int16_t>(dos_rand() % 9 + 3);
        w.y = 0;
        w.counter = 0;
        const auto head = static_cast<uint8_t>(w.color);
        for (int16_t r = 0; r < 3; ++r) Plot_Pixel_Fast(2 * i, r, head);
        for (int16_t r = 0; r < 3; ++r) Plot_Pixel_Fast(2 * i + 1, r, head);
    }
    Paced_Loop(melt_pace, melt_passes, [&worms](long k) {
        const long pass = k + 1;
        for (int16_t i = 0; i < melt_worms; ++i) Move_Worm(worms[i], i);
        if (pass % melt_speed_drop_every == 0)
            for (worm& w : worms) --w.speed;
    });
}
