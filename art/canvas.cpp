/*
 * Paints shapes, bevels, lamps, text and stars on a canvas of palette registers and records layout
 * faults instead of stopping at them. Pixel writes go through canvas::set, which clips to the
 * canvas and reports a change to a pixel already inked by text. Text functions first claim the box
 * of their character cells in text_boxes, then draw through a text_layers object, which marks the
 * inked pixels when it is destroyed. Those two records carry over from call to call, so
 * backgrounds and buttons must come before the text that stands on them, and keep_inside must
 * directly follow the text it judges.
 */
#include "art/canvas.h"

#include <algorithm>
#include <cmath>

#include "machine/dos.h"

namespace {

// Faults after the fortieth are dropped, so a shape drawn wholly off the canvas does not add one
// string per pixel. A full list therefore means forty or more faults.
constexpr size_t max_problems = 40;

void note(canvas& c, std::string what) {
    if (c.problems.size() < max_problems) c.problems.push_back(std::move(what));
}

std::string at_text(int x, int y) {
    return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

std::string box_text(const Rect& r) { return at_text(r.x0, r.y0) + "-" + at_text(r.x1, r.y1); }

bool in_ramp(ramp r, uint8_t c) { return c >= r.first && c < r.first + r.count; }

// Records the box a text covers and any earlier text it overlaps.
void claim_text_box(canvas& c, const Rect& box, std::string_view s) {
    // The search runs before the new box is stored, so a text is never compared with itself. It
    // stops at the first overlap: one report per text, however many others it covers.
    for (const Rect& other : c.text_boxes) {
        if (box.intersects(other)) {
            note(c, "text \"" + std::string(s) + "\" at " + box_text(box) + " overlaps text at " +
                        box_text(other));
            break;
        }
    }
    // The box is kept even after an overlap, since later texts and keep_inside still need it.
    c.text_boxes.push_back(box);
}

// The glyphs' set pixels, each a scale x scale block; colour_of(row) gives the colour of each
// pixel row of the text, counted from its top.
template <typename ColourOfRow>
void draw_glyphs(canvas& c, int x, int y, std::string_view s, int scale, ColourOfRow colour_of,
                 std::vector<int>& drawn) {
    for (size_t i = 0; i < s.size(); ++i) {
        // Plain char may be signed. Without the cast a byte such as 200 could turn negative and
        // pass the range test below as a wrong index.
        const unsigned code = static_cast<unsigned char>(s[i]);
        if (code > 127) {
            note(c, "character code " + std::to_string(code) + " has no glyph");
            continue;
        }
        // Each glyph takes eight bytes, one per row with the leftmost pixel in the top bit, so
        // code 65 starts at byte 520. The column comes from the index in the string, which leaves
        // a skipped character's cell blank rather than closing the gap.
        const unsigned char* glyph = rom_font_8x8 + code * 8;
        const int gx = x + static_cast<int>(i) * 8 * scale;
        for (int row = 0; row < 8; ++row) {
            for (int col = 0; col < 8; ++col) {
                if ((glyph[row] & (0x80 >> col)) == 0) continue;
                for (int sy = 0; sy < scale; ++sy) {
                    // The row handed over counts scaled pixels: at scale 3, glyph row 2 and
                    // sub-row 1 give row 7. A gradient can thus change colour inside one enlarged
                    // font pixel.
                    const uint8_t colour = colour_of(row * scale + sy);
                    for (int sx = 0; sx < scale; ++sx) {
                        const int px = gx + col * scale + sx, py = y + row * scale + sy;
                        c.set(px, py, colour);
                        // canvas::set has already clipped the write, but the index is used again
                        // to mark ink, so it must lie on the canvas here too.
                        if (px >= 0 && py >= 0 && px < picture_width && py < picture_height)
                            drawn.push_back(py * picture_width + px);
                    }
                }
            }
        }
    }
}

// A text's own layers (shadow, then letters) may cover each other; other drawing may not.
struct text_layers {
    // Held by reference, so the canvas must outlive this object.
    canvas& c;
    std::vector<int> drawn;
    explicit text_layers(canvas& cv) : c(cv) {}
    template <typename ColourOfRow>
    void draw(int x, int y, std::string_view s, int scale, ColourOfRow colour_of) {
        draw_glyphs(c, x, y, s, scale, colour_of, drawn);
    }
    // Marking waits until all layers are drawn. If the shadow were inked at once, the letters
    // drawn over it would be reported as drawing over text.
    ~text_layers() {
        for (int i : drawn) c.inked[i] = true;
    }
};

// Records the fault but does not stop the caller, which goes on with the scale it was given.
void check_scale(canvas& c, int scale) {
    if (scale < 1 || scale > 3) note(c, "text scale " + std::to_string(scale) + " is not 1..3");
}

}  // namespace

void canvas::set(int x, int y, uint8_t c) {
    if (x < 0 || y < 0 || x >= picture_width || y >= picture_height) {
        note(*this, "drawing off the canvas at " + at_text(x, y));
        return;
    }
    const int i = y * picture_width + x;
    // Repainting an inked pixel in its present colour is no fault. When the colour differs the new
    // one is still written, and clearing the flag keeps later writes to that pixel quiet.
    if (inked[i] && px[i] != c) {
        note(*this, "drawing over text at " + at_text(x, y));
        inked[i] = false;  // one report per pixel
    }
    px[i] = c;
}

// ---- Fills and lines --------------------------------------------------------------------------

void fill_rect(canvas& c, const Rect& r, uint8_t colour) {
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x) c.set(x, y, colour);
}

