// Shows every screen transition as a series of shots, on the virtual machine.
//
//   lightrecall-demo OUTDIR [--data DIR]
//
// For each effect the old picture goes onto the frame and the new one into the double buffer,
// the effect runs at its own pace on the virtual clock, and OUTDIR/<effect>_NN.png is written:
// _00 just before the effect, _01 to _08 at even times through it, _09 after the final copy of
// the new picture that every screen makes. Without --data the two pictures are generated; with
// it they are tqintro1.pcx (with its palette) and tqmain.pcx from DIR.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/state.h"
#include "gfx/pacing.h"
#include "gfx/pcx.h"
#include "gfx/transition.h"
#include "gfx/video.h"
#include "machine/virtual/vm.h"

namespace {

constexpr int width = 320;
constexpr int height = 200;
constexpr int shots_during = 8;

struct demo_effect {
    const char* name;
    void (*run)();
    unsigned length_ms;
};

const demo_effect effects[] = {
    {"switch", Switch, switch_pace.length_ms},
    {"slide", Slide, 800},  // 4 ms a row
    {"merge", Merge, 500},  // 5 ms a step
    {"frame_slide", Frame_Slide, frame_slide_pace.length_ms},
    {"fast_disolve", Fast_Disolve, fast_disolve_pace.length_ms},
    {"disolve", Disolve, disolve_pace.length_ms},
    {"melt", Melt, melt_pace.length_ms},
};

using picture = std::vector<unsigned char>;

// Two test pictures in separate colour ranges: rings in 1..99 (cool colours) and a grid of
// bands in 100..199 (warm colours), with a palette to match.
void Generate(picture& old_picture, picture& new_picture) {
    for (int py = 0; py < height; ++py)
        for (int px = 0; px < width; ++px) {
            const int dx = px - width / 2, dy = py - height / 2;
            const int ring = static_cast<int>(std::sqrt(dx * dx + dy * dy)) / 2;
            old_picture[py * width + px] = static_cast<unsigned char>(1 + ring % 99);
            const bool line = px % 40 < 3 || py % 40 < 3;
            new_picture[py * width + px] =
                static_cast<unsigned char>(line ? 199 : 100 + (px / 40 * 11 + py / 40 * 17) % 98);
        }
    for (int reg = 0; reg < 256; ++reg) {
        RGB_color c{};
        if (reg >= 1 && reg <= 99) {
            const int shade = reg % 33;  // three bands of rings, each a smooth gradient
            c.red = static_cast<uint8_t>(shade / 2);
            c.green = static_cast<uint8_t>(20 + shade);
            c.blue = static_cast<uint8_t>(63 - shade);
        } else if (reg >= 100 && reg <= 198) {
            c.red = static_cast<uint8_t>(30 + (reg * 7) % 34);
            c.green = static_cast<uint8_t>((reg * 5) % 40);
            c.blue = static_cast<uint8_t>(reg % 4 == 0 ? 20 : 0);
        } else if (reg == 199) {
            c.red = c.green = c.blue = 63;
        }
        Set_Palette_Register(static_cast<int16_t>(reg), &c);
    }
}

bool Load(const char* name, int16_t enable_palette, picture& into) {
    FILE* probe = dos_fopen(name, "rb");
    if (probe == nullptr) {
        std::fprintf(stderr, "lightrecall-demo: cannot open %s in the data folder\n", name);
        return false;
    }
    std::fclose(probe);
    PCX_Init(&intro_pcx);
    if (intro_pcx.buffer == nullptr) return false;
    PCX_Load(name, &intro_pcx, enable_palette);
    std::memcpy(into.data(), intro_pcx.buffer, into.size());
    PCX_Delete(&intro_pcx);
    return true;
}

std::string Shot_Path(const std::string& dir, const char* effect, int n) {
    char name[64];
    std::snprintf(name, sizeof name, "%s_%02d.png", effect, n);
    return (std::filesystem::path(dir) / name).string();
}

int Demo(const std::string& out_dir, bool from_data) {
    picture old_picture(width * height), new_picture(width * height);
    if (from_data) {
        if (!Load("tqintro1.pcx", 1, old_picture) || !Load("tqmain.pcx", 0, new_picture)) return 1;
    } else {
        Generate(old_picture, new_picture);
    }
    if (Create_Double_Buffer(200) == 0) {
        std::fprintf(stderr, "lightrecall-demo: no memory for the double buffer\n");
        return 1;
    }
    int failures = 0;
    for (const demo_effect& e : effects) {
        std::memcpy(video_buffer, old_picture.data(), old_picture.size());
        std::memcpy(double_buffer, new_picture.data(), new_picture.size());
        failures += !vm_write_png(Shot_Path(out_dir, e.name, 0));
        const uint64_t start = vm_now_ms();
        for (int k = 1; k <= shots_during; ++k)
            vm_shot_at(start + e.length_ms * k / shots_during, Shot_Path(out_dir, e.name, k));
        e.run();
        Show_Double_Buffer(double_buffer);
        failures += !vm_write_png(Shot_Path(out_dir, e.name, shots_during + 1));
        std::printf("%-12s %5llu ms\n", e.name,
                    static_cast<unsigned long long>(vm_now_ms() - start));
    }
    Delete_Double_Buffer();
    if (failures != 0) std::fprintf(stderr, "lightrecall-demo: %d shots not written\n", failures);
    return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::string out_dir;
    vm_config config;
    bool from_data = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--data" && i + 1 < argc) {
            config.data_dir = argv[++i];
            from_data = true;
        } else if (out_dir.empty() && !arg.starts_with("-")) {
            out_dir = arg;
        } else {
            out_dir.clear();
            break;
        }
    }
    if (out_dir.empty()) {
        std::fprintf(stderr, "usage: lightrecall-demo OUTDIR [--data DIR]\n");
        return 2;
    }
    std::error_code error;
    std::filesystem::create_directories(out_dir, error);
    if (error) {
        std::fprintf(stderr, "lightrecall-demo: cannot make %s: %s\n", out_dir.c_str(),
                     error.message().c_str());
        return 1;
    }
    vm_reset(config);
    Reset_Program_State();
    int status = 1;
    vm_run([&] { status = Demo(out_dir, from_data); });
    return status;
}
