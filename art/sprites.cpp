// The two sprite sheets: the miss message (continue.pcx) and the second-half message
// (hg2.pcx). Each message is painted as one strip and cut into the sheet's five cells, so
// that the game, drawing the cells one after the other at its places, puts the strip
// together again. Colour 0 is transparent: the strips' dark edges use col_shadow.
#include <algorithm>

#include "art/page_parts.h"
#include "art/pictures.h"

namespace {

// Paints a strip on a scratch canvas at its top-left corner; problems go to the sheet.
template <typename Paint>
canvas strip_canvas(canvas& sheet, Paint paint) {
    canvas s;
    paint(s);
    sheet.problems.insert(sheet.problems.end(), s.problems.begin(), s.problems.end());
    return s;
}

// Frame f of a run takes the strip's columns from dx * f on; columns past `width` are left
// transparent, and so are those given by `clear` (strip column ranges a frame must not draw).
void cut(canvas& sheet, const canvas& strip, int dx, int width, int f, int clear_from = -1,
         int clear_to = -1) {
    const Rect cell = sheet_cell(f);
    for (int r = 0; r < cell_drawn_rows; ++r) {
        for (int col = 0; col < cell_size; ++col) {
            const int sx = dx * f + col;
            if (sx >= width || (sx >= clear_from && sx < clear_to)) continue;
            sheet.set(cell.x0 + col, cell.y0 + r, strip.at(sx, r));
        }
    }
}

void banner(canvas& s, const Rect& r, ramp rp, int from, int to) {
    rounded_rect(s, r, 5, col_shadow);
    for (int y = r.y0 + 1; y < r.y1 - 1; ++y)
        for (int x = r.x0 + 1; x < r.x1 - 1; ++x)
            if (in_rounded_rect(r.grown(-1), 4, x, y))
                s.set(x, y,
                      dither_pick(rp, from * 16 + ((to - from) * 16 * (y - r.y0)) / (r.h() - 1), x,
                                  y));
    hline(s, r.x0 + 4, r.x1 - 5, r.y0 + 1, rp.at(from + 3));  // the lit top edge
}

}  // namespace

// The miss message "MISS !": frame f is drawn at x = 48 + 20 f (40 + 20 f in the second half),
// so each frame shows 20 new columns over the frame before. Once shown, all five positions are
// put back from the patch saved under the last frame, after the frame before it was drawn:
// strip columns 80..83, where frame 3 reaches into frame 4, stay empty, so that patch is clean
// picture.
void paint_continue(canvas& c) {
    constexpr int width = 4 * miss_run_first_half.dx + cell_size;  // 104
    const canvas strip = strip_canvas(c, [](canvas& s) {
        banner(s, {0, 0, 80, cell_drawn_rows}, ember_ramp, 13, 5);
        title_text(s, 40, 2, "MISS", 2, grey_ramp, 31, 22);
        s.text_boxes.clear();
        banner(s, {84, 0, width, cell_drawn_rows}, ember_ramp, 13, 5);
        title_text(s, 94, 2, "!", 2, grey_ramp, 31, 22);
    });
    for (int f = 0; f < sheet_frames; ++f) {
        const int clear_from = f == 3 ? 80 : -1;
        cut(c, strip, miss_run_first_half.dx, width, f, clear_from, clear_from < 0 ? -1 : 84);
    }
}

// The second-half message "2ND HALF": five frames side by side from x = 59.
void paint_hg2(canvas& c) {
    constexpr int width = sheet_frames * second_half_run.dx;  // 120
    const canvas strip = strip_canvas(c, [](canvas& s) {
        banner(s, {0, 0, width, cell_drawn_rows}, teal_ramp, 11, 3);
        const int x = (width - (text_width("2ND", 2) + 8 + text_width("HALF"))) / 2;
        title_text(s, x + text_width("2ND", 2) / 2, 2, "2ND", 2, gold_ramp, 15, 9);
        shadow_text(s, x + text_width("2ND", 2) + 8, 8, "HALF", col_white, col_shadow);
        for (int k = 0; k < 3; ++k) {  // arrows at both ends
            line(s, 6 + k, 5 + k, 6 + k, 12 - k, col_white);
            line(s, width - 7 - k, 5 + k, width - 7 - k, 12 - k, col_white);
        }
    });
    for (int f = 0; f < sheet_frames; ++f) cut(c, strip, second_half_run.dx, width, f);
}
