// Reading a full-screen PCX picture: our loader against SDL2_image's on the same file. Also
// holds the benchmarks' main, which prints each comparison as a ratio after the runs.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "gfx/pcx.h"
#include "machine/virtual/vm.h"
#include "shell/state.h"

#if __has_include(<SDL_image.h>)
#include <SDL.h>
#include <SDL_image.h>
#define HAVE_SDL_IMAGE 1
#endif

namespace {

namespace fs = std::filesystem;

// A busy picture: short runs, single pixels and high colour values on every row, so that the
// decoder meets every kind of code. Each row is coded on its own, as paint programs write them.
std::vector<uint8_t> Busy_Pcx_File() {
    std::vector<uint8_t> file(128, 0);
    file[0] = 10;  // manufacturer
    file[1] = 5;   // version: 256-colour palette at the end
    file[2] = 1;   // run-length coded
    file[3] = 8;   // bits per pixel
    file[8] = 319 & 0xFF, file[9] = 319 >> 8;
    file[10] = 199;
    file[12] = 72, file[14] = 72;
    file[65] = 1;  // one plane
    file[66] = 320 & 0xFF, file[67] = 320 >> 8;
    file[68] = 1;

    for (int row = 0; row < 200; ++row) {
        uint8_t line[320];
        for (int col = 0; col < 320; ++col) {
            const int stripe = (col + row * 3) / 5;
            line[col] = static_cast<uint8_t>(stripe % 4 == 0 ? stripe * 7 : col * 31 + row * 17);
        }
        for (int col = 0; col < 320;) {
            int run = 1;
            while (col + run < 320 && run < 63 && line[col + run] == line[col]) ++run;
            if (run > 1 || line[col] >= 192) {
                file.push_back(static_cast<uint8_t>(192 + run));
            }
            file.push_back(line[col]);
            col += run;
        }
    }
    file.push_back(12);
    for (int i = 0; i < 768; ++i) file.push_back(static_cast<uint8_t>(i * 5 + 1));
    return file;
}

// The picture, written once into a folder of its own.
struct bench_picture {
    fs::path dir;
    std::string name = "busy.pcx";
    bench_picture() {
        dir = fs::temp_directory_path() / ("lightrecall-bench-" + std::to_string(getpid()));
        fs::create_directories(dir);
        const std::vector<uint8_t> file = Busy_Pcx_File();
        std::ofstream(dir / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()),
                   static_cast<std::streamsize>(file.size()));
    }
    ~bench_picture() { fs::remove_all(dir); }
    std::string path() const { return (dir / name).string(); }
};

const bench_picture& Picture() {
    static const bench_picture picture;
    return picture;
}

void BM_PCX_Load(benchmark::State& state) {
    vm_config config;
    config.data_dir = Picture().dir.string();
    vm_reset(config);
    Reset_Program_State();
    pcx_picture record = {};
    PCX_Init(&record);
    for (auto _ : state) {
        PCX_Load(Picture().name.c_str(), &record, 0);
        benchmark::DoNotOptimize(record.buffer[63999]);
        // The machine keeps a record of every file opened; start afresh now and then.
        if (vm_file_opens().size() > 10000) {
            state.PauseTiming();
            PCX_Delete(&record);
            vm_reset(config);
            PCX_Init(&record);
            state.ResumeTiming();
        }
    }
    PCX_Delete(&record);
}
BENCHMARK(BM_PCX_Load)->Unit(benchmark::kMicrosecond);

#ifdef HAVE_SDL_IMAGE
void BM_IMG_Load(benchmark::State& state) {
    const std::string path = Picture().path();
    for (auto _ : state) {
        SDL_Surface* surface = IMG_Load(path.c_str());
        if (surface == nullptr) {
            state.SkipWithError(IMG_GetError());
            break;
        }
        benchmark::DoNotOptimize(surface->pixels);
        SDL_FreeSurface(surface);
    }
}
BENCHMARK(BM_IMG_Load)->Unit(benchmark::kMicrosecond);
#endif

// Keeps each benchmark's time per iteration while the console shows the runs as usual.
class Ratio_Reporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                seconds[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> seconds;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Ratio_Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    // Each of our routines against the plain way of doing the same work.
    const std::pair<const char*, const char*> comparisons[] = {
        {"BM_PCX_Load", "BM_IMG_Load"},
        {"BM_Show_Double_Buffer", "BM_Memcpy_Frame"},
    };
    for (const auto& [ours, theirs] : comparisons) {
        const auto a = reporter.seconds.find(ours);
        const auto b = reporter.seconds.find(theirs);
        if (a == reporter.seconds.end() || b == reporter.seconds.end() || b->second <= 0) continue;
        std::printf("%s / %s: %.2f\n", ours, theirs, a->second / b->second);
    }
    return 0;
}
