// The runtime's random numbers, clock, exit, memory and files, and the speaker.
#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32  // Windows stopgap, until the file room has these
#include <io.h>
#include <windows.h>

#include <string>
#else
#include <unistd.h>
#endif

#include <cerrno>
#include <cstring>

#include "machine/common/backend.h"
#include "machine/common/internal.h"

namespace {

uint32_t rand_state = 1;

}  // namespace

void reset_runtime() { rand_state = 1; }

int dos_rand() {
    rand_state = rand_state * 22695477u + 1u;
    return static_cast<int>((rand_state >> 16) & 0x7FFF);
}

void dos_srand(unsigned seed) { rand_state = seed; }

uint32_t machine_rand_state() { return rand_state; }

long dos_time(long* t) {
    long now = backend_time();
    if (t != nullptr) *t = now;
    return now;
}

void dos_exit(int status) { backend_exit(status); }

void* farmalloc(unsigned long size) { return backend_alloc(size); }

void farfree(void* block) {
    if (block != nullptr) backend_free(block);
}

#ifdef _WIN32  // Windows stopgap, until the file room: binary mode, names in UTF-8
FILE* open_data_file(const char* path, const char* mode) {
    const int wide_size = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, nullptr, 0);
    if (wide_size <= 0) return nullptr;
    std::wstring wide(static_cast<size_t>(wide_size), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, wide.data(), wide_size);
    const bool read_only = mode[0] == 'r' && std::strchr(mode, '+') == nullptr;
    if (!read_only) {
        std::wstring wide_mode(mode, mode + std::strlen(mode));
        return _wfopen(wide.c_str(), wide_mode.c_str());
    }
    const int fd = _wopen(wide.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
    if (fd < 0) return nullptr;
    struct _stat64 st {};
    if (_fstat64(fd, &st) != 0 || (st.st_mode & _S_IFMT) != _S_IFREG) {
        _close(fd);
        return nullptr;
    }
    FILE* f = _fdopen(fd, "rb");
    if (f == nullptr) _close(fd);
    return f;
}

long dos_read(FILE* file, void* buffer, unsigned long n) {
    backend_reading_file();
    constexpr unsigned long most = 1u << 30;  // _read takes an unsigned int
    return _read(_fileno(file), buffer, static_cast<unsigned>(n < most ? n : most));
}
#else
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

// Straight from the file's descriptor: the callers read pieces of their own size, which a
// stdio buffer would only copy once more.
long dos_read(FILE* file, void* buffer, unsigned long n) {
    backend_reading_file();
    for (;;) {
        const ssize_t got = ::read(fileno(file), buffer, n);
        if (got < 0 && errno == EINTR) continue;
        return static_cast<long>(got);
    }
}
#endif

FILE* dos_fopen(const char* name, const char* mode) {
    if (name == nullptr || mode == nullptr) return nullptr;
    return backend_open_file(name, mode);
}

// A frequency of 0 cannot be programmed into the timer chip; it is taken as silence.
void sound(unsigned freq) { backend_speaker(freq); }

void nosound() { backend_speaker(0); }
