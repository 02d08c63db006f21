// SDL's renderers as presenters (presenter.h), on a desktop: the GPU's, which scales the
// picture itself (gpu_presenter.cpp), and SDL's software renderer, on a plain window
// framebuffer, into which the display draws the picture scaled (software_presenter.cpp).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>

#include "machine/player/presenter.h"

struct renderer_deleter {
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
};
struct texture_deleter {
    void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};
using renderer_ptr = std::unique_ptr<SDL_Renderer, renderer_deleter>;
using texture_ptr = std::unique_ptr<SDL_Texture, texture_deleter>;

// A texture of w x h pixels of 0x00RRGGBB, not blended, scaled as scale says; null when it
// cannot be made.
inline texture_ptr make_texture(SDL_Renderer* renderer, int access, int w, int h,
                                SDL_ScaleMode scale) {
    texture_ptr t(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, access, w, h));
    if (t) {
        SDL_SetTextureScaleMode(t.get(), scale);
        SDL_SetTextureBlendMode(t.get(), SDL_BLENDMODE_NONE);
    }
    return t;
}

// The renderer's output size, where it has one.
inline bool renderer_output_size(SDL_Renderer* renderer, int& w, int& h) {
    return SDL_GetRendererOutputSize(renderer, &w, &h) == 0 && w > 0 && h > 0;
}

// What the renderer's output shows, w pixels a row, without presenting.
inline bool renderer_read(SDL_Renderer* renderer, uint32_t* pixels, int w) {
    return SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGB888, pixels, w * 4) == 0;
}

// The presenters on a renderer made on the window, named as SDL names the renderer.
presenter_ptr gpu_presenter_for(renderer_ptr renderer, const char* name);
presenter_ptr software_presenter_for(renderer_ptr renderer, const char* name);

// Whether OpenGL in this process draws with the processor: starts SDL's video, makes a hidden
// window and an accelerated renderer on it, and asks. True also where none can be made. For a
// process of its own, which leaves all that made as it ends (posix/opengl_question.cpp).
bool opengl_draws_in_software();

// Whether an OpenGL renderer's name (GL_RENDERER) is one of Mesa's software rasterizers.
bool gl_renderer_is_software(const char* gl_renderer);
