// The hall of fame: the reader of scores.dat on small files, and the screen's lines and
// rotating colours read from the frame and the palette.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "shell/scores.h"
#include "tests/machine_fixture.h"

namespace {

namespace fs = std::filesystem;

std::vector<score_record> Read(const std::string& text) {
    return Read_Scores(std::span(reinterpret_cast<const unsigned char*>(text.data()), text.size()));
}

// A 30-byte record: the name padded with blanks to 24 bytes, then three two-digit numbers.
std::string Record(const std::string& name, int level, int count, int third = 0) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%02d%02d%02d", level, count, third);
    return (name + std::string(24, ' ')).substr(0, 24) + digits;
}

std::string Padded(const std::string& name) { return (name + std::string(24, ' ')).substr(0, 24); }

// White space of every kind the reader skips, n bytes of it.
std::string Blanks(size_t n) {
    std::string blanks;
    for (size_t i = 0; i < n; ++i) blanks.push_back(" \t\r\n\v\f"[i % 6]);
    return blanks;
}

std::vector<std::string> Lines(const std::vector<score_record>& records) {
    std::vector<std::string> lines;
    for (const score_record& r : records) lines.push_back(r.line);
    return lines;
}

TEST(ScoresReaderTest, FilesGiveTheLinesTheirRecordsMake) {
    std::string twelve;
    for (int i = 0; i < 12; ++i) twelve += Record("Player " + std::to_string(i), 60 - i, i % 3);
    std::vector<std::string> first_ten;
    for (int i = 0; i < 10; ++i) {
        char level[8];
        std::snprintf(level, sizeof level, "%4d", 60 - i);
        first_ten.push_back(Padded("Player " + std::to_string(i)) + " " + level);
    }

    const struct {
        const char* name;
        std::string file;
        std::vector<std::string> lines;
    } cases[] = {
        {"empty", "", {}},
        {"twelve records show the first ten", twelve, first_ten},
        {"a padded name: 24 bytes, a blank, the level in four columns",
         Padded("Ann") + "070300",
         {Padded("Ann") + "    7"}},
        {"a short text keeps its line break", "Bob\n07 03 00", {"Bob\n    7"}},
        {"a line break after the last record reads as nothing",
         Record("Cy", 12, 1) + "\n",
         {Padded("Cy") + "   12"}},
        {"numbers after any white space",
         Padded("Di") + " \t\r\n 9\n\n 1   0",
         {Padded("Di") + "    9"}},
        {"a record cut off inside its numbers is not shown",
         Record("Ed", 5, 0) + Padded("Flo") + "0803",
         {Padded("Ed") + "    5"}},
        {"a record cut off inside its text is not shown",
         Record("Ed", 5, 0) + "Gus",
         {Padded("Ed") + "    5"}},
        {"a number that is not digits ends the reading",
         Record("Hal", 33, 0) + Padded("Ike") + "x70300" + Record("Jo", 1, 1),
         {Padded("Hal") + "   33"}},
        {"a sign is not a digit", Padded("Kim") + "+70300", {}},
        {"a third digit starts the next number",
         Padded("Lou") + "100 05 00",
         {Padded("Lou") + "   10"}},
        {"the text stops at a zero byte",
         std::string("Al\0ce", 5) + std::string(19, ' ') + "070300",
         {"Al    7"}},
        {"a huge line: 24 bytes of text, then no number",
         std::string(1'000'000, 'x') + "070300",
         {}},
        {"white space before the numbers up to the bound of a record",
         Padded("Mo") + Blanks(2000) + "07" + Blanks(2000) + "03" + Blanks(96) + "00" +
             Record("Ann", 9, 1),
         {Padded("Mo") + "    7", Padded("Ann") + "    9"}},
        {"the bound is each record's own",
         Padded("Mo") + Blanks(4000) + "070300" + Padded("Ann") + Blanks(4000) + "090100",
         {Padded("Mo") + "    7", Padded("Ann") + "    9"}},
        {"one blank more in a record is the end of the file",
         Record("Ed", 5, 0) + Padded("Mo") + Blanks(2000) + "07" + Blanks(2000) + "03" +
             Blanks(97) + "00" + Record("Ann", 9, 1),
         {Padded("Ed") + "    5"}},
        {"a huge gap of white space before the numbers is the end of the file",
         Record("Ed", 5, 0) + Padded("Mo") + std::string(1'000'000, ' ') + "07 03 00",
         {Padded("Ed") + "    5"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Lines(Read(c.file)), c.lines);
    }
}

TEST(ScoresReaderTest, LevelAndCountAreKeptTheThirdNumberIsNot) {
    const std::vector<score_record> records = Read(Record("Ann", 7, 3, 99) + Record("Bo", 64, 2));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].level, 7);
    EXPECT_EQ(records[0].count, 3);
    EXPECT_EQ(records[1].level, 64);
    EXPECT_EQ(records[1].count, 2);
}

