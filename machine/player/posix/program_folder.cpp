// The program's folder on a POSIX system (data_folder.h): where the link /proc/self/exe points.
// A system without /proc finds no folder, and the game then looks in the current directory.
#include <system_error>

#include "machine/player/data_folder.h"

namespace fs = std::filesystem;

fs::path program_folder() {
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : self.parent_path();
}
