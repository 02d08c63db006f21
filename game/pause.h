// The pause button.
#pragma once

// In normal play: the twelve light registers dimmed to 5, 5, 5 until a key is typed (the key
// has no other effect, clicks are not read), then given fixed colours: the lights' unlit
// colours, except register 228, which gets 1, 11, 0. In advanced play it returns at once.
// The registers are written directly; Color_Button is not touched.
void Pause();
