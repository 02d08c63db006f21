// Pieces the pages share: backdrops, titles, footers, text panels and rows of lamps. They are
// built from the primitives of art/canvas.h and keep the pictures alike.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "art/canvas.h"

// The whole picture as a night sky: a dithered gradient down the night ramp with stars.
void night_backdrop(canvas& c, uint32_t seed, int from = 2, int to = 20);

// A title centred at the top in shadowed gold, 2x unless given.
void page_title(canvas& c, std::string_view s, int y = 6, int scale = 2);

// A line of small grey text centred near the bottom edge.
void footer(canvas& c, std::string_view s, int y = 189);

// A recessed dark panel for text, 1-pixel dark edge and a lit lower rim.
void text_panel(canvas& c, const Rect& r);

// A raised steel plate behind buttons.
void button_plate(canvas& c, const Rect& r);

// count lamps from light `first` spread evenly across x0..x1 (centres), centred on cy.
void lamp_row(canvas& c, int x0, int x1, int cy, int radius, int first, int count);

// Lights 0..3 in the four corners of the picture, as on the instruction pages.
void corner_lamps(canvas& c, int radius = 9, int inset = 14);

// Lines of "NAME  description": names in yellow from x, descriptions from x + 8 * name_chars.
// Returns the y below the last line.
int key_list(canvas& c, int x, int y, int name_chars,
             std::initializer_list<std::pair<std::string_view, std::string_view>> items,
             int line_height = 10);

// A board of rows x cols lights as square pads on a console plate filling r: lights 0, 1, ...
// row by row.
void light_board(canvas& c, const Rect& r, int rows, int cols);

// The frame of the instruction and information pages: backdrop, title, a page counter under
// it when `page` is not empty, a text panel and a footer, and lights 0..3 in the corners
// unless the page shows its lights elsewhere. Returns the inside of the text panel, for the
// page's words.
Rect page_frame(canvas& c, std::string_view title, std::string_view page, std::string_view foot,
                uint32_t seed, const Rect& panel = {26, 36, 294, 187}, bool corner_lights = true);

// Dots in the lights' colours (plain registers, never the light registers), for pictures of
// boards: count dots of the given radius spread across x0..x1 (centres) on row cy.
void colour_dots(canvas& c, int x0, int x1, int cy, int radius, int count);
