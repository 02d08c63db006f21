// The folder of the running program on Windows: from the module's own file name, in UTF-16,
// so that a folder named in any script is found whatever the system's code page.
#include <windows.h>

#include <string>

#include "machine/player/data_folder.h"

std::filesystem::path program_folder() {
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (n == 0) return {};
        if (n < name.size()) {
            name.resize(n);
            return std::filesystem::path(name).parent_path();
        }
        name.resize(name.size() * 2);  // cut short: a longer path
    }
}
