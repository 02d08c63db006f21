// The hall of fame: a velvet backdrop, a title and a dark panel under the ten lines the game
// writes from scores.dat at (33, 27 + 15 i) in the rotating colours 141, 143, ... 159. No
// pixel uses those ten registers.
#include <cmath>

#include "art/page_parts.h"
#include "art/pictures.h"

void paint_lumofame(canvas& c) {
    // Velvet curtains: the wine ramp down the picture, with folds across it.
    for (int y = 0; y < picture_height; ++y) {
        for (int x = 0; x < picture_width; ++x) {
            const double fold = std::sin(x / 7.0) * 0.6 + std::sin(x / 17.0 + 1.0) * 0.4;
            const int pos =
                static_cast<int>((2.0 + 7.0 * y / (picture_height - 1) + 2.2 * fold) * 16);
            c.set(x, y, dither_pick(wine_ramp, pos, x, y));
        }
    }
    page_title(c, "HALL OF FAME", 3, 2);

    const Rect panel{25, 22, 295 - 22, 177};
    text_panel(c, panel);
    for (int i = 0; i < hall_lines; ++i) {
        const Rect line_area = hall_line_area(i);
        for (int x = line_area.x0; x < line_area.x1; x += 2)
            c.set(x, line_area.y1 + 2, night_ramp.at(5));
    }

    lamp(c, 14, 11, 8, 0);
    lamp(c, 305, 11, 8, 1);
    lamp(c, 14, 188, 8, 2);
    lamp(c, 305, 188, 8, 3);
    footer(c, "Click anywhere to return", 185);
}
