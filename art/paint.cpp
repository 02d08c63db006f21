/*
 * Ties each picture file to its painting function and turns them all into file contents held in
 * memory. paint_files walks the table, lets each painter fill a canvas, gathers the faults the
 * canvas noted and codes its pixels with the shared palette. The sample scores join the same map,
 * and writing to disk is left to the caller.
 */
#include <array>

#include "art/pcx_write.h"
#include "art/pictures.h"

namespace {
// The size comes from the picture table: an entry too many does not compile, and one too few
// leaves an empty name for same_order to catch.
constexpr std::array<painting, pictures.size()> all{{
    {"tqintro1.pcx", paint_tqintro1}, {"tqintro2.pcx", paint_tqintro2},
    {"tqmain.pcx", paint_tqmain},     {"mainquit.pcx", paint_mainquit},
    {"tqdiff.pcx", paint_tqdiff},     {"tqunavai.pcx", paint_tqunavai},
    {"tqoptns.pcx", paint_tqoptns},   {"norm.pcx", paint_norm},
    {"advanced.pcx", paint_advanced}, {"tqsound.pcx", paint_tqsound},
    {"tqinst1.pcx", paint_tqinst1},   {"tqinst2.pcx", paint_tqinst2},
    {"tqinst3.pcx", paint_tqinst3},   {"tqinst4.pcx", paint_tqinst4},
    {"tqinst5.pcx", paint_tqinst5},   {"tqinst6.pcx", paint_tqinst6},
    {"tqinst7.pcx", paint_tqinst7},   {"tqordr1.pcx", paint_tqordr1},
    {"tqordr2.pcx", paint_tqordr2},   {"tqordr3.pcx", paint_tqordr3},
    {"tqordr4.pcx", paint_tqordr4},   {"tqordr5.pcx", paint_tqordr5},
    {"tqordr6.pcx", paint_tqordr6},   {"lumofame.pcx", paint_lumofame},
    {"tqbkgd.pcx", paint_tqbkgd},     {"halfgame.pcx", paint_halfgame},
    {"winnersw.pcx", paint_winnersw}, {"continue.pcx", paint_continue},
    {"hg2.pcx", paint_hg2},
}};

constexpr bool same_order() {
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].file != pictures[i].file) return false;
    return true;
}
static_assert(same_order(), "one painter per picture file, in the picture table's order");
}  // namespace

std::span<const painting> paintings() { return all; }

std::map<std::string, std::vector<uint8_t>> paint_files(std::vector<std::string>& problems) {
    std::map<std::string, std::vector<uint8_t>> files;
    for (const painting& p : all) {
        // A new canvas for each picture, so no pixels or problems carry over from the last.
        canvas c;
        p.paint(c);
        // A problem is only reported; the picture is still coded and returned.
        for (const std::string& what : c.problems)
            problems.push_back(std::string(p.file) + ": " + what);
        files.emplace(std::string(p.file), pcx_encode(c.px, game_palette()));
    }
    files.emplace(std::string(scores_file), sample_scores());
    return files;
}
