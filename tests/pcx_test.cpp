// Reading PCX pictures: the run-length decoding, the palette at the end of the file, short and
// odd files, showing the pixels, records without a buffer and missing files.
#include "gfx/pcx.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "base/state.h"
#include "gfx/video.h"
#include "machine/common/backend.h"
#include "machine/dos.h"
#include "machine/virtual/vm.h"

#ifdef LIGHTRECALL_HAVE_SDL2_IMAGE
#include <SDL.h>
#include <SDL_image.h>
#endif

namespace {

using bytes = std::vector<uint8_t>;
namespace fs = std::filesystem;

constexpr size_t pixel_count = 64000;

// The header of a standard 320 x 200 picture with one 8-bit plane.
bytes Standard_Header() {
    bytes h(128, 0);
    h[0] = 10;                             // manufacturer
    h[1] = 5;                              // version
    h[2] = 1;                              // run-length coded
    h[3] = 8;                              // bits per pixel
    h[8] = 319 & 0xFF, h[9] = 319 >> 8;    // Xmax
    h[10] = 199;                           // Ymax
    h[12] = 72, h[14] = 72;                // resolution
    h[65] = 1;                             // planes
    h[66] = 320 & 0xFF, h[67] = 320 >> 8;  // bytes per line
    h[68] = 1;
    return h;
}

// A header that describes no picture the program could show.
bytes Odd_Header() {
    bytes h(128);
    // The cast keeps the low eight bits, giving 201, 238, 19 and so on. As 37 is odd, no value
    // repeats within the 128 bytes, so a header byte stored in the wrong place is noticed.
    for (size_t i = 0; i < h.size(); ++i) h[i] = static_cast<uint8_t>(i * 37 + 201);
    return h;
}

// Codes pixels the way a paint program does: runs of up to 63, and values of 192 or more
// always as runs (a lone byte of that size would be taken for a run).
void Encode(bytes& out, const bytes& pixels) {
    // The loop header has no increment because the step depends on the run found: i moves on by
    // run at the end of the body.
    for (size_t i = 0; i < pixels.size();) {
        size_t run = 1;
        while (i + run < pixels.size() && run < 63 && pixels[i + run] == pixels[i]) ++run;
        // Three pixels of 5 become 195, 5; a lone 200 becomes 193, 200; a lone 5 stays 5. The
        // limit of 63 keeps the count byte at 255 or below.
        if (run > 1 || pixels[i] >= 192) {
            out.push_back(static_cast<uint8_t>(192 + run));
            out.push_back(pixels[i]);
        } else {
            out.push_back(pixels[i]);
        }
        i += run;
    }
}

// A busy picture: long runs that cross rows, single pixels, and values of 192 and up.
bytes Busy_Picture(size_t n = pixel_count) {
    bytes p(n);
    for (size_t i = 0; i < n; ++i) {
        // Bands of 97 pixels do not line up with rows of 320. Every third band has one value, so
        // band 0 is coded as runs of 63 and 34; in the others the value changes by 13 per pixel.
        // Pixel 97, in band 1, is 1262 cut to 238, a single pixel that must be coded as a run.
        const size_t band = i / 97;
        p[i] = band % 3 == 0 ? static_cast<uint8_t>(band) : static_cast<uint8_t>(i * 13 + band);
    }
    return p;
}

// 256 entries of 8-bit components; entry 5 is (255, 128, 3).
bytes File_Palette() {
    bytes pal(768);
    for (size_t i = 0; i < pal.size(); ++i) pal[i] = static_cast<uint8_t>(i * 11 + 7);
    pal[15] = 255, pal[16] = 128, pal[17] = 3;
    return pal;
}

// Turns the file's 8-bit components into the 6-bit ones the record holds, by dropping the low two
// bits: 255 becomes 63.
bytes Shifted(const bytes& pal) {
    bytes six(pal.size());
    for (size_t i = 0; i < pal.size(); ++i) six[i] = pal[i] >> 2;
    return six;
}

bytes Concat(std::initializer_list<bytes> parts) {
    bytes all;
    for (const bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

bytes Coded(const bytes& pixels) {
    bytes out;
    Encode(out, pixels);
    return out;
}

// The first index at which two byte strings differ, or -1.
long First_Difference(const uint8_t* a, const bytes& b) {
    // Only b's length is compared, so a must hold at least that many bytes, and an empty b always
    // matches. Callers therefore have to make sure that b has the full expected size.
    for (size_t i = 0; i < b.size(); ++i)
        if (a[i] != b[i]) return static_cast<long>(i);
    return -1;
}

// Flattens the entries into red, green, blue order, the layout of the palette in the file, and
// leaves the other fields of each entry out of the comparison.
bytes Record_Palette(const pcx_picture& p) {
    bytes six;
    for (const RGB_color& c : p.palette) six.insert(six.end(), {c.red, c.green, c.blue});
    return six;
}

class PcxTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test name keep tests that run at the same time in separate
        // processes out of each other's files.
        dir_ = fs::temp_directory_path() /
               ("lightrecall-pcx-" + std::to_string(getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        Start();
    }
    void TearDown() override {
        // intro_pcx and the piece size outlive the fixture, so both are put back here; otherwise
        // the next test would inherit them.
        PCX_Delete(&intro_pcx);
        pcx_set_read_piece(pcx_read_piece_max);
        fs::remove_all(dir_);
    }

    // Gives a test, or one case in a loop, a fresh machine whose files come from dir_. The
    // previous case's picture buffer is released first, since the record is global. With the
    // default alloc_limit of 0 the tests expect the 64,001-byte buffer to be granted.
    void Start(unsigned long alloc_limit = 0) {
        PCX_Delete(&intro_pcx);
        vm_config config;
        config.data_dir = dir_.string();
        config.alloc_limit = alloc_limit;
        vm_reset(config);
        Reset_Program_State();
    }

    void Write(const std::string& name, const bytes& content) {
        // Binary mode keeps bytes such as 10 from being translated on some platforms. The stream
        // closes when the function returns, so the whole file is on disk before a reader opens it.
        std::ofstream out(dir_ / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(content.data()),
                  static_cast<std::streamsize>(content.size()));
    }

    fs::path dir_;
};

TEST_F(PcxTest, DecodesPixelsPaletteAndHeaderAsTheFileHasThem) {
    const bytes picture = Busy_Picture();
    const bytes palette = File_Palette();
    const bytes header = Standard_Header();
    auto with = [](bytes pixels, std::initializer_list<uint8_t> tail) {
        pixels.insert(pixels.end(), tail);
        return pixels;
    };
    // Pads up to size with value. This is how the expected data shows what the loader stores once
    // the file has run out.
    auto filled = [](bytes start, size_t size, uint8_t value) {
        start.resize(size, value);
        return start;
    };
    const bytes all_255(768, 255);  // components past the end of the file, as stored

    struct load_case {
        const char* what;
        bytes file;
        // In the run case 63,990 pixels are stored when a run of 20 arrives; 11 of them fit, which
        // makes 64,001. Past the end of a file each byte reads as 255, and 255 followed by 255 is
        // a run of 63 pixels of 255, so the rest of the buffer fills with that value.
        bytes pixels;   // the whole 64,001-byte buffer
        // The file cut after 1,000 pixels has 1,128 bytes, so its last 768 start at offset 360,
        // inside the pixels. Each is a 5, which gives components of 5 >> 2 = 1.
        bytes palette;  // the record's components
        bytes header;   // the record's header as stored
    } cases[] = {
        {"64,000 coded pixels, the marker and the palette: the marker is the buffer's last byte",
         Concat({header, Coded(picture), {12}, palette}), with(picture, {12}), Shifted(palette),
         header},
        {"192 and the byte after it store nothing; 193 then 192 is one pixel of 192",
         Concat({header,
                 {192, 77, 193, 192},
                 Coded(bytes(picture.begin() + 1, picture.end())),
                 {12},
                 palette}),
         with(Concat({{192}, bytes(picture.begin() + 1, picture.end())}), {12}), Shifted(palette),
         header},
        {"a run that reaches past the buffer is cut at its last byte; decoding then stops",
         Concat({header, Coded(bytes(63990, 4)), {192 + 20, 9}, {12}, palette}),
         filled(bytes(63990, 4), 64001, 9), Shifted(palette), header},
        {"a header of another kind of picture is kept and decoded all the same",
         Concat({Odd_Header(), Coded(picture), {12}, palette}), with(picture, {12}),
         Shifted(palette), Odd_Header()},
        {"cut short after 1,000 pixels: the rest is 255, the palette its last 768 bytes",
         Concat({header, bytes(1000, 5)}), filled(bytes(1000, 5), 64001, 255), bytes(768, 5 >> 2),
         header},
        {"shorter than a palette: the rest is 255 and so is every component",
         Concat({header, bytes(10, 3)}), filled(bytes(10, 3), 64001, 255), all_255, header},
        {"shorter than its header", bytes(header.begin(), header.begin() + 50), bytes(64001, 255),
         all_255, filled(bytes(header.begin(), header.begin() + 50), 128, 255)},
        {"empty", bytes{}, bytes(64001, 255), all_255, bytes(128, 255)},
    };
    for (const load_case& c : cases) {
        SCOPED_TRACE(c.what);
        Start();
        Write("pic.pcx", c.file);
        const vm_outcome outcome = vm_run([] {
            PCX_Init(&intro_pcx);
            // A failed ASSERT here returns from the lambda only, not from the test, so the buffer
            // is checked again after vm_run before it is read.
            ASSERT_NE(intro_pcx.buffer, nullptr);
            PCX_Load("pic.pcx", &intro_pcx, 0);
        });
        EXPECT_FALSE(outcome.exited);
        ASSERT_NE(intro_pcx.buffer, nullptr);
        // First_Difference looks at no more bytes than the expected data has, so a case with too
        // short a pixel list would pass without this check.
        ASSERT_EQ(c.pixels.size(), pcx_buffer_size);
        EXPECT_EQ(First_Difference(intro_pcx.buffer, c.pixels), -1) << "first wrong pixel";
        // The temporary vector lives until the end of the full expression, so the pointer from
        // data() stays valid during the comparison.
        EXPECT_EQ(First_Difference(Record_Palette(intro_pcx).data(), c.palette), -1)
            << "first wrong palette component";
        // The header is compared as raw memory, which needs its fields to lie in the record
        // exactly as the 128 bytes lie in the file.
        EXPECT_EQ(First_Difference(reinterpret_cast<const uint8_t*>(&intro_pcx.header), c.header),
                  -1)
            << "first wrong header byte";
        EXPECT_TRUE(vm_palette_writes().empty()) << "enable_palette 0 leaves the registers";
    }
}

TEST_F(PcxTest, EnablePaletteDecidesOnlyWhetherTheRegistersChange) {
    const bytes palette = File_Palette();
    Write("pic.pcx", Concat({Standard_Header(), Coded(Busy_Picture()), {12}, palette}));
    const bytes six = Shifted(palette);

    for (int16_t enable : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "enable_palette " << enable);
        Start();
        vm_run([&] {
            PCX_Init(&intro_pcx);
            // The light fields get the marks 1 to 6 before the load, so a loader that assigned
            // whole entries would be caught wiping them.
            for (RGB_color& c : intro_pcx.palette) c = {0, 0, 0, 1, 2, 3, 4, 5, 6};
            PCX_Load("pic.pcx", &intro_pcx, enable);
        });
        EXPECT_EQ(First_Difference(Record_Palette(intro_pcx).data(), six), -1);
        // Entry 5 is (255, 128, 3) in the file; shifting right by two gives 63, 32 and 0.
        EXPECT_EQ(intro_pcx.palette[5].red, 63);
        EXPECT_EQ(intro_pcx.palette[5].green, 32);
        EXPECT_EQ(intro_pcx.palette[5].blue, 0);
        for (const RGB_color& c : intro_pcx.palette) {
            const uint8_t light_fields[6] = {c.red_on,  c.green_on,  c.blue_on,
                                             c.red_off, c.green_off, c.blue_off};
            ASSERT_EQ(std::memcmp(light_fields, "\1\2\3\4\5\6", 6), 0)
                << "the lit and unlit fields are left as they were";
        }

        const auto& writes = vm_palette_writes();
        if (enable == 0) {
            EXPECT_TRUE(writes.empty());
            continue;
        }
        // The loop below indexes the log directly, so a wrong count has to end the test here.
        ASSERT_EQ(writes.size(), 256U);
        for (int i = 0; i < 256; ++i) {
            EXPECT_EQ(writes[i].reg, i) << "registers are loaded in ascending order";
            uint8_t rgb[3];
            vm_palette(i, rgb);
            // The registers are read back from the machine as well, because the log check above
            // looks only at register numbers and not at colours.
            EXPECT_EQ(bytes(rgb, rgb + 3), bytes(six.begin() + 3 * i, six.begin() + 3 * i + 3))
                << "register " << i;
        }
    }
}

TEST_F(PcxTest, ShowBufferCopiesTheWholePictureWhateverTheDoubleBufferSize) {
    Write("pic.pcx", Concat({Standard_Header(), Coded(Busy_Picture()), {12}, File_Palette()}));
    vm_run([] {
        PCX_Init(&intro_pcx);
        PCX_Load("pic.pcx", &intro_pcx, 0);
    });
    // None of these sizes covers the 64,000 visible bytes, so a copy whose length came from
    // buffer_size would leave part of the screen unwritten.
    for (uint16_t size : {uint16_t{0}, uint16_t{100}, uint16_t{32000}}) {
        SCOPED_TRACE(size);
        buffer_size = size;
        // Without a refill on each round, the picture left by the previous size would hide a copy
        // that did nothing.
        std::memset(vga_memory, 0xEE, pixel_count);
        PCX_Show_Buffer(&intro_pcx);
        // The comparison stops after 64,000 bytes: the buffer's last byte holds the marker, which
        // is not part of the screen.
        EXPECT_EQ(
            First_Difference(vga_memory, bytes(intro_pcx.buffer, intro_pcx.buffer + pixel_count)),
            -1);
    }
    PCX_Delete(&intro_pcx);
    EXPECT_EQ(intro_pcx.buffer, nullptr);
    PCX_Delete(&intro_pcx);  // a second delete frees nothing
}

TEST_F(PcxTest, ARecordWithoutBufferIsLeftAlone) {
    Start(/*alloc_limit=*/64000);  // one byte short of a picture buffer
    Write("pic.pcx", Concat({Standard_Header(), Coded(Busy_Picture()), {12}, File_Palette()}));
    std::memset(vga_memory, 0xEE, pixel_count);

    testing::internal::CaptureStdout();
    // The allocation failure is reported as a message on standard output, and the record is left
    // with a null buffer that the calls below have to cope with.
    vm_run([] { PCX_Init(&intro_pcx); });
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\ncouldn't allocate screen buffer");
    ASSERT_EQ(intro_pcx.buffer, nullptr);

    // The snapshot covers the record byte by byte, including its header, palette and buffer
    // pointer, so any write by the three calls shows up.
    std::vector<unsigned char> before(sizeof(pcx_picture));
    std::memcpy(before.data(), &intro_pcx, sizeof(pcx_picture));
    const vm_outcome outcome = vm_run([] {
        // The picture file does exist and the palette is asked for, so only the null buffer can be
        // the reason that nothing is loaded and no register changes.
        PCX_Load("pic.pcx", &intro_pcx, 1);
        PCX_Show_Buffer(&intro_pcx);
        PCX_Delete(&intro_pcx);
    });
    EXPECT_FALSE(outcome.exited);
    EXPECT_EQ(std::memcmp(before.data(), &intro_pcx, sizeof(pcx_picture)), 0);
    EXPECT_TRUE(vm_palette_writes().empty());
    EXPECT_EQ(std::count(vga_memory, vga_memory + pixel_count, 0xEE), 64000);
}

// Does nothing when called; the tests need only an address that can be put into the tick vector
// and recognised by name.
void Probe_Handler() {}

TEST_F(PcxTest, AMissingFileStopsTheProgramNamingIt) {
    for (bool tick_taken : {false, true}) {
        SCOPED_TRACE(tick_taken ? "tick vector taken" : "tick vector not yet taken");
        Start();
        machine_name_handler(Probe_Handler, "probe");
        testing::internal::CaptureStderr();
        const vm_outcome outcome = vm_run([&] {
            // The program enters mode 19 first, so finding mode 3 afterwards proves that the stop
            // put the screen back.
            Set_Mode(19);
            if (tick_taken) {
                // The old handler has to be saved before the vector is replaced, since the stop is
                // expected to put back what was there before.
                Old_ISR = dos_getvect(0x1C);
                dos_setvect(0x1C, Probe_Handler);
            }
            PCX_Init(&intro_pcx);
            PCX_Load("tqmissing.pcx", &intro_pcx, 1);
            // Reached only if the load comes back; the program is meant to end inside PCX_Load
            // with status 1.
            ADD_FAILURE() << "PCX_Load returned";
        });
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("\"tqmissing.pcx\""), std::string::npos) << err;
        EXPECT_TRUE(outcome.exited);
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(vm_video_mode(), 3);
        EXPECT_TRUE(vm_palette_writes().empty());

        const auto& changes = vm_vector_changes();
        if (tick_taken) {
            ASSERT_EQ(changes.size(), 2U);
            // Entry 0 is the installation of Probe_Handler a few lines up; entry 1 is the stop
            // giving the vector back to the system's handler.
            EXPECT_EQ(changes[1].vector, 0x1C);
            EXPECT_EQ(changes[1].handler, "system");
        } else {
            // If the program had not taken the vector, the stop must not write it, as no saved
            // handler exists to restore.
            EXPECT_TRUE(changes.empty());
        }
    }
}

TEST_F(PcxTest, APictureThatIsNotARegularFileStopsTheProgramNamingIt) {
    struct odd_file {
        const char* what;
        void (*make)(const fs::path&);
    } cases[] = {
        {"a folder", [](const fs::path& p) { fs::create_directory(p); }},
#ifndef _WIN32  // Windows has no FIFOs in its file system
        {"a FIFO, opened without waiting for a writer",
         [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }},
#endif
    };
    for (const odd_file& c : cases) {
        SCOPED_TRACE(c.what);
        Start();
        // Both cases use the same name in the same folder, and neither a folder nor a FIFO can be
        // created over what the other case left there.
        fs::remove_all(dir_ / "odd.pcx");
        c.make(dir_ / "odd.pcx");
        testing::internal::CaptureStderr();
        const vm_outcome outcome = vm_run([] {
            Set_Mode(19);
            PCX_Init(&intro_pcx);
            // Opening a FIFO for reading normally blocks until a writer appears, and there is none
            // here: a load that waited would hang the test instead of failing it.
            PCX_Load("odd.pcx", &intro_pcx, 1);
            ADD_FAILURE() << "PCX_Load returned";
        });
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("cannot open picture file \"odd.pcx\""), std::string::npos) << err;
        EXPECT_TRUE(outcome.exited);
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(vm_video_mode(), 3);
    }
}

