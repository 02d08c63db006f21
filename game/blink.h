// The attract-mode blinkers: timer-tick handlers that light a random light about once a second.
//
// Each handler, installed on vector 0x1C, counts the 16-tick cycle in `blinker`: at count 1 it
// draws a light with dos_rand and switches it on (tone first), at count 7 it puts it out. While
// BUSY is set it keeps all of its lights dark and the cycle stands still. The cycle and the
// chosen light carry over when one handler replaces another. Each then calls Old_ISR.
#pragma once

void Blink_Random_Light();     // lights 0..3
void Blink_Random6_Lights();   // lights 0..5
void Blink_Random8_Lights();   // lights 0..7
void Blink_Random12_Lights();  // lights 0..11
