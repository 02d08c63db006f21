// The two intro pages shown at start-up: the title picture, whose palette is the first one
// loaded, and a page on what the game asks of the player.
#include "art/page_parts.h"
#include "art/pictures.h"

void paint_tqintro1(canvas& c) {
    const Rect all{0, 0, picture_width, picture_height};
    dither_radial(c, all, 160, 64, 200, night_ramp, 26, 1);
    stars(c, all, 200, 51, night_ramp);

    // A row of lamps under the title, on a plinth.
    button_plate(c, {52, 104, 268, 144});
    lamp_row(c, 82, 238, 124, 15, 0, 4);

    title_text(c, 160, 20, "LIGHT", 3, gold_ramp, 15, 3);
    title_text(c, 160, 50, "RECALL", 3, gold_ramp, 15, 3);
    centred_text(c, 160, 84, "A memory game of lights and tones", col_lavender, col_shadow);
    footer(c, "Press any key", 168);
    footer(c, "M: SOUND ON/OFF   Q: QUIT   B: BOSS KEY", 186);
}

void paint_tqintro2(canvas& c) {
    night_backdrop(c, 52, 1, 20);
    page_title(c, "WATCH AND REPEAT", 8, 2);

    // Four lamps with the order a short sequence might light them in.
    button_plate(c, {40, 32, 280, 96});
    lamp_row(c, 76, 244, 58, 15, 0, 4);
    static constexpr std::string_view order[] = {"1st", "3rd", "4th", "2nd"};
    for (int n = 0; n < 4; ++n)
        centred_text(c, 76 + 56 * n, 79, order[n], col_black, grey_ramp.at(28));

    const Rect panel{20, 104, 300, 176};
    text_panel(c, panel);
    paragraph(c, panel.grown(-6),
              "The lights play a sequence, each light with its own tone. Click the same lights "
              "back in the same order. Every turn the sequence grows by one light: repeat all 64 "
              "steps to win.",
              grey_ramp.at(28), col_shadow);
    footer(c, "Press any key for the menu", 184);
}
