// The hall-of-fame file, scores.dat: a run of records with nothing between them.
//
// A record is read as its text (up to 24 bytes; reading stops early just after a line break,
// which then belongs to the text) and three unsigned numbers of one or two digits, each after
// any white space: the level, a count, and a third number that is not used. The next record's
// text begins right after the last digit, so a file of 30-byte records (24 bytes of text padded
// with blanks, then three two-digit numbers) reads cleanly.
//
// Reading stops at the tenth record, at a record cut off by the end of the file (which is not
// shown), and at a record whose number does not start with a digit (the records before it are
// shown). A third digit is not part of its number: it starts the next one. A record with more
// than max_score_record_blanks bytes of white space before its numbers is taken as cut off by
// the end of the file: a real file has a few, and a file of gigabytes of blanks is then read
// no further than the bound, in a moment.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

inline constexpr int max_score_records = 10;
inline constexpr int score_text_bytes = 24;
inline constexpr int max_score_record_blanks = 4096;

struct score_record_typ {
    std::string line;  // the text (up to its first zero byte), a blank, the level in 4 columns
    int8_t level;      // 0..99
    int8_t count;      // 0..99; read, shown nowhere
};
using score_record = score_record_typ;

// The records of the file's bytes, at most max_score_records of them.
std::vector<score_record> Read_Scores(std::span<const unsigned char> file);
// The same, read from an open file a piece at a time through dos_read: the memory it takes is
// the same whatever the file's size, and reading stops where the records do.
std::vector<score_record> Read_Scores(FILE* file);