// Rectangles end one past their last pixel while hline and vline include both ends, hence the - 1.
// {10, 20, 30, 40} gives rows 20 and 39 and columns 10 and 29. The rectangle needs at least one
// pixel each way, because the line functions sort their ends.
void frame_rect(canvas& c, const Rect& r, uint8_t colour) {
    hline(c, r.x0, r.x1 - 1, r.y0, colour);
    hline(c, r.x0, r.x1 - 1, r.y1 - 1, colour);
    vline(c, r.x0, r.y0, r.y1 - 1, colour);
    vline(c, r.x1 - 1, r.y0, r.y1 - 1, colour);
}

void hline(canvas& c, int x0, int x1, int y, uint8_t colour) {
    for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x) c.set(x, y, colour);
}

void vline(canvas& c, int x, int y0, int y1, uint8_t colour) {
    for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y) c.set(x, y, colour);
}

// Bresenham's method with one error term for all directions; dy is kept negative. From (0, 0) to
// (3, 1) the error starts at 3 - 1 = 2 and the pixels are (0, 0), (1, 0), (2, 1) and (3, 1).
void line(canvas& c, int x0, int y0, int x1, int y1, uint8_t colour) {
    const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        c.set(x0, y0, colour);
        if (x0 == x1 && y0 == y1) break;
        // Taken once before either step, so both tests see the same error. When both pass, the
        // line moves diagonally.
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

int bayer4(int x, int y) {
    static constexpr int m[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    // The masks pick the cell from canvas coordinates, so neighbouring dithered areas share one
    // pattern without a seam.
    return m[y & 3][x & 3];
}

uint8_t dither_pick(ramp r, int pos16, int x, int y) {
    // At the upper limit the fraction is 0, so base + 1 cannot run past the last entry. The ramp
    // needs at least one entry for the limits to be in order.
    pos16 = std::clamp(pos16, 0, (r.count - 1) * 16);
    const int base = pos16 >> 4;
    const int frac = pos16 & 15;
    // Position 40 is entry 2 with fraction 8. The thresholds 0 to 7 lie below 8, so half of each 4
    // x 4 block takes entry 3 and the other half entry 2.
    return r.at(base + (frac > bayer4(x, y) ? 1 : 0));
}

namespace {
int position16(int from, int to, int step, int steps) {
    // A single step has no distance to divide by and takes the starting entry.
    if (steps <= 1) return from * 16;
    // Dividing by steps - 1 puts the last step exactly on `to`. From 0 to 31 over 200 rows, row
    // 100 gives 496 * 100 / 199 = 249, which is entry 15 and 9 sixteenths, and row 199 gives 496,
    // entry 31.
    return from * 16 + ((to - from) * 16 * step) / (steps - 1);
}
}  // namespace

void dither_gradient_v(canvas& c, const Rect& r, ramp rp, int from, int to) {
    for (int y = r.y0; y < r.y1; ++y) {
        const int pos = position16(from, to, y - r.y0, r.h());
        for (int x = r.x0; x < r.x1; ++x) c.set(x, y, dither_pick(rp, pos, x, y));
    }
}

void dither_gradient_h(canvas& c, const Rect& r, ramp rp, int from, int to) {
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x)
            c.set(x, y, dither_pick(rp, position16(from, to, x - r.x0, r.w()), x, y));
}

void dither_radial(canvas& c, const Rect& r, int cx, int cy, int radius, ramp rp, int inner,
                   int outer) {
    for (int y = r.y0; y < r.y1; ++y) {
        for (int x = r.x0; x < r.x1; ++x) {
            const double d = std::sqrt(double(x - cx) * (x - cx) + double(y - cy) * (y - cy));
            // Distance as 0..1024 parts of the radius, held at 1024 beyond it. The radius must be
            // above zero. With radius 100, a pixel 50 away gives 512, halfway from inner to outer.
            const int step = static_cast<int>(std::min(d, double(radius)) * 1024 / radius);
            const int pos = inner * 16 + ((outer - inner) * 16 * step) / 1024;
            c.set(x, y, dither_pick(rp, pos, x, y));
        }
    }
}

// ---- Discs and rings ------------------------------------------------------------------------

namespace {
// Round discs of every size: a pixel is inside when its centre lies within radius + 0.5.
bool in_disc(int dx, int dy, int radius) {
    // Both sides are doubled and squared to stay in integers. The 2 taken off leaves out offsets
    // whose squares sum to radius * radius + radius: radius 1 accepts 4 <= 7 but not 8 <= 7, so it
    // is a plus of five pixels. Radius 0 contains no pixel, not even its centre.
    return 4 * (dx * dx + dy * dy) <= (2 * radius + 1) * (2 * radius + 1) - 2;
}
}  // namespace

void disc(canvas& c, int cx, int cy, int radius, uint8_t colour) {
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx)
            if (in_disc(dx, dy, radius)) c.set(cx + dx, cy + dy, colour);
}

