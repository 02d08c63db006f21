// lightrecall-tone-probe SECONDS: the time from the speaker's switching on to the first audio
// buffer that carries the tone, for bench/idle.sh. The player's machine starts its sound as the
// game does; then, over SECONDS, the tone of a light starts again and again and lasts 100 ms,
// each time either soon after the last one (100 to 900 ms later, as the lights follow each
// other in a game or on a menu: "near") or after a longer silence (1.5 to 3 s: "far"), by
// turns. The sound device opens and closes around the tones as it does in the game. Each start
// is logged as "<us> tone near" or "<us> tone far" in the timing log (LIGHTRECALL_TIMING_LOG),
// and the audio callback logs "<us> sound" when it fills the first buffer with a sample of the
// tone in it, which it then hands to the sound server. What the server and the sound card add
// after that is not seen.
#include <SDL.h>

#include <atomic>
#include <cstdlib>
#include <random>

#include "machine/dos.h"
#include "machine/player/player.h"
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
    delay(500);  // the sound settles
    std::mt19937 random(4321);
    std::uniform_int_distribution<int> near_ms(100, 900);
    std::uniform_int_distribution<int> far_ms(1500, 3000);
    const unsigned tones[] = {150, 300, 450, 600};  // the lights' tones
    const uint64_t end = timing_clock_us() + static_cast<uint64_t>(seconds) * 1000000u;
    for (int n = 0; timing_clock_us() < end; ++n) {
        // Three near ones, then a far one.
        const bool far = n % 4 == 3;
        delay(static_cast<unsigned>(far ? far_ms(random) : near_ms(random)));
        sounding.store(true);
        timing_log(far ? "tone far" : "tone near", timing_clock_us());
        sound(tones[n % 4]);
        delay(100);
        nosound();
    }
    audio_watch(nullptr);
    audio_close();
    SDL_Quit();
    return 0;
}
