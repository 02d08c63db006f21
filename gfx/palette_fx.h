// Colour effects that rewrite palette registers without touching a pixel.
#pragma once

// Darkens registers 1..254 in 60 steps 10 ms apart, then blackens register 255.
void Fade_Lights();

// Moves the colours of the odd registers 141..159 one place towards 141; 141's goes to 159.
void Rotate_Palette();
