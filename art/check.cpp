/*
 * Decodes a set of PCX pictures and tests their pixels and palettes against what the game needs,
 * giving one line of text per fault. read_picture_dir loads the bytes, and check_picture_set
 * decodes them, compares the palettes and then runs the tests for each picture's kind. The tests
 * append to one shared list and do not stop one another, so a single run can show many faults. A
 * picture that is missing or cannot be decoded is reported once as such and left out of the later
 * tests.
 */
#include "art/check.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

constexpr size_t header_size = 128;
constexpr size_t palette_size = 768;
// The 256-colour palette closes the file: one marker byte, then 256 registers of three bytes.
constexpr size_t tail_size = palette_size + 1;  // the marker and the palette
constexpr int max_lines_per_kind = 3;           // places reported for one kind of fault

std::string at_text(int x, int y) {
    return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

std::string rect_text(const Rect& r) { return at_text(r.x0, r.y0) + "-" + at_text(r.x1, r.y1); }

std::string fail(std::string_view file, const std::string& place, const std::string& what) {
    return std::string(file) + ": " + place + ": " + what;
}

// Low byte first: the bytes 63 and 1 make 319. Reads two bytes without a range test, so the caller
// must know they exist.
unsigned get16(const std::vector<uint8_t>& b, size_t at) { return b[at] | (b[at + 1] << 8); }

// Brightness of an 8-bit colour, 0..255.
int luma(const uint8_t* rgb) { return (299 * rgb[0] + 587 * rgb[1] + 114 * rgb[2]) / 1000; }

// Points at the three bytes red, green and blue inside p, so the result is valid only while p
// lives.
const uint8_t* reg(const checked_picture& p, int r) { return &p.palette[size_t(r) * 3]; }

std::string rgb_text(const uint8_t* c) {
    return "(" + std::to_string(c[0]) + ", " + std::to_string(c[1]) + ", " + std::to_string(c[2]) +
           ")";
}

void check_header(std::string_view name, const std::vector<uint8_t>& b,
                  std::vector<std::string>& out) {
    struct field {
        size_t offset;
        int size;
        const char* what;
        unsigned expected;
    };
    // Xmax and Ymax name the last column and row, so 319 and 199 stand for 320 x 200.
    static constexpr field fields[] = {
        {0, 1, "manufacturer", 10},
        {1, 1, "version", 5},
        {2, 1, "encoding", 1},
        {3, 1, "bits per pixel", 8},
        {4, 2, "Xmin", 0},
        {6, 2, "Ymin", 0},
        {8, 2, "Xmax", 319},
        {10, 2, "Ymax", 199},
        {64, 1, "reserved", 0},
        {65, 1, "colour planes", 1},
        {66, 2, "bytes per line", 320},
    };
    for (const field& f : fields) {
        // The offsets need no range test because read_checked_picture has already turned away
        // files shorter than a header. A mismatch does not stop the decoding.
        const unsigned v = f.size == 1 ? b[f.offset] : get16(b, f.offset);
        if (v != f.expected) {
            out.push_back(fail(name,
                               "header offset " + std::to_string(f.offset) + " (" + f.what + ")",
                               std::to_string(v) + ", expected " + std::to_string(f.expected)));
        }
    }
}

// 4-connected pieces of the pixels of one colour, largest first; each piece as its pixel
// indices.
std::vector<std::vector<int>> pieces_of(const checked_picture& p, uint8_t colour) {
    std::vector<std::vector<int>> pieces;
    std::vector<uint8_t> seen(picture_pixels, 0);
    for (int start = 0; start < picture_pixels; ++start) {
        if (seen[start] || p.px[start] != colour) continue;
        std::vector<int> piece{start};
        seen[start] = 1;
        // The piece serves as its own work queue: pixels found are appended and visited later in
        // the same loop. It goes by index because push_back may move the storage, which would
        // break iterators.
        for (size_t k = 0; k < piece.size(); ++k) {
            const int i = piece[k], x = i % picture_width, y = i / picture_width;
            const int next[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
            for (const auto& n : next) {
                if (n[0] < 0 || n[1] < 0 || n[0] >= picture_width || n[1] >= picture_height)
                    continue;
                const int j = n[1] * picture_width + n[0];
                if (!seen[j] && p.px[j] == colour) {
                    // Marked when queued, not when visited, so a pixel reached from two neighbours
                    // enters the piece once.
                    seen[j] = 1;
                    piece.push_back(j);
                }
            }
        }
        // Puts the topmost, then leftmost pixel first, which is the one the reports name as the
        // place of the piece.
        std::sort(piece.begin(), piece.end());
        pieces.push_back(std::move(piece));
    }
    // Stable, so pieces of equal size keep their scan order and the same picture gives the same
    // report.
    std::stable_sort(pieces.begin(), pieces.end(),
                     [](const auto& a, const auto& b) { return a.size() > b.size(); });
    return pieces;
}

Rect bounds_of(const std::vector<int>& piece) {
    // Starts inside out and closes around the pixels; the + 1 below makes the far edges exclusive.
    // The piece must hold at least one pixel for the result to be a real box.
    Rect r{picture_width, picture_height, 0, 0};
    for (int i : piece) {
        const int x = i % picture_width, y = i / picture_width;
        r = {std::min(r.x0, x), std::min(r.y0, y), std::max(r.x1, x + 1), std::max(r.y1, y + 1)};
    }
    return r;
}

void check_lights(const picture_info& info, const checked_picture& p,
                  std::vector<std::string>& out) {
    // Goes through all possible lights, not just those of this picture, because a register of an
    // unused light must not appear in it at all.
    for (int n = 0; n < light_count_max; ++n) {
        const uint8_t r = static_cast<uint8_t>(light_register(n));
        auto pieces = pieces_of(p, r);
        const std::string what_reg =
            "register " + std::to_string(r) + " (light " + std::to_string(n) + ")";
        if (n >= info.lights) {
            for (size_t k = 0; k < pieces.size() && k < max_lines_per_kind; ++k) {
                // The first pixel of each stray piece is named, for the three largest pieces at
                // most.
                const int i = pieces[k].front();
                out.push_back(fail(info.file, at_text(i % picture_width, i / picture_width),
                                   what_reg + " used, but only " + std::to_string(info.lights) +
                                       " lights blink over this picture"));
            }
            continue;
        }
        // Needed before the front() calls below, which require at least one piece.
        if (pieces.empty()) {
            out.push_back(fail(info.file, "light " + std::to_string(n),
                               "missing: no pixel in register " + std::to_string(r)));
            continue;
        }
        // The largest piece counts as the light's body. It is measured alone, so scattered pixels
        // cannot make up for a small one.
        if (pieces.front().size() < 16) {
            const int i = pieces.front().front();
            out.push_back(fail(info.file, at_text(i % picture_width, i / picture_width),
                               "light " + std::to_string(n) + " is only " +
                                   std::to_string(pieces.front().size()) + " pixels"));
        }
        // Starts at 1 to pass over the body, and the <= still allows three reports. Two parts
        // touching only at a corner are separate pieces, so a body cut through diagonally is
        // reported here.
        for (size_t k = 1; k < pieces.size() && k <= max_lines_per_kind; ++k) {
            const int i = pieces[k].front();
            out.push_back(fail(info.file, at_text(i % picture_width, i / picture_width),
                               what_reg + " used outside the light's body " +
                                   rect_text(bounds_of(pieces.front()))));
        }
        // On the game picture the first four lights each belong to the zone of the same number,
        // and the whole bounding box must lie in it.
        if (info.kind == picture_kind::game && n < 4) {
            const Rect b = bounds_of(pieces.front());
            if (!b.inside(game_zones[n])) {
                out.push_back(fail(info.file, "light " + std::to_string(n) + " " + rect_text(b),
                                   "outside its zone " + rect_text(game_zones[n])));
            }
        }
        if (info.kind == picture_kind::hall) {
            const Rect b = bounds_of(pieces.front());
            for (int line = 0; line < hall_lines; ++line) {
                // The bounding box is tested rather than the single pixels, so a round lamp can
                // fail by an empty corner of its box. The first line touched is enough for one
                // report.
                if (b.intersects(hall_line_area(line))) {
                    out.push_back(fail(info.file, "light " + std::to_string(n) + " " + rect_text(b),
                                       "under hall-of-fame line " + std::to_string(line) + " " +
                                           rect_text(hall_line_area(line))));
                    break;
                }
            }
        }
    }
}

// Every pixel of area in one colour: returns the first pixel that is not, if any.
std::optional<std::pair<int, int>> first_other(const checked_picture& p, const Rect& area,
                                               uint8_t colour, int* count) {
    // Scanned row by row, so the place returned is the topmost, then leftmost differing pixel. The
    // total comes back through count, which is 0 exactly when the result is empty.
    std::optional<std::pair<int, int>> first;
    *count = 0;
    for (int y = area.y0; y < area.y1; ++y)
        for (int x = area.x0; x < area.x1; ++x)
            if (p.px[y * picture_width + x] != colour) {
                if (!first) first = {x, y};
                ++*count;
            }
    return first;
}

void check_score_area(const picture_info& info, const checked_picture& p,
                      std::vector<std::string>& out) {
    int count = 0;
    if (auto bad = first_other(p, score_area, score_colour, &count)) {
        // second is y and first is x in the pair.
        const uint8_t c = p.px[bad->second * picture_width + bad->first];
        out.push_back(fail(info.file, "score line " + rect_text(score_area),
                           std::to_string(count) + " pixels not colour 18, the first at " +
                               at_text(bad->first, bad->second) + " in colour " +
                               std::to_string(c)));
    }
    // Tested even when all the pixels are right, since the register itself may hold a colour too
    // dark to read on.
    if (luma(reg(p, score_colour)) < 150) {
        out.push_back(fail(info.file, "palette register 18",
                           rgb_text(reg(p, score_colour)) + " is too dark for black text"));
    }
}

void check_halfgame_figure(const picture_info& info, const checked_picture& p,
                           std::vector<std::string>& out) {
    const Rect a = halfgame_figure_area;
    // The plate may have any colour: the top left pixel sets it and the rest of the area must
    // match. If that one pixel is the odd one out, the count covers nearly the whole area.
    const uint8_t plate = p.px[a.y0 * picture_width + a.x0];
    int count = 0;
    if (auto bad = first_other(p, a, plate, &count)) {
        out.push_back(fail(info.file, "continues figure " + rect_text(a),
                           "not one plain colour: " + std::to_string(count) +
                               " pixels differ from " + at_text(a.x0, a.y0) + ", the first at " +
                               at_text(bad->first, bad->second)));
    }
    if (luma(reg(p, plate)) < 150) {
        out.push_back(fail(info.file, "continues figure " + rect_text(a),
                           "colour " + std::to_string(plate) + " " + rgb_text(reg(p, plate)) +
                               " is too dark for the black figure"));
    }
}

void check_rotating_registers(const picture_info& info, const checked_picture& p,
                              std::vector<std::string>& out) {
    int reported = 0;
    // The ten odd registers from 141 to 159. Each is reported at its first pixel only, and the
    // counter runs across registers, so a picture gets at most three of these lines.
    for (int c = 141; c <= 159; c += 2) {
        for (int i = 0; i < picture_pixels; ++i) {
            if (p.px[i] != c) continue;
            if (reported++ < max_lines_per_kind) {
                out.push_back(
                    fail(info.file, at_text(i % picture_width, i / picture_width),
                         "register " + std::to_string(c) +
                             " is a hall-of-fame line colour, rotated there and left rotated"));
            }
            break;
        }
    }
}

// The hall's line colours against the colours under the lines.
void check_hall_contrast(const picture_info& info, const checked_picture& p,
                         std::vector<std::string>& out) {
    // Gathers the colours under all lines into one set, so each line colour is tested against the
    // background of the other lines too, not just its own.
    std::array<bool, 256> under{};
    for (int line = 0; line < hall_lines; ++line) {
        const Rect a = hall_line_area(line);
        for (int y = a.y0; y < a.y1; ++y)
            for (int x = a.x0; x < a.x1; ++x) under[p.px[y * picture_width + x]] = true;
    }
    for (int line = 0; line < hall_lines; ++line) {
        const int lc = hall_line_register(line);
        for (int bg = 0; bg < 256; ++bg) {
            // A brightness gap below 64 is too small: with a line colour of 200, a background of
            // 137 fails and one of 136 passes. Only the first clash of each line colour is
            // reported.
            if (!under[bg] || std::abs(luma(reg(p, lc)) - luma(reg(p, bg))) >= 64) continue;
            out.push_back(fail(info.file, "palette register " + std::to_string(lc),
                               "line colour " + rgb_text(reg(p, lc)) + " is too close to colour " +
                                   std::to_string(bg) + " " + rgb_text(reg(p, bg)) +
                                   " under the hall-of-fame lines"));
            break;
        }
    }
}

// The frames of a sheet as the game cuts them: 24 x 24 bytes each.
using frame_pixels = std::array<uint8_t, cell_size * cell_size>;

std::array<frame_pixels, sheet_frames> cut_frames(const checked_picture& sheet) {
    // Each frame is stored row by row, so pixel (r, c) lies at r * cell_size + c, the same order
    // the drawing and erasing steps below use.
    std::array<frame_pixels, sheet_frames> frames{};
    for (int f = 0; f < sheet_frames; ++f) {
        const Rect cell = sheet_cell(f);
        for (int r = 0; r < cell_size; ++r)
            for (int c = 0; c < cell_size; ++c)
                frames[f][r * cell_size + c] =
                    sheet.px[(cell.y0 + r) * picture_width + cell.x0 + c];
    }
    return frames;
}

// Value 0 is transparent and leaves the screen as it was. Rows from cell_drawn_rows on are
// skipped. Nothing is clipped, so the whole frame must lie on the picture.
void draw_frame(checked_picture& screen, const frame_pixels& frame, int x, int y) {
    for (int r = 0; r < cell_drawn_rows; ++r)
        for (int c = 0; c < cell_size; ++c)
            if (uint8_t v = frame[r * cell_size + c])
                screen.px[(y + r) * picture_width + x + c] = v;
}

void check_sheet(const picture_info& info, const checked_picture& sheet,
                 const checked_picture* game, std::vector<std::string>& out) {
    const auto frames = cut_frames(sheet);
    for (int f = 0; f < sheet_frames; ++f) {
        const Rect cell = sheet_cell(f);
        bool drawn = false;
        // Counts coloured pixels below the drawn rows. They do not make a cell count as drawn, so
        // a frame with its figure placed too low gets both reports.
        int hidden = 0;
        std::pair<int, int> first_hidden{};
        for (int r = 0; r < cell_size; ++r) {
            for (int c = 0; c < cell_size; ++c) {
                if (frames[f][r * cell_size + c] == 0) continue;
                if (r < cell_drawn_rows) {
                    drawn = true;
                } else if (hidden++ == 0) {
                    first_hidden = {cell.x0 + c, cell.y0 + r};
                }
            }
        }
        const std::string place = "cell " + std::to_string(f) + " " + rect_text(cell);
        if (!drawn) out.push_back(fail(info.file, place, "empty in the 18 rows the game draws"));
        if (hidden > 0) {
            out.push_back(
                fail(info.file, place,
                     std::to_string(hidden) +
                         " pixels in rows 18 to 23, which the game never draws, the first at " +
                         at_text(first_hidden.first, first_hidden.second)));
        }
    }
    // The cell tests above need only the sheet; the rest plays the animation over the game picture
    // and is passed over when that could not be loaded.
    if (!game) return;

    // The file name decides which runs use this sheet: continue.pcx is played at two places and
    // any other sheet at one.
    const bool is_miss = info.file == "continue.pcx";
    const std::vector<std::pair<const char*, sprite_run>> runs =
        is_miss ? std::vector<std::pair<const char*, sprite_run>>{{"first-half miss animation",
                                                                   miss_run_first_half},
                                                                  {"second-half miss animation",
                                                                   miss_run_second_half}}
                : std::vector<std::pair<const char*, sprite_run>>{
                      {"second-half animation", second_half_run}};
    for (const auto& [what, run] : runs) {
        // The frames in turn, each over the picture with the ones before it, as the game draws
        // them: the pixels under the last frame are saved, and every erase puts those back.
        checked_picture screen = *game;
        // One buffer for the whole run, overwritten by each frame, so after the loop it holds what
        // lay under the last frame, including any part of earlier frames there.
        std::array<uint8_t, cell_size * cell_drawn_rows> saved{};
        bool covered_light = false;
        for (int f = 0; f < sheet_frames; ++f) {
            const Rect at = run.frame(f);
            // The save must come before draw_frame, or the buffer would hold the frame itself.
            for (int r = 0; r < cell_drawn_rows; ++r)
                for (int c = 0; c < cell_size; ++c)
                    saved[r * cell_size + c] = screen.px[(at.y0 + r) * picture_width + at.x0 + c];
            // Stops the search once the run has been reported; the break further down leaves just
            // the inner loop.
            for (int r = 0; r < cell_drawn_rows && !covered_light; ++r) {
                for (int c = 0; c < cell_size; ++c) {
                    const int i = (at.y0 + r) * picture_width + at.x0 + c;
                    // Looks at the untouched game picture, because on the screen copy an earlier
                    // frame may already have hidden the light. Transparent pixels over a light are
                    // allowed.
                    if (frames[f][r * cell_size + c] != 0 && is_light_register(game->px[i])) {
                        out.push_back(fail(
                            info.file,
                            std::string(what) + ", frame " + std::to_string(f) + " at " +
                                at_text(at.x0, at.y0),
                            "covers a light of tqbkgd.pcx at " + at_text(at.x0 + c, at.y0 + r)));
                        covered_light = true;
                        break;
                    }
                }
            }
            draw_frame(screen, frames[f], at.x0, at.y0);
        }
        // The erase test below applies to the miss animations alone.
        if (!is_miss) continue;
        // The same saved block goes back at every position of the run. The picture comes through
        // unchanged only if the background under each frame looks like that block, so a pattern or
        // an edge below the run shows up as changed pixels.
        for (int f = 0; f < sheet_frames; ++f) {
            const Rect at = run.frame(f);
            for (int r = 0; r < cell_drawn_rows; ++r)
                for (int c = 0; c < cell_size; ++c)
                    screen.px[(at.y0 + r) * picture_width + at.x0 + c] = saved[r * cell_size + c];
        }
        int changed = 0;
        std::pair<int, int> first{};
        for (int i = 0; i < picture_pixels; ++i) {
            // The counter moves only when the pixels differ, since the right side of && is not
            // evaluated otherwise. It is 0 just for the first difference, whose place is kept.
            if (screen.px[i] != game->px[i] && changed++ == 0)
                first = {i % picture_width, i / picture_width};
        }
        if (changed > 0) {
            out.push_back(fail(info.file, std::string(what) + " " + rect_text(run.span()),
                               "once erased it leaves " + std::to_string(changed) +
                                   " pixels of tqbkgd.pcx changed, the first at " +
                                   at_text(first.first, first.second)));
        }
    }
}

void check_palette_promises(std::string_view file, const checked_picture& p,
                            std::vector<std::string>& out) {
    for (int n = 0; n < light_count_max; ++n) {
        const uint8_t* c = reg(p, light_register(n));
        // Compares in six bits per channel, the depth of the VGA palette registers: 252 to 255 all
        // become 63, so differences in the two lowest bits do not matter.
        if (c[0] >> 2 != light_unlit[n][0] || c[1] >> 2 != light_unlit[n][1] ||
            c[2] >> 2 != light_unlit[n][2]) {
            out.push_back(
                fail(file, "palette register " + std::to_string(light_register(n)),
                     rgb_text(c) + " is not light " + std::to_string(n) + "'s unlit colour"));
        }
    }
    for (int i = 0; i < hall_lines; ++i) {
        // With j below i each pair is compared once and a register never with itself. One that
        // equals several earlier registers is reported for each of them.
        for (int j = 0; j < i; ++j) {
            const uint8_t* a = reg(p, hall_line_register(i));
            const uint8_t* b = reg(p, hall_line_register(j));
            if (std::equal(a, a + 3, b)) {
                out.push_back(
                    fail(file, "palette register " + std::to_string(hall_line_register(i)),
                         "the same colour as register " + std::to_string(hall_line_register(j)) +
                             ": the hall-of-fame ring needs ten colours"));
            }
        }
    }
}

void check_scores(const std::vector<uint8_t>& b, std::vector<std::string>& out) {
    const std::string file(scores_file);
    // A wrong size does not end the test: the whole records that are present are still read below,
    // and a partial one at the end is ignored.
    if (b.size() != size_t(hall_lines) * score_record_size) {
        out.push_back(fail(file, "size",
                           std::to_string(b.size()) + " bytes, expected ten " +
                               std::to_string(score_record_size) + "-byte records"));
    }
    const size_t records = b.size() / score_record_size;
    for (size_t r = 0; r < records; ++r) {
        for (int k = 0; k < score_record_size; ++k) {
            const uint8_t v = b[r * score_record_size + k];
            // The first score_record_text bytes are text in codes 32 to 126; the rest of the
            // record must be digits.
            const bool ok = k < score_record_text ? (v >= 32 && v < 127) : (v >= '0' && v <= '9');
            if (ok) continue;
            out.push_back(fail(
                file, "record " + std::to_string(r) + ", byte " + std::to_string(k),
                "value " + std::to_string(v) +
                    (k < score_record_text ? " is not a printable character" : " is not a digit")));
            // One bad byte per record is enough. A record out of step with its layout would
            // otherwise give a line for nearly each byte.
            break;
        }
    }
}

}  // namespace

std::optional<checked_picture> read_checked_picture(const std::string& name,
                                                    const std::vector<uint8_t>& b,
                                                    std::vector<std::string>& out) {
    // Must come first: the header test reads fixed offsets, and the subtraction for data_end would
    // wrap round in unsigned arithmetic. The smallest accepted size is 128 + 769 = 897 bytes.
    if (b.size() < header_size + tail_size) {
        out.push_back(
            fail(name, "file",
                 std::to_string(b.size()) + " bytes: too short for a header and a palette"));
        return std::nullopt;
    }
    check_header(name, b, out);

    checked_picture p;
    // Index of the marker byte. A file of 1000 bytes has it at 231 and the palette from 232 to
    // 999. Pixel data must end right before it.
    const size_t data_end = b.size() - tail_size;
    size_t at = header_size;
    int count = 0;
    bool row_crossing_reported = false;
    // Each turn consumes one or two bytes, so the loop ends even on runs of length 0. When it ends
    // normally, all the pixels have been filled.
    while (count < picture_pixels) {
        if (at >= data_end) {
            out.push_back(fail(name, "pixel data",
                               "ends after " + std::to_string(count) + " of the 64000 pixels"));
            return std::nullopt;
        }
        const uint8_t v = b[at];
        int n = 1;
        uint8_t value = v;
        if (v >= 192) {
            // A byte from 192 up is a run length of 0 to 63 and the next byte is the colour: 200
            // then 7 makes eight pixels of colour 7. A single pixel of colour 192 or more must
            // therefore be stored as a run of one.
            n = v - 192;
            // Without this test the marker byte would be taken for the colour of the run.
            if (at + 1 >= data_end) {
                out.push_back(
                    fail(name, "offset " + std::to_string(at), "a run count with no pixel value"));
                return std::nullopt;
            }
            value = b[at + 1];
            at += 2;
        } else {
            at += 1;
        }
        if (count + n > picture_pixels) {
            out.push_back(fail(
                name, "offset " + std::to_string(at - 2),
                "a run passes the last pixel by " + std::to_string(count + n - picture_pixels)));
            // Cut short so that the fill below stays inside the pixel array; decoding then ends
            // with a complete picture.
            n = picture_pixels - count;
        }
        // A run of 20 from pixel 310 starts in row 0 and ends in row 1. The test for n > 0 matters
        // at the start of a row: at pixel 640 an empty run would compare row 2 with row 1 and look
        // like a crossing. One report per picture is made.
        if (n > 0 && count / picture_width != (count + n - 1) / picture_width &&
            !row_crossing_reported) {
            out.push_back(
                fail(name, "row " + std::to_string(count / picture_width),
                     "a run crosses the end of the row, which picture tools may not read"));
            row_crossing_reported = true;
        }
        std::fill_n(p.px.begin() + count, n, value);
        count += n;
    }
    // The pixels are complete but bytes remain before the marker. This is reported without giving
    // up the picture, and so is a wrong marker below.
    if (at != data_end) {
        out.push_back(fail(
            name, "offset " + std::to_string(at),
            std::to_string(data_end - at) + " bytes between the pixels and the palette marker"));
    }
    if (b[data_end] != 12) {
        out.push_back(fail(name, "offset " + std::to_string(data_end),
                           "palette marker " + std::to_string(b[data_end]) + ", expected 12"));
    }
    std::copy(b.end() - palette_size, b.end(), p.palette.begin());
    return p;
}

std::vector<std::string> check_picture_set(const file_set& files) {
    std::vector<std::string> out;
    // The keys are views of the names in `pictures`, not copies, so they stay valid for as long as
    // that table does.
    std::map<std::string_view, checked_picture> decoded;
    for (const picture_info& info : pictures) {
        auto it = files.find(std::string(info.file));
        if (it == files.end()) {
            out.push_back(fail(info.file, "file", "missing"));
            continue;
        }
        // On failure the decoder has already written the reason to out, so nothing is added here.
        if (auto p = read_checked_picture(std::string(info.file), it->second, out))
            decoded.emplace(info.file, *p);
    }

    // One palette for all: the one most files carry.
    std::map<std::array<uint8_t, 768>, int> votes;
    // Whole palettes serve as keys, so pictures with identical bytes vote together.
    for (const auto& [name, p] : decoded) ++votes[p.palette];
    // With nothing decoded, max_element would return the end of the map, which must not be read.
    if (!votes.empty()) {
        // With five pictures alike and one different, the odd one is reported. On a tie the
        // palette that sorts first wins, since max_element keeps the earliest maximum.
        const auto shared =
            std::max_element(votes.begin(), votes.end(), [](const auto& a, const auto& b) {
                return a.second < b.second;
            })->first;
        for (const auto& [name, p] : decoded) {
            if (p.palette == shared) continue;
            for (int r = 0; r < 256; ++r) {
                if (std::equal(reg(p, r), reg(p, r) + 3, &shared[size_t(r) * 3])) continue;
                out.push_back(fail(name, "palette register " + std::to_string(r),
                                   rgb_text(reg(p, r)) + ", the other pictures have " +
                                       rgb_text(&shared[size_t(r) * 3])));
                // Names the first differing register only; a wholly different palette would
                // otherwise fill the report.
                break;
            }
        }
    }

    // A second pass, because a sheet is tested over tqbkgd.pcx and that picture must be decoded
    // first wherever it stands in the table.
    for (const picture_info& info : pictures) {
        auto it = decoded.find(info.file);
        if (it == decoded.end()) continue;
        const checked_picture& p = it->second;
        // The promises about fixed colours are tested on the pictures marked as loading their
        // palette; for the rest the comparison above covers the palette.
        if (info.loads_palette) check_palette_promises(info.file, p, out);
        check_lights(info, p, out);
        check_rotating_registers(info, p, out);
        switch (info.kind) {
            case picture_kind::game:
                check_score_area(info, p, out);
                break;
            case picture_kind::halfgame:
                check_halfgame_figure(info, p, out);
                break;
            case picture_kind::hall:
                check_hall_contrast(info, p, out);
                break;
            case picture_kind::sheet: {
                auto game = decoded.find("tqbkgd.pcx");
                // Passing null still lets the cells of the sheet be tested on their own.
                check_sheet(info, p, game == decoded.end() ? nullptr : &game->second, out);
                break;
            }
            case picture_kind::page:
                break;
        }
    }

    // Unlike a picture, an absent score file is not a fault.
    if (auto it = files.find(std::string(scores_file)); it != files.end())
        check_scores(it->second, out);
    return out;
}

file_set read_picture_dir(const std::string& dir) {
    file_set files;
    auto read = [&](std::string_view name) {
        const std::string path = dir + "/" + std::string(name);
        FILE* f = std::fopen(path.c_str(), "rb");
        // A file that cannot be opened is simply left out of the set, and check_picture_set then
        // reports the picture as missing.
        if (!f) return;
        std::vector<uint8_t> bytes;
        uint8_t chunk[4096];
        size_t n;
        // fread may return less than a full chunk, so exactly n bytes are appended; 0 ends the
        // file.
        while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
            bytes.insert(bytes.end(), chunk, chunk + n);
        std::fclose(f);
        files.emplace(std::string(name), std::move(bytes));
    };
    // Reads just the names the checks know, so other files in the directory have no effect.
    for (const picture_info& info : pictures) read(info.file);
    read(scores_file);
    return files;
}
