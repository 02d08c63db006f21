#include "machine/player/audio.h"

#include <SDL.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <span>

#include "machine/player/page.h"
#include "machine/player/page_audio.h"
#include "machine/player/square_voice.h"

namespace {

// The one value the game thread and the audio callback share: the frequency asked for, 0 when
// the speaker is off.
std::atomic<unsigned> speaker_freq{0};
std::atomic<audio_watcher> watcher{nullptr};

// Owned by the audio callback once the device plays.
struct voice_state {
    square_voice voice;
    square_voice_settings settings;
};
voice_state voice_in_callback;

// The open device, closed when the handle goes.
struct audio_device {
    SDL_AudioDeviceID id = 0;
    audio_device() = default;
    explicit audio_device(SDL_AudioDeviceID device) : id(device) {}
    audio_device(const audio_device&) = delete;
    audio_device& operator=(const audio_device&) = delete;
    ~audio_device() {
        if (id != 0) SDL_CloseAudioDevice(id);
    }
};
// Closed only by audio_close, on the program's own ways out, never by a destructor at exit.
std::unique_ptr<audio_device>& device = *new std::unique_ptr<audio_device>;
bool tried_open = false;

void fill_audio(void* userdata, Uint8* stream, int len) {
    auto* state = static_cast<voice_state*>(userdata);
    std::span<float> out(reinterpret_cast<float*>(stream),
                         static_cast<size_t>(len) / sizeof(float));
    square_voice_fill(state->voice, speaker_freq.load(std::memory_order_relaxed), state->settings,
                      out);
    if (audio_watcher w = watcher.load()) w(out.data(), out.size(), state->settings.sample_rate);
}

}  // namespace

void audio_open() {
    if constexpr (on_the_page) return page_audio_open();
    if (tried_open) return;
    tried_open = true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "lightrecall: no sound (%s)\n", SDL_GetError());
        return;
    }
    SDL_AudioSpec want{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    // About 5 ms a buffer: a tone starts within a buffer or two. A page fills its buffers
    // between the game's steps, so it takes 11 ms ones to be sure of never missing one.
    want.samples = on_the_page ? 512 : 256;
    want.callback = fill_audio;
    want.userdata = &voice_in_callback;
    SDL_AudioSpec have{};
    const SDL_AudioDeviceID id =
        SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    if (id == 0) {
        std::fprintf(stderr, "lightrecall: no sound (%s)\n", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    // The callback has not run yet: the settings can still be written from here.
    voice_in_callback.settings.sample_rate = have.freq;
    device = std::make_unique<audio_device>(id);
    SDL_PauseAudioDevice(id, 0);
}

void audio_set_frequency(unsigned freq) {
    if constexpr (on_the_page) return page_audio_set_frequency(freq);
    speaker_freq.store(freq, std::memory_order_relaxed);
}

void audio_watch(audio_watcher w) { watcher.store(w); }

void audio_close() {
    if constexpr (on_the_page) return page_audio_close();
    speaker_freq.store(0, std::memory_order_relaxed);
    if (device) {
        device.reset();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    tried_open = false;
}
