// The Windows room: the stops a console asks for. The game itself (lightrecall.exe, built beside
// this program, in a folder with its pictures as the zip has them) is started from a console of
// this program's own, as from a command prompt, and once its window is up it is asked to stop:
// Ctrl+C, Ctrl+Break, the console closed. Each must end it as the B key does, by itself: its
// window gone and status 0 (Windows ends a program that stays past a closed console's few
// seconds with another status).
//
// The console sends Ctrl+C and Ctrl+Break to every program attached to it, and closing its
// window sends the close; Windows delivers each one as a thread of the program's own started at
// the system's console control routine (kernelbase's CtrlRoutine) with the event, which then
// calls the program's handlers. Wine 8's console sends Ctrl+C alone: it refuses Ctrl+Break, and
// when its window closes, Wine ends every program attached to it at once, with status 0 and no
// event. So each stop is also delivered the way Windows delivers it, a thread of the game's at
// that routine, which reaches the game's own handler under Wine too; the console's own stops
// skip, saying why, where the system does not send them.
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, whose types it uses.
#include <tlhelp32.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <thread>

#include "machine/player/data_folder.h"
#include "tests/player/windows/standard_handles.h"

namespace {

namespace fs = std::filesystem;

// How long the game may take to show its window (Wine starts it in about a second).
constexpr DWORD window_patience_ms = 30'000;
// How long the game may take to end once asked: a closed console's programs have 5 s on Windows,
// and Wine under load takes a while to close a window.
constexpr DWORD stop_patience_ms = 15'000;
// The longest a whole case may last: past it, the case has hung.
constexpr DWORD case_limit_ms = 90'000;

// The closed console's witness: this program itself, started with this variable naming an event
// of the test's, attaches to the console, sets the event, and ends with witness_heard_close when
// the console's close reaches it (otherwise, with witness_heard_nothing after its patience). It
// tells a system that sends no close (the case skips) from a game that does not end (it fails).
constexpr const wchar_t* witness_variable = L"LIGHTRECALL_CONSOLE_WITNESS";
constexpr DWORD witness_heard_close = 5;
constexpr DWORD witness_heard_nothing = 6;
constexpr DWORD witness_unattached = 7;

BOOL WINAPI witness_hears(DWORD kind) {
    if (kind == CTRL_CLOSE_EVENT) ExitProcess(witness_heard_close);
    return FALSE;
}

bool witness_if_asked() {
    wchar_t ready[128] = {};
    const DWORD n = GetEnvironmentVariableW(witness_variable, ready, std::size(ready));
    if (n == 0 || n >= std::size(ready)) return false;
    DWORD status = witness_unattached;
    FreeConsole();
    if (AttachConsole(ATTACH_PARENT_PROCESS)) {
        SetConsoleCtrlHandler(witness_hears, TRUE);
        if (const HANDLE event = OpenEventW(EVENT_MODIFY_STATE, FALSE, ready)) SetEvent(event);
        Sleep(case_limit_ms);
        status = witness_heard_nothing;
    }
    ExitProcess(status);
    return true;
}

// Before any test: a witness is that alone.
[[maybe_unused]] const bool witness = witness_if_asked();

// What this program's own handler has heard: the console's Ctrl+C and Ctrl+Break come to every
// program attached to it, this one too, which goes on. Set once and never taken away, so that an
// event that reaches this program late, after its case, cannot end it.
std::atomic<int> heard_here[2]{};

BOOL WINAPI test_hears(DWORD kind) {
    if (kind != CTRL_C_EVENT && kind != CTRL_BREAK_EVENT) return FALSE;
    ++heard_here[kind];
    return TRUE;
}

void test_hears_the_console() {
    static const bool set = SetConsoleCtrlHandler(test_hears, TRUE);
    (void)set;
    // Ctrl+C heard, as in a command prompt: a program started while the flag that ignores it is
    // set inherits the flag, and the game would rightly ignore Ctrl+C.
    SetConsoleCtrlHandler(nullptr, FALSE);
}

// A variable of this program's environment set (null: removed) while a program is started, for
// it to inherit, and put back after.
class environment_while {
  public:
    environment_while(const wchar_t* name, const wchar_t* value) : name_(name) {
        wchar_t was[256] = {};
        const DWORD n = GetEnvironmentVariableW(name, was, std::size(was));
        if (n > 0 && n < std::size(was)) was_ = was;
        SetEnvironmentVariableW(name, value);
    }
    ~environment_while() { SetEnvironmentVariableW(name_, was_ ? was_->c_str() : nullptr); }
    environment_while(const environment_while&) = delete;
    environment_while& operator=(const environment_while&) = delete;

