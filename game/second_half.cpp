// The second half of the game: a fresh pattern of 32 steps, the level counted on from 32.
#include "base/state.h"
#include "game/half.h"
#include "game/score_line.h"
#include "gfx/pcx.h"
#include "gfx/transition.h"
#include "shell/screen_kit.h"
#include "shell/screens.h"

namespace {

constexpr int8_t last_turn = 32;
constexpr uint8_t first_half_levels = 32;

void Start(half_state& h) {
    Start_Half(h, game_half::second);

    Hide_Pointer();
    Load_With_Palette(intro_pcx, "tqbkgd.pcx");
    // The double buffer still holds the clean game picture the first half put there: it
    // closes in over the first half's screen, score line and animation frames.
    Merge();
    Copy_To_Double_Buffer(intro_pcx);
    PCX_Show_Buffer(&intro_pcx);
    PCX_Delete(&intro_pcx);

    Cut_Sprite(contin, "continue.pcx");
    Show_Pointer();
    Draw_Pattern(h, MAX_ARRAY);
}

}  // namespace

next_screen Second_Half() {
    half_state h;
    const half_in_play_scope in_play(h);
    Start(h);
    // This half's names for the turn's counters.
    int8_t& z = h.i;  // the current turn
    int8_t& s = h.k;  // after the answer, the steps repeated correctly

    while (Play_Turn(h)) {
        const bool repeated = s == z;
        h.current = uint8_t(first_half_levels + (repeated ? z : z - 1));
        Update_Score_Line(h.current, h.tries);

        if (h.game_goof != 0) {
            Leave_Half(h, {Main_Menu});
        } else if (repeated && z == last_turn) {
            Leave_Half(h, {Winner});
        } else if (repeated) {
            ++z;
        }
    }
    return h.next;
}
