// The sample hall of fame: ten titles with the levels they stand for, best first.
#include <cstdio>
#include <string>

#include "art/layout.h"
#include "art/pictures.h"

std::vector<uint8_t> sample_scores() {
    struct entry {
        const char* title;  // at most 24 characters
        int level;
        int continues;
    };
    static constexpr entry entries[hall_lines] = {
        {"Grand Master of Lights", 64, 0},
        {"Keeper of the Sequence", 58, 1},
        {"Tireless Lamplighter", 51, 1},
        {"Echo of Every Tone", 45, 2},
        {"Steady Hand, Sharp Eye", 40, 1},
        {"Halfway Hero", 33, 2},
        {"Bright Apprentice", 27, 0},
        {"Flickering Novice", 20, 1},
        {"First Spark", 14, 2},
        {"Still Counting", 8, 0},
    };
    std::vector<uint8_t> out;
    for (const entry& e : entries) {
        char record[score_record_size + 1];
        // 24 bytes of text padded with blanks, then level, continues and a spare number.
        std::snprintf(record, sizeof record, "%-24.24s%02d%02d%02d", e.title, e.level, e.continues,
                      0);
        out.insert(out.end(), record, record + score_record_size);
    }
    return out;
}
