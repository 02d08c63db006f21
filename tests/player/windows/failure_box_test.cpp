// The Windows room: a failure's message where no console would show it. The game itself
// (lightrecall.exe, built beside this program) is started in a folder without its pictures, as
// Explorer starts it (no console, no standard handles), as a script does (standard error to a
// file) and from a console (no handles, the console of the program that starts it): it must
// show its message in a box of its own in the first case, and only there.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "machine/player/data_folder.h"
#include "tests/player/windows/standard_handles.h"

namespace {

namespace fs = std::filesystem;

constexpr const wchar_t* missing_message =
    L"lightrecall: cannot open picture file \"tqintro1.pcx\"";

// How long the game may take to show its box or end (Wine starts it in about a second).
constexpr DWORD patience_ms = 30'000;

struct box {
    HWND window = nullptr;
    std::wstring title;
    std::wstring text;
};

struct box_search {
    DWORD process = 0;
    box found;
};

std::wstring text_of(HWND w) {
    wchar_t text[1024] = {};
    GetWindowTextW(w, text, static_cast<int>(std::size(text)));
    return text;
}

std::wstring class_of(HWND w) {
    wchar_t name[64] = {};
    GetClassNameW(w, name, static_cast<int>(std::size(name)));
    return name;
}

BOOL CALLBACK take_static_text(HWND child, LPARAM to) {
    auto* found = reinterpret_cast<box*>(to);
    if (_wcsicmp(class_of(child).c_str(), L"Static") == 0 && !text_of(child).empty()) {
        found->text = text_of(child);
        return FALSE;
    }
    return TRUE;
}

// A visible dialog of the process: a message box is one.
BOOL CALLBACK find_box(HWND w, LPARAM to) {
    auto* search = reinterpret_cast<box_search*>(to);
    DWORD owner = 0;
    GetWindowThreadProcessId(w, &owner);
    if (owner != search->process || !IsWindowVisible(w) || class_of(w) != L"#32770") return TRUE;
    search->found.window = w;
    search->found.title = text_of(w);
    EnumChildWindows(w, take_static_text, reinterpret_cast<LPARAM>(&search->found));
    return FALSE;
}

box box_of(DWORD process) {
    box_search search{process, {}};
    EnumWindows(find_box, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

class WindowsFailureBox : public testing::Test {
  protected:
    void SetUp() override {
        // A folder for each test: under Wine a file the last test's game had (its standard
        // error) may still be held for a moment after the game has ended, and the folder it is
        // in cannot be removed until then.
        dir_ = fs::temp_directory_path() /
               ("lightrecall-box-" + std::to_string(GetCurrentProcessId()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        for (const char* name : {"lightrecall.exe", "SDL2.dll"})
            fs::copy_file(program_folder() / name, dir_ / name);
    }
    void TearDown() override {
        if (process_.hProcess != nullptr) {
            TerminateProcess(process_.hProcess, 99);
            WaitForSingleObject(process_.hProcess, patience_ms);
            CloseHandle(process_.hProcess);
            CloseHandle(process_.hThread);
        }
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    // The game started in its folder with these standard handles (all three null: none at all,
    // as Explorer gives a window program).
    void Start(HANDLE standard_error) {
        STARTUPINFOW start{};
        start.cb = sizeof start;
        start.dwFlags = STARTF_USESTDHANDLES;
        start.hStdError = standard_error;
        std::wstring command = L"\"" + (dir_ / "lightrecall.exe").wstring() + L"\"";
        ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr,
                                   standard_error != nullptr, DETACHED_PROCESS, nullptr,
                                   dir_.wstring().c_str(), &start, &process_))
            << GetLastError();
    }

    // The game's exit status once it has ended, or -1 when it is still running after the wait.
    long Ended(DWORD wait_ms) {
        if (WaitForSingleObject(process_.hProcess, wait_ms) != WAIT_OBJECT_0) return -1;
        DWORD status = 0;
        GetExitCodeProcess(process_.hProcess, &status);
        return static_cast<long>(status);
    }

    standard_handles_kept standard_;  // the console case makes a console
    fs::path dir_;
    PROCESS_INFORMATION process_{};
};

TEST_F(WindowsFailureBox, WithoutAConsoleTheMessageShowsInABoxAndTheGameEndsOnceItIsSeen) {
    // No console for the game to attach to, as Explorer has none (this program's own output
    // goes on to where its standard output leads).
    FreeConsole();
    Start(nullptr);
    if (HasFatalFailure()) return;
    box shown;
    for (DWORD waited = 0; shown.window == nullptr && waited < patience_ms; waited += 50) {
        ASSERT_EQ(Ended(0), -1) << "the game ended without a box";
        Sleep(50);
        shown = box_of(process_.dwProcessId);
    }
    ASSERT_NE(shown.window, nullptr) << "no box within " << patience_ms << " ms";
    EXPECT_EQ(shown.title, L"Light Recall");
    EXPECT_EQ(shown.text, missing_message);
    EXPECT_EQ(Ended(500), -1) << "the game waits for the player to see the box";
    // The box's OK, as the player presses it.
    PostMessageW(shown.window, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(Ended(patience_ms), 1);
}

TEST_F(WindowsFailureBox, WithStandardErrorLeadingToAFileTheMessageGoesThereAndNoBoxShows) {
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    const fs::path err = dir_ / "err.txt";
    const HANDLE file = CreateFileW(err.wstring().c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                    &inherited, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    Start(file);
    CloseHandle(file);
    if (HasFatalFailure()) return;
    const long status = Ended(patience_ms);
    const box shown = box_of(process_.dwProcessId);
    EXPECT_EQ(shown.window, nullptr) << "a box: " << fs::path(shown.text).string();
    ASSERT_EQ(status, 1);
    std::ifstream in(err);
    const std::string written{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(written.rfind(fs::path(missing_message).string(), 0), 0u) << written;
}

// What the console's screen shows, its lines' trailing blanks dropped.
std::wstring console_screen() {
    const HANDLE screen =
        CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    CONSOLE_SCREEN_BUFFER_INFO info{};
    std::wstring shown;
    if (screen != INVALID_HANDLE_VALUE && GetConsoleScreenBufferInfo(screen, &info)) {
        for (SHORT y = 0; y <= info.dwCursorPosition.Y; ++y) {
            std::wstring line(static_cast<size_t>(info.dwSize.X), L' ');
            DWORD got = 0;
            ReadConsoleOutputCharacterW(screen, line.data(), info.dwSize.X, COORD{0, y}, &got);
            line.resize(got);
            line.erase(line.find_last_not_of(L' ') + 1);
            shown += line + L"\n";
        }
    }
    if (screen != INVALID_HANDLE_VALUE) CloseHandle(screen);
    return shown;
}

TEST_F(WindowsFailureBox, FromAConsoleTheMessageGoesToThatConsoleAndNoBoxShows) {
    // A console of this program's own, which the game attaches to as to a command prompt's.
    FreeConsole();
    if (!AllocConsole()) GTEST_SKIP() << "no console can be made here: " << GetLastError();
    Start(nullptr);
    const long status = HasFatalFailure() ? -1 : Ended(patience_ms);
    const box shown = box_of(process_.dwProcessId);
    const std::wstring screen = console_screen();
    FreeConsole();
    if (HasFatalFailure()) return;
    EXPECT_EQ(shown.window, nullptr) << "a box: " << fs::path(shown.text).string();
    EXPECT_EQ(status, 1);
    EXPECT_NE(screen.find(missing_message), std::wstring::npos)
        << "the console shows: " << fs::path(screen).string();
}

}  // namespace
