// lightrecall-artcheck DIR [--sheet OUT.png]: checks the picture files in DIR against what the
// game relies on, printing one line per failure; exits 1 if there is any. With --sheet, also
// writes a contact sheet of the pictures.
#include <cstdio>
#include <cstring>
#include <string>

#include "art/check.h"

int main(int argc, char** argv) {
    std::string dir, sheet;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--sheet") == 0 && i + 1 < argc) {
            sheet = argv[++i];
        } else if (dir.empty() && argv[i][0] != '-') {
            dir = argv[i];
        } else {
            dir.clear();
            break;
        }
    }
    if (dir.empty()) {
        std::fprintf(stderr, "usage: lightrecall-artcheck DIR [--sheet OUT.png]\n");
        return 2;
    }
    const file_set files = read_picture_dir(dir);
    const auto failures = check_picture_set(files);
    for (const std::string& line : failures) std::printf("%s\n", line.c_str());
    if (!sheet.empty() && !write_contact_sheet(files, sheet)) {
        std::fprintf(stderr, "cannot write %s\n", sheet.c_str());
        return 2;
    }
    if (failures.empty()) std::printf("%zu pictures checked: all promises kept\n", pictures.size());
    return failures.empty() ? 0 : 1;
}