TEST(ScoresReaderTest, BinaryJunkReadsSafely) {
    // Every byte value, over and over, with digits sprinkled in: the reader must neither read
    // past the end nor show a line longer than its text and level.
    std::string junk;
    uint32_t state = 12345;
    for (int i = 0; i < 5000; ++i) {
        state = state * 1103515245u + 12345u;
        junk.push_back(static_cast<char>((i % 7 == 0) ? '0' + (state >> 16) % 10 : (state >> 16)));
    }
    for (size_t cut = 0; cut < junk.size(); cut += 97) {
        const std::vector<score_record> records = Read(junk.substr(cut));
        EXPECT_LE(records.size(), 10u);
        for (const score_record& r : records) {
            EXPECT_LE(r.line.size(), 24u + 5u);
            EXPECT_GE(r.level, 0);
            EXPECT_LE(r.level, 99);
        }
    }
}

// The reader on an open file, which it takes a piece at a time: the same lines as from the
// bytes in memory, wherever the pieces end, and no more of the file read than the records use.
class ScoresFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        file_ = std::tmpfile();
        ASSERT_NE(file_, nullptr);
    }
    void TearDown() override {
        if (file_ != nullptr) std::fclose(file_);
    }

    // The file holds text and then, when size is larger, a hole (zero bytes on no disk) up to
    // size; it is read from the start.
    void Make(const std::string& text, off_t size = 0) {
        ASSERT_EQ(ftruncate(fileno(file_), 0), 0);
        std::rewind(file_);
        ASSERT_EQ(std::fwrite(text.data(), 1, text.size(), file_), text.size());
        std::fflush(file_);
        if (size > static_cast<off_t>(text.size())) {
            ASSERT_EQ(ftruncate(fileno(file_), size), 0);
        }
        std::rewind(file_);
    }

    std::vector<score_record> Read_File() { return Read_Scores(file_); }
    long Read_So_Far() { return std::ftell(file_); }

    FILE* file_ = nullptr;
};

