// The platform's files on Windows (files.h). Names come in UTF-8 and are opened by their UTF-16
// form, so that a folder with any name is found whatever the system's code page; every file is
// opened in binary mode (text mode would stop a read at byte 0x1A and turn CR LF into LF); sizes
// and offsets are 64-bit through the system's own calls, which Windows has no 32-bit form of.
#include "machine/common/files.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstring>
#include <string>

namespace {

// The UTF-16 form of a UTF-8 name; empty when the name is not UTF-8.
std::wstring wide_name(const char* utf8) {
    const int size = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, -1, nullptr, 0);
    if (size <= 0) return {};
    std::wstring wide(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, -1, wide.data(), size);
    wide.resize(static_cast<size_t>(size) - 1);  // the terminating zero, which wstring keeps
    return wide;
}

// A mode as fopen takes it, in binary unless it says otherwise.
std::wstring binary_mode(const char* mode) {
    std::wstring wide(mode, mode + std::strlen(mode));
    if (wide.find_first_of(L"bt") == std::wstring::npos) wide += L'b';
    return wide;
}

HANDLE handle_of(FILE* file) { return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file))); }

// Windows reads at most 4 GB less one at a time; a piece of 1 GB keeps the count well inside
// what the callers' own types hold (long is 32-bit on Windows).
DWORD piece(size_t n) { return static_cast<DWORD>(n < (1u << 30) ? n : (1u << 30)); }

// A read of what the handle reads next, or from offset: the count read, 0 at the end, -1 on an
// error. Windows has no signals that interrupt a read, so no read is made again.
int64_t read_handle(HANDLE h, void* buffer, size_t n, const uint64_t* offset) {
    if (h == INVALID_HANDLE_VALUE) return -1;
    OVERLAPPED at{};
    if (offset != nullptr) {
        at.Offset = static_cast<DWORD>(*offset);
        at.OffsetHigh = static_cast<DWORD>(*offset >> 32);
    }
    DWORD got = 0;
    if (ReadFile(h, buffer, piece(n), &got, offset != nullptr ? &at : nullptr)) return got;
    // Past the end, a read from an offset fails with this rather than giving 0.
    return GetLastError() == ERROR_HANDLE_EOF ? 0 : -1;
}

}  // namespace

FILE* open_data_file(const char* path, const char* mode) {
    const std::wstring name = wide_name(path);
    if (name.empty()) return nullptr;
    const bool read_only = mode[0] == 'r' && std::strchr(mode, '+') == nullptr;
    if (!read_only) return _wfopen(name.c_str(), binary_mode(mode).c_str());
    // Opened as POSIX opens a file: others may read, write, rename or delete it meanwhile, and a
    // program the game starts inherits nothing. A folder does not open this way at all; a device
    // (CON, NUL, a serial port, also as "con.pcx" on older systems) or a pipe opens without
    // waiting and is refused before anything is read from it.
    const HANDLE h = CreateFileW(name.c_str(), GENERIC_READ,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return nullptr;
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(h) != FILE_TYPE_DISK || !GetFileInformationByHandle(h, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        CloseHandle(h);
        return nullptr;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        CloseHandle(h);
        return nullptr;
    }
    FILE* f = _fdopen(fd, "rb");
    if (f == nullptr) _close(fd);  // closes the handle too
    return f;
}

int64_t data_file_read(FILE* file, void* buffer, size_t n) {
    return read_handle(handle_of(file), buffer, n, nullptr);
}

// A read from an offset moves the handle's position on Windows (to the end of what was read),
// so the position is put back where it stood.
int64_t data_file_read_at(FILE* file, void* buffer, size_t n, uint64_t offset) {
    const HANDLE h = handle_of(file);
    LARGE_INTEGER stood{};
    if (h == INVALID_HANDLE_VALUE || !SetFilePointerEx(h, LARGE_INTEGER{}, &stood, FILE_CURRENT))
        return -1;
    const int64_t got = read_handle(h, buffer, n, &offset);
    if (!SetFilePointerEx(h, stood, nullptr, FILE_BEGIN)) return -1;
    return got;
}

int64_t data_file_size(FILE* file) {
    const HANDLE h = handle_of(file);
    LARGE_INTEGER size{};
    if (h == INVALID_HANDLE_VALUE || !GetFileSizeEx(h, &size)) return -1;
    return size.QuadPart;
}