// The reader, step by step as the format is defined: one byte at a time from a stream, the
// end-of-file mark (255) for every byte past the end, the palette from the last 768 bytes.
struct reference_picture {
    bytes header = bytes(128);
    bytes pixels = bytes(pcx_buffer_size);
    bytes palette = bytes(768);
};

reference_picture Reference_Load(const fs::path& path) {
    reference_picture r;
    FILE* f = std::fopen(path.string().c_str(), "rb");
    // At the end of the file getc returns EOF, which is -1 and becomes 255 in the cast.
    auto next = [f] { return static_cast<uint8_t>(std::getc(f)); };
    for (uint8_t& b : r.header) b = next();
    size_t count = 0;
    // Runs until 64,001 bytes are stored, one more than the screen shows. It ends even for an
    // empty file: each pair of 255s adds 63 pixels, so 1,016 runs are enough and the last is cut
    // to 56.
    while (count <= 64000) {
        const uint8_t code = next();
        if (code >= 192) {
            const uint8_t value = next();
            // A code of 192 gives n = 0: its value byte has been consumed but nothing is stored.
            // The check on count cuts a run that reaches past the buffer.
            for (int n = code - 192; n > 0 && count < pcx_buffer_size; --n)
                r.pixels[count++] = value;
        } else {
            r.pixels[count++] = code;
        }
    }
    // Seeking to 768 bytes before the end fails when the file is shorter than that, and the
    // components then become 255 without the shift. A successful seek also clears the end-of-file
    // state, so reading works again after a file that ran out.
    const bool found = std::fseek(f, -768, SEEK_END) == 0;
    for (uint8_t& c : r.palette) c = found ? next() >> 2 : 255;
    std::fclose(f);
    return r;
}

