// Reading the hall-of-fame file.
#include "shell/scores.h"

#include <array>
#include <cstdio>
#include <optional>

#include "machine/dos.h"

namespace {

constexpr int max_number_digits = 2;

bool Is_Space(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool Is_Digit(unsigned char c) { return c >= '0' && c <= '9'; }

// How much of a file is read at a time: the reader holds no more than this, whatever the
// file's size.
constexpr size_t score_piece_bytes = 4096;

// A cursor over the file's bytes, all in memory or read from a stream a piece at a time (each
// piece through the machine's file service); nothing is read past the end.
struct score_reader {
    std::span<const unsigned char> file;  // the bytes at hand
    size_t at = 0;
    FILE* stream = nullptr;  // where the next piece comes from, or none
    std::array<unsigned char, score_piece_bytes> piece{};
    int blanks_left = max_score_record_blanks;  // in the record being read

    // Whether the bytes are used up: from a stream, once the next piece brings none. A read
    // error ends the file as its end does.
    bool at_end() {
        if (at < file.size()) return false;
        if (stream == nullptr) return true;
        const long got = dos_read(stream, piece.data(), piece.size());
        if (got <= 0) {
            end_here();
            return true;
        }
        file = std::span(piece.data(), static_cast<size_t>(got));
        at = 0;
        return false;
    }

    // Nothing more is read: the file ends here.
    void end_here() {
        stream = nullptr;
        file = {};
        at = 0;
    }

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
    // not start with a digit. More white space in one record than any file of scores holds is
    // taken as the end of the file, so that no file holds the screen up for long.
    std::optional<int> number() {
        while (!at_end() && Is_Space(file[at])) {
            if (blanks_left == 0) {
                end_here();
                return std::nullopt;
            }
            --blanks_left;
            ++at;
        }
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

// The records, read until the tenth, the end of the file, or a number that is no number.
std::vector<score_record> Read_Records(score_reader& reader) {
    std::vector<score_record> records;
    while (records.size() < max_score_records && !reader.at_end()) {
        reader.blanks_left = max_score_record_blanks;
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

}  // namespace

std::vector<score_record> Read_Scores(std::span<const unsigned char> file) {
    score_reader reader{file};
    return Read_Records(reader);
}

std::vector<score_record> Read_Scores(FILE* file) {
    score_reader reader{{}, 0, file};
    return Read_Records(reader);
}
