// Where the player's machine finds the game's files (its pictures and scores.dat).
#pragma once

#include <filesystem>

// The first file the game reads: where it is, the others are.
inline constexpr const char* first_game_file = "tqintro1.pcx";

// The game's folder: the current directory (returned as an empty path) when the first file is
// there; otherwise the program's own folder, where the files stand beside the program (as the
// Windows zip unpacks them); otherwise the folder installed with the program, share/lightrecall
// beside the program's bin folder; otherwise, for a program started from its build folder, the
// pictures painted there (data beside the program); otherwise the current directory again,
// where the game then reports the first picture missing.
std::filesystem::path find_data_folder(const std::filesystem::path& program_folder);

// The folder of the running program, or an empty path; each platform finds it its own way
// (posix/program_folder.cpp: /proc/self/exe; windows/program_folder.cpp: the module's file
// name).
std::filesystem::path program_folder();