void ring(canvas& c, int cx, int cy, int r_outer, int r_inner, uint8_t colour) {
    for (int dy = -r_outer; dy <= r_outer; ++dy)
        for (int dx = -r_outer; dx <= r_outer; ++dx)
            if (in_disc(dx, dy, r_outer) && !in_disc(dx, dy, r_inner))
                c.set(cx + dx, cy + dy, colour);
}

bool in_rounded_rect(const Rect& r, int radius, int x, int y) {
    if (!r.contains(x, y)) return false;
    // These are the centres of the four corner discs. The radius must be at least 1, as a disc of
    // radius 0 is empty, and the rectangle at least 2 * radius + 1 each way, so that left does not
    // pass right.
    const int left = r.x0 + radius, right = r.x1 - 1 - radius;
    const int top = r.y0 + radius, bottom = r.y1 - 1 - radius;
    // The point is measured from the nearest spot between the corner centres, so along straight
    // edges one offset is 0 and the pixel stays. In a 20 x 20 box with radius 5, (0, 0) is off by
    // (-5, -5) and 200 > 119 cuts it; (0, 5) is off by (-5, 0) and 100 <= 119 keeps it.
    const int nx = x < left ? left : (x > right ? right : x);
    const int ny = y < top ? top : (y > bottom ? bottom : y);
    return in_disc(x - nx, y - ny, radius);
}

void rounded_rect(canvas& c, const Rect& r, int radius, uint8_t colour) {
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x)
            if (in_rounded_rect(r, radius, x, y)) c.set(x, y, colour);
}

