// Start-up in its order, the boss exit, and the two ways start-up can fail.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/state.h"
#include "machine/common/backend.h"
#include "machine/dos.h"
#include "machine/virtual/vm.h"
#include "shell/hot_zones.h"
#include "shell/program.h"
#include "shell/screens.h"

namespace {

namespace fs = std::filesystem;

// Every test gets an empty folder of its own as the machine's data folder. Start resets machine
// and program, Write_Intro_Picture supplies the files if the test wants them, and the program then
// runs inside vm_run until it exits or reaches the time given to vm_stop_at. What happened is read
// afterwards from the machine's records.
class StartupTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process number and the test's name keep test programs running side by side out of
        // one another's folders.
        dir_ = fs::temp_directory_path() /
               ("lightrecall-startup-" + std::to_string(getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what a run that ended before its TearDown may have left under the same name.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    void Start(unsigned long alloc_limit = 0, long time_seconds = 0) {
        vm_config config;
        config.data_dir = dir_.string();
        config.alloc_limit = alloc_limit;
        config.time_seconds = time_seconds;
        vm_reset(config);
        Reset_Program_State();
        // The record of vector changes gives handlers by name, and the tests look for exactly this
        // text.
        machine_name_handler(Blink_Random_Light, "Blink_Random_Light");
    }

    // The two intro pictures, alike: 64,000 pixels in stripes of 50, the marker, and a palette
    // whose entry i is (i, 255 - i, 128).
    void Write_Intro_Picture() {
        std::vector<uint8_t> file(128, 0);
        // The PCX header's first bytes: the format's mark, version 5, run-length encoding, 8 bits
        // per pixel.
        file[0] = 10, file[1] = 5, file[2] = 1, file[3] = 8;
        for (int run = 0; run < 64000 / 50; ++run) {
            // A byte with its top two bits set is a run count, its low six bits the length: 242
            // means 50 times the byte that follows. That next byte is taken as a colour even from
            // 192 up, so run % 200 needs no escaping.
            file.push_back(192 + 50);
            file.push_back(static_cast<uint8_t>(run % 200));
        }
        // The byte 12 announces the 256-colour palette, the last 768 bytes of the file.
        file.push_back(12);
        for (int i = 0; i < 256; ++i) {
            file.insert(file.end(), {uint8_t(i), uint8_t(255 - i), uint8_t(128)});
        }
        for (const char* name : {"tqintro1.pcx", "tqintro2.pcx"}) {
            std::ofstream(dir_ / name, std::ios::binary)
                .write(reinterpret_cast<const char*>(file.data()),
                       static_cast<std::streamsize>(file.size()));
        }
    }

    fs::path dir_;
};

// What the handler in place at start-up sees on each tick: it keeps running, first on its
// own and then chained from the blinker.
struct tick_view {
    uint64_t ms;
    int mode;
    bool double_buffer;
};
// Global because an interrupt handler takes no arguments and so has nowhere else to leave its
// findings. A test must clear it before its run.
std::vector<tick_view> tick_views;
void Probe_Handler() {
    tick_views.push_back({vm_now_ms(), vm_video_mode(), double_buffer != nullptr});
}

TEST_F(StartupTest, StepsRunInOrderAndTheFirstPictureComesUpWithItsPalette) {
    Start();
    Write_Intro_Picture();
    machine_name_handler(Probe_Handler, "probe");
    tick_views.clear();
    // The program would wait for a key for good, so the machine is stopped here.
    vm_stop_at(3000);
    const vm_outcome outcome = vm_run([] {
        dos_setvect(0x1C, Probe_Handler);  // the handler the program finds in place
        Program_Main();
    });
    ASSERT_TRUE(outcome.stopped) << "the first screen waits for a key";

    // The tick vector: taken into Old_ISR, then the blinker goes in.
    const auto& changes = vm_vector_changes();
    // The first change is the test's own dos_setvect, the second the program's. None puts the old
    // handler back, since the program is stopped and does not exit.
    ASSERT_EQ(changes.size(), 2U);
    EXPECT_EQ(changes[1].vector, 0x1C);
    EXPECT_EQ(changes[1].handler, "Blink_Random_Light");
    EXPECT_EQ(Old_ISR, &Probe_Handler);
    const uint64_t installed_ms = changes[1].ms;

    // The fade ran first, in text mode: every palette write before the blinker is the fade's,
    // and the wait of 5 ms follows it.
    const auto& writes = vm_palette_writes();
    // Counted from the record's text, where palette writes and the vector change stand in one
    // sequence, then used as an index into writes. That holds only if the record lists all palette
    // writes, hence all_palette.
    size_t fade_writes = 0;
    for (const std::string& line : vm_record_lines(/*all_palette=*/true)) {
        if (line.find(" vector 0x1c Blink_Random_Light") != std::string::npos) break;
        if (line.find(" palette ") != std::string::npos) ++fade_writes;
    }
    // Must be an ASSERT: with no writes, fade_writes - 1 would wrap round and index far outside
    // the list.
    ASSERT_GT(fade_writes, 0U);
    EXPECT_EQ(writes[fade_writes - 1].reg, 255) << "the fade ends by blackening register 255";
    EXPECT_GE(installed_ms, writes[fade_writes - 1].ms + 5);
    // Ticks between the end of the fade and the blinker's installation are left unchecked, as the
    // mode and the buffer change somewhere in between.
    for (const tick_view& v : tick_views) {
        if (v.ms <= writes[fade_writes - 1].ms) {
            EXPECT_EQ(v.mode, 3) << "at " << v.ms << " ms, during the fade";
            EXPECT_FALSE(v.double_buffer);
        }
        if (v.ms > installed_ms) {
            EXPECT_EQ(v.mode, 19) << "at " << v.ms << " ms, once the blinker runs";
            EXPECT_TRUE(v.double_buffer);
        }
    }
    // The loop above would pass with no tick at all after the installation; this makes sure there
    // was one.
    EXPECT_TRUE(std::any_of(tick_views.begin(), tick_views.end(), [&](const tick_view& v) {
        return v.ms > installed_ms;
    })) << "the blinker chains to the handler it found";

    // Then the picture, with its own palette loaded into every register in turn.
    ASSERT_EQ(vm_file_opens().size(), 2U) << "the first picture, and the second read behind it";
    EXPECT_EQ(vm_file_opens()[0].name, "tqintro1.pcx");
    EXPECT_EQ(vm_file_opens()[1].name, "tqintro2.pcx");
    EXPECT_GE(vm_file_opens()[0].ms, installed_ms);
    ASSERT_GE(writes.size(), fade_writes + 256);
    for (int i = 0; i < 256; ++i) {
        const vm_palette_write& w = writes[fade_writes + i];
        EXPECT_EQ(w.reg, i);
        // The file's colours have 8 bits, the palette registers 6, so two bits are dropped. Entry
        // 100 is (100, 155, 128) in the file and (25, 38, 32) in the register.
        EXPECT_EQ(w.red, i >> 2);
        EXPECT_EQ(w.green, (255 - i) >> 2);
        EXPECT_EQ(w.blue, 32);
    }
    EXPECT_EQ(vm_video_mode(), 19);
    // One pixel from the first run, one from the second, and the last of the screen: run 1279,
    // whose colour is 1279 % 200 = 79.
    EXPECT_EQ(vm_frame()[0], 0);
    EXPECT_EQ(vm_frame()[50], 1);
    EXPECT_EQ(vm_frame()[63999], (64000 / 50 - 1) % 200);
    EXPECT_EQ(SOUND_ON, 1);
}

// Start-up fills the lights' colours and every screen's zones: the blinks show the lights' own
// colours, never black, and the tables are those the fills give.
TEST_F(StartupTest, LightColoursAndZoneTablesAreFilled) {
    Start();
    Write_Intro_Picture();
    vm_stop_at(8000);
    vm_run([] { Program_Main(); });

    screen* const tables[] = {&main_menu_screen, &new_game_screen,    &options_screen,
                              &sound_screen,     &mainquit_screen,    &gameA_play_screen,
                              &winner_screen,    &high_scores_screen, &fame_screen};
    // Copies, because the tables are globals that the reset and the fills below write again.
    std::vector<screen> zones_after_start;
    for (screen* table : tables) zones_after_start.push_back(*table);
    const std::vector<vm_palette_write> writes = vm_palette_writes();
    ASSERT_FALSE(vm_file_opens().empty());
    const uint64_t picture_ms = vm_file_opens()[0].ms;

    // The expected values come from the same fill functions called on their own. So this shows
    // that start-up ran them and left their results alone, not that the coordinates themselves are
    // right.
    Reset_Program_State();
    Fill_Hot_Zones();
    Fill_Color_Buttons();
    for (std::size_t t = 0; t < std::size(tables); ++t) {
        SCOPED_TRACE(testing::Message() << "zone table " << t);
        const screen& got = zones_after_start[t];
        const screen& want = *tables[t];
        ASSERT_EQ(got.num_buttons, want.num_buttons);
        for (int z = 0; z < want.num_buttons; ++z) {
            const button& g = got.screen_button[z];
            const button& b = want.screen_button[z];
            EXPECT_TRUE(g.xo == b.xo && g.yo == b.yo && g.xf == b.xf && g.yf == b.yf)
                << "zone " << z;
        }
    }

    // Every write to a light's register once the picture is up is the blinker's: the light's
    // lit or unlit colour.
    int lit = 0;
    for (const vm_palette_write& w : writes) {
        // Registers 220 to 223 belong to the four lights, Color_Button 0 to 3. Writes in the very
        // millisecond the picture's file is opened are left out as well.
        if (w.ms <= picture_ms || w.reg < 220 || w.reg > 223) continue;
        const RGB_color& c = Color_Button[w.reg - 220];
        const bool is_lit = w.red == c.red_on && w.green == c.green_on && w.blue == c.blue_on;
        const bool is_unlit = w.red == c.red_off && w.green == c.green_off && w.blue == c.blue_off;
        EXPECT_TRUE(is_lit || is_unlit)
            << "register " << w.reg << " at " << w.ms << " ms: (" << int(w.red) << ", "
            << int(w.green) << ", " << int(w.blue) << ")";
        lit += is_lit;
    }
    // Eight seconds are about 145 ticks of the PC's timer, room for some nine blinks. Five leaves
    // a margin for the time start-up takes and for blinks that came earlier.
    EXPECT_GE(lit, 5) << "a blink every 16 ticks";
}

TEST_F(StartupTest, RandomNumbersAreSeededFromTheLow16BitsOfTheTime) {
    auto record_for = [&](long time_seconds) {
        // A full reset before each run, so that two records can differ by the time alone.
        Start(0, time_seconds);
        Write_Intro_Picture();
        vm_stop_at(8000);
        vm_run([] { Program_Main(); });
        return vm_record_lines();
    };
    const auto seeded = record_for(0x2345);
    // 0x7F012345 and 0x2345 share their low 16 bits, so the two whole records must be equal line
    // by line.
    EXPECT_EQ(record_for(0x7F012345), seeded) << "only the low 16 bits seed the generator";
    EXPECT_NE(record_for(0x2346), seeded) << "another seed blinks other lights";
}

TEST_F(StartupTest, BossKeyLeavesAtOnceOtherKeysDoNothing) {
    const struct {
        // The scan code names the key and the character tells its case: B and b share 0x30.
        uint8_t scan, ascii;
        bool leaves;
    } keys[] = {{0x30, 'B', true}, {0x30, 'b', true}, {0x2D, 'x', false}, {0x32, 'M', false}};
    for (const auto& k : keys) {
        SCOPED_TRACE(testing::Message() << "key " << k.ascii);
        Start();
        Write_Intro_Picture();
        // At 2000 ms the first picture is up and waiting for a key.
        vm_key_at(2000, k.scan, k.ascii);
        vm_stop_at(4000);
        const vm_outcome outcome = vm_run([] { Program_Main(); });
        // Any other key leaves the program running in its graphics mode until the stop at 4000 ms.
        // The checks below are about an exit, so they are skipped.
        if (!k.leaves) {
            EXPECT_TRUE(outcome.stopped);
            EXPECT_EQ(vm_video_mode(), 19);
            continue;
        }
        ASSERT_TRUE(outcome.exited);
        EXPECT_EQ(outcome.status, 0);
        EXPECT_LT(outcome.end_ms, 2010U) << "no fade, no tone, no page on the way out";
        EXPECT_EQ(vm_video_mode(), 3);
        ASSERT_FALSE(vm_vector_changes().empty());
        // The handler found at start-up must be back before the program ends, or the tick would go
        // on calling the blinker. The time check ties this change to the key press.
        EXPECT_EQ(vm_vector_changes().back().handler, "system");
        EXPECT_GE(vm_vector_changes().back().ms, 2000U);
    }
}

TEST_F(StartupTest, AMissingFirstPictureStopsWithItsNameAndGivesTheTickBack) {
    Start();  // the folder holds no pictures
    testing::internal::CaptureStderr();
    // No stop time is set: the program has to end by itself.
    const vm_outcome outcome = vm_run([] { Program_Main(); });
    const std::string err = testing::internal::GetCapturedStderr();

    EXPECT_NE(err.find("\"tqintro1.pcx\""), std::string::npos) << err;
    ASSERT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(vm_video_mode(), 3);
    const auto& changes = vm_vector_changes();
    // The test installs no handler here, so both changes are the program's. The blinker is already
    // in place when the picture is looked for, and this way out has to undo that.
    ASSERT_EQ(changes.size(), 2U);
    EXPECT_EQ(changes[0].handler, "Blink_Random_Light");
    EXPECT_EQ(changes[1].handler, "system");
}

TEST_F(StartupTest, NoMemoryForTheDoubleBufferEndsWithTheMessageAndAFailure) {
    // 201 rows of 320 are 64,320 bytes. The limit refuses only blocks larger than itself, so
    // smaller requests still succeed.
    Start(/*alloc_limit=*/64319);  // one byte short of 200 rows and the spare one
    Write_Intro_Picture();
    testing::internal::CaptureStdout();
    const vm_outcome outcome = vm_run([] { Program_Main(); });
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "\nNot enough memory to create a double buffer.");

    ASSERT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(vm_video_mode(), 3);
    // These checks fix the order of the steps: the fade comes before the buffer is requested,
    // while the tick vector and the first file come after. Hence this failure has no handler to
    // give back.
    EXPECT_FALSE(vm_palette_writes().empty()) << "the screen had faded";
    EXPECT_TRUE(vm_vector_changes().empty()) << "the tick vector was never taken";
    EXPECT_TRUE(vm_file_opens().empty());
    EXPECT_EQ(double_buffer, nullptr);
}

}  // namespace
