// Screen transitions on the virtual machine: end states, the order and count of their random
// draws, the melt's worms, and the pace that makes each one a visible movement.
#include "gfx/transition.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/state.h"
#include "gfx/pacing.h"
#include "machine/dos.h"
#include "machine/virtual/vm.h"

namespace {

using picture = std::vector<unsigned char>;

constexpr int width = 320;
constexpr int height = 200;

// The old picture on the frame: values 1..99, never 0, so that every blackened pixel shows.
unsigned char Old(int px, int py) { return static_cast<unsigned char>(1 + (px * 7 + py * 3) % 99); }
// The new picture in the double buffer: values 100..199.
unsigned char New(int px, int py) {
    return static_cast<unsigned char>(100 + (px * 5 + py * 11) % 100);
}

picture Make(unsigned char (*pixel)(int, int)) {
    picture p(width * height);
    for (int py = 0; py < height; ++py)
        for (int px = 0; px < width; ++px) p[py * width + px] = pixel(px, py);
    return p;
}

picture Frame() { return {vga_memory, vga_memory + width * height}; }

// Frames seen by the tick handler while an effect runs.
std::vector<picture> samples;
void Sample_Frame() { samples.push_back(Frame()); }

class TransitionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        vm_reset();
        Reset_Program_State();
        Set_Pacing(true);
        old_picture = Make(Old);
        new_picture = Make(New);
        db.assign(width * (height + 1), 0);
        std::copy(new_picture.begin(), new_picture.end(), db.begin());
        double_buffer = db.data();
        Show(old_picture);
        samples.clear();
    }
    void TearDown() override {
        Set_Pacing(true);
        double_buffer = nullptr;
    }

    static void Show(const picture& p) { std::copy(p.begin(), p.end(), vga_memory); }

    picture old_picture, new_picture, db;
};

// A row-by-row effect after `stage` of its steps. Slide and Merge end with the whole new
// picture; Frame_Slide with rows 0..198 of it and the old picture's top row at the bottom.
struct progress_case {
    const char* name;
    void (*effect)();
    int stages;
    std::function<picture(const picture& old_p, const picture& new_p, int stage)> at_stage;
};

picture Rows_From(
    const picture& old_p, const picture& new_p, const std::function<bool(int)>& is_new,
    const std::function<int(int)>& old_row = [](int row) { return row; }) {
    picture p(width * height);
    for (int row = 0; row < height; ++row)
        for (int px = 0; px < width; ++px)
            p[row * width + px] =
                is_new(row) ? new_p[row * width + px] : old_p[old_row(row) * width + px];
    return p;
}

TEST_F(TransitionTest, RowEffectsMoveStepByStepToTheirEndStates) {
    const progress_case cases[] = {
        {"Slide", Slide, 200,
         [](const picture& o, const picture& n, int stage) {
             return Rows_From(o, n, [=](int row) { return row < stage; });
         }},
        {"Merge", Merge, 100,
         [](const picture& o, const picture& n, int stage) {
             return Rows_From(o, n, [=](int row) { return row < stage || row >= height - stage; });
         }},
        // After k steps rows 0..k-1 are new and the old picture has moved down by k rows.
        {"Frame_Slide", Frame_Slide, 199,
         [](const picture& o, const picture& n, int stage) {
             return Rows_From(
                 o, n, [=](int row) { return row < stage; }, [=](int row) { return row - stage; });
         }},
    };
    for (const progress_case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        const isr_ptr system_handler = dos_getvect(0x1C);
        dos_setvect(0x1C, Sample_Frame);
        c.effect();
        dos_setvect(0x1C, system_handler);

        // Every frame seen on the way is one of the effect's steps, in order.
        EXPECT_GE(samples.size(), 5u);
        int stage = 0;
        for (const picture& seen : samples) {
            while (stage <= c.stages && seen != c.at_stage(old_picture, new_picture, stage))
                ++stage;
            ASSERT_LE(stage, c.stages) << "a frame between two steps matches no step";
        }
        EXPECT_EQ(Frame(), c.at_stage(old_picture, new_picture, c.stages));
    }
}

