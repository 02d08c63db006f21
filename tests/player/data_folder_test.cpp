// Where the player's machine finds the game's files: the current directory when the first
// picture is there, else the program's own folder, else the installed folder beside the
// program, else the build's.
#include "machine/player/data_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Checks where find_data_folder looks for the first picture, using a small tree of folders under
// the temporary directory: an installed layout, a build layout and two folders to start from. A
// test places the picture with Touch, moves the process into a folder and compares the path
// returned, where an empty path stands for the current directory. The current directory belongs to
// the whole process, so SetUp saves it and TearDown restores it.
class DataFolder : public testing::Test {
  protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("lightrecall-data-" + std::to_string(getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "prefix" / "bin");
        fs::create_directories(root_ / "prefix" / "share" / "lightrecall");
        fs::create_directories(root_ / "build" / "data");
        fs::create_directories(root_ / "elsewhere");
        fs::create_directories(root_ / "here");
        Touch(root_ / "here" / first_game_file);
        was_ = fs::current_path();
    }
    void TearDown() override {
        // The process leaves the tree before it is deleted, so it does not stay in a removed
        // folder.
        fs::current_path(was_);
        fs::remove_all(root_);
    }
    static void Touch(const fs::path& p) { std::ofstream(p) << "picture"; }

    fs::path root_, was_;
};

TEST_F(DataFolder, TheCurrentDirectoryFirstThenBesideTheProgramThenInstalledThenTheBuilds) {
    const fs::path installed = root_ / "prefix" / "share" / "lightrecall";
    Touch(installed / first_game_file);
    Touch(root_ / "build" / "data" / first_game_file);

    fs::current_path(root_ / "here");
    EXPECT_EQ(find_data_folder(root_ / "prefix" / "bin"), fs::path()) << "the current directory";

    fs::current_path(root_ / "elsewhere");
    EXPECT_EQ(find_data_folder(root_ / "prefix" / "bin"), installed);
    EXPECT_EQ(find_data_folder(root_ / "build"), root_ / "build" / "data");
    // Beside the program, as a zip unpacks the game, before the installed folder.
    Touch(root_ / "prefix" / "bin" / first_game_file);
    EXPECT_EQ(find_data_folder(root_ / "prefix" / "bin"), root_ / "prefix" / "bin");
    fs::current_path(root_ / "here");
    EXPECT_EQ(find_data_folder(root_ / "prefix" / "bin"), fs::path()) << "the current directory";
    fs::current_path(root_ / "elsewhere");
    // Nowhere: the current directory, where the game reports the picture missing.
    EXPECT_EQ(find_data_folder(root_ / "elsewhere"), fs::path());
    EXPECT_EQ(find_data_folder(fs::path()), fs::path());
}

TEST_F(DataFolder, AFolderNamedAsThePictureIsNoPicture) {
    // A plain test for existence would accept this folder and return the empty path instead of the
    // installed folder.
    fs::create_directories(root_ / "elsewhere" / first_game_file);
    Touch(root_ / "prefix" / "share" / "lightrecall" / first_game_file);
    fs::current_path(root_ / "elsewhere");
    EXPECT_EQ(find_data_folder(root_ / "prefix" / "bin"),
              root_ / "prefix" / "share" / "lightrecall");
}

TEST(ProgramFolder, IsTheFolderOfTheRunningProgram) {
    EXPECT_TRUE(fs::exists(program_folder() / ("lightrecall_player_tests" LIGHTRECALL_EXE_SUFFIX)));
}

}  // namespace
