// The BIOS keyboard buffer, kbhit and getch, and the key names scripts use.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "machine/common/backend.h"
#include "machine/common/pc_keys.h"
#include "machine/dos.h"
#include "machine/virtual/vm.h"

namespace {

// Scripts key presses onto the virtual clock with vm_key_at, then reads them back inside vm_run
// through kbhit and getch, which see a key once the clock has reached its time. The fixture resets
// the machine before each test, so the clock starts from nought and no key is left over. The name
// lookup needs no machine and is tested without the fixture.
class MachineKeyboardTest : public ::testing::Test {
  protected:
    void SetUp() override { vm_reset(); }
};

TEST(PcKeysTest, NamesAndCharactersGiveScanCodeAndAscii) {
    struct case_ {
        const char* name;
        uint8_t scan, ascii;
    };
    // Names are accepted in mixed case ("esc", "Enter"), but a single character keeps its case: b
    // and B share scan code 0x30 and differ only in ASCII. ASCII 0 marks a key without a
    // character, such as F8.
    const case_ cases[] = {
        {"F8", 0x42, 0},     {"RIGHT", 0x4D, 0},   {"PGDN", 0x51, 0},      {"F1", 0x3B, 0},
        {"F10", 0x44, 0},    {"UP", 0x48, 0},      {"DEL", 0x53, 0},       {"esc", 0x01, 27},
        {"Enter", 0x1C, 13}, {"SPACE", 0x39, ' '}, {"BACKSPACE", 0x0E, 8}, {"TAB", 0x0F, 9},
        {"b", 0x30, 'b'},    {"B", 0x30, 'B'},     {"q", 0x10, 'q'},       {"M", 0x32, 'M'},
        {"1", 0x02, '1'},    {"!", 0x02, '!'},     {"0", 0x0B, '0'},       {"/", 0x35, '/'},
        {"#", 0x04, '#'},
    };
    for (const case_& c : cases) {
        auto key = pc_key_by_name(c.name);
        ASSERT_TRUE(key.has_value()) << c.name;
        EXPECT_EQ(key->scan, c.scan) << c.name;
        EXPECT_EQ(key->ascii, c.ascii) << c.name;
    }
    for (const char* bad : {"", "F11", "F0", "ab", "SPACEBAR", " "})
        EXPECT_FALSE(pc_key_by_name(bad).has_value()) << '"' << bad << '"';
}

TEST_F(MachineKeyboardTest, ExtendedKeyGivesZeroThenItsScanCode) {
    for (const char* name : {"F8", "RIGHT", "PGDN"}) {
        const pc_key k = *pc_key_by_name(name);
        vm_key_at(vm_now_ms(), k.scan, k.ascii);
    }
    std::vector<int> codes;
    vm_run([&] {
        for (int i = 0; i < 3; ++i) {
            codes.push_back(getch());
            EXPECT_NE(kbhit(), 0) << "the scan code still waits";
            codes.push_back(getch());
        }
        EXPECT_EQ(kbhit(), 0);
    });
    // The scan codes read as letters: F8 is 0x42 or 'B', RIGHT 0x4D or 'M', PGDN 0x51 or 'Q'.
    EXPECT_EQ(codes, (std::vector<int>{0, 'B', 0, 'M', 0, 'Q'}));
}

TEST_F(MachineKeyboardTest, BufferHoldsFifteenKeysAndLosesTheRest) {
    const std::string typed = "abcdefghijklmnopqrst";  // 20 keys at once
    for (char c : typed) {
        const pc_key k = *pc_key_for_char(c);
        vm_key_at(0, k.scan, k.ascii);
    }
    const pc_key late = *pc_key_for_char('z');
    vm_key_at(100, late.scan, late.ascii);
    std::string read;
    vm_run([&] {
        delay(50);
        read += static_cast<char>(getch());  // one taken: room for one more
        // Moves the clock from 50 to 150 ms, past z's arrival at 100. The buffer kept a to o and
        // dropped p to t; reading a left 14 keys, so z fits in behind o.
        delay(100);
        while (kbhit()) read += static_cast<char>(getch());
    });
    EXPECT_EQ(read, "abcdefghijklmnoz");
}

TEST_F(MachineKeyboardTest, KeyWaitsUntilItsTimeAndGetchWaitsForIt) {
    vm_key_at(500, 0x1E, 'a');
    vm_run([] {
        delay(499);
        EXPECT_EQ(kbhit(), 1) << "the poll moves the clock to 500 ms";
    });
    vm_reset();
    vm_key_at(500, 0x1E, 'a');
    int c = 0;
    vm_run([&] { c = getch(); });
    EXPECT_EQ(c, 'a');
    // getch moves the clock to the key's arrival and no further.
    EXPECT_EQ(vm_now_ms(), 500u);
}

TEST_F(MachineKeyboardTest, KeysAtEqualTimesComeInScriptOrder) {
    vm_key_at(100, 0x1E, 'a');
    vm_key_at(100, 0x30, 'b');
    // Scripted third but due first, so c is read ahead of a, b and d.
    vm_key_at(50, 0x2E, 'c');
    vm_key_at(100, 0x20, 'd');
    std::string read;
    vm_run([&] {
        for (int i = 0; i < 4; ++i) read += static_cast<char>(getch());
    });
    EXPECT_EQ(read, "cabd");
}

}  // namespace
