// The play panel: what a click on the game screen and the keys B, M and Q do in each phase of a
// half. Zones 0 to 3 of gameA_play_screen are the lights, 4 to 12 the panel's buttons.
#pragma once

#include "game/half.h"

// One poll of the panel in the half's phase: the mouse, and then (except in the half-game
// choice) the keyboard. A press of the left button acts once, at the poll after it.
void Poll_Panel(half_state& h);

// The two parts of a poll, for the answer step, which judges the click in between.
void Panel_Mouse(half_state& h);  // the pointer read, x halved, a left click's zone acted on
void Panel_Keys(half_state& h);   // a waiting key: B, Q and M act; other keys are dropped

// The second-half animation: the five hg2 frames side by side from (59, 65), 2 ticks apart.
void Second_Half_Animation();