// ---- Bevels and buttons -----------------------------------------------------------------------

bevel_style button_style() {
    // Values stand in the order of bevel_style's fields: face, light, dark, outline, depth.
    return {grey_ramp.at(21), grey_ramp.at(29), grey_ramp.at(10), col_shadow, 2};
}
bevel_style panel_style() {
    return {steel_ramp.at(13), steel_ramp.at(22), steel_ramp.at(5), col_shadow, 2};
}
bevel_style well_style() {
    return {night_ramp.at(1), steel_ramp.at(16), steel_ramp.at(3), col_shadow, 2};
}

namespace {
// Raised and sunken boxes differ only in which colour arrives as top_left and which as
// bottom_right.
void bevel_edges(canvas& c, const Rect& r, const bevel_style& s, uint8_t top_left,
                 uint8_t bottom_right) {
    frame_rect(c, r, s.outline);
    const Rect in = r.grown(-1);
    for (int y = in.y0; y < in.y1; ++y) {
        for (int x = in.x0; x < in.x1; ++x) {
            const int t = y - in.y0, l = x - in.x0, b = in.y1 - 1 - y, rt = in.x1 - 1 - x;
            // The nearer edge wins, which mitres the corners along a diagonal. At the inner top
            // right corner both distances are 0 and the tie goes to top_left; one row lower they
            // are 1 and 0, so the pixel takes bottom_right.
            const int near_tl = std::min(t, l), near_br = std::min(b, rt);
            uint8_t colour = s.face;
            if (near_tl < s.depth && near_tl <= near_br)
                colour = top_left;
            else if (near_br < s.depth)
                colour = bottom_right;
            c.set(x, y, colour);
        }
    }
}
}  // namespace

void bevel(canvas& c, const Rect& r, const bevel_style& s) {
    bevel_edges(c, r, s, s.light, s.dark);
}

void sunken(canvas& c, const Rect& r, const bevel_style& s) {
    bevel_edges(c, r, s, s.dark, s.light);
}

void bevel_button(canvas& c, const Rect& r, std::string_view label, int scale) {
    bevel_button(c, r, label, button_style(), col_black, grey_ramp.at(28), scale);
}

void bevel_button(canvas& c, const Rect& r, std::string_view label, const bevel_style& s,
                  uint8_t ink, uint8_t ink_shadow, int scale) {
    // A label that needs the room takes a bevel of one pixel, then goes without its shadow.
    const Rect ink_box = text_ink(label, scale);
    bevel_style used = s;
    int shade = scale;
    // The label's room lies inside the bevel and the 1-pixel outline. At depth 2 that takes 3
    // pixels from each side: a 60 x 14 button leaves 54 x 8.
    auto face_of = [&](const bevel_style& st) { return r.grown(-(st.depth + 1)); };
    auto fits = [&](const Rect& face, int d) {
        return ink_box.w() + d <= face.w() && ink_box.h() + d <= face.h();
    };
    // The order sets what is given up first. For 7 inked rows at scale 1, which need 8 with the
    // shadow, a button 12 high fits at depth 1 with its shadow; one 11 high leaves 7 rows and
    // loses the shadow too.
    if (!fits(face_of(used), shade) && used.depth > 1) used.depth = 1;
    if (!fits(face_of(used), shade)) shade = 0;
    bevel(c, r, used);
    // An unlabelled button must not claim a text box, or keep_inside would look at an empty one.
    if (label.empty()) return;
    const Rect face = face_of(used);
    if (!fits(face, shade)) {
        note(c, "label \"" + std::string(label) + "\" does not fit the button at " + box_text(r));
    }
    // Centre the inked part of the label with its shadow.
    const int x = face.x0 + (face.w() - ink_box.w() - shade) / 2 - ink_box.x0;
    // shadow_text places the corner of the character cell, not the first inked pixel, so the blank
    // margin ink_box.y0 is taken off again. The column is found in the same way.
    const int y = face.y0 + (face.h() - ink_box.h() - shade) / 2 - ink_box.y0;
    // Equal ink and shadow colours tell shadow_text to draw no shadow.
    shadow_text(c, x, y, label, ink, shade == 0 ? ink : ink_shadow, scale);
}

