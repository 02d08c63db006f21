/*
 * Looks for the first picture in a fixed order of folders; the first one holding it wins.
 */
#include "machine/player/data_folder.h"

#include <system_error>

namespace fs = std::filesystem;

namespace {

bool holds_first_file(const fs::path& folder) {
    // With an error code, a folder that cannot be looked into counts as lacking the file instead
    // of throwing.
    std::error_code error;
    return fs::is_regular_file(folder / first_game_file, error);
}

}  // namespace

fs::path find_data_folder(const fs::path& program_folder) {
    if (holds_first_file(".")) return {};
    if (program_folder.empty()) return {};
    for (const fs::path& candidate :
         {program_folder, program_folder / ".." / "share" / "lightrecall",
          program_folder / "data"}) {
        if (holds_first_file(candidate)) return candidate.lexically_normal();
    }
    return {};
}
