// Every painted picture decodes to the pixels and the palette it was painted with, in the
// game's own reader on the virtual machine and in an independent one (SDL2_image).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "art/pcx_write.h"
#include "art/pictures.h"
#include "base/state.h"
#include "gfx/pcx.h"
#include "machine_fixture.h"

#ifdef LIGHTRECALL_HAVE_SDL2_IMAGE
#include <SDL.h>
#include <SDL_image.h>
#endif

namespace fs = std::filesystem;

namespace {

// Paints all the files once for the suite into a temporary directory and lets both readers loose
// on the same bytes. The process id in the directory's name keeps test processes running side by
// side from overwriting or removing each other's files.
class ArtDecode : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        dir_ = fs::temp_directory_path() / ("lightrecall-art-decode-" + std::to_string(getpid()));
        fs::create_directories(dir_);
        std::vector<std::string> problems;
        for (const auto& [name, bytes] : paint_files(problems))
            ASSERT_TRUE(write_file((dir_ / name).string(), bytes)) << name;
        // problems.front() is evaluated only when the assertion fails, so an empty list is never
        // read.
        ASSERT_TRUE(problems.empty()) << problems.front();
    }
    static void TearDownTestSuite() { fs::remove_all(dir_); }

    // Paints the picture afresh in memory, so the expected pixels never pass through the file
    // format.
    static canvas Painted(const painting& p) {
        canvas c;
        p.paint(c);
        return c;
    }

    static fs::path dir_;
};
// A static member that is not inline needs this one definition outside the class.
fs::path ArtDecode::dir_;

TEST_F(ArtDecode, TheGameReadsThePaintedPixelsAndPalette) {
    const palette_table& palette = game_palette();
    for (const painting& p : paintings()) {
        const canvas painted = Painted(p);
        // Each picture gets a freshly reset machine and program state, so nothing left by the one
        // before can make it pass. The game opens files by bare name, and data_dir leads those
        // names to the painted files.
        vm_config config;
        config.data_dir = dir_.string();
        vm_reset(config);
        Reset_Program_State();
        std::vector<uint8_t> pixels;
        std::vector<RGB_color> colours;
        Run_On_Machine([&] {
            const std::string name(p.file);
            PCX_Init(&intro_pcx);
            PCX_Load(name.c_str(), &intro_pcx, 0);
            // Pixels and palette are copied out before PCX_Delete gives the record's memory back;
            // the checks then run on the copies.
            pixels.assign(intro_pcx.buffer, intro_pcx.buffer + pcx_buffer_size);
            colours.assign(intro_pcx.palette, intro_pcx.palette + 256);
            PCX_Delete(&intro_pcx);
        });
        // Must hold before the indexing below: had the run stopped early, the vectors would still
        // be empty.
        ASSERT_EQ(pixels.size(), pcx_buffer_size) << p.file;
        // The comparison ends with the painted pixels, so the extra byte at the buffer's end is
        // checked separately.
        EXPECT_TRUE(std::equal(painted.px.begin(), painted.px.end(), pixels.begin())) << p.file;
        EXPECT_EQ(pixels[picture_pixels], 12) << p.file << ": the marker is the 64,001st byte";
        for (int r = 0; r < 256; ++r) {
            EXPECT_EQ(colours[r].red, palette[r].r) << p.file << " register " << r;
            EXPECT_EQ(colours[r].green, palette[r].g) << p.file << " register " << r;
            EXPECT_EQ(colours[r].blue, palette[r].b) << p.file << " register " << r;
        }
    }
}

#ifdef LIGHTRECALL_HAVE_SDL2_IMAGE
TEST_F(ArtDecode, AnIndependentReaderSeesTheSamePixelsAndPalette) {
    const palette_table& palette = game_palette();
    for (const painting& p : paintings()) {
        const canvas painted = Painted(p);
        SDL_Surface* s = IMG_Load((dir_ / std::string(p.file)).string().c_str());
        ASSERT_NE(s, nullptr) << p.file << ": " << IMG_GetError();
        ASSERT_EQ(s->w, picture_width) << p.file;
        ASSERT_EQ(s->h, picture_height) << p.file;
        // With 8 bits a pixel the surface holds palette indices, which can be compared with the
        // canvas directly.
        ASSERT_EQ(s->format->BitsPerPixel, 8) << p.file;
        ASSERT_NE(s->format->palette, nullptr) << p.file;
        ASSERT_GE(s->format->palette->ncolors, 256) << p.file;
        int differing = 0;
        // Rows are stepped by pitch, not width, since SDL may pad them. Differences are counted so
        // that a bad picture gives one failure, not one for each pixel.
        for (int y = 0; y < picture_height; ++y)
            for (int x = 0; x < picture_width; ++x)
                differing +=
                    static_cast<const uint8_t*>(s->pixels)[y * s->pitch + x] != painted.at(x, y);
        EXPECT_EQ(differing, 0) << p.file;
        for (int r = 0; r < 256; ++r) {
            const SDL_Color c = s->format->palette->colors[r];
            // SDL's components are 8 bits wide, so the painted ones go through component8 first;
            // the game's reader is compared unscaled.
            EXPECT_EQ(c.r, component8(palette[r].r)) << p.file << " register " << r;
            EXPECT_EQ(c.g, component8(palette[r].g)) << p.file << " register " << r;
            EXPECT_EQ(c.b, component8(palette[r].b)) << p.file << " register " << r;
        }
        SDL_FreeSurface(s);
    }
}
#endif

}  // namespace
