// The picture's place in the window, and the pointer's place on the picture.
#include "machine/player/view.h"

#include <gtest/gtest.h>

#include <vector>

#include "machine/common/pointer_arrow.h"

namespace {

TEST(View, LetterboxKeepsFourToThree) {
    struct letterbox_case {
        int w, h;
        view_rect expected;
    } cases[] = {
        {960, 720, {0, 0, 960, 720}},        // the window as opened
        {1280, 720, {160, 0, 960, 720}},     // wide: bars left and right
        {960, 1000, {0, 140, 960, 720}},     // tall: bars above and below
        {1920, 1080, {240, 0, 1440, 1080}},  // desktop fullscreen
        {321, 240, {0, 0, 320, 240}},        // odd leftover pixel
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        EXPECT_EQ(letterbox(c.w, c.h), c.expected);
    }
}

TEST(View, WindowPointsBecomeDriverCoordinates) {
    struct point_case {
        const char* name;
        int wx, wy, w, h;
        driver_point expected;
    } cases[] = {
        {"top left", 0, 0, 960, 720, {0, 0}},
        {"bottom right", 959, 719, 960, 720, {639, 199}},
        {"centre", 480, 360, 960, 720, {320, 100}},
        {"left half of column 0", 0, 3, 960, 720, {0, 0}},
        {"right half of column 0", 2, 3, 960, 720, {1, 0}},
        {"column 1", 3, 3, 960, 720, {2, 0}},
        {"picture corner in a wide window", 160, 0, 1280, 720, {0, 0}},
        {"far corner in a wide window", 1119, 719, 1280, 720, {639, 199}},
        {"left bar", 50, 360, 1280, 720, {0, 100}},
        {"right bar", 1250, 360, 1280, 720, {639, 100}},
        {"top bar", 480, 20, 960, 1000, {320, 0}},
        {"bottom bar", 480, 990, 960, 1000, {320, 199}},
        {"outside the window", -30, 2000, 960, 720, {0, 199}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(window_to_driver(c.wx, c.wy, c.w, c.h), c.expected);
    }
}

TEST(View, PointerIsAnOutlinedArrowClippedAtTheEdges) {
    constexpr uint32_t grey = 0x808080;
    struct pointer_case {
        const char* name;
        int x, y;
    } cases[] = {{"middle", 320, 100}, {"bottom right corner", 639, 199}, {"top left", 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint32_t> rgb(320 * 200, grey);
        draw_pointer(rgb, c.x, c.y);
        // The tip is at the pointer's pixel, in the outline colour.
        EXPECT_EQ(rgb[static_cast<size_t>(c.y * 320 + c.x / 2)], 0x000000u);
        int white = 0, black = 0;
        for (uint32_t v : rgb) {
            white += v == 0xFFFFFF;
            black += v == 0x000000;
        }
        if (c.x < 600 && c.y < 180) {
            EXPECT_GT(white, 20);
            EXPECT_GT(black, 20);
        }
        // Nothing is drawn to the left of the tip or above it.
        int outside = 0;
        for (int py = 0; py < 200; ++py) {
            for (int px = 0; px < 320; ++px) {
                if ((px < c.x / 2 || py < c.y) && rgb[static_cast<size_t>(py * 320 + px)] != grey) {
                    ++outside;
                }
            }
        }
        EXPECT_EQ(outside, 0);
    }
}

// The first window on screens of every size, with and without a window manager's frame and a
// panel: the largest of the three sizes that fits frame and all, else the largest 4:3 size,
// centred frame and all in the usable area.
TEST(View, TheFirstWindowFitsTheScreenFrameAndAll) {
    const window_frame none{};
    const window_frame openbox{1, 1, 22, 4};  // thin borders, a title bar, a handle below
    struct first_case {
        const char* name;
        view_rect usable;
        window_frame frame;
        view_rect expected;
    } cases[] = {
        {"a large screen", {0, 0, 1920, 1080}, openbox, {479, 167, 960, 720}},
        {"exactly 960 x 720, no frame", {0, 0, 960, 720}, none, {0, 0, 960, 720}},
        {"1366 x 768 with a title bar", {0, 0, 1366, 768}, openbox, {202, 11, 960, 720}},
        {"1366 x 768 with a panel and a title bar",
         {0, 0, 1366, 738},
         openbox,
         {362, 116, 640, 480}},
        {"1024 x 600", {0, 0, 1024, 600}, openbox, {191, 47, 640, 480}},
        {"1024 x 600, no frame", {0, 0, 1024, 600}, none, {192, 60, 640, 480}},
        {"640 x 480, no frame", {0, 0, 640, 480}, none, {0, 0, 640, 480}},
        {"640 x 480 with a frame", {0, 0, 640, 480}, openbox, {159, 107, 320, 240}},
        {"a panel on the left", {48, 0, 1318, 768}, none, {227, 24, 960, 720}},
        {"smaller than 320 x 240", {0, 0, 300, 200}, none, {17, 0, 266, 200}},
        {"smaller, with a frame", {0, 0, 300, 226}, openbox, {16, 0, 266, 200}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const view_rect got = first_window(c.usable, c.frame);
        EXPECT_EQ(got, c.expected);
        // Frame and all on the usable area.
        EXPECT_GE(got.x, c.usable.x);
        EXPECT_GE(got.y, c.usable.y);
        EXPECT_LE(got.x + c.frame.left + got.w + c.frame.right, c.usable.x + c.usable.w);
        EXPECT_LE(got.y + c.frame.top + got.h + c.frame.bottom, c.usable.y + c.usable.h);
    }
}

}  // namespace
