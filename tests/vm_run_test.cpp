// The virtual machine as a whole: how runs end, the record as text, determinism, and shots.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "machine/common/backend.h"
#include "machine/dos.h"
#include "machine/virtual/vm.h"
#include "tools/png/png.h"

namespace {

namespace fs = std::filesystem;

// The VGA DAC takes a register number at port 0x3C8 and then red, green and blue, in that order,
// through three writes to 0x3C9. The four writes must stay in sequence to fill one register, and
// each component is 6 bits wide, 0 to 63.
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
    // Captured by reference, so it would turn true if dos_exit came back into the body instead of
    // ending the run there.
    bool after_exit = false;
    o = vm_run([&] {
        delay(200);
        dos_exit(3);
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
            // The delay case checks that a wait can be cut short: 71 steps of 7 ms reach 497, and
            // the next would end at 504, past the stop at 500. The kbhit case has no delay at all,
            // so the polls alone must carry the clock to the stop.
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
    // The first getch takes this key at 90,000 ms and the next one waits in vain, so the limit
    // counts from the key: 90,000 + 600,000 = 690,000.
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
        // The two kbhit calls are all that moves the clock, so a step of 5000 us gives 10,000 and
        // a step of 0 gives 2.
        EXPECT_EQ(backend_now_us(), 2 * c.moved_us) << c.step_us;
    }
}

TEST(VmRunTest, EventsAtTheStartApplyBeforeTheBody) {
    vm_reset();
    vm_move_at(0, 300, 20);
    // The body reads the position with no delay before it, so a move scripted for 0 ms must
    // already be in place.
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
    // The first tone runs from 10 ms to 50 ms, where the second replaces it. The second has no
    // nosound, so the stop at 250 ms closes it after 200 ms.
    EXPECT_EQ(vm_tones()[0].length_ms, 40u);
    EXPECT_EQ(vm_tones()[1].start_ms, 50u);
    EXPECT_EQ(vm_tones()[1].length_ms, 200u);
}

// Does nothing when called; the test needs its address, to see the registered name in the vector
// line.
void Named_Handler() {}

TEST(VmRunTest, RecordLinesInTheOrderThingsHappened) {
    vm_reset();
    machine_name_handler(Named_Handler, "Named_Handler");
    vm_run([] {
        Set_Register(10, 1, 2, 3);  // outside the lights' registers
        delay(5);
        Set_Register(220, 63, 0, 0);
        sound(440);
        delay(80);
        nosound();
        dos_setvect(0x1C, Named_Handler);
        dos_fopen("none.dat", "rb");
        Set_Register(231, 0, 0, 63);
        Set_Register(232, 9, 9, 9);
        dos_exit(0);
    });
    // Registers 10 and 232 are left out of the short record, while 220 and 231 are in it. The tone
    // stands at its start, 5 ms, with its length of 80, although it ended at 85.
    EXPECT_EQ(vm_record_lines(), (std::vector<std::string>{
                                     "5 palette 220 63 0 0",
                                     "5 tone 440 80",
                                     "85 vector 0x1c Named_Handler",
                                     "85 open none.dat missing",
                                     "85 palette 231 0 0 63",
                                     "85 exit 0",
                                 }));
    const std::vector<std::string> all = vm_record_lines(true);
    // The six lines above plus the two palette writes to registers 10 and 232.
    ASSERT_EQ(all.size(), 8u);
    EXPECT_EQ(all[0], "0 palette 10 1 2 3");
    EXPECT_EQ(all[6], "85 palette 232 9 9 9");
}

// A body that uses every kind of input and output, with a tick handler drawing random numbers.
int tick_draws = 0;
// The remainder by 12 keeps the register within 220 to 231. The handler draws from the same
// dos_rand sequence as the body, so a tick landing at another moment would change what the body
// draws next, and the record with it.
void Drawing_Handler() {
    if (dos_rand() % 4 == 0) Set_Register(220 + tick_draws % 12, 63, 63, 0);
    if (++tick_draws % 5 == 0) sound(100 + static_cast<unsigned>(dos_rand() % 500));
}

std::vector<std::string> Busy_Run() {
    vm_config config;
    config.time_seconds = 777;
    vm_reset(config);
    // This counter is a global that vm_reset knows nothing of; left over from an earlier run, it
    // would shift the registers and tones of the next and the two records would differ.
    tick_draws = 0;
    vm_click_at(300, 100, 100);
    vm_key_at(400, 0x30, 'b');
    vm_key_at(2000, 0x10, 'q');
    vm_stop_at(5000);
    vm_run([] {
        dos_srand(static_cast<unsigned>(dos_time(nullptr)));
        dos_setvect(0x1C, Drawing_Handler);
        REGS r{};
        for (;;) {
            // Mouse function 3 returns the button bits in BX; 1 means the left button alone is
            // down.
            r.x.ax = 3;
            int86(0x33, &r, &r);
            if (r.x.bx == 1) Set_Register(224, 1, 1, 1);
            // kbhit guards getch, which would otherwise wait for a key. The 'b' at 400 ms is taken
            // and dropped; the 'q' ends the run with a status from 0 to 6.
            if (kbhit() && getch() == 'q') dos_exit(dos_rand() % 7);
            delay(static_cast<unsigned>(dos_rand() % 20));
        }
    });
    return vm_record_lines(true);
}

TEST(VmRunTest, SameScriptAndSettingsGiveTheSameRecord) {
    const std::vector<std::string> first = Busy_Run();
    // Two empty records would compare equal, so the run must first prove that it recorded
    // something.
    ASSERT_GT(first.size(), 20u);
    // The first space in a line follows the time, so " exit " found at that same place means the
    // last line is an exit, not the stop at 5000 ms.
    EXPECT_EQ(first.back().find(" exit "), first.back().find(' '));
    EXPECT_EQ(Busy_Run(), first);
}

// Reads a PNG written by vm_write_png back into RGB, checking its chunks and CRCs.
bool Read_Png(const fs::path& path, int& width, int& height, std::vector<uint8_t>& rgb) {
    return read_png_rgb(path.string(), width, height, rgb);
}

TEST(VmRunTest, ShotsShowTheFrameThroughThePaletteAtTheirTime) {
    // The process id in the name keeps test processes running at the same time out of each other's
    // folder.
    const fs::path dir =
        fs::temp_directory_path() / ("lightrecall-shot-" + std::to_string(getpid()));
    fs::create_directories(dir);
    vm_reset();
    vm_shot_at(100, (dir / "before.png").string());
    vm_shot_at(300, (dir / "after.png").string());
    vm_shot_at(350, (dir / "no-such-folder" / "late.png").string());
    vm_run([] {
        bios_set_mode(19);
        Set_Register(1, 63, 32, 1);
        Set_Register(2, 0, 16, 62);
        vga_memory[0] = 1;
        vga_memory[320 * 199 + 319] = 2;
        // Carries the clock past the first shot at 100 ms. The pixel changes at 200, and the
        // second delay, up to 400, covers the shots at 300 and 350.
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
    // The last pixel, offset 63,999, shows register 2: 0, 16, 62 widen to 0, 65, 251.
    EXPECT_EQ((std::vector<uint8_t>(rgb.end() - 3, rgb.end())), (std::vector<uint8_t>{0, 65, 251}));
    ASSERT_TRUE(Read_Png(dir / "after.png", w, h, rgb));
    EXPECT_EQ((std::vector<uint8_t>(rgb.begin(), rgb.begin() + 3)),
              (std::vector<uint8_t>{0, 65, 251}));
    EXPECT_FALSE(vm_write_png((dir / "no-such-folder" / "x.png").string()));
    // A shot that cannot be written is listed with its time, and the run goes on.
    ASSERT_EQ(vm_shot_failures().size(), 1u);
    EXPECT_EQ(vm_shot_failures()[0].ms, 350u);
    EXPECT_EQ(vm_shot_failures()[0].path, (dir / "no-such-folder" / "late.png").string());
    fs::remove_all(dir);
}

}  // namespace
