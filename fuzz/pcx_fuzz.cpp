// Fuzzing the picture reader: any file, of any length and content, must decode into the
// record's buffers without reading or writing outside them.
//
// Built with clang's libFuzzer and AddressSanitizer (see fuzz/CMakeLists.txt); each input is
// written as a picture file into a private folder that the virtual machine serves.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "gfx/pcx.h"
#include "machine/virtual/vm.h"
#include "shell/state.h"

namespace {

std::filesystem::path Fuzz_Folder() {
    static const std::filesystem::path folder = [] {
        auto dir = std::filesystem::temp_directory_path() /
                   ("lightrecall-fuzz-" + std::to_string(static_cast<long>(::getpid())));
        std::filesystem::create_directories(dir);
        return dir;
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto folder = Fuzz_Folder();
    if (FILE* f = std::fopen((folder / "fuzz.pcx").c_str(), "wb")) {
        if (size > 0) std::fwrite(data, 1, size, f);
        std::fclose(f);
    } else {
        return 0;
    }

    vm_config config;
    config.data_dir = folder.string();
    vm_reset(config);
    Reset_Program_State();
    vm_run([] {
        PCX_Init(&intro_pcx);
        PCX_Load("fuzz.pcx", &intro_pcx, 1);
        PCX_Show_Buffer(&intro_pcx);
        PCX_Delete(&intro_pcx);
    });
    return 0;
}