TEST_F(PcxTest, ReadsEveryFileAsAByteByByteReaderWould) {
    // Whole and cut-short pictures (cut inside the header, the pixels, a run, the palette),
    // one with bytes after its palette, and random files rich in run codes.
    const bytes whole = Concat({Standard_Header(), Coded(Busy_Picture()), {12}, File_Palette()});
    std::vector<std::pair<std::string, bytes>> files;
    auto cut = [&](size_t n) {
        files.emplace_back("cut at " + std::to_string(n), bytes(whole.begin(), whole.begin() + n));
    };
    // Every length up to 260 is tried, which covers each cut inside the 128-byte header and the
    // first codes after it; the long middle is only sampled.
    for (size_t n = 0; n <= 260; ++n) cut(n);
    for (size_t n = 261; n < whole.size(); n += 4099) cut(n);
    for (size_t n = whole.size() - 800; n <= whole.size(); n += 7) cut(n);
    // The steps of 7 above end two bytes short of the whole file, as 800 = 7 * 114 + 2, so the cut
    // that lacks just one byte is added by itself.
    cut(whole.size() - 1);
    files.emplace_back("bytes after the palette", Concat({whole, bytes(5000, 201)}));
    // The fixed seed makes every run produce the same files, so a failure can be repeated. The
    // unsigned arithmetic wraps at 32 bits by definition.
    uint32_t state = 12345;
    auto random_byte = [&state] {
        state = state * 1103515245u + 12345u;
        const uint8_t b = static_cast<uint8_t>(state >> 16);
        // Bit 28 decides whether the top two bits are forced on, which turns 5 into 197, a run of
        // five. Bytes left as they are can still be 192 or more by chance.
        return (state >> 28) % 2 ? static_cast<uint8_t>(192 | b) : b;  // half of them run codes
    };
    // The sizes sit around the format's limits: 129 and 130 leave one or two bytes after the
    // header, and 767 to 769 lie on both sides of the palette's length. At 768 the palette and the
    // header start at the same byte.
    for (size_t size : {1u, 2u, 129u, 130u, 767u, 768u, 769u, 1500u, 3000u, 40000u, 70000u}) {
        bytes file(size);
        for (uint8_t& b : file) b = random_byte();
        files.emplace_back("random, " + std::to_string(size) + " bytes", file);
    }

    for (const auto& [what, file] : files) {
        SCOPED_TRACE(what);
        Start();
        Write("pic.pcx", file);
        const reference_picture expected = Reference_Load(dir_ / "pic.pcx");
        const vm_outcome outcome = vm_run([] {
            PCX_Init(&intro_pcx);
            PCX_Load("pic.pcx", &intro_pcx, 0);
        });
        ASSERT_FALSE(outcome.exited);
        ASSERT_EQ(First_Difference(intro_pcx.buffer, expected.pixels), -1) << "first wrong pixel";
        ASSERT_EQ(First_Difference(Record_Palette(intro_pcx).data(), expected.palette), -1)
            << "first wrong palette component";
        ASSERT_EQ(
            First_Difference(reinterpret_cast<const uint8_t*>(&intro_pcx.header), expected.header),
            -1)
            << "first wrong header byte";
    }
}

