// Reading the hall-of-fame file.
#include "shell/scores.h"

#include <cstdio>
#include <optional>

namespace {

constexpr int max_number_digits = 2;

bool Is_Space(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool Is_Digit(unsigned char c) { return c >= '0' && c <= '9'; }

// A cursor over the file's bytes; nothing is read past the end.
struct score_reader {
    std::span<const unsigned char> file;
    size_t at = 0;

    bool at_end() const { return at >= file.size(); }

    // The text: up to 24 bytes, ending early just after a line break. Empty at the end of the
    // file; cut short when the file ends inside it.
    std::string text() {
        std::string t;
        while (t.size() < score_text_bytes && !at_end()) {
            const unsigned char c = file[at++];
            t.push_back(static_cast<char>(c));
            if (c == '\n') break;
        }
        return t;
    }

    // White space, then one or two digits. None when the file ends first or the number does
    // not start with a digit.
    std::optional<int> number() {
        while (!at_end() && Is_Space(file[at])) ++at;
        int value = 0;
        int digits = 0;
        while (digits < max_number_digits && !at_end() && Is_Digit(file[at])) {
            value = value * 10 + (file[at++] - '0');
            ++digits;
        }
        if (digits == 0) return std::nullopt;
        return value;
    }
};

}  // namespace

std::vector<score_record> Read_Scores(std::span<const unsigned char> file) {
    std::vector<score_record> records;
    score_reader reader{file};
    while (records.size() < max_score_records && !reader.at_end()) {
        std::string text = reader.text();
        // A record cut off by the end of the file, or with a number that is no number, ends
        // the reading.
        const std::optional<int> level = reader.number();
        const std::optional<int> count = reader.number();
        const std::optional<int> third = reader.number();
        if (!level || !count || !third) break;

        // The text shows up to its first zero byte, as a C string would.
        text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
        char level_text[8];
        std::snprintf(level_text, sizeof level_text, " %4u", static_cast<unsigned>(*level));
        records.push_back(
            {text + level_text, static_cast<int8_t>(*level), static_cast<int8_t>(*count)});
    }
    return records;
}
