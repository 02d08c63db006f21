// Fuzz target for the hall-of-fame reader: any bytes as scores.dat.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "shell/scores.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<score_record> records = Read_Scores(std::span(data, size));
    // At most ten lines, none longer than a text, a blank and four columns of level.
    if (records.size() > max_score_records) std::abort();
    for (const score_record& r : records) {
        if (r.line.size() > score_text_bytes + 5u || r.level < 0 || r.level > 99) std::abort();
    }
    return 0;
}
