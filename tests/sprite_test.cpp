// Sprites on the virtual machine: cutting frames from a sheet, drawing with transparency, the
// one saved background, and sprites whose blocks could not be allocated.
#include "gfx/sprite.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "base/state.h"
#include "gfx/video.h"
#include "machine/dos.h"
#include "machine/virtual/vm.h"

namespace {

// 24 * 24 + 1, one byte more than a full frame of 24 rows. The background test fills this many
// bytes, so the background block must be at least this long.
constexpr int block_bytes = 577;

// A value per frame pixel that tells neighbouring pixels and rows apart.
unsigned char Pattern(int px, int py) { return static_cast<unsigned char>(px * 3 + py * 7 + 1); }

// Each test works on the one sprite s and on a sheet that does not own its pixels: sheet->buffer
// points into sheet_pixels, which must outlive its use. Start gives s a background block but no
// frames.
class SpriteTest : public ::testing::Test {
  protected:
    void SetUp() override { Start({}); }
    void TearDown() override {
        // Deleting comes before the count is read, so the frees made here are counted too. A test
        // that has already deleted s is fine: the pointers are null by then.
        Sprite_Delete(&s);
        EXPECT_EQ(vm_stray_frees(), 0u) << "a block was freed twice, or one never handed out";
    }

    // Sprite_Init comes last because it allocates, and must do so under the config just given.
    // Blocks that s already holds are not released here; a test calling Start again deletes the
    // sprite first.
    void Start(const vm_config& config) {
        vm_reset(config);
        Reset_Program_State();
        sheet_pixels.assign(64001, 0);
        sheet = std::make_unique<pcx_picture>();
        sheet->buffer = sheet_pixels.data();
        for (int py = 0; py < 200; ++py)
            for (int px = 0; px < 320; ++px) video_buffer[py * 320 + px] = Pattern(px, py);
        // Any recognisable non-null value would do; it is set before Sprite_Init so that a test
        // can see it come through unchanged.
        s.extra_data = &s;
        Sprite_Init(&s, 0, 0, 0, 0, 0, 0);
    }

    // Puts image (24 x 24, row by row) into sheet cell (0, 0) and grabs it into slot 0.
    void Grab(const std::vector<unsigned char>& image) {
        // Cell (0, 0) begins at pixel (1, 1), inside a one-pixel border, hence the 1 + r and 1 +
        // c. The image must hold 576 values.
        for (int r = 0; r < 24; ++r)
            for (int c = 0; c < 24; ++c) sheet_pixels[(1 + r) * 320 + 1 + c] = image[r * 24 + c];
        PCX_Grab_Bitmap(sheet.get(), &s, 0, 0, 0);
    }

    // A copy, so later drawing does not alter a snapshot already taken.
    std::vector<unsigned char> Frame() const { return {vga_memory, vga_memory + 64000}; }

