// The attract-mode blinkers: timer-tick handlers that light a random light about once a second.
#pragma once

void Blink_Random_Light();     // lights 0..3
void Blink_Random6_Lights();   // lights 0..5
void Blink_Random8_Lights();   // lights 0..7
void Blink_Random12_Lights();  // lights 0..11
