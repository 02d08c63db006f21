// The contact sheet: every picture of a set in a grid with its name, and a few previews of
// what the game draws over them.
#include <cstdio>
#include <string>
#include <vector>

#include "art/check.h"
#include "art/pcx_write.h"
#include "base/png/png.h"
#include "machine/dos.h"

namespace {

// Decodes each picture of the set, adds previews made by altering copies of some of them, and
// paints the lot into one RGB image that is written as a PNG. Pixels stay palette registers, each
// tile with its own palette, until the last loop turns them into colours; so a preview can
// recolour lights through the palette alone. The tiles are gathered first because their number
// sets the height of the sheet.
constexpr int columns = 6;
constexpr int gap = 8;
constexpr int label_height = 12;
constexpr int tile_w = picture_width + gap;
constexpr int tile_h = picture_height + label_height + gap;

struct tile {
    std::string label;
    checked_picture picture;
};

struct sheet_image {
    int w, h;
    std::vector<uint8_t> rgb;
    // Clips on all four sides, so a label too long for the sheet is cut off.
    void put(int x, int y, const uint8_t* c) {
        if (x < 0 || y < 0 || x >= w || y >= h) return;
        std::copy(c, c + 3, &rgb[(size_t(y) * w + x) * 3]);
    }
};

// Writes only the set bits of each glyph, the top bit leftmost, so the picture shows through
// between them. Only the right and bottom edges are tested: x and y must not be negative.
void blit_string(checked_picture& p, int x, int y, const std::string& s, uint8_t colour) {
    for (size_t i = 0; i < s.size(); ++i) {
        const unsigned code = static_cast<unsigned char>(s[i]) & 0x7F;
        for (int r = 0; r < 8; ++r)
            for (int k = 0; k < 8; ++k)
                if (rom_font_8x8[code * 8 + r] & (0x80 >> k)) {
                    const int px = x + int(i) * 8 + k, py = y + r;
                    if (px < picture_width && py < picture_height)
                        p.px[py * picture_width + px] = colour;
                }
    }
}

// Changes palette entries only, from register 220 up; light_lit has 12 rows, so lights must not
// exceed 12.
void light_up(checked_picture& p, int lights) {
    for (int n = 0; n < lights; ++n)
        for (int k = 0; k < 3; ++k)
            p.palette[size_t(light_register(n)) * 3 + k] = component8(light_lit[n][k]);
}

// Copies registers, not colours, so the sheet appears in the screen's palette. Register 0 is
// transparent. Where frames overlap, the later one wins: in the first-half miss run frame 0 covers
// columns 48..71 and frame 1 starts at 68. Nothing is clipped, so the run must lie within the
// picture.
void draw_run(checked_picture& screen, const checked_picture& sheet, const sprite_run& run) {
    for (int f = 0; f < sheet_frames; ++f) {
        const Rect cell = sheet_cell(f), at = run.frame(f);
        for (int r = 0; r < cell_drawn_rows; ++r)
            for (int c = 0; c < cell_size; ++c)
                if (uint8_t v = sheet.px[(cell.y0 + r) * picture_width + cell.x0 + c])
                    screen.px[(at.y0 + r) * picture_width + at.x0 + c] = v;
    }
}

void draw_label(sheet_image& img, int x, int y, const std::string& s) {
    static const uint8_t ink[3] = {230, 230, 230};
    for (size_t i = 0; i < s.size(); ++i) {
        const unsigned code = static_cast<unsigned char>(s[i]) & 0x7F;
        for (int r = 0; r < 8; ++r)
            for (int k = 0; k < 8; ++k)
                if (rom_font_8x8[code * 8 + r] & (0x80 >> k))
                    img.put(x + int(i) * 8 + k, y + r, ink);
    }
}

}  // namespace

bool write_contact_sheet(const file_set& files, const std::string& png_path) {
    std::vector<tile> tiles;
    // The keys are views of the names in the constant table pictures, which outlives the map.
    std::map<std::string_view, checked_picture> decoded;
    for (const picture_info& info : pictures) {
        auto it = files.find(std::string(info.file));
        if (it == files.end()) continue;
        // Findings are dropped here: a picture with faults still gets its tile as long as its
        // pixels can be decoded.
        std::vector<std::string> ignored;
        if (auto p = read_checked_picture(std::string(info.file), it->second, ignored)) {
            decoded.emplace(info.file, *p);
            tiles.push_back({std::string(info.file), *p});
        }
    }

    if (auto game = decoded.find("tqbkgd.pcx"); game != decoded.end()) {
        checked_picture lit = game->second;
        light_up(lit, 4);
        tiles.push_back({"tqbkgd.pcx, lights lit", lit});
        if (auto sheet = decoded.find("continue.pcx"); sheet != decoded.end()) {
            checked_picture miss = game->second;
            draw_run(miss, sheet->second, miss_run_first_half);
            tiles.push_back({"tqbkgd.pcx + continue.pcx", miss});
        }
        if (auto sheet = decoded.find("hg2.pcx"); sheet != decoded.end()) {
            checked_picture second = game->second;
            draw_run(second, sheet->second, second_half_run);
            tiles.push_back({"tqbkgd.pcx + hg2.pcx", second});
        }
    }
    if (auto page = decoded.find("tqordr4.pcx"); page != decoded.end()) {
        checked_picture lit = page->second;
        light_up(lit, light_count_max);
        tiles.push_back({"tqordr4.pcx, lights lit", lit});
    }
    auto hall = decoded.find("lumofame.pcx");
    auto scores = files.find(std::string(scores_file));
    if (hall != decoded.end() && scores != files.end()) {
        checked_picture shown = hall->second;
        const std::vector<uint8_t>& b = scores->second;
        // Stops at the last whole record, which keeps rec within the file: 95 bytes give three
        // lines.
        for (int i = 0; i < hall_lines && size_t(i + 1) * score_record_size <= b.size(); ++i) {
            const uint8_t* rec = &b[size_t(i) * score_record_size];
            std::string textpart(rec, rec + score_record_text);
            // Two ASCII digits follow the text: '0' and '7' give 7.
            const unsigned level = unsigned(rec[24] - '0') * 10 + unsigned(rec[25] - '0');
            char line[64];
            std::snprintf(line, sizeof line, "%s %4u", textpart.c_str(), level);
            const Rect a = hall_line_area(i);
            blit_string(shown, a.x0, a.y0, line, static_cast<uint8_t>(hall_line_register(i)));
        }
        tiles.push_back({"lumofame.pcx + scores.dat", shown});
    }

    // Rounds up, so 34 tiles take (34 + 5) / 6 = 6 rows.
    const int rows = (int(tiles.size()) + columns - 1) / columns;
    sheet_image img{columns * tile_w + gap, rows * tile_h + gap, {}};
    img.rgb.assign(size_t(img.w) * img.h * 3, 40);
    for (size_t t = 0; t < tiles.size(); ++t) {
        // Tiles fill row by row: tile 7 is in column 1 of row 1, at (336, 228).
        const int ox = gap + int(t % columns) * tile_w, oy = gap + int(t / columns) * tile_h;
        const checked_picture& p = tiles[t].picture;
        for (int y = 0; y < picture_height; ++y)
            for (int x = 0; x < picture_width; ++x)
                img.put(ox + x, oy + y, &p.palette[size_t(p.px[y * picture_width + x]) * 3]);
        draw_label(img, ox, oy + picture_height + 3, tiles[t].label);
    }
    return write_png_rgb(png_path, img.w, img.h, img.rgb.data());
}
