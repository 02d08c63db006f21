// When a poll of the player's machine sleeps.
//
// Each kind of poll remembers what had happened (input events taken, ticks fallen due) when it
// last returned. It sleeps only when it is asked the same question a third time with nothing
// new: a program that polls in a loop then waits for the next change, while the one extra look
// that starts a wait (a wait of n ticks reads the counter once at its start, often right after
// the loop before it ended on that same count) sees the machine as it is, so that no wait
// loses a tick.
#pragma once

#include <cstdint>

struct poll_news {
    uint64_t inputs = 0;
    uint32_t ticks = 0;
    bool operator==(const poll_news&) const = default;
};

struct poll_memory {
    poll_news seen;
    bool asked_again = false;  // the last poll returned with seen once more
};

// Whether a poll that finds now must sleep until something changes.
inline bool poll_must_sleep(const poll_memory& m, const poll_news& now) {
    return now == m.seen && m.asked_again;
}

// The poll returns with now.
inline void poll_returned(poll_memory& m, const poll_news& now) {
    m.asked_again = now == m.seen;
    m.seen = now;
}
