// lightrecall-smoke: the smallest program that goes through every link of the Windows chain the
// game will use, for tools/windows/smoke/run.sh. It opens a 320 x 200 window titled
// "lightrecall smoke", shows an 8-bit picture through a palette in one colour (as the game's
// screen is shown), says so on standard output, and waits for a key:
//
//   Q          exit status 42 ("key q" on standard error)
//   other key  exit status 41 (modifiers and keys with Alt held do nothing)
//   closed     exit status 0 (Alt+F4 too)
//   20 s       exit status 3 (nothing came)
//
// A std::thread computes the colour, so that the posix thread model of the compiler is proven
// too. Anything SDL refuses ends with its message on standard error and status 1.
#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <thread>

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 200;
constexpr Uint8 kIndex = 7;                      // the palette register the picture is drawn in
constexpr SDL_Color kColour{32, 128, 192, 255};  // the colour run.sh looks for

int fail(const char* what) {
    std::fprintf(stderr, "smoke: %s: %s\n", what, SDL_GetError());
    SDL_Quit();
    return 1;
}

bool is_modifier(SDL_Keycode key) {
    return key == SDLK_LALT || key == SDLK_RALT || key == SDLK_LCTRL || key == SDLK_RCTRL ||
           key == SDLK_LSHIFT || key == SDLK_RSHIFT || key == SDLK_LGUI || key == SDLK_RGUI;
}

}  // namespace

int main(int, char**) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) return fail("SDL_Init");
    SDL_Window* window = SDL_CreateWindow("lightrecall smoke", SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, kWidth, kHeight, 0);
    if (!window) return fail("SDL_CreateWindow");
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
    if (!renderer) return fail("SDL_CreateRenderer");
    SDL_Surface* picture =
        SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 8, SDL_PIXELFORMAT_INDEX8);
    if (!picture) return fail("SDL_CreateRGBSurfaceWithFormat");

    SDL_Color colour{};
    std::thread painter([&colour] { colour = kColour; });
    painter.join();
    SDL_SetPaletteColors(picture->format->palette, &colour, kIndex, 1);
    SDL_FillRect(picture, nullptr, kIndex);

    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, picture);
    if (!texture) return fail("SDL_CreateTextureFromSurface");
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);

    int status = 3;
    const Uint32 start = SDL_GetTicks();
    bool told = false;
    while (status == 3 && SDL_GetTicks() - start < 20000) {
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
        if (!told) {
            std::printf("smoke: window shown with the %s renderer\n", info.name);
            std::fflush(stdout);
            told = true;
        }
        SDL_Event event;
        while (SDL_WaitEventTimeout(&event, 50)) {
            if (event.type == SDL_QUIT) {
                status = 0;
            } else if (event.type == SDL_KEYDOWN && !(event.key.keysym.mod & KMOD_ALT) &&
                       !is_modifier(event.key.keysym.sym)) {
                // Alt and Alt+F4 are left to Windows, which makes the second a close.
                const bool q = event.key.keysym.sym == SDLK_q;
                std::fprintf(stderr, "smoke: key %s\n", q ? "q" : "other");
                status = q ? 42 : 41;
            }
            if (status != 3) break;
        }
    }
    SDL_DestroyTexture(texture);
    SDL_FreeSurface(picture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return status;
}
