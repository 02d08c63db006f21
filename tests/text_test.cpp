// The ROM-font text drawers on the frame and on the double buffer.
#include "gfx/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/state.h"
#include "gfx/video.h"
#include "machine/virtual/vm.h"

namespace {

constexpr int frame_bytes = 64000;

// What becomes of a background pixel of a cell.
enum class background { kept, cleared };

// The picture under the text: no pixel is 0, neighbours differ, so a pixel cleared, written
// twice or written at the wrong place shows.
unsigned char Under(int offset) { return static_cast<unsigned char>(offset % 251 + 1); }

// Where a drawer draws.
enum class target { frame, double_buffer };

class Text : public ::testing::Test {
  protected:
    void SetUp() override {
        vm_reset();
        Reset_Program_State();
        for (int i = 0; i < frame_bytes; ++i) video_buffer[i] = Under(i);
        // The double buffer's 200 rows and the spare row after them.
        db.resize(frame_bytes + 320);
        for (size_t i = 0; i < db.size(); ++i) db[i] = Under(static_cast<int>(i));
        double_buffer = db.data();
    }
    void TearDown() override { double_buffer = nullptr; }

    const unsigned char* Pixels(target where) const {
        return where == target::frame ? vm_frame() : db.data();
    }

    // Checks the whole picture: the cells of text drawn at (x, y) show the glyphs of text in
    // ink with the given background rule, every other pixel is as it was. Reports the first
    // wrong pixel.
    void Expect_Text(target where, int x, int y, const std::string& text, unsigned char ink,
                     background rule) const {
        std::vector<unsigned char> expected(frame_bytes);
        for (int i = 0; i < frame_bytes; ++i) expected[i] = Under(i);
        for (size_t index = 0; index < text.size(); ++index) {
            const auto code = static_cast<unsigned char>(text[index]);
            for (int r = 0; r < 8; ++r) {
                // Codes 128 and above draw blank.
                const unsigned char g = code < 128 ? rom_char_set[code * 8 + r] : 0;
                for (int k = 0; k < 8; ++k) {
                    const int offset = (y + r) * 320 + x + 8 * static_cast<int>(index) + k;
                    if (g & (0x80 >> k)) {
                        expected[offset] = ink;
                    } else if (rule == background::cleared) {
                        expected[offset] = 0;
                    }
                }
            }
        }
        const unsigned char* actual = Pixels(where);
        for (int i = 0; i < frame_bytes; ++i) {
            if (actual[i] != expected[i]) {
                ADD_FAILURE() << "pixel (" << i % 320 << ", " << i / 320 << ") is "
                              << int{actual[i]} << ", expected " << int{expected[i]};
                return;
            }
        }
    }

