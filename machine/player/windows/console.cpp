// The Windows room's console (console.h) and the message box a failure shows without one.
#include "machine/player/windows/console.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <string>

#include "machine/player/platform.h"

namespace {

// What standard error writes where no console is, while the program runs: null when standard
// error leads somewhere.
HANDLE kept_aside = nullptr;

// The most of the end of what was written that the box shows.
constexpr DWORD box_text_most = 4096;

bool leads_somewhere(DWORD which) {
    const HANDLE h = GetStdHandle(which);
    return h != nullptr && h != INVALID_HANDLE_VALUE;
}

// The stream's descriptor made the handle's (which it then owns). A window program started
// without handles has standard streams with no descriptor at all (-2), which freopen refuses
// under Wine's C library: such a stream is given its standard descriptor directly.
bool stream_to(FILE* stream, int standard_fd, HANDLE h, int mode) {
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_WRONLY | mode);
    if (fd < 0) {
        CloseHandle(h);
        return false;
    }
    const int to = _fileno(stream) >= 0 ? _fileno(stream) : standard_fd;
    const bool done = _dup2(fd, to) == 0;
    _close(fd);
    if (done) stream->_file = to;
    return done;
}

// The console's screen, to write to.
HANDLE console_output() {
    return CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       nullptr, OPEN_EXISTING, 0, nullptr);
}

// A file in the user's temporary folder, deleted by the system when the process ends however it
// ends (its last handle closed), which standard error then writes to, unbuffered, so that every
// message is in the file as soon as it is written.
void keep_standard_error_aside() {
    wchar_t folder[MAX_PATH + 1];
    wchar_t name[MAX_PATH + 1];
    const DWORD n = GetTempPathW(MAX_PATH + 1, folder);
    if (n == 0 || n > MAX_PATH || GetTempFileNameW(folder, L"lrc", 0, name) == 0) return;
    const HANDLE file = CreateFileW(name, GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        DeleteFileW(name);
        return;
    }
    HANDLE for_stderr = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), file, GetCurrentProcess(), &for_stderr, 0, FALSE,
                         DUPLICATE_SAME_ACCESS) ||
        !stream_to(stderr, 2, for_stderr, _O_BINARY)) {
        CloseHandle(file);
        return;
    }
    std::setvbuf(stderr, nullptr, _IONBF, 0);
    kept_aside = file;
}

// The end of what standard error wrote, in UTF-16, its last line break dropped.
std::wstring what_was_written() {
    std::fflush(stderr);
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(kept_aside, &size) || size.QuadPart <= 0) return {};
    const DWORD n =
        size.QuadPart < box_text_most ? static_cast<DWORD>(size.QuadPart) : box_text_most;
    std::string text(n, '\0');
    OVERLAPPED at{};
    const uint64_t from = static_cast<uint64_t>(size.QuadPart) - n;
    at.Offset = static_cast<DWORD>(from);
    at.OffsetHigh = static_cast<DWORD>(from >> 32);
    DWORD got = 0;
    if (!ReadFile(kept_aside, text.data(), n, &got, &at)) return {};
    text.resize(got);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    if (text.empty()) return {};
    // The messages are UTF-8 (the names of files as the game holds them).
    const int wide_size =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(wide_size > 0 ? wide_size : 0), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                        wide_size);
    return wide;
}

}  // namespace

void console_find() {
    if (leads_somewhere(STD_ERROR_HANDLE)) return;
    const bool output_leads_somewhere = leads_somewhere(STD_OUTPUT_HANDLE);
    if (AttachConsole(ATTACH_PARENT_PROCESS)) {
        // The console's screen for standard error, and for standard output unless that leads
        // somewhere of its own (lightrecall --help > help.txt).
        if (!output_leads_somewhere) {
            const HANDLE screen = console_output();
            if (screen != INVALID_HANDLE_VALUE) stream_to(stdout, 1, screen, _O_TEXT);
        }
        const HANDLE screen = console_output();
        if (screen != INVALID_HANDLE_VALUE) stream_to(stderr, 2, screen, _O_TEXT);
        return;
    }
    keep_standard_error_aside();
}

// Without a console, a failure's message in a box of the system's, with the game's title, once
// the game's window has gone; the game ends when the player has seen it.
void platform_program_ends(int status) {
    if (kept_aside == nullptr || status == 0) return;
    const std::wstring text = what_was_written();
    if (text.empty()) return;
    MessageBoxW(nullptr, text.c_str(), L"Light Recall", MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}
