// A 320 x 200 indexed canvas and the painting primitives every picture is made with.
//
// A pixel holds a palette register (art/palette.h). Rectangles are half-open (art/layout.h).
// Every primitive clips to the canvas, but a picture must not need clipping: anything drawn
// outside the canvas, text running out of its box, text overlapping earlier text and drawing
// that changes a pixel of earlier text are recorded in `problems`, and the painter refuses to
// write a picture that has any. So draw the text of a picture after what stands behind it.
//
// Typical use, one picture:
//
//   canvas c;
//   dither_gradient_v(c, {0, 0, 320, 200}, night_ramp, 0, 31);   // background
//   title_text(c, 160, 8, "OPTIONS", 3, gold_ramp);               // shadowed 3x title
//   bevel_button(c, options_zones[0], "NORMAL PLAY");             // labelled zone
//   lamp(c, 30, 60, 11, 0);                                       // light 0 as a round lamp
//
// Text is the ROM font (codes 0..127) at scale 1, 2 or 3: a character is 8 x scale pixels
// square and a string advances 8 x scale pixels per character.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "art/layout.h"
#include "art/palette.h"

struct canvas {
    std::array<uint8_t, picture_pixels> px{};  // rows of 320 from the top
    std::vector<std::string> problems;         // layout faults found while painting
    std::vector<Rect> text_boxes;              // every text drawn so far, for overlap checks
    std::array<bool, picture_pixels> inked{};  // pixels of text drawn so far: later drawing
                                               // that changes one is a problem

    uint8_t at(int x, int y) const { return px[y * picture_width + x]; }
    void set(int x, int y, uint8_t c);  // records a problem when (x, y) is off the canvas
};

// ---- Fills and lines --------------------------------------------------------------------------

void fill_rect(canvas& c, const Rect& r, uint8_t colour);
void frame_rect(canvas& c, const Rect& r, uint8_t colour);             // 1-pixel outline inside r
void hline(canvas& c, int x0, int x1, int y, uint8_t colour);          // x0..x1 inclusive
void vline(canvas& c, int x, int y0, int y1, uint8_t colour);          // y0..y1 inclusive
void line(canvas& c, int x0, int y0, int x1, int y1, uint8_t colour);  // both ends included

// The 4 x 4 ordered-dither threshold, 0..15, for pixel (x, y).
int bayer4(int x, int y);

// Ramp position pos (in sixteenths of a step) at pixel (x, y), dithered between two
// neighbouring ramp entries.
uint8_t dither_pick(ramp r, int pos16, int x, int y);

// Dithered gradients over r from ramp entry `from` at the top (or left) to `to` at the bottom
// (or right). The pattern repeats every 4 pixels across the gradient.
void dither_gradient_v(canvas& c, const Rect& r, ramp rp, int from, int to);
void dither_gradient_h(canvas& c, const Rect& r, ramp rp, int from, int to);
// From entry `inner` at (cx, cy) to `outer` at distance `radius` and beyond, within r.
void dither_radial(canvas& c, const Rect& r, int cx, int cy, int radius, ramp rp, int inner,
                   int outer);

// ---- Discs and rings ------------------------------------------------------------------------

void disc(canvas& c, int cx, int cy, int radius, uint8_t colour);
void ring(canvas& c, int cx, int cy, int r_outer, int r_inner, uint8_t colour);
// A rectangle with its corners rounded off by `radius`.
void rounded_rect(canvas& c, const Rect& r, int radius, uint8_t colour);
bool in_rounded_rect(const Rect& r, int radius, int x, int y);

// ---- Bevels and buttons -----------------------------------------------------------------------

struct bevel_style {
    uint8_t face, light, dark, outline;
    int depth;  // width of the lit and the shaded edge
};
// Grey buttons on the menus; steel panels; the dark well of a sunken display.
bevel_style button_style();
bevel_style panel_style();
bevel_style well_style();

// A raised box: light top and left edges, dark bottom and right, face inside, 1-pixel outline.
void bevel(canvas& c, const Rect& r, const bevel_style& s);
// The same lit from below: a recess.
void sunken(canvas& c, const Rect& r, const bevel_style& s);
// A raised button that covers r exactly, with its label centred (scale 1 unless given) and a
// drop shadow on the label. The label's inked pixels must fit inside the bevel; where they
// need the room, the bevel narrows to one pixel.
void bevel_button(canvas& c, const Rect& r, std::string_view label, int scale = 1);
void bevel_button(canvas& c, const Rect& r, std::string_view label, const bevel_style& s,
                  uint8_t ink, uint8_t ink_shadow, int scale = 1);

// ---- Lights ---------------------------------------------------------------------------------

// Light n as a round lamp of the given radius: a dark bezel with a lit upper rim, the body in
// register 220 + n only, and a glint on the glass in other registers. The body is one piece.
void lamp(canvas& c, int cx, int cy, int radius, int n);
// Light n as a square pad that fills r: bezel to the edge of r, body inside.
void pad(canvas& c, const Rect& r, int n);

// ---- Text ---------------------------------------------------------------------------------------

int text_width(std::string_view s, int scale = 1);
// The box of the pixels s actually sets, relative to its top-left corner (empty for blanks).
Rect text_ink(std::string_view s, int scale = 1);
// Draws s with its top-left corner at (x, y): only the glyphs' set pixels, in colour.
void text(canvas& c, int x, int y, std::string_view s, uint8_t colour, int scale = 1);
// The same with a shadow one pixel (scale pixels) down and right.
void shadow_text(canvas& c, int x, int y, std::string_view s, uint8_t colour, uint8_t shadow,
                 int scale = 1);
// Centred on column cx.
void centred_text(canvas& c, int cx, int y, std::string_view s, uint8_t colour, uint8_t shadow,
                  int scale = 1);
// A title centred on cx: each pixel row of the text takes the next ramp entry from `from`
// towards `to` (the ramp's last entry when to is -1), over a shadow scale pixels down and
// right in col_shadow.
void title_text(canvas& c, int cx, int y, std::string_view s, int scale, ramp rp, int from = 2,
                int to = -1);

// Records a problem unless the text drawn last lies inside r (a plate, a panel, a button).
void keep_inside(canvas& c, const Rect& r);

// Breaks s into lines of at most max_chars characters at blanks; "\n" forces a break and a
// '~' is a blank that never breaks (paragraph draws it as a blank): "GO~ON".
std::vector<std::string> wrap(std::string_view s, int max_chars);
// Draws s word-wrapped inside box at scale 1 with line_height pixels a line, each line from the
// box's left edge or centred in it; returns the y below the last line. Records a problem when
// the text does not fit the box.
int paragraph(canvas& c, const Rect& box, std::string_view s, uint8_t colour, uint8_t shadow,
              int line_height = 10, bool centred = false);

// ---- Small ornaments --------------------------------------------------------------------------

// A field of stars inside r from a fixed seed (the same seed, the same stars). A star goes only
// on a pixel whose colour lies in the ramp `over`, so stars never land on text or buttons.
void stars(canvas& c, const Rect& r, int count, uint32_t seed, ramp over);
// A small deterministic random generator for ornaments.
uint32_t next_random(uint32_t& state);
