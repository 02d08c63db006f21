// The runtime services: rand's sequence, time, memory blocks and files of the data folder.
#include <gtest/gtest.h>
#include <unistd.h>
#ifndef _WIN32
#include <sys/time.h>
#endif

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "machine/dos.h"
#include "machine/virtual/vm.h"

namespace {

namespace fs = std::filesystem;

// Exercises the C runtime calls as the virtual machine answers them. vm_reset sets the random seed
// and takes start time, allocation limit and data folder from a vm_config; the calls then run
// against that state, and the vm_ queries show what was recorded. Each test resets the machine
// first, because the state outlives a test. vm_run is used where the clock has to move.
TEST(MachineRuntimeTest, RandFollowsTheRuntimeFormulaFromSeedOne) {
    vm_reset();
    // The first draws of the DOS compilers' generator with its start-up seed.
    const int known[] = {346, 130, 10982, 1090, 11656, 7117, 17595, 6415, 22948, 31126};
    for (int k : known) EXPECT_EQ(dos_rand(), k);

    for (unsigned seed : {0u, 1u, 12345u, 65535u, 0xFFFFFFFFu}) {
        dos_srand(seed);
        uint32_t state = seed;
        for (int i = 0; i < 1000; ++i) {
            // The 32-bit state wraps on overflow, and a draw is its bits 16 to 30. Seed 1 gives
            // state 22,695,478, which shifted right by 16 is 346, the first known draw.
            state = state * 22695477u + 1u;
            ASSERT_EQ(dos_rand(), static_cast<int>((state >> 16) & 0x7FFF)) << seed << " #" << i;
        }
    }
    vm_reset();
    EXPECT_EQ(dos_rand(), 346) << "a reset seeds with 1 again";
}

TEST(MachineRuntimeTest, TimeStartsAtTheConfiguredValueAndRunsWithTheVirtualClock) {
    vm_config config;
    config.time_seconds = 1234567;
    vm_reset(config);
    long stored = 0;
    EXPECT_EQ(dos_time(&stored), 1234567);
    EXPECT_EQ(stored, 1234567);
    vm_run([] { delay(2500); });
    EXPECT_EQ(dos_time(nullptr), 1234569) << "2.5 s later the seconds have moved on by 2";
}

TEST(MachineRuntimeTest, AllocationFailsAboveTheLimitAndBlocksStartZeroed) {
    vm_config config;
    config.alloc_limit = 64001;
    vm_reset(config);
    EXPECT_EQ(farmalloc(64002), nullptr);
    auto* block = static_cast<unsigned char*>(farmalloc(64001));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(vm_blocks_held(), 1u);
    EXPECT_EQ(block[0], 0);
    EXPECT_EQ(block[64000], 0);
    block[64000] = 1;
    EXPECT_EQ(vm_blocks_held(), 1u);
    farfree(block);
    EXPECT_EQ(vm_blocks_held(), 0u);
    EXPECT_EQ(vm_stray_frees(), 0u);
    farfree(block);    // a second free of the same block is ignored, and counted
    farfree(nullptr);  // freeing null is no fault
    EXPECT_EQ(vm_stray_frees(), 1u);
    EXPECT_EQ(vm_blocks_held(), 0u);
    int on_stack = 0;
    farfree(&on_stack);  // so is a block the machine never handed out
    EXPECT_EQ(vm_stray_frees(), 2u);
    EXPECT_NE(farmalloc(0), nullptr);
}

TEST(MachineRuntimeTest, FilesComeFromTheDataFolderAndEveryOpenIsRecorded) {
    // The process id keeps test runs going on side by side out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("lightrecall-vm-" + std::to_string(getpid()));
    fs::create_directories(dir);
    // The temporary stream closes at the end of this statement, so the text is written out before
    // the program opens the file.
    std::ofstream(dir / "scores.dat") << "10\n";
    vm_config config;
    config.data_dir = dir.string();
    vm_reset(config);
    vm_run([] {
        delay(5);
        FILE* f = dos_fopen("scores.dat", "rb");
        ASSERT_NE(f, nullptr);
        int level = 0;
        EXPECT_EQ(std::fscanf(f, "%d", &level), 1);
        EXPECT_EQ(level, 10);
        std::fclose(f);
        EXPECT_EQ(dos_fopen("tqnone.pcx", "rb"), nullptr);
    });
    // Removed ahead of the ASSERT below, which on failure would leave the test early and the
    // folder behind.
    fs::remove_all(dir);
    ASSERT_EQ(vm_file_opens().size(), 2u);
    EXPECT_EQ(vm_file_opens()[0].name, "scores.dat");
    EXPECT_TRUE(vm_file_opens()[0].found);
    EXPECT_EQ(vm_file_opens()[1].ms, 5u);
    EXPECT_FALSE(vm_file_opens()[1].found);
    EXPECT_EQ(vm_record_lines(),
              (std::vector<std::string>{"5 open scores.dat", "5 open tqnone.pcx missing"}));
}

TEST(MachineRuntimeTest, APieceFromAnOffsetAndTheSizeLeaveTheFileWhereItStands) {
    vm_reset();
    FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    std::fputs("0123456789abcdef", file);
    std::fflush(file);
    std::rewind(file);
    char piece[17] = {};
    ASSERT_EQ(dos_read(file, piece, 4), 4);
    EXPECT_EQ(dos_file_size(file), 16);

    struct positioned_read {
        uint64_t offset;
        unsigned long n;
        std::string bytes;  // what the read gives; empty at and past the end
    };
    const positioned_read reads[] = {
        {10, 4, "abcd"}, {0, 16, "0123456789abcdef"}, {14, 4, "ef"}, {16, 4, ""}, {1000, 4, ""},
    };
    for (const positioned_read& r : reads) {
        SCOPED_TRACE("offset " + std::to_string(r.offset) + ", " + std::to_string(r.n) + " bytes");
        std::memset(piece, 0, sizeof piece);
        ASSERT_EQ(dos_read_at(file, piece, r.n, r.offset), static_cast<long>(r.bytes.size()));
        EXPECT_EQ(std::string(piece, r.bytes.size()), r.bytes);
    }
    std::memset(piece, 0, sizeof piece);
    ASSERT_EQ(dos_read(file, piece, 4), 4);
    EXPECT_STREQ(piece, "4567") << "a read goes on from where the first left the file";
    std::fclose(file);
}

// A file's bytes come as they are, line breaks and the old end-of-file mark (0x1A) included, and
// a name in UTF-8 finds its file whatever the system's own code page: on Windows a file read in
// text mode would stop at 0x1A and lose its CRs, and a name taken in the code page would miss.
TEST(MachineRuntimeTest, AFileReadsByteForByteUnderANameInAnyScript) {
    const std::string bytes{'a', '\r', '\n', 'b', '\x1a', '\r', '\n', '\0', 'c', '\n'};
    fs::path dir = fs::temp_directory_path() / u8"lightrecall-\u00fc\u96ea-";
    dir += std::to_string(getpid());
    fs::create_directories(dir);
    for (const char8_t* name : {u8"plain.dat", u8"sp\u00e4t \u96ea.dat"}) {
        SCOPED_TRACE(reinterpret_cast<const char*>(name));
        std::ofstream(dir / name, std::ios::binary) << bytes;
        vm_config config;
        config.data_dir = reinterpret_cast<const char*>(dir.u8string().c_str());
        vm_reset(config);
        FILE* f = dos_fopen(reinterpret_cast<const char*>(name), "rb");
        ASSERT_NE(f, nullptr);
        char got[32] = {};
        EXPECT_EQ(dos_read(f, got, sizeof got), static_cast<long>(bytes.size()));
        EXPECT_EQ(std::string(got, bytes.size()), bytes);
        EXPECT_EQ(dos_file_size(f), static_cast<int64_t>(bytes.size()));
        std::fclose(f);
    }
    fs::remove_all(dir);
}

// A device is no data file: the null device, which reads as empty at once, opens as a missing
// file does (a game reading a device such as a console would wait for input that never comes).
TEST(MachineRuntimeTest, ADeviceOpensAsNoFile) {
#ifdef _WIN32
    const char* null_device = "NUL";  // Windows names its devices in every folder
#else
    const char* null_device = "/dev/null";
#endif
    vm_config config;
    config.data_dir = "";
    vm_reset(config);
    EXPECT_EQ(dos_fopen(null_device, "rb"), nullptr);
}

#ifndef _WIN32
// A read that waits (here on an empty pipe) and is interrupted by a signal whose handler does
// not ask for the call to go on is made again: the handler's third signal brings the byte. (On
// Windows no signal interrupts a read.)
int interrupt_pipe_in = -1;
volatile sig_atomic_t interrupts = 0;
void Interrupt(int) {
    interrupts = interrupts + 1;
    if (interrupts == 3) {
        const char byte = 'x';
        [[maybe_unused]] const ssize_t written = write(interrupt_pipe_in, &byte, 1);
    }
}

TEST(MachineRuntimeTest, AReadThatASignalInterruptsIsMadeAgain) {
    vm_reset();
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    interrupt_pipe_in = ends[1];
    interrupts = 0;
    struct sigaction action {};
    action.sa_handler = Interrupt;  // no SA_RESTART: the waiting read gives EINTR
    struct sigaction before {};
    ASSERT_EQ(sigaction(SIGALRM, &action, &before), 0);
    itimerval every_2_ms{{0, 2000}, {0, 2000}};
    ASSERT_EQ(setitimer(ITIMER_REAL, &every_2_ms, nullptr), 0);

    FILE* out = fdopen(ends[0], "rb");
    ASSERT_NE(out, nullptr);
    char byte = 0;
    const long got = dos_read(out, &byte, 1);

    itimerval stop{};
    setitimer(ITIMER_REAL, &stop, nullptr);
    sigaction(SIGALRM, &before, nullptr);
    EXPECT_EQ(got, 1);
    EXPECT_EQ(byte, 'x');
    EXPECT_GE(interrupts, 3);
    std::fclose(out);
    close(ends[1]);
}
#endif

}  // namespace
