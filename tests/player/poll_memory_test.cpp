// When a poll of the player's machine sleeps: only on the third look in a row that finds
// nothing new, so that the look starting a wait sees the machine as it is.
#include "machine/player/poll_memory.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(PollMemory, SleepsOnlyWhenAskedTheSameAThirdTime) {
    const poll_news t5{0, 5}, t6{0, 6}, key{1, 6};
    const struct {
        const char* name;
        std::vector<poll_news> looks;
        std::vector<bool> sleeps;
    } cases[] = {
        // A wait's loop: the tick it waits for, then the look that starts the next wait.
        {"a loop ends on a new tick; the next wait starts there",
         {t5, t6, t6, t6},
         {false, false, false, true}},
        {"something new each time", {t5, t6, key}, {false, false, false}},
        {"an input event is news",
         {t6, t6, t6, key, key, key},
         {false, false, true, false, false, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        poll_memory m;
        std::vector<bool> sleeps;
        for (const poll_news& now : c.looks) {
            sleeps.push_back(poll_must_sleep(m, now));
            poll_returned(m, now);  // a sleeping poll returns with news; here with the same
        }
        EXPECT_EQ(sleeps, c.sleeps);
    }
}

}  // namespace
