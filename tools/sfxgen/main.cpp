// sfxgen: makes every sound of the game from code and writes them as WAV files (mono,
// 22050 Hz, 16-bit): the interface sounds, the battle sounds and the music loop.
//
//     sfxgen [output folder]      (default: content/Sounds)
//
// Everything is synthesised from oscillators, noise, envelopes and simple filters with a
// fixed seed, so running it again writes the same bytes.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "host/audio/AudioClip.h"

namespace {

// Renders a table of named recipes into float buffers and saves each as its own file. A recipe
// starts from a silent buffer, and the oscillator and noise helpers add layers into it at given
// start times, so layers may overlap and whatever runs past the buffer's end is dropped. main runs
// the recipes in table order, scales each result to a common peak (the music sets its own),
// converts it to 16-bit and stops at the first file it cannot write. Each recipe that needs noise
// makes its own generator, so editing one sound leaves the others alone; within a recipe, the
// order of the noise calls shapes the result.
constexpr int kRate = 22050;
constexpr float kPi = 3.14159265358979f;

using Buffer = std::vector<float>;

// A small deterministic noise source (the sounds must not change between runs).
struct Noise {
    // Must not be zero: the shifts and xors below would then give zero for good, and every sample
    // would be -1.
    uint32_t state = 0x9E3779B9u;
    float operator()() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Maps the 32-bit state onto -1 to 1: a state of 2^31 gives 0.
        return static_cast<float>(state) / 2147483648.0f - 1.0f;
    }
};

// The sample count is truncated: 0.07 s gives 1543 samples, not 1543.5.
Buffer Make(float seconds) { return Buffer(static_cast<size_t>(seconds * kRate), 0.0f); }
float T(size_t i) { return static_cast<float>(i) / kRate; }

// Exponential decay reaching 1/1000 after `seconds`.
float Decay(float t, float seconds) { return std::exp(-6.9f * t / seconds); }
// Short linear attack so nothing clicks at the start.
float Attack(float t, float seconds) { return t < seconds ? t / seconds : 1.0f; }

// A tone whose frequency moves from f0 to f1 (exponentially) over the buffer, added in.
void Sweep(Buffer& b, float start, float length, float f0, float f1, float amp, float decay, int shape = 0) {
    // Phase is summed sample by sample rather than computed as frequency times time, so a moving
    // pitch never makes the wave jump.
    float phase = 0;
    size_t s = static_cast<size_t>(start * kRate), n = static_cast<size_t>(length * kRate);
    for (size_t i = 0; i < n && s + i < b.size(); ++i) {
        float t = T(i), u = t / length;
        // Equal ratios in equal times, so both frequencies must be above zero. Halfway from 120 to
        // 45 Hz this gives 120 * sqrt(0.375), about 73 Hz, not the 82.5 Hz of a straight line.
        float f = f0 * std::pow(f1 / f0, u);
        phase += 2 * kPi * f / kRate;
        float v;
        if (shape == 0) {
            v = std::sin(phase);
        } else if (shape == 1) {
            v = std::sin(phase) > 0 ? 0.6f : -0.6f;  // square, softened
        } else {
            // The phase in turns less its nearest whole number lies from -0.5 to 0.5, and doubling
            // it gives -1 to 1. A quarter turn gives 0.5, three quarters give -0.5.
            v = 2.0f * (phase / (2 * kPi) - std::floor(phase / (2 * kPi) + 0.5f));  // saw
        }
        b[s + i] += v * amp * Attack(t, 0.004f) * Decay(t, decay);
    }
}

// Noise through a one-pole low-pass (cutoff moving from c0 to c1 Hz), added in.
void NoiseBurst(Buffer& b, float start, float length, float c0, float c1, float amp, float decay, Noise& rnd) {
    float y = 0;
    size_t s = static_cast<size_t>(start * kRate), n = static_cast<size_t>(length * kRate);
    for (size_t i = 0; i < n && s + i < b.size(); ++i) {
        float t = T(i), u = t / length;
        float c = c0 + (c1 - c0) * u;
        // The filter coefficient for this cutoff, worked out per sample because the cutoff moves.
        // At 6000 Hz it is about 0.82 and the noise passes nearly whole; at 150 Hz it is about
        // 0.04, which leaves a much quieter rumble. Lower cutoffs therefore need a higher amp to
        // be heard beside other layers.
        float a = 1.0f - std::exp(-2 * kPi * c / kRate);
        y += a * (rnd() - y);
        b[s + i] += y * amp * Attack(t, 0.002f) * Decay(t, decay);
    }
}

