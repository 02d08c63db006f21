// Which screen is shown, from the last picture opened, and the zone table it answers with.
#include <string_view>

#include "base/state.h"
#include "tools/monkey/monkey.h"

namespace {

// Indexed by the enum's numeric value, so the order must follow monkey_screen exactly. A name left
// out would shift the later ones and leave a null pointer at the end, and it would still compile.
constexpr const char* screen_names[monkey_screen_count] = {
    "start",      "intro", "main menu",         "new game",    "notice",       "options",
    "style page", "sound", "instructions",      "information", "hall of fame", "quit screen",
    "last pages", "game",  "half-game picture", "winner",
};

struct picture_screen {
    std::string_view file;
    monkey_screen screen;
};

// Every screen's picture but the information pages', whose last two the two last pages share.
constexpr picture_screen pictures[] = {
    {"tqintro1.pcx", monkey_screen::intro},        {"tqmain.pcx", monkey_screen::main_menu},
    {"tqdiff.pcx", monkey_screen::new_game},       {"tqunavai.pcx", monkey_screen::notice},
    {"tqoptns.pcx", monkey_screen::options},       {"norm.pcx", monkey_screen::style_page},
    {"advanced.pcx", monkey_screen::style_page},   {"tqsound.pcx", monkey_screen::sound},
    {"lumofame.pcx", monkey_screen::hall_of_fame}, {"mainquit.pcx", monkey_screen::quit},
    {"tqbkgd.pcx", monkey_screen::game},           {"halfgame.pcx", monkey_screen::half_game},
    {"winnersw.pcx", monkey_screen::winner},
};

// With num_buttons at 0, Point_For falls back to Anywhere before Some_Zone could ask for a random
// number below 0.
const screen empty_table{};

}  // namespace

// The index is unchecked: s must be a real screen, not count, which is one past the end.
const char* Screen_Name(monkey_screen s) { return screen_names[static_cast<int>(s)]; }

std::optional<monkey_screen> Screen_After_Open(monkey_screen current, const std::string& file) {
    // The whole name must match, case included, so a path in front or capitals would find nothing.
    for (const picture_screen& p : pictures)
        if (p.file == file) return p.screen;
    if (file.rfind("tqinst", 0) == 0) return monkey_screen::instructions;
    if (file.rfind("tqordr", 0) == 0) {
        // Pages 5 and 6 come after the quit screen's YES as the two last pages.
        const bool last = current == monkey_screen::quit || current == monkey_screen::last_pages;
        // The same file gives information when opened from the main menu, but last_pages from
        // quit. Since last_pages also counts as last, the second page stays in that sequence.
        return last ? monkey_screen::last_pages : monkey_screen::information;
    }
    return std::nullopt;
}

bool Is_Page_Sequence(monkey_screen s) {
    return s == monkey_screen::intro || s == monkey_screen::instructions ||
           s == monkey_screen::information || s == monkey_screen::last_pages;
}

const screen* Zones_Of(monkey_screen s) {
    switch (s) {
        case monkey_screen::main_menu:
            return &main_menu_screen;
        case monkey_screen::new_game:
            return &new_game_screen;
        case monkey_screen::options:
        case monkey_screen::style_page:  // only the first zone answers there
            return &options_screen;
        case monkey_screen::sound:
            return &sound_screen;
        case monkey_screen::quit:
            return &mainquit_screen;
        case monkey_screen::game:
            return &gameA_play_screen;
        case monkey_screen::hall_of_fame:
        case monkey_screen::winner:
            return &empty_table;
        default:
            // Covers start, intro, notice, instructions, information, last_pages and half_game.
            // Point_For checks for null, so chaotic clicks still land anywhere on these.
            return nullptr;
    }
}
