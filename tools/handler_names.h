// Names for the game's tick handlers in the virtual machine's record of vector changes, so that
// the record (and the replay tool's output) says which blinker went in.
#pragma once

#include "machine/common/backend.h"
#include "machine/routines/mouse.h"
#include "shell/screens.h"

inline void Name_Game_Handlers() {
    machine_name_handler(Blink_Random_Light, "Blink_Random_Light");
    machine_name_handler(Blink_Random6_Lights, "Blink_Random6_Lights");
    machine_name_handler(Blink_Random8_Lights, "Blink_Random8_Lights");
    machine_name_handler(Blink_Random12_Lights, "Blink_Random12_Lights");
    machine_name_handler(Mouse_ISR, "Mouse_ISR");
}