TEST_F(ScoresFileTest, AFileGivesTheLinesItsBytesGive) {
    std::string ten;
    for (int i = 0; i < 10; ++i) ten += Record("Player " + std::to_string(i), 60 - i, i % 3);
    // The reader takes 4,096 bytes at a time: records and numbers that cross a piece's end.
    auto at = [&](size_t offset, const std::string& rest) {
        return std::string(offset, ' ').substr(0, offset - 24) + Padded("Ed") + rest;
    };
    const struct {
        const char* name;
        std::string file;
    } cases[] = {
        {"empty", ""},
        {"ten records", ten},
        {"twelve records", ten + Record("Eleven", 1, 0) + Record("Twelve", 2, 0)},
        {"a level's two digits on either side of a piece's end", at(4095, "070300")},
        {"a text across a piece's end", std::string(4090 - 24, ' ') + Padded("Flo") + "110300"},
        {"a record cut off at a piece's end", std::string(4096 - 24, ' ') + Padded("Gus") + "0"},
        {"as many blanks as a record may hold, across a piece's end",
         Padded("Mo") + Blanks(4096) + "070300" + Record("Ann", 9, 1)},
        {"one blank more, across a piece's end",
         Record("Ed", 5, 0) + Padded("Mo") + Blanks(4097) + "070300" + Record("Ann", 9, 1)},
        {"a number that is no number after a piece's end", at(4096, "x70300")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Make(c.file);
        EXPECT_EQ(Lines(Read_File()), Lines(Read(c.file)));
    }
    Make(Padded("Mo") + Blanks(4096) + "070300" + Record("Ann", 9, 1));
    EXPECT_EQ(Lines(Read_File()),
              (std::vector<std::string>{Padded("Mo") + "    7", Padded("Ann") + "    9"}));
}

TEST_F(ScoresFileTest, AHugeFileIsReadOnlyAsFarAsItsRecordsGo) {
    std::string ten;
    for (int i = 0; i < 10; ++i) ten += Record("Player " + std::to_string(i), 60 - i, i % 3);
    constexpr off_t four_gb = off_t{4} << 30;
    const struct {
        const char* name;
        std::string head;
        size_t lines;
    } cases[] = {
        {"ten records at the head of 4 GB", ten, 10},
        {"three records, then 4 GB of zero bytes", ten.substr(0, 90), 3},
        {"a text, then 4 GB of zero bytes where its numbers should be", Padded("Mo"), 0},
        {"a text, then megabytes of blanks where its numbers should be",
         Padded("Mo") + std::string(5'000'000, ' '), 0},
        {"ten records, then megabytes of blanks", ten + std::string(5'000'000, ' '), 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Make(c.head, four_gb);
        const std::vector<score_record> records = Read_File();
        EXPECT_EQ(Lines(records), Lines(Read(c.head + std::string(100, '\0'))));
        EXPECT_EQ(records.size(), c.lines);
        EXPECT_LE(Read_So_Far(), 2 * 4096) << "bytes read of the file";
    }
}

// The screen, on the painted pictures with a hall-of-fame file of the test's own.
class HallOfFameTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("lightrecall-fame-" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        for (const auto& entry : fs::directory_iterator(Painted_Data()))
            if (entry.path().extension() == ".pcx") fs::copy(entry.path(), dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    void Write_Scores(const std::string& text) {
        std::ofstream(dir_ / "scores.dat", std::ios::binary) << text;
    }

    // From the intro (which brings the palette) to the hall of fame, which opens at 8000 ms.
    void Go_To_Fame() {
        Boot(dir_.string());
        Type_At(2000, "a");
        Type_At(4000, "a");
        Click_At(7900, 159, 150);
    }

    fs::path dir_;
};

constexpr uint64_t fame_opens_ms = 8000;

TEST_F(HallOfFameTest, EachLineIsWrittenInItsOwnColourAtItsPlace) {
    Write_Scores(Record("Ann", 64, 0) + Record("Bo", 7, 1) + Record("Cy", 12, 2));
    Go_To_Fame();
    vm_stop_at(fame_opens_ms + 50);
    Run_Program_From(Intro);
    ASSERT_EQ(Opens_From(fame_opens_ms), (std::vector<std::string>{"lumofame.pcx", "scores.dat"}));

    // Within the rows of line i (y 27 + 15 i, eight rows from x 33), the text's pixels are in
    // colour 141 + 2 i: as many of them as the glyphs of its characters have set.
    const std::string lines[] = {Padded("Ann") + "   64", Padded("Bo") + "    7",
                                 Padded("Cy") + "   12"};
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE("line " + std::to_string(i));
        int expected = 0;
        if (i < 3) {
            for (unsigned char ch : lines[i])
                for (int row = 0; row < 8; ++row)
                    expected += __builtin_popcount(rom_font_8x8[ch * 8 + row]);
        }
        int drawn = 0;
        for (int py = 27 + 15 * i; py < 27 + 15 * i + 8; ++py)
            for (int px = 33; px < 33 + 8 * 29; ++px)
                if (vm_frame()[py * 320 + px] == 141 + 2 * i) ++drawn;
        EXPECT_EQ(drawn, expected);
        EXPECT_EQ(Level[i], i == 0 ? 64 : i == 1 ? 7 : i == 2 ? 12 : 0);
    }
}

TEST_F(HallOfFameTest, TheColoursTurnAboutNineTimesASecondAndStayTurned) {
    Write_Scores(Record("Ann", 64, 0));
    Go_To_Fame();
    Click_At(fame_opens_ms + 3000, 300, 190);
    vm_stop_at(fame_opens_ms + 5000);

    std::array<rgb, 10> before{};
    Run_Program_From(Intro);
    // The colours of the ten registers as the picture's palette left them, before the first turn.
    for (const vm_palette_write& w : vm_palette_writes()) {
        if (w.ms < 1000 && w.reg >= 141 && w.reg <= 159 && (w.reg - 141) % 2 == 0)
            before[(w.reg - 141) / 2] = {w.red, w.green, w.blue};
    }

    // A turn comes once the tick counter has moved two ticks on from the turn before; a blink
    // holding the main flow up for its 80 ms can make that three.
    int turns = 0;
    uint64_t last_turn_ms = 0;
    for (const vm_palette_write& w : vm_palette_writes()) {
        if (w.ms < fame_opens_ms || w.reg != 159) continue;
        if (turns > 0) {
            const uint32_t ticks =
                machine_ticks_at(w.ms * 1000) - machine_ticks_at(last_turn_ms * 1000);
            bool blinked = false;
            for (const vm_palette_write& b : vm_palette_writes())
                if (b.reg >= 220 && b.reg <= 231 && b.ms > last_turn_ms && b.ms <= w.ms)
                    blinked = true;
            EXPECT_TRUE(ticks == 2 || (ticks == 3 && blinked))
                << ticks << " ticks between turns, at " << w.ms << " ms";
        }
        last_turn_ms = w.ms;
        ++turns;
    }
    EXPECT_GE(turns, 22) << "about nine turns a second for the three seconds shown";
    EXPECT_LE(turns, 28);
    EXPECT_LE(last_turn_ms, fame_opens_ms + 3000) << "the turning stops with the screen";

    // Each turn gives each line the colour of the line below it, the bottom line the top's.
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(Register(141 + 2 * i), before[(i + turns) % 10]) << "register " << 141 + 2 * i;
    }
}

TEST_F(HallOfFameTest, WithoutTheFileThePictureStandsAlone) {
    Go_To_Fame();  // no scores.dat in the folder
    vm_stop_at(fame_opens_ms + 50);
    Run_Program_From(Intro);
    ASSERT_EQ(Opens_From(fame_opens_ms), (std::vector<std::string>{"lumofame.pcx", "scores.dat"}));
    EXPECT_FALSE(vm_file_opens().back().found);
    for (int py = 27; py < 170; ++py)
        for (int px = 33; px < 33 + 8 * 29; ++px)
            ASSERT_FALSE(vm_frame()[py * 320 + px] >= 141 && vm_frame()[py * 320 + px] <= 159 &&
                         vm_frame()[py * 320 + px] % 2 == 1)
                << "a line's colour at " << px << ", " << py;
}

}  // namespace