// The random effects replayed from the same seed: the pixels each pair of draws must touch.
struct random_case {
    const char* name;
    void (*effect)();
    long pairs;  // pairs of random draws
    std::function<void(picture& expected, int first, int second)> apply;
};

TEST_F(TransitionTest, RandomEffectsDrawInTheirStatedOrderAndCount) {
    const random_case cases[] = {
        // y is drawn first.
        {"Disolve", Disolve, 30001,
         [](picture& e, int first, int second) { e[(first % 200) * width + second % 320] = 0; }},
        // x is drawn first; every quarter gets the point and its reflection through its centre.
        {"Fast_Disolve", Fast_Disolve, 60001,
         [](picture& e, int first, int second) {
             const int qx = first % 160, qy = second % 100;
             for (int left : {0, 160})
                 for (int top : {0, 100}) {
                     e[(top + qy) * width + left + qx] = 0;
                     e[(top + 99 - qy) * width + left + 159 - qx] = 0;
                 }
         }},
        // x is drawn first.
        {"Switch", Switch, 300001,
         [](picture& e, int first, int second) {
             const int at = (second % 200) * width + first % 320;
             e[at] = New(first % 320, second % 200);
         }},
    };
    for (const random_case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        dos_srand(4321);
        picture expected = old_picture;
        for (long i = 0; i < c.pairs; ++i) {
            const int first = dos_rand();
            const int second = dos_rand();
            c.apply(expected, first, second);
        }
        const int next_draw = dos_rand();

        dos_srand(4321);
        c.effect();
        EXPECT_EQ(Frame(), expected);
        EXPECT_EQ(dos_rand(), next_draw) << "the effect drew a different count of numbers";
    }
}

TEST_F(TransitionTest, FastDisolveBlackensTheSamePatternInEveryQuarter) {
    dos_srand(99);
    Fast_Disolve();
    int black = 0;
    for (int py = 0; py < 100; ++py)
        for (int px = 0; px < 160; ++px) {
            const bool dark = vga_memory[py * width + px] == 0;
            black += dark;
            for (int at : {py * width + px + 160, (py + 100) * width + px,
                           (py + 100) * width + px + 160, (99 - py) * width + 159 - px})
                ASSERT_EQ(vga_memory[at] == 0, dark) << "(" << px << ", " << py << ")";
        }
    for (int at = 0; at < width * height; ++at)
        ASSERT_TRUE(vga_memory[at] == 0 || vga_memory[at] == old_picture[at]) << at;
    EXPECT_GT(black, 15000);  // nearly all of the quarter's 16,000 pixels
}

TEST_F(TransitionTest, SwitchLeavesAboutOnePixelInAHundredOfTheOldPicture) {
    dos_srand(1);
    Switch();
    int old_left = 0;
    for (int at = 0; at < width * height; ++at) {
        if (vga_memory[at] == old_picture[at])
            ++old_left;
        else
            ASSERT_EQ(vga_memory[at], new_picture[at]) << at;
    }
    // 64,000 x (1 - 1/64,000)^300,001 is about 590.
    EXPECT_GT(old_left, 400);
    EXPECT_LT(old_left, 800);
}

// A seed whose first draw gives worm 0 the starting speed asked for.
unsigned Seed_For_First_Worm_Speed(int speed) {
    for (unsigned seed = 1;; ++seed) {
        dos_srand(seed);
        if (dos_rand() % 9 + 3 == speed) return seed;
    }
}

