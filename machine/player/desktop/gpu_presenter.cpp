// The GPU's renderer as a presenter (sdl_presenters.h): the picture goes to a texture of its own
// size, which the GPU scales into its place, the bars black.
#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <string_view>

#include "machine/player/desktop/sdl_presenters.h"
#include "machine/player/view.h"

namespace {

constexpr int frame_w = 320;
constexpr int frame_h = 200;

struct gpu_presenter final : presenter {
    renderer_ptr renderer;
    std::string renderer_name;
    std::array<uint32_t, frame_w * frame_h> picture{};
    texture_ptr frame;   // the picture at 320 x 200
    texture_ptr scaled;  // the picture at a whole multiple, scaled linearly
    int scaled_w = 0;
    int scaled_h = 0;

    std::string_view name() const override { return renderer_name; }

    bool scales() const override { return true; }

    bool size(int& w, int& h) override { return renderer_output_size(renderer.get(), w, h); }

    // The picture's own pixels, which go to the texture whole at each put.
    uint32_t* pixels(int, int, int& pitch, bool& fresh) override {
        fresh = !frame;
        if (!frame) {
            frame = make_texture(renderer.get(), SDL_TEXTUREACCESS_STREAMING, frame_w, frame_h,
                                 SDL_ScaleModeNearest);
            if (!frame) return nullptr;
        }
        pitch = frame_w;
        return picture.data();
    }

    bool put(const SDL_Rect&) override {
        int out_w = 0;
        int out_h = 0;
        if (!size(out_w, out_h)) return false;
        SDL_UpdateTexture(frame.get(), nullptr, picture.data(), frame_w * sizeof(uint32_t));
        SDL_Renderer* r = renderer.get();
        const view_rect place = letterbox(out_w, out_h);
        const SDL_Rect dest{place.x, place.y, place.w, place.h};
        SDL_SetRenderTarget(r, nullptr);
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        SDL_Texture* multiple = scaled_texture(place);
        if (multiple && SDL_SetRenderTarget(r, multiple) == 0) {
            SDL_RenderCopy(r, frame.get(), nullptr, nullptr);
            SDL_SetRenderTarget(r, nullptr);
            SDL_RenderCopy(r, multiple, nullptr, &dest);
        } else {
            SDL_RenderCopy(r, frame.get(), nullptr, &dest);
        }
        return true;
    }

    void present() override { SDL_RenderPresent(renderer.get()); }

    bool read(uint32_t* shown, int w, int) override {
        return renderer_read(renderer.get(), shown, w);
    }

    void lost() override {
        frame.reset();
        scaled.reset();
    }

    // The picture pre-scaled by whole factors to at least the size it takes in the window, so
    // the final linear scaling blends only at pixel borders: sharp pixels, even rows and
    // columns. Both steps are the GPU's.
    SDL_Texture* scaled_texture(const view_rect& place) {
        if (!SDL_RenderTargetSupported(renderer.get())) return nullptr;
        const int kx = std::max(1, (place.w + frame_w - 1) / frame_w);
        const int ky = std::max(1, (place.h + frame_h - 1) / frame_h);
        if (kx == 1 && ky == 1) return nullptr;
        const int w = frame_w * kx;
        const int h = frame_h * ky;
        if (w == place.w && h == place.h) return nullptr;  // a whole multiple: nearest is exact
        if (!scaled || scaled_w != w || scaled_h != h) {
            scaled =
                make_texture(renderer.get(), SDL_TEXTUREACCESS_TARGET, w, h, SDL_ScaleModeLinear);
            if (!scaled) return nullptr;
            scaled_w = w;
            scaled_h = h;
        }
        return scaled.get();
    }
};

// Whether a renderer draws with the processor: SDL's own software renderer, or OpenGL on one of
// Mesa's software rasterizers (as on a desktop without a GPU, or a virtual display).
bool renders_in_software(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
    if (info.flags & SDL_RENDERER_SOFTWARE) return true;
    if (info.name == nullptr || std::string_view(info.name).substr(0, 6) != "opengl") return false;
    // The renderer's context is current once it is made.
    using gl_get_string = const unsigned char* (*)(unsigned);
    auto get_string = reinterpret_cast<gl_get_string>(SDL_GL_GetProcAddress("glGetString"));
    if (get_string == nullptr) return false;
    constexpr unsigned gl_renderer = 0x1F01;
    const unsigned char* name = get_string(gl_renderer);
    return name != nullptr && gl_renderer_is_software(reinterpret_cast<const char*>(name));
}

}  // namespace

presenter_ptr gpu_presenter_for(renderer_ptr renderer, const char* name) {
    auto p = std::make_unique<gpu_presenter>();
    p->renderer = std::move(renderer);
    p->renderer_name = name != nullptr ? name : "";
    return p;
}

bool opengl_draws_in_software() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return true;
    SDL_Window* w = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN);
    SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    return r == nullptr || renders_in_software(r);
}

bool gl_renderer_is_software(const char* gl_renderer) {
    if (gl_renderer == nullptr) return false;
    std::string name(gl_renderer);
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (std::string_view soft : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
        if (name.find(soft) != std::string::npos) return true;
    return false;
}
