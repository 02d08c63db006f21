// The hall of fame: up to ten lines of scores.dat over its picture, their colours rotating.
#include <cstdio>
#include <vector>

#include "base/state.h"
#include "gfx/palette_fx.h"
#include "gfx/text.h"
#include "machine/dos.h"
#include "machine/routines/sound.h"
#include "shell/scores.h"
#include "shell/screen_kit.h"
#include "shell/screens.h"

namespace {

// Line i is written at (33, 27 + 15 i) in colour 141 + 2 i: the ten odd registers that
// Rotate_Palette turns.
constexpr int16_t line_x = 33;
constexpr int16_t first_line_y = 27;
constexpr int16_t line_pitch = 15;
constexpr int16_t first_line_color = 141;

// The records of the file, or none when it cannot be opened.
std::vector<score_record> Read_Scores_File(const char* name) {
    FILE* fp = dos_fopen(name, "rb");
    if (fp == nullptr) return {};
    std::vector<score_record> records = Read_Scores(fp);
    std::fclose(fp);
    return records;
}

}  // namespace

next_screen High_Scores() {
    SOUND_ON = 0;  // every tone on this screen is silent, the blinks' included
    Hide_Pointer();
    Load_Picture(intro_pcx, "lumofame.pcx");
    Show_Picture(intro_pcx, busy_show::no);

    // The lines are drawn in the palette in force; a missing file leaves the picture alone.
    const std::vector<score_record> records = Read_Scores_File("scores.dat");
    for (size_t i = 0; i < records.size(); ++i) {
        Level[i] = records[i].level;
        const auto row = static_cast<int16_t>(i);
        Blit_String(line_x, static_cast<int16_t>(first_line_y + line_pitch * row),
                    static_cast<int16_t>(first_line_color + 2 * row), records[i].line.c_str());
    }

    Show_Pointer();
    uint16_t rotation_start = *my_clock;
    for (;;) {
        if (Global_Key_Quits(Read_Key(), q_key::quits)) return {Quit};
        // The zone table is empty: a left click anywhere is its one choice, 0.
        if (Poll_Click(high_scores_screen) == 0) {
            SOUND_ON = 1;
            return {Main_Menu};
        }
        if (Tick_Distance(*my_clock, rotation_start) > 1) {
            Rotate_Palette();
            rotation_start = *my_clock;
        }
    }
}
