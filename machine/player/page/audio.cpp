// The speaker on the page (audio.h): the square voice of square_voice.h, played by the browser's
// audio thread in an audio worklet, so that nothing of the game's sound runs on the page's own
// thread while a tone sounds, and asleep when it is silent: a short silence after the last tone,
// the page's audio context is suspended (no audio runs, in the page or in the browser's audio
// service), and the next tone wakes it, which takes the browser a few milliseconds.
//
// The page's sound starts with the first gesture (a key, a click or a touch), as browsers
// require; a page without audio worklets (one not served over HTTPS or from this machine) plays
// the same voice through a script processor on the page's thread, asleep in silence all the
// same. The bodies of the EM_JS functions are JavaScript, which clang-format would take for C++.
#include "machine/player/audio.h"

#include <emscripten.h>

#include <cstdint>

#include "machine/player/square_voice.h"
#include "machine/player/timing_log.h"

namespace {

// How long the speaker stays silent before the page's audio sleeps.
constexpr int sleep_after_ms = 200;

// The page's state, kept in Module.pageAudio: the audio context, the speaker's frequency, the
// timer that puts the sound to sleep, whether the context has ever run (the tests ask).
//
// The voice is square_voice_fill's, sample for sample in its arithmetic: a band-limited square
// wave with edges of edge_ms, at peak of full scale; it runs in the audio worklet, whose module
// is made from this same code (a class's text is its source), or, without worklets, in a script
// processor. With the timing log on, the worklet tells the page when a tone's first samples have
// been made, and the page logs "sound".
//
// clang-format off
EM_JS(void, open_the_speaker, (double peak, double edge_ms, int sleep_after_ms, int log), {
    const Context = globalThis.AudioContext || globalThis.webkitAudioContext;
    if (Module.pageAudio || !Context) return;
    let context;
    try {
        context = new Context({latencyHint: "interactive"});
    } catch (e) {
        return;
    }
    const Voice = class {
        constructor(rate, peak, edge_ms) {
            this.rate = rate;
            this.peak = peak;
            this.step = Math.fround(1000 / (Math.max(edge_ms, 0.01) * rate));
            this.asked = 0;
            this.phase = 0;
            this.freq = 0;
            this.level = 0;
        }
        fill(out) {
            const rate = this.rate;
            const gate = this.asked !== 0 && this.asked < rate / 2;
            if (gate) this.freq = this.asked;
            const target = gate ? 1 : 0;
            const dt = this.freq / rate;
            const blep = (t) => {
                if (t < dt) {
                    t /= dt;
                    return t + t - t * t - 1;
                }
                if (t > 1 - dt) {
                    t = (t - 1) / dt;
                    return t * t + t + t + 1;
                }
                return 0;
            };
            for (let i = 0; i < out.length; ++i) {
                if (this.level < target) {
                    this.level = Math.min(target, Math.fround(this.level + this.step));
                } else if (this.level > target) {
                    this.level = Math.max(target, Math.fround(this.level - this.step));
                }
                if (this.level === 0) {
                    this.phase = 0;
                    out[i] = 0;
                    continue;
                }
                let wave = this.phase < 0.5 ? 1 : -1;
                wave += blep(this.phase);
                wave -= blep((this.phase + 0.5) % 1);
                out[i] = wave * this.level * this.peak;
                this.phase += dt;
                if (this.phase >= 1) this.phase -= 1;
            }
        }
    };
    const speakerModule = (Voice, peak, edge_ms, log) => {
        class Speaker extends AudioWorkletProcessor {
            constructor() {
                super();
                this.voice = new Voice(sampleRate, peak, edge_ms);
                this.starting = false;
                this.port.onmessage = (e) => {
                    if (e.data !== 0 && this.voice.asked === 0) this.starting = log;
                    this.voice.asked = e.data;
                };
            }
            process(inputs, outputs) {
                this.voice.fill(outputs[0][0]);
                if (this.starting && this.voice.level > 0) {
                    this.starting = false;
                    this.port.postMessage({timing: "sound"});
                }
                return true;
            }
        }
        registerProcessor("lightrecall-speaker", Speaker);
    };

    const a = {context, freq: 0, sleep: 0, ran: false, unlocked: false, send: null};
    Module.pageAudio = a;
    const note = () => {
        if (context.state === "running") a.ran = true;
    };
    context.addEventListener("statechange", note);
    const timing = (what) => {
        const lines = globalThis.lightrecallTimingLog;
        if (Array.isArray(lines)) lines.push(Math.round(performance.now() * 1000) + " " + what);
    };
    // Before the first gesture the browser would refuse (and say so): the gesture wakes it.
    const awake = () => {
        clearTimeout(a.sleep);
        a.sleep = 0;
        if (a.unlocked && context.state !== "running") context.resume().catch(() => {});
    };
    const asleep_later = () => {
        if (a.sleep || !a.unlocked) return;
        a.sleep = setTimeout(() => {
            a.sleep = 0;
            if (a.freq === 0) context.suspend().catch(() => {});
        }, sleep_after_ms);
    };
    a.set = (freq) => {
        if (a.freq === freq) return;
        a.freq = freq;
        if (a.send) a.send(freq);
        if (freq !== 0) {
            awake();
        } else {
            asleep_later();
        }
    };

    // The first gesture lets the page's sound start: it is woken then, and sleeps again once
    // silent. Browsers take these events as gestures.
    const gestures = ["keydown", "mousedown", "pointerup", "touchend", "click"];
    const unlock = () => {
        if (a.unlocked) return;
        context.resume().then(() => {
            if (a.unlocked) return;
            a.unlocked = true;
            for (const type of gestures) removeEventListener(type, unlock, true);
            if (a.freq === 0) asleep_later();
        }).catch(() => {});
    };
    for (const type of gestures) addEventListener(type, unlock, true);

    if (context.audioWorklet) {
        const code = "(" + speakerModule + ")(" + Voice + ", " + peak + ", " + edge_ms + ", " +
                     (log ? "true" : "false") + ");";
        const url = URL.createObjectURL(new Blob([code], {type: "text/javascript"}));
        context.audioWorklet.addModule(url).then(() => {
            URL.revokeObjectURL(url);
            if (Module.pageAudio !== a) return;
            const node = new AudioWorkletNode(context, "lightrecall-speaker",
                                              {numberOfInputs: 0, outputChannelCount: [1]});
            node.port.onmessage = (e) => {
                if (e.data && e.data.timing) timing(e.data.timing);
            };
            node.connect(context.destination);
            a.send = (freq) => node.port.postMessage(freq);
            a.send(a.freq);
        }).catch((e) => console.warn("No sound: " + e));
    } else {
        const voice = new Voice(context.sampleRate, peak, edge_ms);
        const node = context.createScriptProcessor(512, 0, 1);
        node.onaudioprocess = (e) => {
            const starting = voice.level === 0 && voice.asked !== 0;
            voice.fill(e.outputBuffer.getChannelData(0));
            if (log && starting && voice.level > 0) timing("sound");
        };
        node.connect(context.destination);
        a.send = (freq) => { voice.asked = freq; };
        a.send(a.freq);
    }
});

EM_JS(void, set_the_speaker, (unsigned freq), {
    if (Module.pageAudio) Module.pageAudio.set(freq);
});

EM_JS(void, close_the_speaker, (), {
    const a = Module.pageAudio;
    if (!a) return;
    clearTimeout(a.sleep);
    a.context.close().catch(() => {});
    Module.pageAudio = null;
});
// clang-format on

unsigned speaker_freq = 0;
bool opened = false;

void close_the_page_speaker() {
    close_the_speaker();
    speaker_freq = 0;
    opened = false;
}

}  // namespace

// The page's audio context and its voice, asleep until the first tone after a gesture. Nothing
// happens once made, or where the browser has no Web Audio.
void audio_open() {
    if (opened) return;
    opened = true;
    const square_voice_settings voice;
    open_the_speaker(voice.peak, voice.edge_ms, sleep_after_ms, timing_log_on());
}

// A tone wakes the sound, a silence puts it to sleep sleep_after_ms later unless a tone comes
// first.
void audio_set_frequency(unsigned freq) {
    if (freq != 0 && speaker_freq == 0 && timing_log_on()) timing_log("tone", timing_clock_us());
    speaker_freq = freq;
    set_the_speaker(freq);
}

// The page's audio sleeps by itself.
uint64_t audio_keep_up() { return UINT64_MAX; }

bool audio_leave() {
    close_the_page_speaker();
    return true;
}

void audio_close() { close_the_page_speaker(); }