  private:
    const wchar_t* name_;
    std::optional<std::wstring> was_;
};

// A program in FOLDER with no standard handles and no console of its own, so that it attaches
// to this program's console itself (AttachConsole), as the game does to a command prompt's.
PROCESS_INFORMATION start(const fs::path& program, const fs::path& folder) {
    STARTUPINFOW start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    std::wstring command = L"\"" + program.wstring() + L"\"";
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, DETACHED_PROCESS, nullptr,
                        folder.wstring().c_str(), &start, &process))
        return {};
    return process;
}

// The process's exit status once it has ended, or nothing when it still runs after the wait.
std::optional<DWORD> ended(HANDLE process, DWORD wait_ms) {
    if (WaitForSingleObject(process, wait_ms) != WAIT_OBJECT_0) return std::nullopt;
    DWORD status = 0;
    GetExitCodeProcess(process, &status);
    return status;
}

// When the thread ended, in the system's 100 ns units.
uint64_t exit_time(HANDLE thread) {
    FILETIME created{}, exited{}, kernel{}, user{};
    if (!GetThreadTimes(thread, &created, &exited, &kernel, &user)) return 0;
    return (static_cast<uint64_t>(exited.dwHighDateTime) << 32) | exited.dwLowDateTime;
}

void end(PROCESS_INFORMATION& process) {
    if (process.hProcess == nullptr) return;
    TerminateProcess(process.hProcess, 99);
    WaitForSingleObject(process.hProcess, stop_patience_ms);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    process = {};
}

struct window_search {
    DWORD process = 0;
    HWND found = nullptr;
};

// The game's window: visible, of the process, titled "Light Recall".
BOOL CALLBACK find_game_window(HWND w, LPARAM to) {
    auto* search = reinterpret_cast<window_search*>(to);
    DWORD owner = 0;
    GetWindowThreadProcessId(w, &owner);
    wchar_t title[64] = {};
    GetWindowTextW(w, title, static_cast<int>(std::size(title)));
    if (owner != search->process || !IsWindowVisible(w) || std::wstring(title) != L"Light Recall")
        return TRUE;
    search->found = w;
    return FALSE;
}

