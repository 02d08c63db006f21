// SDL's software renderer as a presenter (sdl_presenters.h): the display draws the whole output
// into a texture of the output's size, which the renderer copies unscaled, only the part drawn.
#include <string>

#include "machine/player/desktop/sdl_presenters.h"

namespace {

struct software_presenter final : presenter {
    renderer_ptr renderer;
    std::string renderer_name;
    texture_ptr frame;  // the whole output
    int frame_w = 0;
    int frame_h = 0;

    std::string_view name() const override { return renderer_name; }

    bool scales() const override { return false; }

    bool size(int& w, int& h) override { return renderer_output_size(renderer.get(), w, h); }

    // The texture locked: the software renderer's texture is its own memory, and locking all of
    // it copies nothing.
    uint32_t* pixels(int w, int h, int& pitch, bool& fresh) override {
        fresh = !frame || frame_w != w || frame_h != h;
        if (fresh) {
            frame = make_texture(renderer.get(), SDL_TEXTUREACCESS_STREAMING, w, h,
                                 SDL_ScaleModeNearest);
            frame_w = frame ? w : 0;
            frame_h = frame ? h : 0;
            if (!frame) return nullptr;
        }
        void* locked = nullptr;
        int bytes_a_row = 0;
        if (SDL_LockTexture(frame.get(), nullptr, &locked, &bytes_a_row) != 0) return nullptr;
        pitch = bytes_a_row / static_cast<int>(sizeof(uint32_t));
        return static_cast<uint32_t*>(locked);
    }

    bool put(const SDL_Rect& area) override {
        SDL_UnlockTexture(frame.get());
        if (area.w <= 0 || area.h <= 0) return true;
        return SDL_RenderCopy(renderer.get(), frame.get(), &area, &area) == 0;
    }

    void present() override { SDL_RenderPresent(renderer.get()); }

    bool read(uint32_t* shown, int w, int) override {
        return renderer_read(renderer.get(), shown, w);
    }

    void lost() override {
        frame.reset();
        frame_w = frame_h = 0;
    }
};

}  // namespace

presenter_ptr software_presenter_for(renderer_ptr renderer, const char* name) {
    auto p = std::make_unique<software_presenter>();
    p->renderer = std::move(renderer);
    p->renderer_name = name != nullptr ? name : "";
    return p;
}