TEST_F(PcxTest, ReadsHugeAndOddFilesAsAByteByByteReaderWould) {
    // The reader takes the file a piece at a time and decodes only up to the stop, however
    // large the file: holes of gigabytes (sparse files, zero bytes on no disk), streams of
    // empty runs (192 0, which store nothing) ended at every kind of place, palettes that
    // cross the end of a piece, and pieces as small as one byte.
    constexpr size_t piece = pcx_read_piece_max;
    // The cast comes before the shift because 6 << 30 does not fit in a 32-bit int.
    constexpr off_t six_gb = off_t{6} << 30;
    const bytes whole = Concat({Standard_Header(), Coded(Busy_Picture()), {12}, File_Palette()});
    auto empty_runs = [](size_t size) {
        // The header's 128 bytes end at an even offset, so each even offset after it gets a 192
        // and each odd one its value of 0.
        bytes file = Standard_Header();
        while (file.size() < size) file.push_back(file.size() % 2 == 0 ? 192 : 0);
        // This matters only for sizes below 128, where it cuts the header: pieces of one byte ask
        // for a palette at offset 51.
        file.resize(size);
        return file;
    };
    // Empty runs up to at, then a picture, its marker and its palette.
    auto picture_after_empty_runs = [&](size_t at) {
        // With an odd length past the header, the filler ends in a 192 that takes the picture's
        // first code byte as its value and so shifts the decoding. The expected result comes from
        // the reference reader, which meets the same bytes.
        return Concat({empty_runs(at), Coded(Busy_Picture()), {12}, File_Palette()});
    };
    // Empty runs, then a palette whose first byte stands at palette_at.
    auto palette_at = [&](size_t at) { return Concat({empty_runs(at), File_Palette()}); };
    struct odd_file {
        std::string what;
        bytes file;
        // A size of 0 leaves the file as written.
        off_t size;       // larger than the file: a hole up to this size
        size_t piece;     // bytes the reader takes at a time
        bytes tail = {};  // written over the end of the hole
    };
    // Where a hole follows the data and no tail is given, the last 768 bytes are zeros, so the
    // expected palette is black even if a real one stands near the head of the file.
    std::vector<odd_file> cases = {
        {"6 GB of zero bytes", {}, six_gb, piece},
        {"a picture at the head of 6 GB", whole, six_gb, piece},
        {"a picture after empty runs at the head of 6 GB", picture_after_empty_runs(3 * piece),
         six_gb, piece},
        // The palette stands past 4 GB: an offset cut to 32 bits reads it from the hole.
        {"a picture at the head of 6 GB, its palette at the end", whole, six_gb, piece,
         File_Palette()},
        {"shorter than a palette", bytes(whole.begin(), whole.begin() + 700), 0, piece},
        {"shorter than a palette, read a byte at a time", bytes(whole.begin(), whole.begin() + 700),
         0, 1},
        {"the palette across the end of a piece", palette_at(2 * piece - 300), 0, piece},
        {"the palette ending a piece", palette_at(2 * piece - 768), 0, piece},
        {"the palette starting a piece", palette_at(2 * piece), 0, piece},
        {"a picture after empty runs over two pieces", picture_after_empty_runs(2 * piece + 5), 0,
         piece},
    };
    // These lengths end the file just before, on and just after a multiple of the piece size, both
    // between a 192 and its value and after a full pair. At 3 * piece + 769 the palette starts one
    // byte past the multiple.
    for (size_t n : {3 * piece - 1, 3 * piece, 3 * piece + 1, 3 * piece + 2, 3 * piece + 769})
        cases.push_back({"empty runs, " + std::to_string(n) + " bytes", empty_runs(n), 0, piece});
    for (size_t small : {1u, 2u, 9u, 10u, 127u, 1000u, 4099u}) {
        cases.push_back(
            {"a picture read " + std::to_string(small) + " bytes at a time", whole, 0, small});
        // The palette starts one byte past a multiple of the piece size, at offset 501 for pieces
        // of 10, and its 768 bytes then stretch over many of the smaller pieces.
        cases.push_back({"empty runs and a palette across pieces of " + std::to_string(small),
                         palette_at(50 * small + 1), 0, small});
    }

    for (const odd_file& c : cases) {
        SCOPED_TRACE(c.what);
        Start();
        Write("pic.pcx", c.file);
        if (c.size > 0) fs::resize_file(dir_ / "pic.pcx", static_cast<uintmax_t>(c.size));
        if (!c.tail.empty()) {
            // Opening for both reading and writing keeps the existing content; an output stream
            // alone would empty the file and lose the picture and the hole.
            std::fstream f(dir_ / "pic.pcx", std::ios::in | std::ios::out | std::ios::binary);
            f.seekp(c.size - static_cast<off_t>(c.tail.size()));
            f.write(reinterpret_cast<const char*>(c.tail.data()),
                    static_cast<std::streamsize>(c.tail.size()));
            ASSERT_TRUE(f.good());
        }
        // The reference decodes only until its buffer is full and then seeks to the palette, so it
        // too gets through 6 GB without reading the hole.
        const reference_picture expected = Reference_Load(dir_ / "pic.pcx");
        pcx_set_read_piece(c.piece);
        const vm_outcome outcome = vm_run([] {
            PCX_Init(&intro_pcx);
            PCX_Load("pic.pcx", &intro_pcx, 0);
        });
        // Put back before the first ASSERT, so that a failing case does not leave a small piece
        // size behind.
        pcx_set_read_piece(pcx_read_piece_max);
        ASSERT_FALSE(outcome.exited);
        EXPECT_EQ(First_Difference(intro_pcx.buffer, expected.pixels), -1) << "first wrong pixel";
        EXPECT_EQ(First_Difference(Record_Palette(intro_pcx).data(), expected.palette), -1)
            << "first wrong palette component";
        EXPECT_EQ(
            First_Difference(reinterpret_cast<const uint8_t*>(&intro_pcx.header), expected.header),
            -1)
            << "first wrong header byte";
    }
}