TEST_F(TransitionTest, MeltWormsOfSpeedThreeAndFourStopWhereTheyShould) {
    struct worm_case {
        int speed;
        int head_top;  // the worm's final y: rows above it are black, three rows of head follow
    };
    // Speed 3 moves every third pass, stands at 166 with counter 2 after pass 500 and, its
    // speed now 2, never moves again. Speed 4 runs on to the bottom and stops at 193.
    for (const worm_case w : {worm_case{3, 166}, worm_case{4, 193}}) {
        SCOPED_TRACE(w.speed);
        SetUp();
        const unsigned seed = Seed_For_First_Worm_Speed(w.speed);
        dos_srand(seed);
        Melt();
        const int next_draw = dos_rand();
        // One draw per worm, for its speed, and no other: the blinkers share the generator.
        dos_srand(seed);
        for (int i = 0; i < 160; ++i) dos_rand();
        EXPECT_EQ(next_draw, dos_rand()) << "the melt drew a different count of numbers";
        // Worm 0 takes its colours from its own column 0, below its head: the old picture.
        const unsigned char head = Old(0, w.head_top + 3);
        for (int column : {0, 1})
            for (int row = 0; row < height; ++row) {
                unsigned char expected = old_picture[row * width + column];
                if (row < w.head_top)
                    expected = 0;
                else if (row < w.head_top + 3)
                    expected = head;
                ASSERT_EQ(vga_memory[row * width + column], expected)
                    << "column " << column << " row " << row;
            }
    }
}

// The melt by its rules, worked on a copy of the frame: 160 worms, worm i on columns 2i and
// 2i + 1, each taking its colour from the frame as it stands at column i. after_pass sees the
// frame after every pass.
picture Melt_By_The_Rules(picture frame,
                          const std::function<void(int, const picture&)>& after_pass) {
    struct worm_state {
        int y, color, speed, counter;
    };
    auto at = [&frame](int px, int py) -> unsigned char& { return frame[py * width + px]; };
    auto draw = [&](int i, int row, int color) {
        at(2 * i, row) = static_cast<unsigned char>(color);
        at(2 * i + 1, row) = static_cast<unsigned char>(color);
    };
    worm_state worms[160];
    for (int i = 0; i < 160; ++i) {
        worm_state& w = worms[i];
        w.color = at(i, 0);
        w.speed = dos_rand() % 9 + 3;
        w.y = 0;
        w.counter = 0;
        for (int row = 0; row < 3; ++row) draw(i, row, w.color);
    }
    for (int pass = 1; pass <= 1799; ++pass) {
        for (int i = 0; i < 160; ++i) {
            worm_state& w = worms[i];
            if (++w.counter != w.speed) continue;
            w.counter = 0;
            w.color = at(i, w.y + 4);
            if (w.y >= 193) continue;
            draw(i, w.y, 0);
            for (int row = w.y + 1; row <= w.y + 3; ++row) draw(i, row, w.color);
            ++w.y;
        }
        if (pass % 500 == 0)
            for (worm_state& w : worms) --w.speed;
        after_pass(pass, frame);
    }
    return frame;
}

uint64_t Frame_Hash(const picture& p) {
    uint64_t h = 14695981039346656037ull;  // FNV-1a
    for (unsigned char c : p) h = (h ^ c) * 1099511628211ull;
    return h;
}

// The whole frame, all along: every frame the tick handler sees while the melt runs is the
// rules' frame after some pass, the passes rise, and the last frame is the rules' own. Worms
// taken in another order differ from the rules only in the first hundred passes or so.
TEST_F(TransitionTest, MeltMatchesItsRulesOverTheWholeFrameAllAlong) {
    for (unsigned seed : {5u, 77u, 2024u}) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        SetUp();
        std::unordered_map<uint64_t, int> pass_of;  // each frame of the rules, by its first pass
        dos_srand(seed);
        const picture expected = Melt_By_The_Rules(
            old_picture, [&](int pass, const picture& f) { pass_of.emplace(Frame_Hash(f), pass); });

        dos_srand(seed);
        const isr_ptr system_handler = dos_getvect(0x1C);
        dos_setvect(0x1C, Sample_Frame);
        Melt();
        dos_setvect(0x1C, system_handler);

        const picture melted = Frame();
        for (int at = 0; at < width * height; ++at)
            if (melted[at] != expected[at]) {
                ADD_FAILURE() << "at the end, (" << at % width << ", " << at / width << ") is "
                              << int(melted[at]) << ", the rules give " << int(expected[at]);
                break;
            }
        ASSERT_GT(samples.size(), 20u);
        int last_pass = 0;
        for (std::size_t k = 0; k < samples.size(); ++k) {
            const auto found = pass_of.find(Frame_Hash(samples[k]));
            ASSERT_NE(found, pass_of.end()) << "frame " << k << " is no frame of the rules";
            EXPECT_GE(found->second, last_pass) << "frame " << k;
            last_pass = found->second;
        }
    }
}

