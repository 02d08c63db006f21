// lightrecall-windowdpi: what Windows itself says of the game's window, for the Windows game test
// under Wine (tests/e2e/wine_game.sh), where the X server shows only the pixels.
//
// usage: lightrecall-windowdpi [TITLE]
//
// Finds the visible top-level window titled TITLE ("Light Recall" when left out) and prints one
// line:
//
//   AWARENESS DPI CLIENT_W CLIENT_H  WINDOW_L WINDOW_T WINDOW_R WINDOW_B  WORK_L WORK_T WORK_R
//   WORK_B
//
// AWARENESS is the window's DPI awareness (unaware, system, per-monitor, per-monitor-v2, or
// invalid where the system gives a context it does not know itself), DPI the DPI it is drawn
// for, then the size of its client area, its rectangle frame and all, and the usable area of
// its monitor (the screen less the taskbar), all in the display's real pixels: this program is
// itself aware of each display's DPI, so that nothing it reads is scaled. Exit status 0, or 1
// when there is no such window.
#include <windows.h>
// After windows.h, which it needs.
#include <shellscalingapi.h>

#include <cstdio>
#include <string>

namespace {

struct search {
    std::wstring title;
    HWND found = nullptr;
};

BOOL CALLBACK find_window(HWND w, LPARAM to) {
    auto* s = reinterpret_cast<search*>(to);
    wchar_t text[256] = {};
    GetWindowTextW(w, text, 256);
    if (!IsWindowVisible(w) || s->title != text) return TRUE;
    s->found = w;
    return FALSE;
}

const char* awareness_of(DPI_AWARENESS_CONTEXT c) {
    if (AreDpiAwarenessContextsEqual(c, DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2))
        return "per-monitor-v2";
    switch (GetAwarenessFromDpiAwarenessContext(c)) {
        case DPI_AWARENESS_UNAWARE:
            return "unaware";
        case DPI_AWARENESS_SYSTEM_AWARE:
            return "system";
        case DPI_AWARENESS_PER_MONITOR_AWARE:
            return "per-monitor";
        default:
            return "invalid";
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (!SetThreadDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2))
        SetThreadDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE);
    search s;
    const std::string title = argc > 1 ? argv[1] : "Light Recall";
    s.title.assign(title.begin(), title.end());
    EnumWindows(find_window, reinterpret_cast<LPARAM>(&s));
    if (s.found == nullptr) {
        std::fprintf(stderr, "lightrecall-windowdpi: no window titled \"%s\"\n", title.c_str());
        return 1;
    }
    RECT client{}, outer{};
    GetClientRect(s.found, &client);
    GetWindowRect(s.found, &outer);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(s.found, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& work = monitor.rcWork;
    UINT monitor_dpi = 0, unused = 0;
    GetDpiForMonitor(MonitorFromWindow(s.found, MONITOR_DEFAULTTONEAREST), MDT_EFFECTIVE_DPI,
                     &monitor_dpi, &unused);
    std::printf("%s %u %u %ld %ld  %ld %ld %ld %ld  %ld %ld %ld %ld\n",
                awareness_of(GetWindowDpiAwarenessContext(s.found)), GetDpiForWindow(s.found),
                monitor_dpi, client.right - client.left, client.bottom - client.top, outer.left,
                outer.top, outer.right, outer.bottom, work.left, work.top, work.right, work.bottom);
    return 0;
}
