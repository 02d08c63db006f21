// The Windows room: the game's manifest (windows/lightrecall.manifest) as Windows reads it out of
// lightrecall.exe, built beside this program. The DPI awareness it declares is read through the
// system's own activation context, the way the loader reads it before the game starts, and
// each Windows that knows awareness of each display's DPI must read the game as aware of it: so
// that no Windows scales the game's window up as a bitmap, blurred, on a scaled display.
#include <gtest/gtest.h>
#include <windows.h>

#include <cwctype>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "machine/player/data_folder.h"

namespace {

constexpr const wchar_t* settings_2016 = L"http://schemas.microsoft.com/SMI/2016/WindowsSettings";
constexpr const wchar_t* settings_2005 = L"http://schemas.microsoft.com/SMI/2005/WindowsSettings";

// The manifest's two DPI settings, as the system reads them: none where a setting is missing
// (or stands in another namespace, where Windows does not look).
struct dpi_settings {
    std::optional<std::wstring> dpi_awareness;  // Windows 10 1607 on
    std::optional<std::wstring> dpi_aware;      // Windows Vista on
};

std::optional<std::wstring> setting(HANDLE context, const wchar_t* ns, const wchar_t* name) {
    wchar_t value[256] = {};
    SIZE_T written = 0;
    if (!QueryActCtxSettingsW(0, context, ns, name, value, std::size(value), &written))
        return std::nullopt;
    return std::wstring(value);
}

std::string narrow(const std::wstring& s) { return std::filesystem::path(s).string(); }

std::wstring lower(std::wstring s) {
    for (wchar_t& c : s) c = static_cast<wchar_t>(std::towlower(c));
    return s;
}

std::wstring trimmed(const std::wstring& s) {
    const size_t first = s.find_first_not_of(L" \t\r\n");
    if (first == std::wstring::npos) return L"";
    return s.substr(first, s.find_last_not_of(L" \t\r\n") - first + 1);
}

// What a Windows makes of the settings, as Microsoft describes it: one that reads dpiAwareness
// takes the first name in its list that it knows, in any case, and then ignores dpiAware; an
// older one reads dpiAware alone, where "true/pm" and "per monitor" mean per monitor and "true"
// the system's DPI. Anything else is a program unaware of DPI, which Windows scales as a bitmap.
struct windows_reading {
    const char* windows;
    bool reads_dpi_awareness;
    std::vector<std::wstring> known;  // the names of dpiAwareness it knows
    std::wstring expected;
};

std::wstring read_as(const windows_reading& w, const dpi_settings& s) {
    if (w.reads_dpi_awareness && s.dpi_awareness) {
        std::wstring list = *s.dpi_awareness;
        for (size_t start = 0; start <= list.size();) {
            size_t end = list.find(L',', start);
            if (end == std::wstring::npos) end = list.size();
            const std::wstring name = lower(trimmed(list.substr(start, end - start)));
            for (const std::wstring& known : w.known)
                if (name == known) return known;
            start = end + 1;
        }
        return L"unaware";
    }
    if (!s.dpi_aware) return L"unaware";
    const std::wstring aware = lower(trimmed(*s.dpi_aware));
    if (aware == L"true/pm" || aware == L"per monitor") return L"permonitor";
    if (aware == L"true") return L"system";
    return L"unaware";
}

class WindowsManifest : public testing::Test {
  protected:
    void SetUp() override {
        program_ = (program_folder() / "lightrecall.exe").wstring();
        ACTCTXW request{};
        request.cbSize = sizeof request;
        request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
        request.lpSource = program_.c_str();
        request.lpResourceName = MAKEINTRESOURCEW(1);  // the program's own manifest
        context_ = CreateActCtxW(&request);
    }
    void TearDown() override {
        if (context_ != INVALID_HANDLE_VALUE) ReleaseActCtx(context_);
    }

    std::wstring program_;
    HANDLE context_ = INVALID_HANDLE_VALUE;
};

TEST_F(WindowsManifest, EveryWindowsThatKnowsEachDisplaysDpiReadsTheGameAsAwareOfIt) {
    // A manifest Windows cannot read keeps the program from starting at all.
    ASSERT_NE(context_, INVALID_HANDLE_VALUE)
        << "no manifest Windows can read in lightrecall.exe: " << GetLastError();
    const dpi_settings s{setting(context_, settings_2016, L"dpiAwareness"),
                         setting(context_, settings_2005, L"dpiAware")};
    const std::vector<std::wstring> v1 = {L"unaware", L"system", L"permonitor"};
    std::vector<std::wstring> v2 = v1;
    v2.push_back(L"permonitorv2");
    const windows_reading readings[] = {
        // Version 2 also scales the title bar and the failure's message box with the display.
        {"Windows 10 1703 and on", true, v2, L"permonitorv2"},
        {"Windows 10 1607", true, v1, L"permonitor"},
        {"Windows 8.1 to Windows 10 1511", false, {}, L"permonitor"},
    };
    for (const windows_reading& w : readings) {
        SCOPED_TRACE(w.windows);
        EXPECT_EQ(narrow(read_as(w, s)), narrow(w.expected))
            << "dpiAwareness: " << narrow(s.dpi_awareness.value_or(L"(none)"))
            << ", dpiAware: " << narrow(s.dpi_aware.value_or(L"(none)"));
    }
}

}  // namespace