// Band of noise: the difference of two low-passes.
void Whoosh(Buffer& b, float start, float length, float lo, float hi, float amp, Noise& rnd) {
    float y1 = 0, y2 = 0;
    // a1 belongs to the upper edge and a2 to the lower one. Swapping them would only flip the sign
    // of the band.
    float a1 = 1.0f - std::exp(-2 * kPi * hi / kRate), a2 = 1.0f - std::exp(-2 * kPi * lo / kRate);
    size_t s = static_cast<size_t>(start * kRate), n = static_cast<size_t>(length * kRate);
    for (size_t i = 0; i < n && s + i < b.size(); ++i) {
        float t = T(i), u = t / length;
        // One noise value feeds both filters. With a separate draw for each, the parts below the
        // lower edge would not cancel in the subtraction.
        float x = rnd();
        y1 += a1 * (x - y1);
        y2 += a2 * (x - y2);
        // Squared below, this is zero at both ends and full in the middle, so no separate attack
        // or decay is needed.
        float env = std::sin(kPi * u);
        b[s + i] += (y1 - y2) * amp * env * env;
    }
}

// A plucked string (Karplus-Strong), added in.
void Pluck(Buffer& b, float start, float length, float freq, float amp, Noise& rnd, float damping = 0.996f) {
    // The ring holds one period in whole samples, so pitch is rounded: 523 Hz needs 42.16 samples,
    // gets 42 and sounds at 525 Hz. The error grows with pitch.
    size_t period = static_cast<size_t>(kRate / freq);
    // Keeps the modulo below from dividing by zero and gives each sample a different neighbour to
    // average with.
    if (period < 2) period = 2;
    std::vector<float> ring(period);
    // Takes one draw per ring slot, so changing a note's pitch also changes the noise that later
    // calls on the same generator receive.
    for (float& r : ring) r = rnd();
    size_t s = static_cast<size_t>(start * kRate), n = static_cast<size_t>(length * kRate);
    for (size_t i = 0; i < n && s + i < b.size(); ++i) {
        size_t k = i % period, k2 = (i + 1) % period;
        float v = ring[k];
        // Averaging neighbours dulls the noise a little on each trip round the ring, and damping
        // takes off some more. High notes go round more often in a second, so they die away sooner
        // with the same damping.
        ring[k] = damping * 0.5f * (ring[k] + ring[k2]);
        float t = T(i);
        // The last 20 ms fall in a straight line to zero, because the string may still be ringing
        // when its time is up.
        b[s + i] += v * amp * (t > length - 0.02f ? (length - t) / 0.02f : 1.0f);
    }
}

// Metallic ring: inharmonic partials with fast decay.
void Clang(Buffer& b, float start, float base, float amp, float decay) {
    const float ratios[] = {1.0f, 1.59f, 2.14f, 2.71f, 3.52f};
    // Higher partials are weaker and shorter: the first gets amp / 1.5, the fifth amp / 5.5 with
    // its decay divided by 2.2. Each sinks half a percent in pitch. A base above about 3130 Hz
    // would push the fifth past half the sample rate, where it would fold back to a wrong pitch.
    for (int k = 0; k < 5; ++k) Sweep(b, start, decay * 1.2f, base * ratios[k], base * ratios[k] * 0.995f, amp / (k + 1.5f), decay / (1 + k * 0.3f));
}

