// lightrecall-art OUTDIR: paints every picture the game reads, as PCX files, and a sample
// scores.dat into OUTDIR. Refuses to write anything when a picture has a layout fault (text
// off its box or over other text, drawing off the picture).
//
// lightrecall-art --icon FILE.png SIZE: paints the program's icon, SIZE x SIZE pixels.
//
// lightrecall-art --windows-icon FILE.ico: paints the icon at every size Windows shows it, as
// one .ico file, for the Windows build's resources.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "art/icon.h"
#include "art/pcx_write.h"
#include "art/pictures.h"
#include "art/windows_icon.h"
#include "base/png/png.h"

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--icon") == 0) {
        const int size = std::atoi(argv[3]);
        const std::vector<uint8_t> icon = paint_icon(size);
        if (size < 16 || !write_png_rgba(argv[2], size, size, icon.data())) {
            std::fprintf(stderr, "cannot write the icon %s\n", argv[2]);
            return 1;
        }
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "--windows-icon") == 0) {
        if (!write_file(argv[2], windows_icon_file())) {
            std::fprintf(stderr, "cannot write the icon %s\n", argv[2]);
            return 1;
        }
        return 0;
    }
    if (argc != 2) {
        std::fprintf(stderr,
                     "usage: lightrecall-art OUTDIR | lightrecall-art --icon FILE SIZE | "
                     "lightrecall-art --windows-icon FILE\n");
        return 2;
    }
    std::vector<std::string> problems;
    const auto files = paint_files(problems);
    for (const std::string& p : problems) std::fprintf(stderr, "%s\n", p.c_str());
    if (!problems.empty()) return 1;
    for (const auto& [name, bytes] : files) {
        const std::string path = std::string(argv[1]) + "/" + name;
        if (!write_file(path, bytes)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
