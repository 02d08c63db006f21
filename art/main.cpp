// lightrecall-art OUTDIR: paints every picture the game reads, as PCX files, and a sample
// scores.dat into OUTDIR. Refuses to write anything when a picture has a layout fault (text
// off its box or over other text, drawing off the picture).
#include <cstdio>
#include <string>
#include <vector>

#include "art/pcx_write.h"
#include "art/pictures.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: lightrecall-art OUTDIR\n");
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
