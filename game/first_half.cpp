// The first half of the game: turns 0 to 64 of one pattern, with the half-game point after the
// turn of 32 steps.
#include "base/state.h"
#include "game/half.h"
#include "game/panel.h"
#include "game/score_line.h"
#include "gfx/pcx.h"
#include "gfx/transition.h"
#include "machine/dos.h"
#include "shell/screen_kit.h"
#include "shell/screens.h"

namespace {

constexpr int8_t half_game_turn = 32;
constexpr int8_t last_turn = 64;
constexpr unsigned settle_ms = 500;  // between the sprites and the pattern

void Start(half_state& h) {
    Start_Half(h, game_half::first);

    // The game picture, kept in the double buffer too: the second half merges it in again.
    Hide_Pointer();
    Load_With_Palette(intro_pcx, "tqbkgd.pcx");
    Copy_To_Double_Buffer(intro_pcx);
    PCX_Show_Buffer(&intro_pcx);
    PCX_Delete(&intro_pcx);
    Show_Pointer();

    Cut_Sprite(contin, "continue.pcx");
    Cut_Sprite(hg2, "hg2.pcx");
    delay(settle_ms);
    Draw_Pattern(h, MAX_PATTERN);
}

// The half-game point of normal play: the half-game picture with the continues used, a key,
// the game picture again, and the choice of how to go on.
void Half_Game_Picture(half_state& h) {
    Hide_Pointer();
    Load_With_Palette(background_pcx, "halfgame.pcx");
    Fast_Disolve();
    PCX_Show_Buffer(&background_pcx);
    PCX_Delete(&background_pcx);
    Show_Half_Game_Continues(h.tries);
    Show_Pointer();
    h.phase = half_phase::half_game_picture;
    Wait_Key();  // clicks are not read; the key has no other effect
    h.phase = half_phase::other;

    // The game picture comes back; the double buffer keeps the copy made at the start.
    Hide_Pointer();
    Load_With_Palette(intro_pcx, "tqbkgd.pcx");
    Fast_Disolve();
    PCX_Show_Buffer(&intro_pcx);
    PCX_Delete(&intro_pcx);
    // buffer holds the half-game figure now: painting it out touches only colour 18.
    Update_Score_Line(h.current, h.tries);
    Show_Pointer();

    h.game32 = 0;
    h.phase = half_phase::half_game_choice;
    while (!h.done && h.game32 == 0) Poll_Panel(h);
    h.phase = half_phase::other;
}

void Half_Game_Point(half_state& h) {
    if (ADV != 0) {
        // Advanced play: no picture; two continues again for turns 33 to 64.
        h.tries = 0;
        gloop = 0;
        Update_Score_Line(h.current, h.tries);
        return;
    }
    Half_Game_Picture(h);
}

}  // namespace

next_screen Play_GameA() {
    half_state h;
    const half_in_play_scope in_play(h);
    Start(h);

    while (Play_Turn(h)) {
        const bool repeated = h.k == h.i;
        h.current = uint8_t(repeated ? h.i : h.i - 1);
        Update_Score_Line(h.current, h.tries);

        if (repeated && h.i == half_game_turn) {
            Half_Game_Point(h);
            ++h.i;
        } else if (h.game_goof != 0) {
            Leave_Half(h, {Main_Menu});
        } else if (repeated && h.i == last_turn) {
            Leave_Half(h, {Winner});
        } else if (repeated) {
            ++h.i;
        }
        // After a miss and a continue the same turn is played again.
    }
    return h.next;
}
