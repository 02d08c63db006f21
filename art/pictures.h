// The painter: one function per picture file, grouped by screen in art/*.cpp, and the driver
// that paints them all.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "art/canvas.h"

using picture_painter = void (*)(canvas&);

struct painting {
    std::string_view file;
    picture_painter paint;
};

// Every picture file with its painter, in the order of the picture table (art/layout.h).
std::span<const painting> paintings();

// Paints every picture and the sample scores.dat: file name -> bytes. Layout faults found
// while painting go to problems, one line each, prefixed with the file name.
std::map<std::string, std::vector<uint8_t>> paint_files(std::vector<std::string>& problems);

// The sample hall of fame: ten 30-byte records.
std::vector<uint8_t> sample_scores();

// art/menus.cpp
void paint_tqmain(canvas& c);
void paint_mainquit(canvas& c);
void paint_tqdiff(canvas& c);
void paint_tqoptns(canvas& c);
void paint_norm(canvas& c);
void paint_advanced(canvas& c);
void paint_tqsound(canvas& c);
void paint_tqunavai(canvas& c);

// art/game_screen.cpp
void paint_tqbkgd(canvas& c);
void paint_halfgame(canvas& c);
void paint_winnersw(canvas& c);

// art/sprites.cpp
void paint_continue(canvas& c);
void paint_hg2(canvas& c);

// art/hall.cpp
void paint_lumofame(canvas& c);

// art/pages_intro.cpp
void paint_tqintro1(canvas& c);
void paint_tqintro2(canvas& c);

// art/pages_instructions.cpp
void paint_tqinst1(canvas& c);
void paint_tqinst2(canvas& c);
void paint_tqinst3(canvas& c);
void paint_tqinst4(canvas& c);
void paint_tqinst5(canvas& c);
void paint_tqinst6(canvas& c);
void paint_tqinst7(canvas& c);

// art/pages_info.cpp
void paint_tqordr1(canvas& c);
void paint_tqordr2(canvas& c);
void paint_tqordr3(canvas& c);
void paint_tqordr4(canvas& c);
void paint_tqordr5(canvas& c);
void paint_tqordr6(canvas& c);