// ---- Lights ---------------------------------------------------------------------------------

void lamp(canvas& c, int cx, int cy, int radius, int n) {
    // Radius 11 gives a bezel of 2 and a body of radius 9; radius 16 gives 4 and 12.
    const int bezel = std::max(2, radius / 4);
    const uint8_t body = static_cast<uint8_t>(light_register(n));
    for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
            if (!in_disc(dx, dy, radius)) continue;
            uint8_t colour;
            if (in_disc(dx, dy, radius - bezel)) {
                colour = body;
            } else if (!in_disc(dx, dy, radius - 1)) {
                colour = col_shadow;
            } else {
                // The bezel is lit from the upper left and shaded below right.
                const int lit = -(dx + dy);
                // lit is positive towards the upper left. With radius 11, values above 5 are
                // light, -4 to 5 are middle grey and -5 or less are dark.
                colour = lit > radius / 2
                             ? grey_ramp.at(24)
                             : (lit > -radius / 2 ? grey_ramp.at(14) : grey_ramp.at(6));
            }
            c.set(cx + dx, cy + dy, colour);
        }
    }
    // A glint on the glass, upper left of the centre.
    const int inner = radius - bezel;
    // A smaller body has no room for a glint. For radius 11 the body is 9, so the glint is a
    // radius 1 disc at (cx - 3, cy - 3) and the extra spark falls on (cx - 1, cy - 3). gr is held
    // to at least 1 because a disc of radius 0 draws nothing.
    if (inner >= 4) {
        const int gx = cx - inner / 2 + 1, gy = cy - inner / 2 + 1;
        const int gr = std::max(1, inner / 5);
        disc(c, gx, gy, gr, col_white);
        if (inner >= 8) c.set(gx + gr + 1, gy - gr + 1, grey_ramp.at(28));
    }
}

void pad(canvas& c, const Rect& r, int n) {
    const uint8_t body = static_cast<uint8_t>(light_register(n));
    constexpr int corner = 5;
    // The bezel is 4 pixels wide; the body, tested first below, lies inside it.
    const Rect inner = r.grown(-4);
    for (int y = r.y0; y < r.y1; ++y) {
        for (int x = r.x0; x < r.x1; ++x) {
            if (!in_rounded_rect(r, corner, x, y)) continue;
            uint8_t colour;
            if (in_rounded_rect(inner, corner - 2, x, y)) {
                colour = body;
            } else if (!in_rounded_rect(r.grown(-1), corner - 1, x, y)) {
                colour = col_shadow;
            } else {
                const int t = y - r.y0, l = x - r.x0, b = r.y1 - 1 - y, rt = r.x1 - 1 - x;
                colour = std::min(t, l) <= std::min(b, rt) ? grey_ramp.at(23) : grey_ramp.at(7);
                if (std::min({t, l, b, rt}) == 3) colour = grey_ramp.at(2);  // the body's rim
            }
            c.set(x, y, colour);
        }
    }
    // A glint across the upper left corner of the glass.
    const int gx = inner.x0 + 4, gy = inner.y0 + 3;
    // The glint has fixed offsets reaching 16 columns and 9 rows into the body, so the pad must be
    // at least 25 wide and 18 high for it to stay on the glass.
    hline(c, gx + 2, gx + 9, gy, col_white);
    hline(c, gx, gx + 4, gy + 1, col_white);
    vline(c, gx, gy + 1, gy + 6, col_white);
    vline(c, gx + 1, gy + 2, gy + 3, col_white);
    c.set(gx + 12, gy, grey_ramp.at(28));
}

// ---- Text ---------------------------------------------------------------------------------------

int text_width(std::string_view s, int scale) { return static_cast<int>(s.size()) * 8 * scale; }

