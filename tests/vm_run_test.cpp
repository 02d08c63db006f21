// The virtual machine as a whole: how runs end, the record as text, determinism, shots, and
// polls that skip ahead.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "base/png/png.h"
#include "gfx/video.h"
#include "machine/common/backend.h"
#include "machine/dos.h"
#include "machine/routines/sound.h"
#include "machine/virtual/vm.h"

namespace {

namespace fs = std::filesystem;

// Each test runs a small body on a simulated PC and then checks the outcome, the record, the clock
// or the pictures written. The machine is shared by the whole process, so a run starts with
// vm_reset, which must come before the keys, clicks, shots and stop time scripted for it. vm_run
// then carries out the body, and the results have to be read before the next reset. Palette
// changes go through the ports as a DOS program makes them: the register number to 0x3C8, then
// red, green and blue, 0 to 63, to 0x3C9 in that order.
void Set_Register(int reg, uint8_t r, uint8_t g, uint8_t b) {
    outp(0x3C8, static_cast<unsigned char>(reg));
    outp(0x3C9, r);
    outp(0x3C9, g);
    outp(0x3C9, b);
}

TEST(VmRunTest, RunEndsByReturnExitOrStop) {
    vm_reset();
    vm_outcome o = vm_run([] { delay(30); });
    EXPECT_FALSE(o.exited);
    EXPECT_FALSE(o.stopped);
    EXPECT_EQ(o.end_ms, 30u);

    vm_reset();
    bool after_exit = false;
    o = vm_run([&] {
        delay(200);
        dos_exit(3);
        // Runs only if dos_exit returns to its caller. The flag staying false shows that the exit
        // leaves the body from inside the call.
        after_exit = true;
    });
    EXPECT_TRUE(o.exited);
    EXPECT_EQ(o.status, 3);
    EXPECT_EQ(o.end_ms, 200u);
    EXPECT_FALSE(after_exit);
    EXPECT_EQ(vm_record_lines(), std::vector<std::string>{"200 exit 3"});

    // The stop time ends a run that waits for ever; the clock stands at the stop time.
    for (bool by_delay : {false, true}) {
        vm_reset();
        vm_stop_at(500);
        o = vm_run([&] {
            // The delay arm does not land on the stop time: 71 delays of 7 reach 497 ms and the
            // next would reach 504, so the stop has to cut a delay short to end at 500. In the
            // other arm only the polls move the clock.
            for (;;) by_delay ? delay(7) : static_cast<void>(kbhit());
        });
        EXPECT_TRUE(o.stopped);
        EXPECT_FALSE(o.exited);
        EXPECT_EQ(o.end_ms, 500u);
    }
}

TEST(VmRunTest, WithoutAStopTimeARunEndsTenMinutesAfterTheLastEvent) {
    vm_reset();
    vm_outcome o = vm_run([] {
        for (;;) getch();
    });
    EXPECT_TRUE(o.stopped);
    EXPECT_EQ(o.end_ms, 600'000u);

    vm_reset();
    // The first getch takes this key and the second waits with nothing left to come, so the limit
    // counts from the key: 90,000 + 600,000 = 690,000 ms.
    vm_key_at(90'000, 0x1E, 'a');
    o = vm_run([] {
        for (;;) getch();
    });
    EXPECT_TRUE(o.stopped);
    EXPECT_EQ(o.end_ms, 690'000u);
}

TEST(VmRunTest, PollStepSetsHowFarEachPollMovesTheClock) {
    struct case_ {
        unsigned step_us;
        uint64_t moved_us;
    };
    // A step of 0 would leave every busy loop waiting for ever: a poll moves at least 1 us.
    for (const case_ c : {case_{5000, 5000}, case_{1000, 1000}, case_{0, 1}}) {
        vm_config config;
        config.poll_step_us = c.step_us;
        vm_reset(config);
        vm_run([] {
            kbhit();
            kbhit();
        });
        // The body makes two polls, so a step of 5000 ends at 10,000 us and a step of 0 at 2 us.
        // The streamed step tells which case failed.
        EXPECT_EQ(backend_now_us(), 2 * c.moved_us) << c.step_us;
    }
}

TEST(VmRunTest, EventsAtTheStartApplyBeforeTheBody) {
    vm_reset();
    vm_move_at(0, 300, 20);
    vm_run([] {
        EXPECT_EQ(mouse_x(), 300);
        EXPECT_EQ(mouse_y(), 20);
    });
}

TEST(VmRunTest, ToneSoundingAtTheEndIsClosedThere) {
    vm_reset();
    vm_stop_at(250);
    vm_run([] {
        delay(10);
        sound(300);
        delay(40);
        sound(600);  // a new tone ends the one before
        for (;;) delay(1);
    });
    ASSERT_EQ(vm_tones().size(), 2u);
    // The first tone runs from 10 ms to 50 ms, where the second replaces it. The second is still
    // on when the run stops, so its length is 250 - 50 = 200 ms.
    EXPECT_EQ(vm_tones()[0].length_ms, 40u);
    EXPECT_EQ(vm_tones()[1].start_ms, 50u);
    EXPECT_EQ(vm_tones()[1].length_ms, 200u);
}

// Only its address matters: the test installs it to see the given name in the vector line, so the
// body can be empty.
void Named_Handler() {}

TEST(VmRunTest, RecordLinesInTheOrderThingsHappened) {
    vm_reset();
    machine_name_handler(Named_Handler, "Named_Handler");
    vm_run([] {
        Set_Register(10, 1, 2, 3);  // outside the lights' registers
        delay(5);
        Set_Register(220, 63, 0, 0);
        // The record places a tone at its start, though its length is known only once nosound ends
        // it at 85 ms. That is why "5 tone 440 80" stands before the lines of 85 ms.
        sound(440);
        delay(80);
        nosound();
        dos_setvect(0x1C, Named_Handler);
        dos_fopen("none.dat", "rb");
        // 231 and 232 lie on either side of the upper edge of the lights' registers: the plain
        // record lists the first and leaves out the second.
        Set_Register(231, 0, 0, 63);
        Set_Register(232, 9, 9, 9);
        dos_exit(0);
    });
    EXPECT_EQ(vm_record_lines(), (std::vector<std::string>{
                                     "5 palette 220 63 0 0",
                                     "5 tone 440 80",
                                     "85 vector 0x1c Named_Handler",
                                     "85 open none.dat missing",
                                     "85 palette 231 0 0 63",
                                     "85 exit 0",
                                 }));
    const std::vector<std::string> all = vm_record_lines(true);
    // The six lines above plus the writes to registers 10 and 232, each in its place by time, so
    // 232 comes just before the exit.
    ASSERT_EQ(all.size(), 8u);
    EXPECT_EQ(all[0], "0 palette 10 1 2 3");
    EXPECT_EQ(all[6], "85 palette 232 9 9 9");
}

// A body that uses every kind of input and output, with a tick handler drawing random numbers.
int tick_draws = 0;
// Draws from the same random sequence as the body it interrupts, so a tick arriving one draw
// earlier or later changes the numbers both get from there on. That makes the record sensitive to
// any difference in timing.
void Drawing_Handler() {
    if (dos_rand() % 4 == 0) Set_Register(220 + tick_draws % 12, 63, 63, 0);
    if (++tick_draws % 5 == 0) sound(100 + static_cast<unsigned>(dos_rand() % 500));
}

std::vector<std::string> Busy_Run() {
    vm_config config;
    config.time_seconds = 777;
    vm_reset(config);
    // This counter belongs to the test and vm_reset does not touch it. Left over from an earlier
    // run, it would change which registers light and which ticks sound a tone.
    tick_draws = 0;
    vm_click_at(300, 100, 100);
    vm_key_at(400, 0x30, 'b');
    // The key that ends the run, well before the stop at 5000 ms. The 'b' before it is read and
    // dropped.
    vm_key_at(2000, 0x10, 'q');
    vm_stop_at(5000);
    vm_run([] {
        dos_srand(static_cast<unsigned>(dos_time(nullptr)));
        dos_setvect(0x1C, Drawing_Handler);
        REGS r{};
        for (;;) {
            // r is both input and output of int86, so the function number has to be set again in
            // every round.
            r.x.ax = 3;
            int86(0x33, &r, &r);
            if (r.x.bx == 1) Set_Register(224, 1, 1, 1);
            if (kbhit() && getch() == 'q') dos_exit(dos_rand() % 7);
            delay(static_cast<unsigned>(dos_rand() % 20));
        }
    });
    return vm_record_lines(true);
}

TEST(VmRunTest, SameScriptAndSettingsGiveTheSameRecord) {
    const std::vector<std::string> first = Busy_Run();
    // Two nearly empty records would compare equal and prove nothing.
    ASSERT_GT(first.size(), 20u);
    // The word after the time in the last line must be "exit": the run ended by the program's own
    // call and not at the stop time.
    EXPECT_EQ(first.back().find(" exit "), first.back().find(' '));
    EXPECT_EQ(Busy_Run(), first);
}

// Reads a PNG written by vm_write_png back into RGB, checking its chunks and CRCs.
bool Read_Png(const fs::path& path, int& width, int& height, std::vector<uint8_t>& rgb) {
    return read_png_rgb(path.string(), width, height, rgb);
}

TEST(VmRunTest, ShotsShowTheFrameThroughThePaletteAtTheirTime) {
    const fs::path dir =
        fs::temp_directory_path() / ("lightrecall-shot-" + std::to_string(getpid()));
    fs::create_directories(dir);
    vm_reset();
    // The body changes the first pixel at 200 ms and ends at 400 ms, so the shots at 100 and 300
    // fall on either side of the change and the one at 350 comes while the body still runs.
    vm_shot_at(100, (dir / "before.png").string());
    vm_shot_at(300, (dir / "after.png").string());
    vm_shot_at(350, (dir / "no-such-folder" / "late.png").string());
    vm_run([] {
        bios_set_mode(19);
        Set_Register(1, 63, 32, 1);
        Set_Register(2, 0, 16, 62);
        vga_memory[0] = 1;
        // The last pixel of the frame, offset 63,999, checks that the picture reaches the bottom
        // right corner.
        vga_memory[320 * 199 + 319] = 2;
        delay(200);
        vga_memory[0] = 2;  // after the first shot
        delay(200);
    });
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
    ASSERT_TRUE(Read_Png(dir / "before.png", w, h, rgb));
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 200);
    ASSERT_EQ(rgb.size(), 64000u * 3);
    // 6-bit components widen as (v << 2) | (v >> 4): 63 -> 255, 32 -> 130, 1 -> 4, 62 -> 251.
    EXPECT_EQ((std::vector<uint8_t>(rgb.begin(), rgb.begin() + 6)),
              (std::vector<uint8_t>{255, 130, 4, 0, 0, 0}));
    // Colour 2 is 0, 16, 62, and 16 widens to 64 | 1 = 65.
    EXPECT_EQ((std::vector<uint8_t>(rgb.end() - 3, rgb.end())), (std::vector<uint8_t>{0, 65, 251}));
    ASSERT_TRUE(Read_Png(dir / "after.png", w, h, rgb));
    EXPECT_EQ((std::vector<uint8_t>(rgb.begin(), rgb.begin() + 3)),
              (std::vector<uint8_t>{0, 65, 251}));
    // A direct write reports failure by its result and is not added to the list, which still holds
    // one entry below.
    EXPECT_FALSE(vm_write_png((dir / "no-such-folder" / "x.png").string()));
    // A shot that cannot be written is listed with its time, and the run goes on.
    ASSERT_EQ(vm_shot_failures().size(), 1u);
    EXPECT_EQ(vm_shot_failures()[0].ms, 350u);
    EXPECT_EQ(vm_shot_failures()[0].path, (dir / "no-such-folder" / "late.png").string());
    fs::remove_all(dir);
}

// ---- Polls that skip ahead -----------------------------------------------------------------

// What a program saw in a run: the record, where the clock ended, the program's own notes (the
// moments and answers it acted on) and how many polls it made.
struct seen_run {
    std::vector<std::string> record;
    uint64_t end_ms = 0;
    std::vector<uint64_t> notes;
    // The one member that may differ between stepping and skipping.
    uint64_t polls = 0;
};

// Mouse function 3: the buttons held.
int Buttons() {
    REGS in{}, out{};
    in.x.ax = 3;
    int86(0x33, &in, &out);
    return out.x.bx;
}

using loop_program = void (*)(std::vector<uint64_t>&);

// Both modes get the same script, so skip_quiet_polls is the only difference between two runs of a
// program. A program has to end by itself before 30,000 ms, or its notes would be cut off.
seen_run Run_Program(loop_program program, bool skip_quiet_polls) {
    vm_config config;
    config.skip_quiet_polls = skip_quiet_polls;
    vm_reset(config);
    vm_click_at(6001, 100, 50);  // a key read ends at odd milliseconds in a round of two
    vm_click_at(9000, 100, 50);
    vm_key_at(12345, 0x1E, 'a');
    vm_stop_at(30000);
    seen_run seen;
    const vm_outcome o = vm_run([&] { program(seen.notes); });
    EXPECT_FALSE(o.stopped) << "the program ended before the stop time";
    seen.record = vm_record_lines(true);
    seen.end_ms = o.end_ms;
    seen.polls = vm_polls();
    return seen;
}

// Loops as the game's screens and waits make them. A poll that skips ahead must leave the
// program seeing what single steps show it: every change at the same step, in the same poll of
// its loop's round.
TEST(VmRunTest, PollsThatSkipAheadShowTheProgramWhatSingleStepsShowIt) {
    const struct {
        const char* name;
        loop_program program;
        bool skips;  // whether the loop is quiet enough for polls to skip ahead
    } cases[] = {
        {"a round of a key read and a mouse read sees each click in its mouse read",
         [](std::vector<uint64_t>& notes) {
             for (int clicks = 0; clicks < 2;) {
                 kbhit();
                 if (Buttons() & 1) {
                     notes.push_back(backend_now_us());
                     ++clicks;
                     // Waits for the release, so that a button held over many polls counts as one
                     // click.
                     while (Buttons() & 1) {
                     }
                 }
             }
         },
         true},
        {"a wait of ticks started as a loop ends on a tick lasts its ticks",
         [](std::vector<uint64_t>& notes) {
             for (int waits = 0; waits < 20; ++waits) {
                 const uint16_t start = bios_tick_count();
                 // Leaves the loop just as the counter changes, so the wait below starts right on
                 // a tick. A poll that skipped too far would shift both notes.
                 while (bios_tick_count() == start) {
                 }
                 Delay(2);
                 notes.push_back(bios_tick_count());
                 notes.push_back(backend_now_us());
             }
         },
         true},
        {"the retrace waited for twice, with a look at the bit between",
         [](std::vector<uint64_t>& notes) {
             for (int frames = 0; frames < 20; ++frames) {
                 Wait_For_Vsync();
                 notes.push_back(backend_now_us());
                 // Bit 3 of port 0x3DA is the vertical retrace. Its value depends on the exact
                 // moment of the look, so a clock slightly off can show here.
                 notes.push_back(inp(0x3DA) & 0x08);
             }
         },
         true},
        {"a round of the tick counter, the mouse and the keys, to a key or 11 ticks",
         [](std::vector<uint64_t>& notes) {
             for (int steps = 0; steps < 40; ++steps) {
                 const uint16_t start = bios_tick_count();
                 // The cast keeps the difference right when the 16-bit counter wraps: from 65530
                 // to 5 the int difference is -65525, which becomes 11.
                 while (static_cast<uint16_t>(bios_tick_count() - start) <= 11) {
                     const int buttons = Buttons();
                     if (kbhit()) {
                         notes.push_back(static_cast<uint64_t>(getch()));
                         notes.push_back(backend_now_us());
                     }
                     // Uses the answer read before the key poll. Each round with the button down
                     // adds a note, so a round lost to skipping would be missed in the comparison.
                     if (buttons & 1) notes.push_back(backend_now_us());
                 }
                 notes.push_back(backend_now_us());
             }
         },
         true},
        {"looks at the keys, then in turn at the mouse and the counter, then a wait",
         [](std::vector<uint64_t>& notes) {
             for (int groups = 0; groups < 20; ++groups) {
                 kbhit();
                 kbhit();
                 // Mouse and counter alternate as a waiting loop would, but a delay follows.
                 // Skipping ahead on that pattern would move the clock before the delay begins.
                 Buttons();
                 bios_tick_count();
                 Buttons();
                 bios_tick_count();
                 Buttons();
                 delay(7);
                 notes.push_back(backend_now_us());
             }
         },
         false},
        {"a loop that watches the calendar clock",
         [](std::vector<uint64_t>& notes) {
             while (dos_time(nullptr) < 3) kbhit();
             notes.push_back(backend_now_us());
         },
         true},
        {"a loop that draws a random number each round",
         [](std::vector<uint64_t>& notes) {
             uint64_t rounds = 0;
             const uint16_t start = bios_tick_count();
             while (static_cast<uint16_t>(bios_tick_count() - start) < 30) {
                 kbhit();
                 dos_rand();
                 ++rounds;
             }
             // Both notes depend on how many rounds ran: the count directly, and the next random
             // number through the draws made before it.
             notes.push_back(rounds);
             notes.push_back(static_cast<uint64_t>(dos_rand()));
         },
         false},
        {"a loop that writes a palette register each round",
         [](std::vector<uint64_t>& notes) {
             uint8_t shade = 0;
             while (!kbhit()) Set_Register(7, shade++ & 63, 0, 0);
             // The count of writes modulo 256, as shade is a byte. The writes themselves are
             // compared through the full record, since register 7 is not one of the lights.
             notes.push_back(shade);
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const seen_run stepping = Run_Program(c.program, false);
        const seen_run skipping = Run_Program(c.program, true);
        EXPECT_EQ(skipping.notes, stepping.notes);
        EXPECT_EQ(skipping.record, stepping.record);
        EXPECT_EQ(skipping.end_ms, stepping.end_ms);
        // Equal results would also come from a machine that never skips, so the poll counts are
        // checked too: under half as many for a quiet loop, exactly as many for the others.
        if (c.skips) {
            EXPECT_LT(skipping.polls * 2, stepping.polls) << "polls skipped ahead";
        } else {
            EXPECT_EQ(skipping.polls, stepping.polls) << "no poll skipped a round that did more";
        }
    }
}

}  // namespace
