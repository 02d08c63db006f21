// The seven instruction pages: how to play, from the turns to the keys.
#include "art/page_parts.h"
#include "art/pictures.h"

namespace {
// Pages 1 to 6 end with this line; page 7 passes a footer of its own, since it leads back to the
// menu.
constexpr std::string_view next_page = "Any key: next page";
// Separate from the constant of the same name in art/pages_info.cpp, so a new text colour has to
// be set in both files.
constexpr uint8_t words = 59;  // grey_ramp.at(27)

// All the running text of these pages passes through here, so its colour and shadow are chosen
// once. The caller's box decides the place: the whole box from page_frame, or what a key list has
// left of it.
void words_on(canvas& c, const Rect& box, std::string_view s) {
    paragraph(c, box, s, words, col_shadow);
}
}  // namespace

// The page count is part of each page's literal text, so an eighth page means changing OF 7 on all
// the others. Each page also passes a seed of its own, 61 to 67.
void paint_tqinst1(canvas& c) {
    const Rect box = page_frame(c, "HOW TO PLAY", "PAGE 1 OF 7", next_page, 61);
    words_on(c, box,
             "Four lights stand on the board, each with a tone of its own.\n\n"
             "The game plays a sequence of lights. Watch and listen, then click the same "
             "lights back in the same order.\n\n"
             "Each turn the sequence grows by one light. Repeat all 64 steps and you win the "
             "game.");
}

void paint_tqinst2(canvas& c) {
    const Rect box = page_frame(c, "THE TURNS", "PAGE 2 OF 7", next_page, 62);
    words_on(c, box,
             "Turn 1 plays the first light, turn 2 the first two, and so on: the sequence stays "
             "the same all through a half.\n\n"
             "When the lights have played, click them back. Take your time: there is no time "
             "limit.\n\n"
             "LEVEL shows the longest turn you have repeated in full; CONT shows the continues "
             "you have used.");
}

// The numbers in these texts, such as two continues, 32 and 64 steps, come from no constant. A
// change to the game's rules has to be carried into the words by hand.
void paint_tqinst3(canvas& c) {
    const Rect box = page_frame(c, "MISSES", "PAGE 3 OF 7", next_page, 63);
    words_on(c, box,
             "Click a wrong light and the game buzzes: a miss. Then choose:\n\n"
             "GO~ON to continue: the turn is played again from its first light.\n\n"
             "MENU or GIVE~UP to end the game.\n\n"
             "Each half gives you two continues. After a third miss GO~ON ends the game too.");
}

// Page 6 describes this same halfway choice for NORMAL, and page 5 lists 2ND and GO ON, so the
// three texts have to change together to agree.
void paint_tqinst4(canvas& c) {
    const Rect box = page_frame(c, "HALF-GAME", "PAGE 4 OF 7", next_page, 64);
    words_on(c, box,
             "In normal play, once you repeat 32 steps, the first half is complete. Press a key, "
             "then click:\n\n"
             "GO~ON to carry on with the same sequence to 64 steps. CONT shows 0 again, yet "
             "earlier continues still count.\n\n"
             "2ND for the second half: a fresh sequence of 32 steps. LEVEL counts on from 32; "
             "speed, twice and continues start afresh.");
}

// Running text writes GO~ON and GIVE~UP with a tilde, while the key list entries have a plain
// blank; a search for one form misses the other.
void paint_tqinst5(canvas& c) {
    const Rect box = page_frame(c, "THE PANEL", "PAGE 5 OF 7", next_page, 65);
    // The y that key_list returns becomes the top of the paragraph below, so the words follow the
    // list's length instead of standing at a fixed height.
    const int y = key_list(c, box.x0, box.y0, 8,
                           {{"SPEED", "playback fast or slow"},
                            {"TWICE", "each turn played twice"},
                            {"MENU", "back to the main menu"},
                            {"GIVE UP", "the same as MENU"},
                            {"GO ON", "continue, or carry on"},
                            {"QUIT", "the quit screen"},
                            {"BOSS", "leave at once"},
                            {"PAUSE", "lights dim until a key"},
                            {"2ND", "second half, at 32"}});
    // The bottom edge stays at box.y1: a longer key list leaves less height for these lines.
    words_on(c, {box.x0, y + 4, box.x1, box.y1},
             "SPEED and TWICE switch at each click. PAUSE works in normal play. GO~ON acts only "
             "after a miss or at 32, 2ND only at 32.");
}

void paint_tqinst6(canvas& c) {
    const Rect box = page_frame(c, "NORMAL, ADVANCED", "PAGE 6 OF 7", next_page, 66);
    words_on(c, box,
             "Choose the style under OPTIONS.\n\n"
             "NORMAL: after 32 steps the half-game picture and the choice of GO~ON or 2ND. "
             "PAUSE works.\n\n"
             "ADVANCED: no half-game picture and no second half. After 32 steps the continues "
             "start afresh and play goes on to 64 with the same sequence. PAUSE does not "
             "pause.");
}

void paint_tqinst7(canvas& c) {
    const Rect box = page_frame(c, "KEYS", "PAGE 7 OF 7", "Any key: back to the menu", 67);
    const int y = key_list(c, box.x0, box.y0, 3,
                           {{"B", "the boss key: leave at once"},
                            {"M", "sound on or off"},
                            {"Q", "the quit screen: it asks"}});
    // The gap under the list is 6 here against 4 on page 5, where nine keys rather than three take
    // up the box.
    words_on(c, {box.x0, y + 6, box.x1, box.y1},
             "They work on almost every screen and during play, but not at the half-game "
             "point.\n\n"
             "Any key but B and Q turns these pages, M too. During a pause any key goes on, even "
             "B, M or Q. With the sound off the game keeps its pace.");
}
