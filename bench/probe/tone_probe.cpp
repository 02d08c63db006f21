// lightrecall-tone-probe SECONDS: the time from the speaker's switching on to the first audio
// buffer that carries the tone, for bench/idle.sh. The player's machine opens its audio device
// as the game does; then, over SECONDS, a tone of a light starts every 150 to 350 ms
// and lasts 100 ms. Each start is logged as "<us> tone" in the timing log
// (LIGHTRECALL_TIMING_LOG), and the audio callback logs "<us> sound" when it fills the first
// buffer with a sample of the tone in it. What the sound card adds after the buffer is not seen.
#include <SDL.h>

#include <atomic>
#include <cstdlib>
#include <random>

#include "machine/dos.h"
#include "machine/player/audio.h"
#include "machine/player/timing_log.h"

namespace {

std::atomic<bool> sounding{false};  // a tone asked for, and its first buffer not yet filled

void listen(const float* samples, size_t count, int) {
    if (!sounding.load()) return;
    for (size_t i = 0; i < count; ++i) {
        if (samples[i] != 0.0f) {
            timing_log("sound", timing_clock_us());
            sounding.store(false);
            return;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 10;
    audio_open();
    audio_watch(listen);
    delay(500);  // the device settles
    std::mt19937 random(4321);
    std::uniform_int_distribution<int> pause_ms(150, 350);
    const unsigned tones[] = {262, 330, 392, 523};  // any four tones will do
    const uint64_t end = timing_clock_us() + static_cast<uint64_t>(seconds) * 1000000u;
    for (int n = 0; timing_clock_us() < end; ++n) {
        sounding.store(true);
        timing_log("tone", timing_clock_us());
        sound(tones[n % 4]);
        delay(100);
        nosound();
        delay(static_cast<unsigned>(pause_ms(random)));
    }
    audio_watch(nullptr);
    audio_close();
    SDL_Quit();
    return 0;
}