TEST_F(TransitionTest, MeltKeepsTheBottomRowsAndTakesColoursFromTheLeftHalfOnly) {
    // The right half holds colours 200 and up, which no worm may pick up.
    picture start = old_picture;
    for (int row = 0; row < height; ++row)
        for (int px = 160; px < width; ++px) start[row * width + px] = 200 + (px + row) % 50;
    Show(start);
    dos_srand(5);
    Melt();
    int changed = 0;
    for (int row = 0; row < height; ++row)
        for (int px = 0; px < width; ++px) {
            const int at = row * width + px;
            if (vga_memory[at] == start[at]) continue;
            ++changed;
            ASSERT_LT(row, 196) << "column " << px;
            ASSERT_LT(vga_memory[at], 200) << "(" << px << ", " << row << ")";
        }
    EXPECT_GT(changed, 320 * 150);
}

struct paced_case {
    const char* name;
    void (*effect)();
    uint64_t paced_ms;  // its length with pacing on
    uint64_t own_ms;    // the pauses it makes itself
};

TEST_F(TransitionTest, PacingGivesEachEffectItsLengthWithoutChangingItsWork) {
    const paced_case cases[] = {
        {"Switch", Switch, 1000, 0},  {"Fast_Disolve", Fast_Disolve, 800, 0},
        {"Disolve", Disolve, 400, 0}, {"Frame_Slide", Frame_Slide, 1000, 0},
        {"Melt", Melt, 2000, 0},      {"Slide", Slide, 800, 800},
        {"Merge", Merge, 500, 500},
    };
    for (const paced_case& c : cases) {
        SCOPED_TRACE(c.name);
        struct run {
            picture frame;
            int next_draw;
            uint64_t ms;
            std::size_t distinct_samples;
        };
        auto run_once = [&](bool pacing) {
            SetUp();
            Set_Pacing(pacing);
            dos_srand(77);
            const isr_ptr system_handler = dos_getvect(0x1C);
            dos_setvect(0x1C, Sample_Frame);
            const uint64_t start = vm_now_ms();
            c.effect();
            const uint64_t ms = vm_now_ms() - start;
            dos_setvect(0x1C, system_handler);
            std::size_t distinct = 0;
            for (std::size_t i = 0; i < samples.size(); ++i)
                distinct += i == 0 || samples[i] != samples[i - 1];
            return run{Frame(), dos_rand(), ms, distinct};
        };
        const run unpaced = run_once(false);
        const run paced = run_once(true);

        EXPECT_EQ(paced.frame, unpaced.frame);
        EXPECT_EQ(paced.next_draw, unpaced.next_draw);
        EXPECT_NEAR(static_cast<double>(paced.ms), static_cast<double>(c.paced_ms),
                    c.paced_ms * 0.05);
        EXPECT_NEAR(static_cast<double>(unpaced.ms), static_cast<double>(c.own_ms), 20.0);
        // The tick handler ran all along and saw the picture change from tick to tick.
        const double ticks = c.paced_ms / 1000.0 * bios_ticks_per_second;
        EXPECT_GE(paced.distinct_samples, static_cast<std::size_t>(ticks * 0.7));
    }
}

}  // namespace
