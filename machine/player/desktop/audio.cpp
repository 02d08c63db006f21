// The speaker on a desktop (audio.h): an SDL audio device playing the square voice.
#include "machine/player/audio.h"

#include <SDL.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <span>
#include <thread>

#ifdef __linux__
#include <dlfcn.h>
#endif

#include "machine/common/backend.h"
#include "machine/player/square_voice.h"

namespace {

// The one value the game thread and the audio callbacks share: the frequency asked for, 0 when
// the speaker is off.
std::atomic<unsigned> speaker_freq{0};
std::atomic<audio_watcher> watcher{nullptr};

// The voice of one device, owned by its audio callback while the device plays.
struct voice_state {
    square_voice voice;
    square_voice_settings settings;
};

void fill_audio(void* userdata, Uint8* stream, int len) {
    auto* state = static_cast<voice_state*>(userdata);
    std::span<float> out(reinterpret_cast<float*>(stream),
                         static_cast<size_t>(len) / sizeof(float));
    square_voice_fill(state->voice, speaker_freq.load(std::memory_order_relaxed), state->settings,
                      out);
    if (audio_watcher w = watcher.load()) w(out.data(), out.size(), state->settings.sample_rate);
}

// The device open now, with its voice, which its callback uses for as long as it runs: a
// device being closed keeps its own until the close is over.
struct open_device {
    SDL_AudioDeviceID id = 0;
    std::unique_ptr<voice_state> voice;
};

struct speaker_state {
    bool started = false;     // SDL's audio is up (or was tried)
    bool no_sound = false;    // there is no device to be had: tones pass in silence
    bool open_again = false;  // the open waits for the last device's close to end
    open_device device;
    uint64_t silent_since_us = 0;  // when the speaker last fell silent, while the device is open
};
// Left to the process's end, never destroyed by a destructor at exit.
speaker_state& speaker = *new speaker_state;

// Devices let go and not yet closed, each on a thread of its own.
std::atomic<int> closing{0};

// How often an open that waits for a close is tried again.
constexpr uint64_t open_again_every_us = 1000;

// ALSA's library writes its own complaints to the terminal when it finds no sound card (nine
// lines, before SDL can say there is no sound): the game says it once, in its own words. SDL
// loads the same library, so the handler set here is the one it finds.
#ifdef __linux__
void alsa_says_nothing(const char*, int, const char*, int, const char*, ...) {}
#endif

void quiet_alsa() {
#ifdef __linux__
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (alsa == nullptr) return;
    using error_handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using set_handler = int (*)(error_handler);
    if (auto set = reinterpret_cast<set_handler>(dlsym(alsa, "snd_lib_error_set_handler")))
        set(alsa_says_nothing);
        // Kept loaded, so that the handler stays in place for SDL.
#endif
}

void say_no_sound() {
    std::fprintf(stderr, "lightrecall: no sound (%s)\n", SDL_GetError());
    speaker.no_sound = true;
}

// SDL 2.26 tries PulseAudio before PipeWire. Where PipeWire serves the desktop's sound (as on
// Debian 12's own desktop, through its PulseAudio server), SDL's own PipeWire driver opens a
// device in about 7 ms where the PulseAudio one takes 11, and the servers wake for it a
// fraction as often (bench/idle.sh). So PipeWire is asked first, unless the player names a
// driver (SDL_AUDIODRIVER), and kept only where it has somewhere to play: a PipeWire that does
// not serve the sound (one that only shares screens, say) has no sinks.
bool start_pipewire() {
    if (const char* asked = SDL_getenv("SDL_AUDIODRIVER"); asked != nullptr && *asked != '\0')
        return false;
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "pipewire");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        if (SDL_GetNumAudioDevices(0) > 0) return true;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    return false;
}

bool start_sdl_audio() {
    if (speaker.started) return !speaker.no_sound;
    speaker.started = true;
    quiet_alsa();
    if (start_pipewire()) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        say_no_sound();
        return false;
    }
    return true;
}

// Opens a device, playing the speaker as it is asked for now. The first buffer is filled as soon
// as the device runs, so a tone asked for before the open starts with it.
void open_the_device() {
    if (speaker.device.id != 0 || !start_sdl_audio()) return;
    auto voice = std::make_unique<voice_state>();
    SDL_AudioSpec want{};
    want.freq = audio_pacing.sample_rate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = static_cast<Uint16>(audio_pacing.buffer_samples);
    want.callback = fill_audio;
    want.userdata = voice.get();
    SDL_AudioSpec have{};
    const SDL_AudioDeviceID id =
        SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    if (id == 0) {
        // A driver that plays one device at a time (SDL's dummy driver; a sound card opened
        // directly) refuses while the last device is still closing: that is no lack of sound.
        // The open is tried again at the next service points, until the close is over.
        speaker.open_again = closing.load() > 0;
        if (speaker.open_again) return;
        say_no_sound();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    speaker.open_again = false;
    // The callback has not run yet: the device is paused until it is told to play.
    voice->settings.sample_rate = have.freq;
    speaker.device = {id, std::move(voice)};
    speaker.silent_since_us = backend_now_us();
    SDL_PauseAudioDevice(id, 0);
}

// Lets the device go: it falls silent at once (its callback no longer runs) and is closed on a
// thread of its own, which frees its voice once the callback can no longer use it.
void let_the_device_go() {
    open_device gone = std::move(speaker.device);
    speaker.device = {};
    if (gone.id == 0) return;
    SDL_PauseAudioDevice(gone.id, 1);
    closing.fetch_add(1);
    std::thread([id = gone.id, voice = std::move(gone.voice)]() mutable {
        SDL_CloseAudioDevice(id);
        voice.reset();
        closing.fetch_sub(1);
    }).detach();
}

}  // namespace

void audio_open() {
    if (speaker.started) return;
    open_the_device();
}

void audio_set_frequency(unsigned freq) {
    const unsigned was = speaker_freq.exchange(freq, std::memory_order_relaxed);
    if (freq != 0) {
        if (speaker.device.id == 0 && !speaker.no_sound) open_the_device();
    } else if (was != 0) {
        speaker.silent_since_us = backend_now_us();
    }
}

uint64_t audio_keep_up() {
    const bool tone = speaker_freq.load(std::memory_order_relaxed) != 0;
    if (speaker.device.id == 0) {
        // A tone whose open waited for a close: tried again while the tone lasts.
        if (!speaker.open_again) return UINT64_MAX;
        speaker.open_again = false;
        if (tone) open_the_device();
        return speaker.open_again ? backend_now_us() + open_again_every_us : UINT64_MAX;
    }
    if (tone) return UINT64_MAX;
    const uint64_t close_at = speaker.silent_since_us + audio_pacing.keep_open_us;
    if (backend_now_us() < close_at) return close_at;
    let_the_device_go();
    return UINT64_MAX;
}

bool audio_leave() {
    speaker_freq.store(0, std::memory_order_relaxed);
    if (speaker.device.id != 0) SDL_PauseAudioDevice(speaker.device.id, 1);
    return speaker.device.id == 0 && closing.load() == 0;
}

void audio_close() {
    speaker_freq.store(0, std::memory_order_relaxed);
    if (speaker.device.id != 0) {
        SDL_CloseAudioDevice(speaker.device.id);
        speaker.device = {};
    }
    while (closing.load() != 0) SDL_Delay(1);
    if (speaker.started) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    speaker.started = false;
    speaker.no_sound = false;
    speaker.open_again = false;
}

bool audio_device_open() { return speaker.device.id != 0; }

int audio_devices_closing() { return closing.load(); }

void audio_watch(audio_watcher w) { watcher.store(w); }
