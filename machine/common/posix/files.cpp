// The platform's files on a POSIX system (Linux, and the page's file system under Emscripten).
//
// Offsets 64-bit wherever off_t is not already (a 32-bit system's C library): set before any
// header, so that every call below is its 64-bit form.
#define _FILE_OFFSET_BITS 64

#include "machine/common/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

static_assert(sizeof(off_t) == 8, "file offsets must be 64-bit");

FILE* open_data_file(const char* path, const char* mode) {
    const bool read_only = mode[0] == 'r' && std::strchr(mode, '+') == nullptr;
    if (!read_only) return std::fopen(path, mode);
    // Opened without blocking, so that a FIFO does not wait for a writer, and checked before use.
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    // O_NONBLOCK stays: it changes nothing for a regular file.
    FILE* f = ::fdopen(fd, mode);
    if (f == nullptr) ::close(fd);
    return f;
}

int64_t data_file_read(FILE* file, void* buffer, size_t n) {
    for (;;) {
        const ssize_t got = ::read(fileno(file), buffer, n);
        if (got < 0 && errno == EINTR) continue;
        return got;
    }
}

int64_t data_file_read_at(FILE* file, void* buffer, size_t n, uint64_t offset) {
    for (;;) {
        const ssize_t got = ::pread(fileno(file), buffer, n, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        return got;
    }
}

int64_t data_file_size(FILE* file) {
    struct stat st {};
    if (::fstat(fileno(file), &st) != 0) return -1;
    return st.st_size;
}