#ifdef LIGHTRECALL_HAVE_SDL2_IMAGE
// Another reader of the format sees the same picture: rows coded one by one, as paint programs
// write them, with every kind of code.
TEST_F(PcxTest, ReadsTheSamePictureAsSdlImage) {
    const bytes picture = Busy_Picture();
    bytes file = Standard_Header();
    // Coding each row by itself splits runs at the row ends: the band of pixels 291 to 387 gives
    // 29 pixels to row 0 and 68 to row 1. The loader has to join them into the same picture.
    for (size_t row = 0; row < 200; ++row)
        Encode(file, bytes(picture.begin() + row * 320, picture.begin() + row * 320 + 320));
    file.push_back(12);
    const bytes palette = File_Palette();
    file.insert(file.end(), palette.begin(), palette.end());
    Write("pic.pcx", file);

    vm_run([] {
        PCX_Init(&intro_pcx);
        PCX_Load("pic.pcx", &intro_pcx, 0);
    });

    // SDL_image knows nothing of the machine's data folder and needs the full path, while PCX_Load
    // finds the bare name through data_dir.
    SDL_Surface* surface = IMG_Load((dir_ / "pic.pcx").string().c_str());
    ASSERT_NE(surface, nullptr) << IMG_GetError();
    ASSERT_EQ(surface->w, 320);
    ASSERT_EQ(surface->h, 200);
    ASSERT_NE(surface->format->palette, nullptr);
    ASSERT_EQ(surface->format->BitsPerPixel, 8);
    for (int row = 0; row < 200; ++row) {
        // A surface may pad its rows, so each row is found through pitch; the record's buffer has
        // its rows packed at 320 bytes.
        const auto* line = static_cast<const uint8_t*>(surface->pixels) + row * surface->pitch;
        ASSERT_EQ(std::memcmp(line, intro_pcx.buffer + row * 320, 320), 0) << "row " << row;
    }
    const SDL_Palette* sdl_palette = surface->format->palette;
    ASSERT_GE(sdl_palette->ncolors, 256);
    for (int i = 0; i < 256; ++i) {
        const SDL_Color& c = sdl_palette->colors[i];
        // SDL keeps the file's 8-bit components, so they are reduced to six bits before being
        // compared with the record.
        EXPECT_EQ(intro_pcx.palette[i].red, c.r >> 2) << "entry " << i;
        EXPECT_EQ(intro_pcx.palette[i].green, c.g >> 2) << "entry " << i;
        EXPECT_EQ(intro_pcx.palette[i].blue, c.b >> 2) << "entry " << i;
    }
    SDL_FreeSurface(surface);
}
#endif

}  // namespace
