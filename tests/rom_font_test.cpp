// The shapes of the ROM font's glyphs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "machine/dos.h"

namespace {

bool Pixel(int code, int row, int column) {
    return (rom_font_8x8[code * 8 + row] & (0x80 >> column)) != 0;
}

bool Row_Has_Pixels(int code, int row) { return rom_font_8x8[code * 8 + row] != 0; }

bool Has_Pixels(int code) {
    for (int row = 0; row < 8; ++row) {
        if (Row_Has_Pixels(code, row)) return true;
    }
    return false;
}

std::string Name(int code) {
    std::string name = "code " + std::to_string(code);
    if (code > 32 && code < 127) name += std::string(" '") + static_cast<char>(code) + "'";
    return name;
}

TEST(RomFont, EveryCodeButTheBlankOnesHasAGlyph) {
    for (int code = 0; code < 128; ++code) {
        const bool blank = code == 0 || code == ' ';
        EXPECT_EQ(Has_Pixels(code), !blank) << Name(code);
    }
}

// Cells set side by side with no spacing: letters and digits leave the right column blank, and
// only the descenders reach the bottom row.
TEST(RomFont, LettersAndDigitsKeepTheRightColumnAndOnlyDescendersTheBottomRow) {
    const std::string descenders = "gjpqy";
    for (int code = 0; code < 128; ++code) {
        if (!std::isalnum(code)) continue;
        for (int row = 0; row < 8; ++row) {
            EXPECT_FALSE(Pixel(code, row, 7)) << Name(code) << ", row " << row;
        }
        const bool descends = descenders.find(static_cast<char>(code)) != std::string::npos;
        EXPECT_EQ(Row_Has_Pixels(code, 7), descends) << Name(code);
        EXPECT_TRUE(Row_Has_Pixels(code, 6)) << Name(code) << " stands on row 6";
    }
}

// Glyphs that look the same in a mirror are drawn symmetric about the middle of their width.
TEST(RomFont, SymmetricLettersAreSymmetric) {
    for (char c : std::string("AHIMOTUVWXYovwx8")) {
        int left = 8, right = -1;
        for (int row = 0; row < 8; ++row) {
            for (int column = 0; column < 8; ++column) {
                if (Pixel(c, row, column)) {
                    left = std::min(left, column);
                    right = std::max(right, column);
                }
            }
        }
        for (int row = 0; row < 8; ++row) {
            for (int column = left; column <= right; ++column) {
                EXPECT_EQ(Pixel(c, row, column), Pixel(c, row, left + right - column))
                    << Name(c) << ", row " << row << ", column " << column;
            }
        }
    }
}

TEST(RomFont, UnderscoreLiesOnTheBottomRowAcrossTheCell) {
    for (int row = 0; row < 7; ++row) EXPECT_FALSE(Row_Has_Pixels('_', row)) << "row " << row;
    EXPECT_EQ(rom_font_8x8['_' * 8 + 7], 0xFF);  // underscores join into one line
}

// Bit 7 is the leftmost pixel: the slashes lean the right way.
TEST(RomFont, SlashesLeanTheirWay) {
    EXPECT_TRUE(Pixel('/', 0, 6) && !Pixel('/', 0, 0));
    EXPECT_TRUE(Pixel('/', 6, 0) && !Pixel('/', 6, 6));
    EXPECT_TRUE(Pixel('\\', 0, 0) && !Pixel('\\', 0, 6));
    EXPECT_TRUE(Pixel('\\', 6, 6) && !Pixel('\\', 6, 0));
}

}  // namespace