void Normalize(Buffer& b, float peak = 0.8f) {
    float m = 0;
    for (float v : b) m = std::max(m, std::fabs(v));
    // A silent buffer has no peak to scale by and is left as it is.
    if (m > 0)
        for (float& v : b) v *= peak / m;
    // A few milliseconds of fade at the end: no click when the clip stops.
    size_t fade = std::min<size_t>(b.size(), 64);
    // Counts back from the end: the last sample is multiplied by 0, the one 63 before it by 63/64.
    // Shorter buffers fade over their whole length.
    for (size_t i = 0; i < fade; ++i) b[b.size() - 1 - i] *= static_cast<float>(i) / fade;
}

struct Sound {
    // Also the output file's name without its extension, so it must be unique in the table or a
    // later sound overwrites an earlier one.
    const char* name;
    std::function<Buffer()> make;
};

Buffer MusicLoop() {
    // Eight seconds: four bars at 120 beats a minute, A minor - F - C - G, with a pad, a bass,
    // a light beat and a plucked tune. Notes that ring past the end are folded back onto the
    // start, so the loop joins without a seam.
    const float beat = 0.5f, bar = 4 * beat, total = 4 * bar;
    // The two spare seconds hold what rings past the eighth second: the last chord's pad, which
    // ends at 8.6 s.
    Buffer b = Make(total + 2.0f);
    Noise rnd;
    auto note = [](int semis) { return 220.0f * std::pow(2.0f, semis / 12.0f); };  // from A3
    // Semitones from A3, as note takes them: {-4, 0, 3} is F3, A3, C4. The bass roots below use
    // the same scale, so -12 is A2 at 110 Hz.
    const int chords[4][3] = {{0, 3, 7}, {-4, 0, 3}, {3, 7, 10}, {-2, 2, 5}};       // Am F C G
    const int roots[4] = {-12, -16, -9, -14};
    for (int c = 0; c < 4; ++c) {
        float t0 = c * bar;
        for (int k = 0; k < 3; ++k) {
            // Pad: two slightly detuned saws, slow attack, released over the bar.
            float f = note(chords[c][k]);
            // At 220 Hz the two saws run at about 219.3 and 220.7 Hz and drift in and out of step
            // some 1.3 times a second, which gives the pad its slow movement.
            for (float det : {0.997f, 1.003f}) {
                float phase = 0;
                size_t s = static_cast<size_t>(t0 * kRate), n = static_cast<size_t>((bar + 0.6f) * kRate);
                float lp = 0;
                for (size_t i = 0; i < n && s + i < b.size(); ++i) {
                    float t = T(i);
                    phase += 2 * kPi * f * det / kRate;
                    float saw = 2.0f * (phase / (2 * kPi) - std::floor(phase / (2 * kPi) + 0.5f));
                    // A fixed low-pass at roughly 290 Hz that takes the buzz off the saws.
                    lp += 0.08f * (saw - lp);
                    // Rises over 0.3 s, holds until the bar ends, then falls over 0.6 s while the
                    // next chord is already rising, so the chords cross over.
                    float env = std::min(1.0f, t / 0.3f) * (t > bar ? std::max(0.0f, 1 - (t - bar) / 0.6f) : 1.0f);
                    b[s + i] += lp * 0.05f * env;
                }
            }
        }
        // Bass on every beat.
        for (int q = 0; q < 4; ++q) Sweep(b, t0 + q * beat, beat * 0.95f, note(roots[c]), note(roots[c]), 0.22f, 0.45f, 1);
        // Beat: kick on 1 and 3, hat on every half beat.
        for (int q = 0; q < 4; q += 2) Sweep(b, t0 + q * beat, 0.3f, 120, 45, 0.5f, 0.25f);
        // Even steps fall on the beat and are louder than the odd ones between.
        for (int h = 0; h < 8; ++h) NoiseBurst(b, t0 + h * beat * 0.5f, 0.06f, 6000, 8000, h % 2 ? 0.05f : 0.09f, 0.04f, rnd);
        NoiseBurst(b, t0 + 1 * beat, 0.18f, 2500, 1500, 0.16f, 0.12f, rnd);  // snare-ish on 2 and 4
        NoiseBurst(b, t0 + 3 * beat, 0.18f, 2500, 1500, 0.16f, 0.12f, rnd);
    }
    // The tune: scale degrees of A minor, one note a beat, plucked.
    const int tune[16] = {12, 15, 19, 15, 12, 8, 7, 8, 10, 12, 15, 12, 14, 10, 7, 10};
    // Four notes to a bar, so each row of four in the table must suit the chord at the same place
    // in the progression.
    for (int i = 0; i < 16; ++i) Pluck(b, i * beat, beat * 0.9f, note(tune[i]), 0.16f, rnd, 0.994f);
    Buffer loop(static_cast<size_t>(total * kRate));
    // Sample 176400, the first past eight seconds, lands on sample 0. Scaling has to come after
    // this, since the fold adds to the opening samples.
    for (size_t i = 0; i < b.size(); ++i) loop[i % loop.size()] += b[i];
    Normalize(loop, 0.7f);
    return loop;
}