    std::vector<unsigned char> db;
};

// The string drawers with each background rule. Each case lays out text whose glyphs are not
// mirror-symmetric (a reversed bit order shows) at a place of its own, including the picture's
// corners.
enum class drawer { plain, transparent, double_buffered };

struct string_case {
    const char* what;
    drawer which;
    int16_t trans_flag;  // Blit_String_T's
    target where;
    background rule;
};

void Draw_String(const string_case& c, int16_t x, int16_t y, int16_t color, const char* text) {
    switch (c.which) {
        case drawer::plain:
            Blit_String(x, y, color, text);
            break;
        case drawer::transparent:
            Blit_String_T(x, y, color, text, c.trans_flag);
            break;
        case drawer::double_buffered:
            Blit_String_DB(x, y, color, text);
            break;
    }
}

const string_case string_cases[] = {
    {"Blit_String keeps the background", drawer::plain, 0, target::frame, background::kept},
    {"Blit_String_T, flag 1, keeps the background", drawer::transparent, 1, target::frame,
     background::kept},
    {"Blit_String_T, flag 256 is not 0: keeps it", drawer::transparent, 256, target::frame,
     background::kept},
    {"Blit_String_T, flag 0, clears the cells to 0", drawer::transparent, 0, target::frame,
     background::cleared},
    {"Blit_String_DB clears the cells to 0", drawer::double_buffered, 0, target::double_buffer,
     background::cleared},
};

TEST_F(Text, StringsDrawEachGlyphInItsCellWithTheDrawersBackgroundRule) {
    struct place {
        int16_t x, y;
        const char* text;
    };
    const place places[] = {
        {0, 0, "F"},            // top-left corner
        {67, 182, "7      3"},  // the score line, with spaces between
        {40, 100, "Rg/4"},      // a descender and odd shapes side by side
        {296, 192, "bJ?"},      // the last cell ends at the bottom-right corner
    };
    for (const string_case& c : string_cases) {
        for (const place& p : places) {
            SCOPED_TRACE(std::string(c.what) + " at (" + std::to_string(p.x) + ", " +
                         std::to_string(p.y) + ") \"" + p.text + "\"");
            SetUp();
            Draw_String(c, p.x, p.y, 0x1C8, p.text);  // only the low byte, 200, is the ink
            Expect_Text(c.where, p.x, p.y, p.text, 200, c.rule);
        }
    }
}

TEST_F(Text, EmptyStringDrawsNothing) {
    for (const string_case& c : string_cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Draw_String(c, 100, 50, 200, "");
        Expect_Text(target::frame, 100, 50, "", 200, c.rule);
        Expect_Text(target::double_buffer, 100, 50, "", 200, c.rule);
    }
}

TEST_F(Text, TheInkIsTheColoursLowByte) {
    const struct {
        int16_t color;
        unsigned char ink;
    } cases[] = {{200, 200}, {0x1C8, 0xC8}, {-1, 0xFF}, {0x100, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE("colour " + std::to_string(c.color));
        SetUp();
        Blit_Char(8, 8, 'W', c.color);
        Expect_Text(target::frame, 8, 8, "W", c.ink, background::kept);
        Blit_Char_DB(8, 8, 'W', c.color);
        Expect_Text(target::double_buffer, 8, 8, "W", c.ink, background::cleared);
    }
}

TEST_F(Text, ASpaceLeavesItsCellOrClearsIt) {
    Blit_Char(160, 96, ' ', 200);
    Expect_Text(target::frame, 160, 96, "", 200, background::kept);  // nothing changed
    Blit_Char_T(160, 96, ' ', 200, 1);
    Expect_Text(target::frame, 160, 96, "", 200, background::kept);

    Blit_Char_T(160, 96, ' ', 200, 0);
    Expect_Text(target::frame, 160, 96, " ", 200, background::cleared);
    for (int r = 0; r < 8; ++r) {
        for (int k = 0; k < 8; ++k) EXPECT_EQ(vm_frame()[(96 + r) * 320 + 160 + k], 0);
    }
}

// Codes 128..255 (negative as a signed char) have no glyph: each drawer treats them as a blank
// glyph, with its background rule, and touches nothing outside the cell.
TEST_F(Text, CodesFrom128DrawABlankCell) {
    const char high_codes[] = {'\x80', '\xC8', '\xFF'};
    for (char code : high_codes) {
        SCOPED_TRACE("code " + std::to_string(static_cast<unsigned char>(code)));
        const std::string one(1, code);

        SetUp();
        Blit_Char(120, 40, code, 200);
        Expect_Text(target::frame, 120, 40, one, 200, background::kept);
        Blit_Char_T(120, 40, code, 200, 1);
        Expect_Text(target::frame, 120, 40, one, 200, background::kept);
        Blit_Char_T(120, 40, code, 200, 0);
        Expect_Text(target::frame, 120, 40, one, 200, background::cleared);
        Blit_Char_DB(120, 40, code, 200);
        Expect_Text(target::double_buffer, 120, 40, one, 200, background::cleared);

        // Inside a string it takes one cell and the string goes on after it.
        SetUp();
        const std::string text = std::string("A") + code + "B";
        Blit_String_T(120, 40, 200, text.c_str(), 0);
        Expect_Text(target::frame, 120, 40, text, 200, background::cleared);
    }
}

}  // namespace
