// Which renderer the game's window is to use on Windows, asked of the system in the game's own
// process (Windows has no fork, and its display adapters are described without making a
// device).
#pragma once

// Whether the display adapter the desktop is shown on draws with the processor: Microsoft's
// Basic Render Driver or Basic Display Adapter (a machine or a virtual machine without a
// graphics driver), or any adapter DXGI marks as software. Then the game draws with SDL's
// software renderer, which costs far less there than Direct3D emulated in software. False
// when DXGI cannot say (no GPU known to be missing).
bool display_draws_in_software();
