// A tour of every screen through the replay tool, its record compared with the one stored
// beside the script: any change of order, tone or timing shows as a difference. After a change
// that is meant, write the record anew (from the top of the repository, after a build):
//   build/lightrecall-replay --data build/data tests/data/tour.script > tests/data/tour.record
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::vector<std::string> Lines_Of(std::istream& in) {
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(TourTest, EveryScreenInTurnGivesTheStoredRecord) {
    const fs::path tool = fs::path(LIGHTRECALL_BUILD_DIR) / "lightrecall-replay";
    if (!fs::exists(tool)) GTEST_SKIP() << tool << " is not built";
    const fs::path data = fs::path(LIGHTRECALL_SOURCE_DIR) / "tests" / "data";

    const std::string command = "'" + tool.string() + "' --data '" + LIGHTRECALL_BUILD_DIR +
                                "/data' '" + (data / "tour.script").string() + "'";
    FILE* out = popen(command.c_str(), "r");
    ASSERT_NE(out, nullptr);
    std::string text;
    char chunk[4096];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, out)) > 0;) text.append(chunk, n);
    const int raw = pclose(out);
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 0) << "the tour ends by the quit screen's yes, with status 0";

    std::istringstream got_stream(text);
    const std::vector<std::string> got = Lines_Of(got_stream);
    std::ifstream expected_stream(data / "tour.record");
    const std::vector<std::string> expected = Lines_Of(expected_stream);
    ASSERT_FALSE(expected.empty());
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back(), expected.back());

    for (size_t i = 0; i < std::max(got.size(), expected.size()); ++i) {
        const std::string g = i < got.size() ? got[i] : "(nothing)";
        const std::string e = i < expected.size() ? expected[i] : "(nothing)";
        ASSERT_EQ(g, e) << "the records part at line " << i + 1 << " of " << expected.size();
    }
}

}  // namespace