Rect text_ink(std::string_view s, int scale) {
    // Starts inside out, so the first set pixel replaces all four bounds.
    Rect r{1 << 20, 1 << 20, -(1 << 20), -(1 << 20)};
    for (size_t i = 0; i < s.size(); ++i) {
        // The mask keeps the index inside the table of 128 glyphs; draw_glyphs is the one that
        // reports larger codes.
        const unsigned code = static_cast<unsigned char>(s[i]) & 0x7F;
        for (int row = 0; row < 8; ++row)
            for (int col = 0; col < 8; ++col)
                if (rom_font_8x8[code * 8 + row] & (0x80 >> col)) {
                    const int x = (static_cast<int>(i) * 8 + col) * scale, y = row * scale;
                    r = {std::min(r.x0, x), std::min(r.y0, y), std::max(r.x1, x + scale),
                         std::max(r.y1, y + scale)};
                }
    }
    // Still inside out means no pixel was set, as for blanks or an empty string. Zeros keep the
    // width and height usable in bevel_button's arithmetic.
    if (r.x0 > r.x1) return {0, 0, 0, 0};
    return r;
}

void text(canvas& c, int x, int y, std::string_view s, uint8_t colour, int scale) {
    check_scale(c, scale);
    claim_text_box(c, {x, y, x + text_width(s, scale), y + 8 * scale}, s);
    // The unnamed text_layers dies at the end of this statement, and that inks the text.
    text_layers(c).draw(x, y, s, scale, [&](int) { return colour; });
}

void shadow_text(canvas& c, int x, int y, std::string_view s, uint8_t colour, uint8_t shadow,
                 int scale) {
    check_scale(c, scale);
    const int d = shadow == colour ? 0 : scale;
    // The box covers whole cells plus the shadow's offset, so blank margins count towards an
    // overlap as well.
    claim_text_box(c, {x, y, x + text_width(s, scale) + d, y + 8 * scale + d}, s);
    // One object serves both passes, shadow first so that the letters end up on top.
    text_layers layers(c);
    if (d != 0) layers.draw(x + d, y + d, s, scale, [&](int) { return shadow; });
    layers.draw(x, y, s, scale, [&](int) { return colour; });
}

void centred_text(canvas& c, int cx, int y, std::string_view s, uint8_t colour, uint8_t shadow,
                  int scale) {
    // Centres the cells without counting the shadow: seven characters at scale 3 are 168 wide and
    // start 84 left of cx.
    shadow_text(c, cx - text_width(s, scale) / 2, y, s, colour, shadow, scale);
}

void title_text(canvas& c, int cx, int y, std::string_view s, int scale, ramp rp, int from,
                int to) {
    check_scale(c, scale);
    if (to < 0) to = rp.count - 1;
    const int x = cx - text_width(s, scale) / 2;
    claim_text_box(c, {x, y, x + text_width(s, scale) + scale, y + 8 * scale + scale}, s);
    const int rows = 7 * scale;  // the inked rows of a capital
    text_layers layers(c);
    layers.draw(x + scale, y + scale, s, scale, [&](int) { return col_shadow; });
    layers.draw(x, y, s, scale, [&](int row) {
        // Rows below a capital, such as a descender, keep the last colour of the gradient.
        const int r = std::min(row, rows - 1);
        // Half the divisor is added to round to the nearest entry on a rising ramp. At scale 3
        // from entry 2 to 31, row 10 gives (290 + 10) / 20 = 15, entry 17, and row 20 gives entry
        // 31.
        return rp.at(from + ((to - from) * r + (rows - 1) / 2) / std::max(1, rows - 1));
    });
}

void keep_inside(canvas& c, const Rect& r) {
    // Judges the claimed box, cells and shadow included, so trailing blanks can fail it. With no
    // text drawn yet there is nothing to report.
    if (!c.text_boxes.empty() && !c.text_boxes.back().inside(r))
        note(c, "text at " + box_text(c.text_boxes.back()) + " runs out of " + box_text(r));
}

