// The replay tool as a program: its arguments, its complaints about scripts, and its exit
// status. Skipped when the tool has not been built.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Each test writes a script into a folder of its own, runs the replay tool on it through the
// shell, and checks the exit status and the combined output that come back in a tool_result. SetUp
// must have found the tool and made the folder before Script or Run is used, since both build on
// those two paths. Status 2 is expected for bad arguments and scripts, 4 for a shot that cannot be
// written, and 0 for a run that ends as asked.
struct tool_result {
    int status = -1;
    std::string output;  // standard output and error together
};

class ReplayToolTest : public ::testing::Test {
  protected:
    void SetUp() override {
        tool_ = fs::path(LIGHTRECALL_BUILD_DIR) / "lightrecall-replay";
        if (!fs::exists(tool_)) GTEST_SKIP() << tool_ << " is not built";
        // The process id keeps test processes running at the same time out of each other's
        // folders.
        dir_ = fs::temp_directory_path() / ("lightrecall-replay-" + std::to_string(getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        // TearDown runs even after a skip in SetUp, when dir_ is still empty and there is nothing
        // to remove.
        if (!dir_.empty()) fs::remove_all(dir_);
    }

    // Every call overwrites the same script.txt, so a path returned earlier names the newest text.
    fs::path Script(const std::string& text) {
        const fs::path path = dir_ / "script.txt";
        std::ofstream(path) << text;
        return path;
    }

    // The arguments reach the shell unquoted, which lets a case add a redirection such as "<&-"; a
    // path with spaces in them would be split.
    tool_result Run(const std::string& arguments) {
        // The build folder may lie anywhere: its path is quoted for the shell.
        const std::string command =
            "'" + tool_.string() + "' --data '" + dir_.string() + "' " + arguments + " 2>&1";
        tool_result result;
        FILE* out = popen(command.c_str(), "r");
        // The status stays -1 here, which no test expects, so a failed start cannot pass for an
        // exit of the tool.
        if (out == nullptr) return result;
        char chunk[4096];
        // The output is read to its end before pclose, so the tool cannot block on a full pipe.
        for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, out)) > 0;)
            result.output.append(chunk, n);
        const int raw = pclose(out);
        result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        return result;
    }

    fs::path tool_;
    fs::path dir_;
};

TEST_F(ReplayToolTest, BadArgumentsAndBadScriptsGiveStatusTwo) {
    const fs::path good = Script("until 0\n");
    struct case_ {
        std::string arguments;
        std::string complaint;
    };
    const case_ cases[] = {
        {"", "usage"},
        {"--seed", "usage"},
        {"--seed x " + good.string(), "usage"},
        {"--time 5s " + good.string(), "usage"},
        {"--colour " + good.string(), "usage"},
        {good.string() + " " + good.string(), "usage"},
        {(dir_ / "none.txt").string(), "cannot read the script"},
        {dir_.string(), "cannot read the script: Is a directory"},
        {"- <&-", "-: cannot read the script"},  // standard input closed
        {"--seed 4294967296 " + good.string(), "--seed must be 0..4294967295"},
        {"--seed -1 " + good.string(), "--seed must be"},
        {"--time 2147483648 " + good.string(), "--time must be 0..2147483647"},
        {"--time -1 " + good.string(), "--time must be"},
        {Script("at 86400001 key a\n").string(),
         "line 1: time \"86400001\" is past the longest run"},
    };
    for (const case_& c : cases) {
        const tool_result r = Run(c.arguments);
        EXPECT_EQ(r.status, 2) << c.arguments;
        EXPECT_NE(r.output.find(c.complaint), std::string::npos) << c.arguments << ": " << r.output;
    }
    const tool_result r = Run(Script("# fine\nat 5 key a\nat 6 key NOPE\n").string());
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.output.find("line 3: unknown key \"NOPE\""), std::string::npos) << r.output;
}

// These are the largest values allowed, 2^32 - 1 and 2^31 - 1; one more of either is refused in
// the test above.
TEST_F(ReplayToolTest, TheWidestSeedAndTimeAreTaken) {
    const tool_result r =
        Run("--seed 4294967295 --time 2147483647 " + Script("until 0\n").string());
    EXPECT_EQ(r.status, 0) << r.output;
}

TEST_F(ReplayToolTest, AShotThatCannotBeWrittenFailsTheRun) {
    const fs::path shot = dir_ / "intro.png";
    tool_result r = Run(Script("at 0 shot " + shot.string() + "\nuntil 0\n").string());
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(fs::exists(shot));

    // Only the missing folder differs from the run above, so the status 4 comes from the failed
    // write.
    const fs::path nowhere = dir_ / "no-such-folder" / "intro.png";
    r = Run(Script("at 0 shot " + nowhere.string() + "\nuntil 0\n").string());
    EXPECT_EQ(r.status, 4) << r.output;
    EXPECT_NE(r.output.find("cannot write the shot at 0 ms to \"" + nowhere.string() + "\""),
              std::string::npos)
        << r.output;
}

TEST_F(ReplayToolTest, StoppedByUntilIsSuccessAndPrintsOnlyWhatHappenedBefore) {
    const tool_result r = Run("--seed 5 --time 100 --all-palette " + Script("until 0\n").string());
    EXPECT_EQ(r.status, 0) << r.output;
    std::istringstream lines(r.output);
    for (std::string line; std::getline(lines, line);) {
        // rfind from position 0 matches only at the start of the line: "0 ..." gives 0, while "10
        // ..." gives npos.
        EXPECT_EQ(line.rfind("0 ", 0), 0u) << line;
    }
}

}  // namespace
