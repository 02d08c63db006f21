/*
 * Checks the first argument against two exact option names, then ends in one of two functions that
 * never return: printed for an answer, wrong for a refusal. The texts are constants except the
 * folder line, which files_here gets from the same search that the game opens its files with, so
 * the help names the folder a game started now would use.
 */
#include "machine/player/command_line.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "machine/player/data_folder.h"

namespace {

constexpr const char* usage = "usage: lightrecall [--help | --version]\n";

constexpr const char* help_text =
    "Light Recall: a memory game of lights and tones, in the manner of the DOS games of the\n"
    "early nineties. Four coloured lights stand on a 320 x 200 picture of 256 colours. The game\n"
    "lights a growing random sequence of them, each light with its own tone, and you repeat the\n"
    "sequence by clicking the lights with the mouse. A full game is 64 steps, played as two\n"
    "halves of 32. With no argument the game starts in a window.\n"
    "\n"
    "Mouse: a left click on the choices of each screen and on the lights.\n"
    "Keys:\n"
    "  B          leave at once, on any screen\n"
    "  M          sound on or off, on any screen\n"
    "  Q          the quit screen\n"
    "  Alt+Enter  fullscreen on or off\n"
    "  any other  turns a page, ends a pause\n"
    "\n"
    "Files: the game reads its 29 pictures (*.pcx) and the hall of fame (scores.dat), and\n"
    "writes nothing. It reads them from the current directory when tqintro1.pcx is there, and\n"
    "otherwise from the program's own folder, or share/lightrecall beside that folder.\n";

constexpr const char* options_text =
    "\n"
    "Options:\n"
    "  --help     this help\n"
    "  --version  the version and the licence\n"
    "\n"
    "More: man 6 lightrecall, and the README of the game's source.\n";

constexpr const char* version_text = "lightrecall " LIGHTRECALL_VERSION
                                     "\n"
                                     "Copyright (c) 2026-2027 the lightrecall developers\n"
                                     "Free software under the MIT licence, with no warranty.\n";

// Where the files would be read from if the game started now.
std::string files_here() {
    // An empty path stands for the current directory, so it is put into words here.
    const std::filesystem::path folder = find_data_folder(program_folder());
    const std::string where = folder.empty() ? "the current directory" : folder.string();
    return "Started here and now, it would read them from " + where + ".\n";
}

// Ends the program once what was printed has reached standard output, with status 0; with 1
// and a message when it could not be written (a full disk, a closed pipe).
[[noreturn]] void printed(const std::string& text) {
    // fputs may only fill stdio's buffer, so a full disk can show first at the flush; without it
    // the program could end with 0 and the text lost.
    if (std::fputs(text.c_str(), stdout) < 0 || std::fflush(stdout) != 0) {
        // Copied first, since the fprintf below may change errno.
        const int error = errno;
        std::fprintf(stderr, "lightrecall: cannot write to standard output: %s\n",
                     std::strerror(error));
        std::exit(1);
    }
    std::exit(0);
}

[[noreturn]] void wrong(const std::string& what) {
    std::fprintf(stderr, "lightrecall: %s\n%s", what.c_str(), usage);
    std::exit(2);
}

}  // namespace

void command_line_take(int argc, char** argv) {
    // Covers an argc of 0 too, where argv[1] must not be read.
    if (argc <= 1) return;
    const std::string_view first = argv[1];
    if (first != "--help" && first != "--version")
        wrong("unknown argument \"" + std::string(first) + "\"");
    // Tested after the name, so "--foo --help" complains of --foo, and "--help --version" of
    // --version.
    if (argc > 2)
        wrong("unexpected argument \"" + std::string(argv[2]) + "\" after " + std::string(first));
    if (first == "--version") printed(version_text);
    // Reached only for --help, as printed does not return. files_here carries on the Files
    // paragraph that closes help_text, and options_text brings its own blank line.
    printed(std::string(usage) + "\n" + help_text + files_here() + options_text);
}