std::vector<std::string> wrap(std::string_view s, int max_chars) {
    std::vector<std::string> lines;
    std::string current;
    bool line_open = false;
    size_t i = 0;
    // The loop runs one step past the last character so that the end of the string closes the last
    // line just as a newline would.
    while (i <= s.size()) {
        if (i == s.size() || s[i] == '\n') {
            // A newline closes even an empty line, the end only one that holds a word: "A\n\nB"
            // gives "A", "" and "B", while "A\n" gives just "A". Runs of blanks shrink to one, and
            // those at the start of a line vanish.
            if (line_open || i < s.size()) lines.push_back(current);
            current.clear();
            line_open = false;
            if (i == s.size()) break;
            ++i;
            continue;
        }
        if (s[i] == ' ') {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < s.size() && s[end] != ' ' && s[end] != '\n') ++end;
        const std::string_view word = s.substr(i, end - i);
        // The 1 is the joining blank. A word longer than max_chars is not split but gets a line of
        // its own, which paragraph then reports.
        if (!current.empty() && current.size() + 1 + word.size() > size_t(max_chars)) {
            lines.push_back(current);
            current.clear();
        }
        if (!current.empty()) current += ' ';
        current += word;
        line_open = true;
        i = end;
    }
    return lines;
}

int paragraph(canvas& c, const Rect& box, std::string_view s, uint8_t colour, uint8_t shadow,
              int line_height, bool centred) {
    const int max_chars = box.w() / 8;
    int y = box.y0;
    for (const std::string& l : wrap(s, max_chars)) {
        // Stops at the first line that is too wide or whose 8 rows pass the bottom, leaving
        // earlier lines drawn. A box 40 high with line height 10 holds lines at 0, 10, 20 and 30;
        // a fifth would start at 40.
        if (static_cast<int>(l.size()) > max_chars || y + 8 > box.y1) {
            note(c, "paragraph does not fit its box " + box_text(box) + " at \"" + l + "\"");
            return y;
        }
        if (!l.empty()) {
            std::string shown = l;
            // Done after wrapping, since a real blank would have allowed a break here.
            std::replace(shown.begin(), shown.end(), '~', ' ');
            const int x = centred ? box.x0 + (box.w() - text_width(shown)) / 2 : box.x0;
            shadow_text(c, x, y, shown, colour, shadow);
        }
        y += line_height;
    }
    return y;
}

// ---- Small ornaments --------------------------------------------------------------------------

uint32_t next_random(uint32_t& state) {
    state = state * 1664525u + 1013904223u;
    // In a generator of this kind, modulo a power of two, the lowest bits repeat after short
    // cycles, so they are dropped and 24 bits remain.
    return state >> 8;
}

void stars(canvas& c, const Rect& r, int count, uint32_t seed, ramp over) {
    uint32_t s = seed;
    for (int i = 0; i < count; ++i) {
        // r must not be empty, as its sides are divisors. Each star takes exactly three numbers,
        // even when put rejects it, so a blocked star does not shift those after it. Changing the
        // order of the draws moves the whole field.
        const int x = r.x0 + static_cast<int>(next_random(s) % uint32_t(r.w()));
        const int y = r.y0 + static_cast<int>(next_random(s) % uint32_t(r.h()));
        const uint32_t kind = next_random(s) % 16;
        auto put = [&](int px, int py, uint8_t colour) {
            // contains comes first because canvas::at does no range check of its own; r itself
            // must lie on the canvas.
            if (r.contains(px, py) && in_ramp(over, c.at(px, py))) c.set(px, py, colour);
        };
        if (kind == 0) {  // a bright star with four rays
            put(x, y, col_star_white);
            put(x - 1, y, col_star_blue);
            put(x + 1, y, col_star_blue);
            put(x, y - 1, col_star_blue);
            put(x, y + 1, col_star_blue);
        } else {
            // Of the sixteen kinds one is the bright star, five are white, six blue and four gold.
            put(x, y, kind < 6 ? col_star_white : (kind < 12 ? col_star_blue : col_star_gold));
        }
    }
}
