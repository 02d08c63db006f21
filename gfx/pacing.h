// The pace of the screen transitions that have no pause of their own.
//
// Those effects once took their length from the cost of their pixel writes; today the work is
// over in a few milliseconds and would show as a jump. Each is therefore given a length and cut
// into even slices, with a wait through the machine's `delay` after every slice. The wait is a
// service point, so the tick handler runs and the window is presented between slices. The pace
// never changes which pixels are touched, in what order, or which random numbers are drawn.
#pragma once

#include <cstdint>

struct pace_typ {
    uint16_t length_ms;  // how long the whole effect lasts
    uint16_t slices;     // even slices of its loop, each followed by a wait
};
using pace = pace_typ;

// The frame must be presented at least 30 times a second while an effect runs.
inline constexpr unsigned pace_longest_wait_ms = 33;

inline constexpr pace switch_pace{1000, 50};
inline constexpr pace fast_disolve_pace{800, 40};
inline constexpr pace disolve_pace{400, 20};
inline constexpr pace frame_slide_pace{1000, 199};  // one slice per step of the slide
inline constexpr pace melt_pace{2000, 100};

constexpr bool Pace_Presents_Often(const pace& p) {
    if (p.slices == 0) return false;
    const unsigned longest = (p.length_ms + p.slices - 1u) / p.slices;  // waits differ by 1 ms
    return longest <= pace_longest_wait_ms;
}
static_assert(Pace_Presents_Often(switch_pace));
static_assert(Pace_Presents_Often(fast_disolve_pace));
static_assert(Pace_Presents_Often(disolve_pace));
static_assert(Pace_Presents_Often(frame_slide_pace));
static_assert(Pace_Presents_Often(melt_pace));

// Pacing is on at start. Benchmarks turn it off to time the pixel work alone.
void Set_Pacing(bool on);
bool Pacing_On();

// The wait after slice k (from 0) of an effect paced by p. The waits of the p.slices slices
// add up to p.length_ms exactly. Does nothing while pacing is off.
void Pace_Slice(const pace& p, unsigned k);

// Runs step(i) for i from 0 to count - 1, in order, cut into p.slices even slices with the
// wait of Pace_Slice after each.
template <class Step>
void Paced_Loop(const pace& p, long count, Step&& step) {
    for (unsigned k = 0; k < p.slices; ++k) {
        const long end = count * (k + 1) / p.slices;
        for (long i = count * k / p.slices; i < end; ++i) step(i);
        Pace_Slice(p, k);
    }
}