HWND game_window_of(DWORD process) {
    window_search search{process, nullptr};
    EnumWindows(find_game_window, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Whether the game's timing log shows its first picture that is not all black ("<us> present").
bool first_picture_in(const fs::path& log) {
    std::ifstream in(log);
    std::string line;
    while (std::getline(in, line)) {
        const size_t space = line.find(' ');
        if (space != std::string::npos && line.compare(space, std::string::npos, " present") == 0)
            return true;
    }
    return false;
}

// The address of the system's console control routine in another process: kernelbase's
// CtrlRoutine, at the same offset from where kernelbase is loaded there as here.
void* control_routine_in(DWORD process) {
    const HMODULE here = GetModuleHandleW(L"kernelbase.dll");
    const auto routine =
        here != nullptr ? reinterpret_cast<BYTE*>(GetProcAddress(here, "CtrlRoutine")) : nullptr;
    if (routine == nullptr) return nullptr;
    const HANDLE snapshot =
        CreateToolhelp32Snapshot(TH32CS_SNAPMODULE | TH32CS_SNAPMODULE32, process);
    if (snapshot == INVALID_HANDLE_VALUE) return nullptr;
    void* there = nullptr;
    MODULEENTRY32W module{};
    module.dwSize = sizeof module;
    for (BOOL more = Module32FirstW(snapshot, &module); more && there == nullptr;
         more = Module32NextW(snapshot, &module))
        if (_wcsicmp(module.szModule, L"kernelbase.dll") == 0)
            there = module.modBaseAddr + (routine - reinterpret_cast<BYTE*>(here));
    CloseHandle(snapshot);
    return there;
}

// Fails the case, naming it, and ends this program when the case lasts past its limit: a hang
// fails there and says where, instead of at the whole run's limit. (What the case started ends
// with the run's Wine prefix.)
class hang_watch {
  public:
    hang_watch()
        : name_(testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() +
                std::string(".") + testing::UnitTest::GetInstance()->current_test_info()->name()) {
        thread_ = std::thread([this] {
            std::unique_lock<std::mutex> lock(mutex_);
            if (done_cv_.wait_for(lock, std::chrono::milliseconds(case_limit_ms),
                                  [this] { return done_; }))
                return;
            std::fprintf(stderr, "%s hung: still running after %lu ms\n", name_.c_str(),
                         static_cast<unsigned long>(case_limit_ms));
            std::fflush(stderr);
            ExitProcess(1);
        });
    }
    ~hang_watch() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        done_cv_.notify_one();
        thread_.join();
    }
    hang_watch(const hang_watch&) = delete;
    hang_watch& operator=(const hang_watch&) = delete;

  private:
    std::string name_;
    std::mutex mutex_;
    std::condition_variable done_cv_;
    bool done_ = false;
    std::thread thread_;
};

// Who asks the game to stop: the console (GenerateConsoleCtrlEvent, or its window closed), or
// this test delivering the event as Windows does (a thread of the game's at CtrlRoutine).
enum class asked_by { console, delivered };

struct console_stop_case {
    const char* name;
    DWORD event;  // CTRL_C_EVENT, CTRL_BREAK_EVENT or CTRL_CLOSE_EVENT
    asked_by by;
};

// GoogleTest names a failing case's parameter so.
void PrintTo(const console_stop_case& stop, std::ostream* out) { *out << stop.name; }

const console_stop_case console_stop_cases[] = {
    {"CtrlC", CTRL_C_EVENT, asked_by::console},
    {"CtrlBreak", CTRL_BREAK_EVENT, asked_by::console},
    {"ConsoleClosed", CTRL_CLOSE_EVENT, asked_by::console},
    {"CtrlCAsWindowsDeliversIt", CTRL_C_EVENT, asked_by::delivered},
    {"CtrlBreakAsWindowsDeliversIt", CTRL_BREAK_EVENT, asked_by::delivered},
    {"CloseAsWindowsDeliversIt", CTRL_CLOSE_EVENT, asked_by::delivered},
};

class WindowsConsoleStops : public testing::TestWithParam<console_stop_case> {
  protected:
    void SetUp() override {
        // A folder for each case: under Wine the last case's game may hold its files for a
        // moment after it has ended.
        static int cases = 0;
        dir_ = fs::temp_directory_path() /
               ("lightrecall-console-" + std::to_string(GetCurrentProcessId()) + "-" +
                std::to_string(++cases));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // One folder, as the zip unpacks: the game, SDL2.dll and the pictures beside them.
        for (const char* name : {"lightrecall.exe", "SDL2.dll"})
            fs::copy_file(program_folder() / name, dir_ / name);
        for (const auto& file : fs::directory_iterator(program_folder() / "data"))
            fs::copy_file(file.path(), dir_ / file.path().filename());
        // A console of this program's own, as a command prompt's.
        FreeConsole();
        if (!AllocConsole()) GTEST_SKIP() << "no console can be made here: " << GetLastError();
        test_hears_the_console();
    }
    void TearDown() override {
        if (control_thread_ != nullptr) CloseHandle(control_thread_);
        end(game_);
        end(witness_);
        FreeConsole();
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    // The game started from this program's console, with SDL's own video driver for Windows
    // (this program's tests run on SDL's dummy one), its window up and its first picture shown
    // (its timing log says when), and waiting for input.
    //
    // Why wait so long: under Wine, a thread made in another process (the console's Ctrl+C,
    // CreateRemoteThread) is made by whichever of its threads is interrupted for it, inside a
    // signal handler. One interrupted inside the C library's malloc (Wine's own drawing code
    // allocates there while the window is made) then waits for the lock it holds, and the game
    // hangs for good: a Wine fault, which Windows does not have. Once the game waits for input
    // between its pictures, its thread is interrupted in a wait, where that is safe.
    void StartTheGame() {
        const fs::path log = dir_ / "timing.log";
        {
            environment_while video(L"SDL_VIDEODRIVER", nullptr);
            environment_while timing(L"LIGHTRECALL_TIMING_LOG", log.wstring().c_str());
            game_ = start(dir_ / "lightrecall.exe", dir_);
        }
        ASSERT_NE(game_.hProcess, nullptr) << "the game does not start: " << GetLastError();
        bool shown = false;
        for (DWORD waited = 0; !(window_ != nullptr && shown) && waited < window_patience_ms;
             waited += 50) {
            const auto status = ended(game_.hProcess, 50);
            ASSERT_FALSE(status) << "the game ended with status " << *status
                                 << " before its first picture";
            if (window_ == nullptr) window_ = game_window_of(game_.dwProcessId);
            shown = first_picture_in(log);
        }
        ASSERT_NE(window_, nullptr) << "no window within " << window_patience_ms << " ms";
        ASSERT_TRUE(shown) << "no picture within " << window_patience_ms << " ms";
        WaitForInputIdle(game_.hProcess, stop_patience_ms);
    }

    // This program started again as the closed console's witness, attached to the console.
    void StartTheWitness() {
        const std::wstring name =
            L"lightrecall-console-witness-" + std::to_wstring(GetCurrentProcessId());
        const HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, name.c_str());
        ASSERT_NE(ready, nullptr);
        {
            environment_while asked(witness_variable, name.c_str());
            witness_ =
                start(program_folder() / ("lightrecall_player_tests" LIGHTRECALL_EXE_SUFFIX), dir_);
        }
        ASSERT_NE(witness_.hProcess, nullptr) << "the witness does not start: " << GetLastError();
        const HANDLE either[] = {ready, witness_.hProcess};
        const DWORD woke = WaitForMultipleObjects(2, either, FALSE, window_patience_ms);
        CloseHandle(ready);
        const auto status = ended(witness_.hProcess, 0);
        ASSERT_EQ(woke, WAIT_OBJECT_0)
            << "the witness is not attached to the console; "
            << (status ? "it ended with " + std::to_string(*status) : std::string("it runs"));
    }

    // The console's own stop; where the system does not send it, the case is skipped, saying why.
    void TheConsoleAsks(DWORD event) {
        if (event != CTRL_CLOSE_EVENT) {
            if (GenerateConsoleCtrlEvent(event, 0)) return;
            const DWORD why = GetLastError();
            // Refused by a console that works (it lists its programs): the system's console does
            // not send this event. Wine 8's sends Ctrl+C alone; its server answers Ctrl+Break
            // "not implemented", which kernelbase reports as an invalid handle.
            DWORD programs[8];
            if (event == CTRL_BREAK_EVENT && GetConsoleProcessList(programs, 8) > 0) {
                GTEST_SKIP() << "this system's console does not send Ctrl+Break "
                                "(GenerateConsoleCtrlEvent fails with error "
                             << why << " on a console that works; Wine 8's sends Ctrl+C alone)";
            }
            FAIL() << "GenerateConsoleCtrlEvent fails: error " << why;
        }
        // The console's window closed, as the player closes it. This program leaves the console
        // first, or it would be closed with it; the game and the witness stay attached.
        StartTheWitness();
        if (HasFatalFailure()) return;
        const HWND console_window = GetConsoleWindow();
        if (console_window == nullptr) GTEST_SKIP() << "this console has no window to close";
        FreeConsole();
        ASSERT_TRUE(PostMessageW(console_window, WM_CLOSE, 0, 0)) << GetLastError();
    }

    // The event delivered as Windows delivers it: a thread of the game's at CtrlRoutine.
    void DeliverToTheGame(DWORD event) {
        void* routine = control_routine_in(game_.dwProcessId);
        ASSERT_NE(routine, nullptr) << "CtrlRoutine is not found in the game";
        control_thread_ = CreateRemoteThread(
            game_.hProcess, nullptr, 0, reinterpret_cast<LPTHREAD_START_ROUTINE>(routine),
            reinterpret_cast<void*>(static_cast<uintptr_t>(event)), 0, nullptr);
        ASSERT_NE(control_thread_, nullptr) << "no thread in the game: " << GetLastError();
    }

    // What Windows does after a close it delivered: it ends the program as soon as its handler
    // has returned, or when the program is still there after the few seconds it is given (more
    // here, for a loaded machine), with STATUS_CONTROL_C_EXIT. A game whose handler returns
    // while its window is still up does not get to end itself. (The handler's thread also ends
    // when the game ends itself, its window already closed by then.)
    void EndAsWindowsEndsAClosedConsolesProgram() {
        const HANDLE either[] = {game_.hProcess, control_thread_};
        const DWORD woke = WaitForMultipleObjects(2, either, FALSE, stop_patience_ms);
        if (woke == WAIT_OBJECT_0) return;
        if (woke == WAIT_OBJECT_0 + 1 && !IsWindow(window_)) return;
        TerminateProcess(game_.hProcess, STATUS_CONTROL_C_EXIT);
    }

    standard_handles_kept standard_;  // each case makes a console
    fs::path dir_;
    PROCESS_INFORMATION game_{};
    PROCESS_INFORMATION witness_{};
    HANDLE control_thread_ = nullptr;
    HWND window_ = nullptr;
};

TEST_P(WindowsConsoleStops, TheStopEndsTheRunningGameWithStatusZeroAndItsWindowGone) {
    const console_stop_case& stop = GetParam();
    const hang_watch watch;
    StartTheGame();
    if (HasFatalFailure()) return;
    const int heard_before = stop.event == CTRL_CLOSE_EVENT ? 0 : heard_here[stop.event].load();

    if (stop.by == asked_by::console)
        TheConsoleAsks(stop.event);
    else
        DeliverToTheGame(stop.event);
    if (IsSkipped() || HasFatalFailure()) return;

    if (stop.by == asked_by::console && stop.event == CTRL_CLOSE_EVENT) {
        // Did the system send the close at all? The witness says. (Wine 8 ends every program of
        // a closed console at once, with status 0 and no event: the game's 0 would say nothing.)
        const auto witnessed = ended(witness_.hProcess, stop_patience_ms);
        if (witnessed != witness_heard_close) {
            GTEST_SKIP() << "this system sends no close to the programs of a closed console: the "
                            "witness attached to it heard none and "
                         << (witnessed ? "was ended with status " + std::to_string(*witnessed)
                                       : std::string("still runs"))
                         << " (Wine 8 ends them all with status 0 when the console's window "
                            "closes, without an event)";
        }
    }
    if (stop.by == asked_by::delivered && stop.event == CTRL_CLOSE_EVENT)
        EndAsWindowsEndsAClosedConsolesProgram();
    const auto status = ended(game_.hProcess, stop_patience_ms);
    ASSERT_TRUE(status) << "the game still runs " << stop_patience_ms << " ms after the stop"
                        << (stop.by == asked_by::console && stop.event != CTRL_CLOSE_EVENT
                                ? "; this program heard it " +
                                      std::to_string(heard_here[stop.event] - heard_before) +
                                      " times"
                                : "");
    EXPECT_EQ(*status, 0u) << "(0x" << std::hex << *status << ": STATUS_CONTROL_C_EXIT, 0x"
                           << STATUS_CONTROL_C_EXIT << ", is a program that Windows ended)";
    EXPECT_FALSE(IsWindow(window_)) << "its window stays";
    if (stop.by == asked_by::delivered) {
        // Ended by the game's own thread: the control thread ended first, returned from the
        // handler or ended with the rest when the game ended itself. A handler that leaves the
        // stop to the system's default one is ended by it from the control thread, which the
        // game's own thread does not outlive (Wine's default handler ends a program with status
        // 0, Windows' with STATUS_CONTROL_C_EXIT).
        EXPECT_LE(exit_time(control_thread_), exit_time(game_.hThread))
            << "the game was ended from its control thread, not by itself";
    }
}

INSTANTIATE_TEST_SUITE_P(, WindowsConsoleStops, testing::ValuesIn(console_stop_cases),
                         [](const testing::TestParamInfo<console_stop_case>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
