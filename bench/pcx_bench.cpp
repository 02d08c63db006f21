// Reading the game's pictures: our loader against SDL2_image's on the same files and against a
// plain 64,000-byte memcpy. Also holds the benchmarks' main, which prints each comparison as a
// ratio of medians after the runs.
//
// The pictures are the ones the build paints into build/data (LIGHTRECALL_BENCH_DATA names
// another folder). Each picture is a benchmark of its own for each reader, repeated; the ratio
// for a picture comes from the medians of the repetitions, and the figure for the game is the
// median of the ratios over all its pictures. The memcpy is measured again just before each
// picture, and each picture's count of memcpys is taken from its own: on a shared machine one
// measure of a 1 us copy can be twice another made a few seconds later.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/state.h"
#include "gfx/pcx.h"
#include "machine/virtual/vm.h"

#if __has_include(<SDL_image.h>)
#include <SDL.h>
#include <SDL_image.h>
#define HAVE_SDL_IMAGE 1
#endif

namespace {

namespace fs = std::filesystem;

constexpr int repetitions = 5;
constexpr double min_time_s = 0.05;
const std::string ours = "BM_PCX_Load/ours/";
const std::string sdl_image = "BM_PCX_Load/sdl2_image/";
const std::string memcpy_name = "BM_PCX_Load/memcpy_64000";

fs::path Data_Folder() {
    if (const char* dir = std::getenv("LIGHTRECALL_BENCH_DATA")) return dir;
    return LIGHTRECALL_BUILD_DIR "/data";
}

std::vector<std::string> Game_Pictures() {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(Data_Folder(), error))
        if (entry.path().extension() == ".pcx") names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

void Load_With_Ours(benchmark::State& state, const std::string& name) {
    vm_config config;
    config.data_dir = Data_Folder().string();
    vm_reset(config);
    Reset_Program_State();
    pcx_picture record = {};
    PCX_Init(&record);
    for (auto _ : state) {
        PCX_Load(name.c_str(), &record, 0);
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

#ifdef HAVE_SDL_IMAGE
void Load_With_Sdl_Image(benchmark::State& state, const std::string& path) {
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
#endif

void Copy_A_Picture(benchmark::State& state) {
    std::vector<unsigned char> from(64000), to(64000);
    for (size_t i = 0; i < from.size(); ++i) from[i] = static_cast<unsigned char>(i * 13 + 5);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), to.size());
        benchmark::ClobberMemory();
    }
}

void Register_Picture_Benchmarks(const std::vector<std::string>& pictures) {
    auto repeated = [](benchmark::internal::Benchmark* b) {
        b->Repetitions(repetitions)
            ->ReportAggregatesOnly(true)
            ->MinTime(min_time_s)
            ->Unit(benchmark::kMicrosecond);
    };
    for (const std::string& name : pictures) {
        repeated(benchmark::RegisterBenchmark((memcpy_name + "/" + name).c_str(), Copy_A_Picture));
        repeated(benchmark::RegisterBenchmark((ours + name).c_str(), Load_With_Ours, name));
#ifdef HAVE_SDL_IMAGE
        repeated(benchmark::RegisterBenchmark((sdl_image + name).c_str(), Load_With_Sdl_Image,
                                              (Data_Folder() / name).string()));
#endif
    }
}

// Keeps each benchmark's time per iteration, the median of its repetitions where it has them,
// while the console shows the runs as usual.
class Ratio_Reporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            const std::string name = run.run_name.function_name;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                seconds[name] = Seconds(run);
                from_median.insert(name);
            } else if (run.run_type == Run::RT_Iteration && !from_median.count(name)) {
                seconds[name] = Seconds(run);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    const double* find(const std::string& name) const {
        const auto it = seconds.find(name);
        return it == seconds.end() || it->second <= 0 ? nullptr : &it->second;
    }

  private:
    static double Seconds(const Run& run) {
        return run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
    }
    std::map<std::string, double> seconds;
    std::set<std::string> from_median;
};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Per picture: how many times faster than SDL2_image, and how many memcpys of a picture.
void Print_Picture_Ratios(const Ratio_Reporter& reporter,
                          const std::vector<std::string>& pictures) {
    std::vector<double> faster, copies;
    std::string slowest;  // the picture that costs the most memcpys
    double slowest_copies = 0;
    bool header = false;
    for (const std::string& name : pictures) {
        const double* a = reporter.find(ours + name);
        if (a == nullptr) continue;
        const double* b = reporter.find(sdl_image + name);
        const double* copy = reporter.find(memcpy_name + "/" + name);
        if (!header) {
            std::printf("\nPCX_Load on the game's pictures (medians of %d repetitions):\n",
                        repetitions);
            std::printf("  %-14s %10s %22s %18s\n", "picture", "PCX_Load", "faster than SDL2_image",
                        "x memcpy(64000)");
            header = true;
        }
        std::printf("  %-14s %8.1f us", name.c_str(), *a * 1e6);
        if (b != nullptr) {
            faster.push_back(*b / *a);
            std::printf(" %21.1f x", *b / *a);
        } else {
            std::printf(" %22s", "-");
        }
        if (copy != nullptr) {
            copies.push_back(*a / *copy);
            std::printf(" %16.1f x", *a / *copy);
            if (*a / *copy > slowest_copies) {
                slowest_copies = *a / *copy;
                slowest = name;
            }
        }
        std::printf("\n");
    }
    if (!faster.empty())
        std::printf("PCX_Load / SDL2_image, median over %zu pictures: %.1f x faster (goal >= 30)\n",
                    faster.size(), Median(faster));
    if (!copies.empty()) {
        std::printf("PCX_Load / memcpy(64000), median over %zu pictures: %.1f x (goal <= 20)\n",
                    copies.size(), Median(copies));
        std::printf("PCX_Load / memcpy(64000), slowest picture: %s, %.1f x\n", slowest.c_str(),
                    slowest_copies);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> pictures = Game_Pictures();
    if (pictures.empty())
        std::fprintf(stderr, "no pictures in %s: build first (make build)\n",
                     Data_Folder().string().c_str());
    Register_Picture_Benchmarks(pictures);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Ratio_Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    Print_Picture_Ratios(reporter, pictures);
    // Our other routines against the plain way of doing the same work.
    const std::pair<const char*, const char*> comparisons[] = {
        {"BM_Show_Double_Buffer", "BM_Memcpy_Frame"},
    };
    for (const auto& [mine, plain] : comparisons) {
        const double* a = reporter.find(mine);
        const double* b = reporter.find(plain);
        if (a != nullptr && b != nullptr) std::printf("%s / %s: %.2f\n", mine, plain, *a / *b);
    }
    // The game tests play whole games: one must stay well under a second.
    if (const double* game = reporter.find("BM_Whole_Perfect_Game"))
        std::printf("A whole perfect game on the virtual machine: %.1f ms (goal < 50 ms)\n",
                    *game * 1e3);
    return 0;
}