    std::vector<unsigned char> sheet_pixels;
    std::unique_ptr<pcx_picture> sheet;
    sprite s{};
};

TEST_F(SpriteTest, InitSetsTheRecordUpAndLeavesExtraDataAlone) {
    sprite_height = 18;
    Sprite_Delete(&s);
    s.frames[3] = vga_memory;  // a stale pointer from before the delete
    Sprite_Init(&s, 48, 67, 1, 2, 3, 4);
    EXPECT_EQ(s.x, 48);
    EXPECT_EQ(s.x_old, 48);
    EXPECT_EQ(s.y, 67);
    EXPECT_EQ(s.y_old, 67);
    EXPECT_EQ(s.width, 24);
    EXPECT_EQ(s.height, 18);
    EXPECT_EQ(s.anim_clock, 1);
    EXPECT_EQ(s.anim_speed, 2);
    EXPECT_EQ(s.motion_clock, 3);
    EXPECT_EQ(s.motion_speed, 4);
    EXPECT_EQ(s.curr_frame, 0);
    EXPECT_EQ(s.num_frames, 0);
    EXPECT_EQ(s.state, 0);
    EXPECT_NE(s.background, nullptr);
    // Slot 3 matters for the teardown too: vga_memory left there would be taken by Sprite_Delete
    // for a frame to free.
    for (unsigned char* frame : s.frames) EXPECT_EQ(frame, nullptr);
    EXPECT_EQ(s.extra_data, &s);
}

TEST_F(SpriteTest, DeletingTwiceFreesEachBlockOnce) {
    Grab(std::vector<unsigned char>(24 * 24, 5));
    // Slot 4 leaves slots 1 to 3 empty and lies beyond the count of two frames, so a delete that
    // went by num_frames would miss it.
    PCX_Grab_Bitmap(sheet.get(), &s, 4, 1, 0);
    Sprite_Delete(&s);
    Sprite_Delete(&s);  // a second way out of a screen releasing the same sprite
    EXPECT_EQ(vm_stray_frees(), 0u);
    EXPECT_EQ(s.background, nullptr);
    for (unsigned char* frame : s.frames) EXPECT_EQ(frame, nullptr);
}

TEST_F(SpriteTest, GrabCopiesOneCellOfTheSheet) {
    for (int py = 0; py < 200; ++py)
        for (int px = 0; px < 320; ++px) sheet_pixels[py * 320 + px] = Pattern(px, py);
    // The arguments after the sprite are slot, cell column and cell row. Cells lie 25 pixels
    // apart, so column 2 starts at 1 + 2 * 25 = 51, and row 3 at 1 + 3 * 25 = 76.
    PCX_Grab_Bitmap(sheet.get(), &s, 5, 2, 0);
    PCX_Grab_Bitmap(sheet.get(), &s, 6, 1, 3);
    // The count is of grabs, not the highest slot used, which is 6.
    EXPECT_EQ(s.num_frames, 2);
    struct cell_case {
        int slot, left, top;
    };
    for (const cell_case cell : {cell_case{5, 51, 1}, cell_case{6, 26, 76}}) {
        ASSERT_NE(s.frames[cell.slot], nullptr);
        for (int r = 0; r < 24; ++r)
            for (int c = 0; c < 24; ++c)
                ASSERT_EQ(s.frames[cell.slot][r * 24 + c], Pattern(cell.left + c, cell.top + r))
                    << "slot " << cell.slot << " row " << r << " column " << c;
    }
}

TEST_F(SpriteTest, DrawShowsSpriteHeightRowsAndLeavesZeroTransparent) {
    sprite_height = 18;
    // Every value but 0 is drawn, 255 included; the image has a pixel in all of its 24 rows.
    std::vector<unsigned char> image(24 * 24);
    // The test for 5 goes first: i = 7 gives 255, but i = 35 gives 0. The remainder by 251 also
    // gives 0 at i = 251 and 502, which the check below treats as transparent like the others.
    for (int i = 0; i < 24 * 24; ++i) image[i] = (i % 5 == 0) ? 0 : (i % 7 == 0) ? 255 : i % 251;
    Grab(image);
    const std::vector<unsigned char> before = Frame();
    s.x = 48;
    s.y = 67;
    Draw_Sprite(&s);
    // The whole screen is compared, so a stray pixel anywhere fails. Image rows 18 to 23 would
    // land on screen rows 85 to 90, which must keep their old pixels.
    for (int py = 0; py < 200; ++py)
        for (int px = 0; px < 320; ++px) {
            const int r = py - 67;
            const int c = px - 48;
            unsigned char expected = before[py * 320 + px];
            if (r >= 0 && r < 18 && c >= 0 && c < 24 && image[r * 24 + c] != 0)
                expected = image[r * 24 + c];
            ASSERT_EQ(vga_memory[py * 320 + px], expected) << "(" << px << ", " << py << ")";
        }
}

TEST_F(SpriteTest, BehindSavesSpriteHeightRowsOfSpriteWidth) {
    sprite_height = 18;
    // A marker to show how far the save writes: 18 * 24 = 432 bytes are to change, and bytes 432
    // to 576 must still hold 0xAA.
    std::memset(s.background, 0xAA, block_bytes);
    s.x = 48;
    s.y = 67;
    Behind_Sprite(&s);
    for (int r = 0; r < 18; ++r)
        for (int c = 0; c < 24; ++c) ASSERT_EQ(s.background[r * 24 + c], Pattern(48 + c, 67 + r));
    for (int i = 18 * 24; i < block_bytes; ++i) ASSERT_EQ(s.background[i], 0xAA) << i;
}

TEST_F(SpriteTest, EraseRestoresTheRectangleSavedLastWhereverItStands) {
    sprite_height = 18;
    // A solid frame without zeros, so the drawn rectangle is 250 throughout.
    Grab(std::vector<unsigned char>(24 * 24, 250));
    const std::vector<unsigned char> original = Frame();

    s.x = 48;
    s.y = 67;
    Behind_Sprite(&s);
    Draw_Sprite(&s);
    s.x = 68;  // overlaps the first sprite's last four columns
    // Taken with the first sprite on screen, so it is what the second save sees: 250 in columns 68
    // to 71, the original pattern from 72 on.
    const std::vector<unsigned char> before_second = Frame();
    Behind_Sprite(&s);
    Draw_Sprite(&s);
    // Moved back without saving again: the erase puts the block saved at 68 down at 48.
    s.x = 48;
    Erase_Sprite(&s);

    for (int py = 0; py < 200; ++py)
        for (int px = 0; px < 320; ++px) {
            const bool in_first = px >= 48 && px < 72 && py >= 67 && py < 85;
            const bool in_second = px >= 68 && px < 92 && py >= 67 && py < 85;
            unsigned char expected = original[py * 320 + px];
            // Tested before in_second because the erase came last and wins in the overlap. The
            // shift is 68 - 48 = 20: column 48 shows the 250 saved from column 68, column 52 the
            // pattern from column 72.
            if (in_first)  // the rectangle that stood at (68, 67) before the second draw
                expected = before_second[py * 320 + px + 20];
            else if (in_second)
                expected = 250;
            ASSERT_EQ(vga_memory[py * 320 + px], expected) << "(" << px << ", " << py << ")";
        }
}

TEST_F(SpriteTest, MissingBlocksAreNeitherSavedIntoDrawnFromNorRestoredFrom) {
    struct missing_case {
        const char* what;
        unsigned long alloc_limit;  // farmalloc fails for larger blocks; 0: no limit
        bool sheet_loaded;
    };
    const missing_case cases[] = {
        {"no memory for the sprite's blocks", 100, true},
        {"the sheet's pixel buffer was never allocated", 0, false},
    };
    for (const missing_case& m : cases) {
        SCOPED_TRACE(m.what);
        // The old blocks go before Start resets the machine and initialises the sprite over their
        // pointers.
        Sprite_Delete(&s);
        Start({.alloc_limit = m.alloc_limit});
        // Must follow Start, which points the buffer at the pixels again.
        if (!m.sheet_loaded) sheet->buffer = nullptr;
        PCX_Grab_Bitmap(sheet.get(), &s, 0, 0, 0);
        EXPECT_EQ(s.background == nullptr, m.alloc_limit != 0);
        // With the pixel buffer missing the frame block is still allocated, yet drawing it below
        // must leave the screen as it was.
        EXPECT_EQ(s.frames[0] == nullptr, m.alloc_limit != 0);
        const std::vector<unsigned char> before = Frame();
        s.x = 48;
        s.y = 67;
        Behind_Sprite(&s);
        Draw_Sprite(&s);
        EXPECT_EQ(Frame(), before);
        // A background that exists still restores what was saved.
        std::memset(vga_memory + 67 * 320 + 48, 9, 24);
        Erase_Sprite(&s);
        // With a background the erase removes the 24 painted pixels and the screen matches again;
        // without one it does nothing and the 9s stay.
        EXPECT_EQ(Frame() == before, s.background != nullptr);
    }
}

}  // namespace
