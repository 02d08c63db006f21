// The program's icon as Windows keeps it: an .ico file of several sizes, each a 32-bit picture
// with its opacity (a DIB, bottom row first, blue first, with the 1-bit mask after it), which
// the Windows build puts into the program as its icon resource.
#pragma once

#include <cstdint>
#include <vector>

// The sizes the file holds: the small icon of a title bar and Explorer's lists at 100 % to
// 250 %, the large icon, and Explorer's largest view.
inline constexpr int windows_icon_sizes[] = {16, 20, 24, 32, 40, 48, 64, 256};

// The bytes of the .ico file of the painted icon at every size of windows_icon_sizes.
std::vector<uint8_t> windows_icon_file();
