// The platform's files: the data files both machines open and the reads the machine's file
// services (dos_fopen, dos_read, dos_read_at, dos_file_size) are made of. Written once for each
// platform, in a room of its own beside this header (posix/files.cpp); the virtual machine
// reads real files too, so both machines use the same one.
//
// Sizes and offsets are 64-bit on every platform: a file of gigabytes is read to its end, and
// a platform whose own offset type is 32-bit (off_t on Windows) must use its 64-bit calls
// (_lseeki64, _fstat64). On Windows every file must also be opened in binary mode (_O_BINARY,
// or "b" in the mode): in text mode a read stops at byte 0x1A and turns CR LF into LF, which
// corrupts a picture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// Opens path as std::fopen does, except that for reading only a regular file opens: a folder,
// a FIFO or a device gives null (a FIFO without waiting for a writer), as a missing file does.
FILE* open_data_file(const char* path, const char* mode);

// Reads up to n bytes from where the file stands, straight from the file beneath the stream
// (no stdio buffer: the callers read pieces of their own size, which a buffer would only copy
// once more): the count read, 0 at the end of the file, -1 on an error. A read that a signal
// interrupts is made again. A read may give fewer bytes than asked for before the end.
int64_t data_file_read(FILE* file, void* buffer, size_t n);

// The same from offset, wherever the file stands; where it stands does not change.
int64_t data_file_read_at(FILE* file, void* buffer, size_t n, uint64_t offset);

// The file's size in bytes, or -1 when it cannot be had.
int64_t data_file_size(FILE* file);