// Nothing is rendered here; each entry is a function that main calls in turn. Since main rescales
// every result but the music, the amplitudes inside a recipe only set the balance between its
// layers, and raising them all together changes nothing.
std::vector<Sound> Sounds() {
    return {
        // Interface.
        {"MenuClick", [] {
             Buffer b = Make(0.07f);
             Noise r;
             Sweep(b, 0, 0.07f, 1400, 1100, 0.6f, 0.04f);
             NoiseBurst(b, 0, 0.01f, 8000, 4000, 0.2f, 0.005f, r);
             return b;
         }},
        {"AddTroop", [] {
             Buffer b = Make(0.16f);
             Sweep(b, 0, 0.07f, 660, 700, 0.5f, 0.07f);
             // Starts 10 ms before the first tone ends, so the two run together as one rising
             // step.
             Sweep(b, 0.06f, 0.1f, 990, 1040, 0.5f, 0.09f);
             return b;
         }},
        {"RemoveTroop", [] {
             Buffer b = Make(0.16f);
             Sweep(b, 0, 0.16f, 880, 420, 0.5f, 0.14f);
             return b;
         }},
        {"FailAddTroop", [] {
             Buffer b = Make(0.26f);
             Sweep(b, 0, 0.11f, 170, 160, 0.5f, 0.2f, 1);
             Sweep(b, 0.13f, 0.13f, 150, 140, 0.5f, 0.2f, 1);
             return b;
         }},
        {"PlayerBuy", [] {
             Buffer b = Make(0.42f);
             Sweep(b, 0, 0.12f, 988, 988, 0.45f, 0.12f);
             Sweep(b, 0.09f, 0.33f, 1319, 1319, 0.5f, 0.3f);
             return b;
         }},
        {"PlayerCancel", [] {
             Buffer b = Make(0.3f);
             Sweep(b, 0, 0.13f, 440, 430, 0.4f, 0.15f, 1);
             Sweep(b, 0.13f, 0.17f, 330, 320, 0.4f, 0.17f, 1);
             return b;
         }},
        {"PlayerSelect", [] {
             Buffer b = Make(0.2f);
             Noise r;
             Pluck(b, 0, 0.2f, 523, 0.6f, r, 0.99f);
             return b;
         }},
        {"Upgrade", [] {
             Buffer b = Make(0.62f);
             const float notes[] = {523, 659, 784, 1047};
             // Each note starts 0.1 s after the last and is that much shorter, so all four end
             // together with the buffer at 0.62 s and build up a chord.
             for (int i = 0; i < 4; ++i) Sweep(b, i * 0.1f, 0.62f - i * 0.1f, notes[i], notes[i], 0.35f, 0.3f);
             return b;
         }},
        {"Consumable", [] {
             Buffer b = Make(0.5f);
             for (int i = 0; i < 6; ++i) Sweep(b, i * 0.05f, 0.2f, 1800 + 250.0f * i, 1800 + 250.0f * i, 0.25f, 0.15f);
             return b;
         }},
        {"Lose", [] {
             Buffer b = Make(1.3f);
             const float notes[] = {392, 370, 349, 294};
             // The first three notes overlap the next by 10 ms. The last is held for 0.55 s,
             // exactly to the buffer's end, and sags 3 percent, from 294 to about 285 Hz.
             for (int i = 0; i < 4; ++i) Sweep(b, i * 0.25f, i == 3 ? 0.55f : 0.26f, notes[i], notes[i] * (i == 3 ? 0.97f : 1.0f), 0.4f, i == 3 ? 0.5f : 0.3f, 1);
             return b;
         }},
        // Battle.
        {"FireArrow", [] {
             Buffer b = Make(0.35f);
             Noise r;
             Pluck(b, 0, 0.12f, 180, 0.35f, r, 0.97f);
             Whoosh(b, 0.02f, 0.3f, 900, 3500, 1.2f, r);
             return b;
         }},
        {"FirePistol", [] {
             Buffer b = Make(0.3f);
             Noise r;
             NoiseBurst(b, 0, 0.3f, 7000, 1200, 0.9f, 0.12f, r);
             Sweep(b, 0, 0.15f, 180, 60, 0.6f, 0.1f);
             return b;
         }},
        {"FireMusket", [] {
             Buffer b = Make(0.6f);
             Noise r;
             NoiseBurst(b, 0, 0.6f, 5000, 500, 1.0f, 0.3f, r);
             Sweep(b, 0, 0.3f, 140, 45, 0.7f, 0.22f);
             return b;
         }},
        {"FireCannon", [] {
             Buffer b = Make(1.1f);
             Noise r;
             Sweep(b, 0, 1.1f, 110, 35, 0.9f, 0.7f);
             NoiseBurst(b, 0, 1.1f, 2500, 150, 0.9f, 0.6f, r);
             return b;
         }},
        {"FireCatapult", [] {
             Buffer b = Make(0.65f);
             Noise r;
             Sweep(b, 0, 0.12f, 240, 180, 0.4f, 0.1f, 2);  // the creak of the arm
             Sweep(b, 0.1f, 0.25f, 90, 55, 0.7f, 0.2f);     // the thud as it stops
             Whoosh(b, 0.12f, 0.5f, 300, 1500, 1.0f, r);
             return b;
         }},
        {"FireBallista", [] {
             Buffer b = Make(0.5f);
             Noise r;
             Pluck(b, 0, 0.3f, 110, 0.6f, r, 0.985f);
             Sweep(b, 0, 0.2f, 130, 60, 0.5f, 0.15f);
             Whoosh(b, 0.05f, 0.4f, 700, 2500, 0.8f, r);
             return b;
         }},
        {"FireMage", [] {
             Buffer b = Make(0.65f);
             float phase = 0;
             for (size_t i = 0; i < b.size(); ++i) {
                 float t = T(i), u = t / 0.65f;
                 // Written out by hand because Sweep has no vibrato: the pitch climbs from 300 to
                 // 1200 Hz and wavers by 40 Hz either way, 18 times a second.
                 float f = 300 + 900 * u + 40 * std::sin(2 * kPi * 18 * t);
                 phase += 2 * kPi * f / kRate;
                 // The overtone sits just off the octave, so it slides slowly against the main
                 // tone instead of locking to it.
                 b[i] += (std::sin(phase) + 0.4f * std::sin(2.01f * phase)) * 0.4f * Attack(t, 0.03f) * Decay(t, 0.6f);
             }
             return b;
         }},
        {"FireM16", [] {
             Buffer b = Make(0.42f);
             Noise r;
             for (int k = 0; k < 4; ++k) {
                 // Shots come 90 ms apart but last 120 ms, so each tail runs under the next.
                 // Sharing one generator gives every shot different noise.
                 NoiseBurst(b, k * 0.09f, 0.12f, 6000, 1500, 0.8f, 0.06f, r);
                 Sweep(b, k * 0.09f, 0.06f, 200, 80, 0.4f, 0.05f);
             }
             return b;
         }},
        {"Battle", [] {
             Buffer b = Make(0.32f);
             Noise r;
             Clang(b, 0, 1450, 0.9f, 0.25f);
             NoiseBurst(b, 0, 0.05f, 9000, 4000, 0.5f, 0.03f, r);
             return b;
         }},
        {"Death", [] {
             // A body falling: a short low thud with a dull scrape after it.
             Buffer b = Make(0.45f);
             Noise r;
             Sweep(b, 0, 0.25f, 110, 45, 0.9f, 0.12f);
             NoiseBurst(b, 0.02f, 0.4f, 900, 200, 0.45f, 0.15f, r);
             return b;
         }},
        {"GiantHit", [] {
             Buffer b = Make(0.8f);
             Noise r;
             Sweep(b, 0, 0.8f, 70, 30, 1.0f, 0.5f);
             NoiseBurst(b, 0, 0.8f, 600, 120, 0.8f, 0.55f, r);
             return b;
         }},
        {"MageHit", [] {
             Buffer b = Make(0.75f);
             Noise r;
             NoiseBurst(b, 0, 0.75f, 3000, 300, 0.7f, 0.45f, r);
             // Five falling tones, 30 ms apart, each starting higher: the first drops from 1200 to
             // 600 Hz, the last from 2400 to 1000 Hz.
             for (int i = 0; i < 5; ++i) Sweep(b, 0.03f * i, 0.4f, 1200.0f + 300 * i, 600.0f + 100 * i, 0.18f, 0.3f);
             return b;
         }},
        {"BomberHit", [] {
             Buffer b = Make(1.0f);
             Noise r;
             NoiseBurst(b, 0, 1.0f, 4000, 100, 1.0f, 0.6f, r);
             Sweep(b, 0, 0.6f, 90, 30, 0.8f, 0.4f);
             return b;
         }},
        {"DragonFire", [] {
             Buffer b = Make(1.2f);
             Noise r;
             float y = 0;
             for (size_t i = 0; i < b.size(); ++i) {
                 float t = T(i), u = t / 1.2f;
                 // The cutoff swings between 200 and 1200 Hz seven times a second, which makes the
                 // roar surge. NoiseBurst can only move it one way.
                 float c = 700 + 500 * std::sin(2 * kPi * 7 * t);
                 float a = 1.0f - std::exp(-2 * kPi * c / kRate);
                 y += a * (r() - y);
                 // Full after 80 ms, then falling over the last quarter, from 0.9 s on.
                 float env = std::min(1.0f, t / 0.08f) * std::min(1.0f, (1 - u) / 0.25f);
                 b[i] += y * env * (0.8f + 0.2f * std::sin(2 * kPi * 23 * t));
             }
             return b;
         }},
        // Music.
        {"BackGroundMusic", MusicLoop},
    };
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path out = argc > 1 ? argv[1] : "content/Sounds";
    std::error_code ec;
    // The error code is not looked at: if the folder cannot be made, opening the first file fails
    // and is reported below.
    std::filesystem::create_directories(out, ec);
    size_t total = 0;
    for (const Sound& s : Sounds()) {
        Buffer b = s.make();
        // The music was already scaled to a peak of 0.7 and would be raised to 0.8 here. The test
        // goes by name, so renaming that entry means changing this line too.
        if (std::string(s.name) != "BackGroundMusic") Normalize(b);
        std::vector<int16_t> pcm(b.size());
        // The clamp keeps the value inside the 16-bit range before the cast. A peak of 0.8 becomes
        // 26214.
        for (size_t i = 0; i < b.size(); ++i) pcm[i] = static_cast<int16_t>(std::lround(std::clamp(b[i], -1.0f, 1.0f) * 32767.0f));
        std::vector<uint8_t> wav = host::EncodeWav(pcm, 1, kRate);
        std::filesystem::path file = out / (std::string(s.name) + ".wav");
        std::ofstream f(file, std::ios::binary);
        f.write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
        // Tested after the write, so a file that could not be opened is caught here as well. Files
        // written before it stay in place.
        if (!f) {
            std::fprintf(stderr, "sfxgen: cannot write %s\n", file.string().c_str());
            return 1;
        }
        total += wav.size();
        std::printf("%-16s %5.2f s %7zu bytes\n", s.name, static_cast<double>(b.size()) / kRate, wav.size());
    }
    std::printf("sfxgen: %zu bytes in %s\n", total, out.string().c_str());
    return 0;
}
