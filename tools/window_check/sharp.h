// The window check's full-size comparison (lightrecall-windowcheck sharp): a window's every
// pixel against a 320 x 200 shot of the virtual machine scaled to the window's size as the
// game's presenter scales it, so that a picture drawn at the window's real pixels passes and
// one stretched by anyone else (blurred, or at another size) fails.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

using rgb = std::array<uint8_t, 3>;

// How the game scaled the picture into its window.
enum class presenter_scaling {
    // The game's own sharp scaler (machine/player/scale.h), as its software presenters draw:
    // each output pixel a copy of one picture pixel, or a mix of two across an edge in 256ths.
    // Every pixel must be exactly that.
    software,
    // The GPU presenter (machine/player/desktop/gpu_presenter.cpp): the picture copied to the
    // least whole multiple at least as large as its place, which the GPU scales linearly,
    // sampling at texel centres. A pixel on one picture pixel must be exactly it; one across an
    // edge a mix of both within gpu_rounding of the linear share, since each GPU rounds its
    // filter's weights its own way.
    gpu,
};

inline constexpr int gpu_rounding = 2;

// The lit and unlit colour of one light: the attract-mode blinkers light them at random, in the
// window and on the virtual machine at their own moments, so the two count as one colour.
struct light_pair {
    rgb lit, unlit;
};

struct sharp_verdict {
    int differ = 0;    // pixels that are not as the presenter draws them
    int first_x = -1;  // the first of them, in the window
    int first_y = -1;
    rgb seen{};          // its colour in the window
    rgb expected{};      // as the presenter draws it (one of the lights' choices)
    bool mixed = false;  // whether it lies across an edge between picture pixels
};

// Compares window (w x h pixels, row by row) with shot (320 x 200) scaled to the 4:3 view
// inside the window (letterbox), the bars black.
sharp_verdict Compare_Sharp(const std::vector<rgb>& window, int w, int h,
                            const std::vector<rgb>& shot, presenter_scaling scaling,
                            const std::vector<light_pair>& lights);
