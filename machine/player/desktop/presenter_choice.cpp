// The choice of presenter on a desktop (presenter.h): the GPU's renderer where there is a GPU;
// without one, the software path, which costs far less than OpenGL emulated in software: the
// picture straight into the window where the window system lets the game do that (on X11),
// elsewhere SDL's software renderer on a plain window framebuffer (no OpenGL behind it).
// SDL_RENDER_DRIVER, when set, chooses instead ("software" the software path). Whether there is
// a GPU is the platform's renderer question (platform.h), decided before this process starts
// SDL's video, so that it can be put to another process.
#include "machine/player/desktop/sdl_presenters.h"
#include "machine/player/hint_names.h"
#include "machine/player/platform.h"

namespace {

enum class renderer_choice { sdl_default, accelerated, software, ask };

renderer_choice chosen = renderer_choice::sdl_default;

renderer_choice renderer_choice_without_asking() {
    const char* forced = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (forced != nullptr && *forced != '\0')
        return contains_name(forced, "software") ? renderer_choice::software
                                                 : renderer_choice::sdl_default;
    const char* driver = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (driver != nullptr && (contains_name(driver, "dummy") || contains_name(driver, "offscreen")))
        return renderer_choice::software;
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) return renderer_choice::accelerated;  // none to ask then
    return renderer_choice::ask;
}

// A renderer made on the window: SDL's own software renderer draws what the display scales,
// any other is the GPU's.
presenter_ptr sdl_presenter_for(renderer_ptr renderer) {
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer.get(), &info);
    if (info.flags & SDL_RENDERER_SOFTWARE)
        return software_presenter_for(std::move(renderer), info.name);
    return gpu_presenter_for(std::move(renderer), info.name);
}

}  // namespace

void presenter_prepare() {
    if (renderer_choice_without_asking() == renderer_choice::ask) platform_opengl_ask_early();
}

void presenter_choose() {
    chosen = renderer_choice_without_asking();
    if (chosen == renderer_choice::ask)
        chosen = platform_opengl_is_software() ? renderer_choice::software
                                               : renderer_choice::accelerated;
}

presenter_ptr presenter_for(window_ptr& window, window_ptr (*make_window)()) {
    if (chosen == renderer_choice::software) {
        if (presenter_ptr p = window_system_presenter(window.get())) return p;
    } else {
        const Uint32 flags = chosen == renderer_choice::accelerated ? SDL_RENDERER_ACCELERATED : 0;
        if (renderer_ptr r{SDL_CreateRenderer(window.get(), -1, flags)})
            return sdl_presenter_for(std::move(r));
    }
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    if (renderer_ptr r{SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_SOFTWARE)})
        return sdl_presenter_for(std::move(r));
    // No plain framebuffer here (Wayland has none): whatever SDL can do.
    SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
    window = make_window();
    if (!window) return nullptr;
    if (renderer_ptr r{SDL_CreateRenderer(window.get(), -1, 0)})
        return sdl_presenter_for(std::move(r));
    return nullptr;
}

void presenter_forget() { platform_opengl_forget(); }
