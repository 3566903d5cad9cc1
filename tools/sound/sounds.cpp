/*
 * Synthesises the game's sound clips from layers of filtered noise and oscillators. Each sound
 * function fills a Signal sample by sample and hands it to finish, which sets level, length and
 * fades; all_recipes ties names to functions and variants, and make_all_clips runs that list in
 * order. Filters and oscillators live for one call and carry state between samples, so they must
 * be stepped in time order. Noise comes from fixed seeds, so changing the number or order of draws
 * changes the resulting bytes.
 */
#include "sounds.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace synth {
namespace {

// Removes DC, normalises to `peak`, cuts the inaudible tail and fades both ends so that no clip
// starts or stops with a click.
Signal finish(Signal signal, double peak) {
    // The filter runs first because it changes the peak that is measured next. A constant input of
    // 1 comes out as 1, 0.994, 0.988 and so on towards 0.
    double previous_in = 0.0;
    double previous_out = 0.0;
    for (double& sample : signal) {  // one-pole high-pass near 20 Hz
        const double out = sample - previous_in + 0.994 * previous_out;
        previous_in = sample;
        previous_out = out;
        sample = out;
    }
    double largest = 0.0;
    for (double sample : signal) largest = std::max(largest, std::abs(sample));
    // An empty or all-zero signal has no peak to scale by; returning here avoids dividing by zero.
    if (largest <= 0.0) return signal;
    for (double& sample : signal) sample *= peak / largest;

    const double floor = 0.0015;
    std::size_t end = signal.size();
    while (end > 0 && std::abs(signal[end - 1]) < floor) --end;
    // Keeps about 10 ms (221 samples) after the last sample that reaches the floor; the min stops
    // resize from padding the clip with zeros when less than that is left.
    signal.resize(std::min(signal.size(), end + samples_for(0.01)));

    const std::size_t fade_in = std::min(signal.size(), samples_for(0.0007));
    for (std::size_t i = 0; i < fade_in; ++i) signal[i] *= static_cast<double>(i) / static_cast<double>(fade_in);
    // 12 ms is 265 samples, more than the 221 kept above, so the fade also covers the last audible
    // samples and brings the final one to 0. The min keeps the index inside a very short signal.
    const std::size_t fade_out = std::min(signal.size(), samples_for(0.012));
    for (std::size_t i = 0; i < fade_out; ++i) {
        signal[signal.size() - 1 - i] *= static_cast<double>(i) / static_cast<double>(fade_out);
    }
    return signal;
}

// A thump: a sine gliding down from `from_hz` to `to_hz`.
struct Thump {
    // The oscillator keeps the phase, so next must be called once per sample. With 150, 46 and a
    // glide_tau of 0.03, the pitch at 0.03 s is 46 + 104 * 0.37, about 84 Hz.
    double from_hz, to_hz, glide_tau, decay_tau;
    Oscillator oscillator{};
    double next(double t) {
        return oscillator.sine(glide(from_hz, to_hz, t, glide_tau)) * attack_decay(t, 0.0015, decay_tau);
    }
};

// Punch: a low thump with a glide, a bright noise crack on the attack and a mid "smack".
Signal punch(int variant) {
    // Indexed by variant, so both tables need as many entries as all_recipes asks for: 4 punches,
    // variants 0 to 3.
    static constexpr std::array<double, 4> kBase = {150.0, 132.0, 172.0, 118.0};
    static constexpr std::array<double, 4> kCrack = {2600.0, 3300.0, 2200.0, 2900.0};
    Random random(0x50C4 + static_cast<std::uint64_t>(variant));
    Thump body{kBase[variant], 46.0, 0.03, 0.055 + 0.008 * variant};
    Filter crack_filter, smack_filter;
    Signal out(samples_for(0.24));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = time_of(i);
        const double noise = random.bipolar();
        const double crack = crack_filter.band(noise, kCrack[variant], 0.9) * decay(t, 0.009) * 1.6;
        const double smack = smack_filter.low(noise, 850.0 + 120.0 * variant, 0.8) * decay(t, 0.03) * 0.9;
        out[i] = soft_clip(1.1 * (body.next(t) + crack + smack), 1.8);
    }
    return finish(out, 0.97);
}

// Bite: a short wobbling growl, then the snap of the jaws (a click, a clack and a thump).
Signal bite(int variant) {
    Random random(0xB17E + static_cast<std::uint64_t>(variant));
    const double growl_hz = 72.0 + 9.0 * variant;
    // Moves with the variant: 0.16, 0.185 and 0.21 s, which leaves at least half of the 0.42 s
    // clip for the snap.
    const double snap_at = 0.16 + 0.025 * variant;
    Oscillator growl, clack;
    Thump thump{140.0, 48.0, 0.02, 0.06};
    Filter growl_filter, click_filter, crunch_filter;
    Signal out(samples_for(0.42));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = time_of(i);
        const double wobble = 0.55 + 0.45 * std::sin(2.0 * kPi * (24.0 + 4.0 * variant) * t);
        const double rasp = growl.saw(growl_hz * (1.0 + 0.04 * std::sin(2.0 * kPi * 6.0 * t))) + 0.3 * random.bipolar();
        const double growl_env = std::min(1.0, t / 0.03) * (t < snap_at ? 1.0 : decay(t - snap_at, 0.02));
        double value = growl_filter.low(rasp, 520.0 + 80.0 * variant, 1.4) * wobble * growl_env * 0.7;
        const double noise = random.bipolar();
        // Time since the snap, negative before it; decay and attack_decay give 0 there, so the
        // layers below stay silent while their filters keep running.
        const double s = t - snap_at;
        value += click_filter.high(noise, 2500.0) * decay(s, 0.003) * 1.4;
        // The max matters: glide grows exponentially for a negative time. At s = -0.16 it would
        // ask for about 5e11 Hz, and the oscillator takes off just one turn per step, so its phase
        // would run away.
        value += clack.sine(glide(1500.0, 420.0, std::max(s, 0.0), 0.008)) * attack_decay(s, 0.0005, 0.022) * 0.6;
        value += crunch_filter.band(noise, 1100.0, 1.2) * decay(s - 0.012, 0.02) * 0.7;
        // Stepped only from the snap on, so the sine starts at phase 0.
        if (s >= 0.0) value += thump.next(s);
        out[i] = soft_clip(1.3 * value, 2.0);
    }
    return finish(out, 0.85);
}

// Gunshot: a hard noise crack, a mid body, a low boom and a short room tail.
Signal gunshot(int variant) {
    Random random(0x6A9 + static_cast<std::uint64_t>(variant));
    Thump boom{115.0 - 10.0 * variant, 40.0, 0.025, 0.06};
    Filter crack_filter, body_filter, tail_filter;
    Signal out(samples_for(0.34));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = time_of(i);
        const double noise = random.bipolar();
        double value = crack_filter.high(noise, 1600.0) * decay(t, 0.006) * 1.6;
        value += body_filter.band(noise, 650.0 + 220.0 * variant, 0.8) * decay(t, 0.04) * 1.4;
        value += boom.next(t) * 1.1;
        // The tail enters 8 ms in, when the crack has fallen to about a quarter.
        value += tail_filter.low(noise, 380.0 + 60.0 * variant) * decay(t - 0.008, 0.11) * 0.5;
        out[i] = soft_clip(1.2 * value, 2.2);
    }
    return finish(out, 0.9);
}

// Explosion: noise under a falling low-pass, a sub boom, a rumble and scattered crackles.
Signal explosion(int variant) {
    Random random(0xE8B1 + static_cast<std::uint64_t>(variant));
    Thump boom{72.0 - 8.0 * variant, 28.0, 0.12, 0.22};
    Filter blast_filter, rumble_filter, crackle_filter;
    Signal out(samples_for(0.9));
    double crackle = 0.0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = time_of(i);
        const double noise = random.bipolar();
        // Variant 0 falls from 2600 Hz to about 1045 Hz after 0.22 s and heads for 140 Hz.
        const double cutoff = glide(2600.0 + 500.0 * variant, 140.0, t, 0.22);
        double value = blast_filter.low(noise, cutoff, 0.9) * attack_decay(t, 0.004, 0.26) * 1.4;
        value += rumble_filter.low(noise, 110.0, 0.9) * attack_decay(t, 0.01, 0.35) * 2.2;
        value += boom.next(t) * 1.1;
        // The chance of a crackle starts at 0.0035 per sample, about 77 a second, and thins out,
        // giving some 25 per clip on average. The second draw happens only on a hit, so changing
        // the chance shifts the noise that follows.
        if (random.uniform() < 0.0035 * decay(t, 0.35)) crackle = random.bipolar() * 2.0;
        crackle *= 0.93;
        value += crackle_filter.band(crackle, 2800.0, 2.0) * 0.6;
        out[i] = soft_clip(1.2 * value, 2.6);
    }
    return finish(out, 0.92);
}

// Camera: two shutter clicks and a flash "fsst"; the first variant adds the recharge whine.
Signal camera_flash(int variant) {
    Random random(0xF1A5 + static_cast<std::uint64_t>(variant));
    const double second_click = variant == 0 ? 0.05 : 0.075;
    Filter click_filter, pop_filter;
    Oscillator ring, whine;
    Signal out(samples_for(variant == 0 ? 0.42 : 0.2));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = time_of(i);
        const double noise = random.bipolar();
        const double clicks = decay(t, 0.004) + 0.7 * decay(t - second_click, 0.004);
        double value = click_filter.band(noise, 3200.0, 3.0) * clicks * 2.2;
        value += ring.sine(1750.0) * (decay(t, 0.006) + 0.6 * decay(t - second_click, 0.005)) * 0.5;
        value += pop_filter.high(noise, 2200.0) * attack_decay(t - 0.008, 0.004, 0.035) * 0.45;
        if (variant == 0 && t > 0.1) {
            const double u = (t - 0.1) / 0.3;
            // Half a sine: 0 at u = 0, 0.09 midway and 0 again at u = 1. The min holds it there
            // for the last 20 ms, where the sine would turn negative.
            const double envelope = std::sin(kPi * std::min(u, 1.0)) * 0.09;
            value += whine.sine(1700.0 + 2600.0 * u * u) * envelope;
        }
        out[i] = soft_clip(value, 1.5);
    }
    return finish(out, 0.75);
}

// Interface click: a short bright tick, or a soft pop.
Signal click(int variant) {
    Random random(0xC11C + static_cast<std::uint64_t>(variant));
    Filter tick_filter;
    Oscillator tone;
    Signal out(samples_for(0.07));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = time_of(i);
        const double noise = random.bipolar();
        double value = tick_filter.band(noise, 4200.0, 2.0) * decay(t, 0.0018) * 0.8;
        if (variant == 0) {
            value += tone.sine(1250.0) * attack_decay(t, 0.0008, 0.011);
        } else {
            value += tone.sine(glide(820.0, 480.0, t, 0.012)) * attack_decay(t, 0.0008, 0.016);
        }
        // No soft_clip here; finish alone brings the peak to 0.6.
        out[i] = value;
    }
    return finish(out, 0.6);
}

// Quick-kill chime: a struck bell, bright partials over a C6 fundamental. The game raises its
// pitch step by step, so it is kept short and clean.
Signal quick_kill_chime() {
    struct Partial {
        double ratio, amplitude, tau;
    };
    // The higher a partial, the sooner it dies, except the last one: at 0.42 s the 5.43 partial is
    // below 1 % of its start while the fundamental is still at 37 %, so the bell mellows as it
    // rings.
    static constexpr std::array<Partial, 6> kPartials = {{{1.0, 1.0, 0.42},
                                                          {2.0, 0.55, 0.26},
                                                          {2.76, 0.38, 0.18},
                                                          {4.07, 0.22, 0.11},
                                                          {5.43, 0.14, 0.07},
                                                          {3.0, 0.2, 0.3}}};
    const double base = 1046.5;
    Random random(0xC41E);
    Filter strike_filter;
    std::array<Oscillator, kPartials.size()> oscillators{};
    Signal out(samples_for(0.75));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = time_of(i);
        double value = strike_filter.high(random.bipolar(), 5000.0) * decay(t, 0.002) * 0.3;
        for (std::size_t p = 0; p < kPartials.size(); ++p) {
            const auto& partial = kPartials[p];
            value += oscillators[p].sine(base * partial.ratio) * partial.amplitude *
                     attack_decay(t, 0.0015, partial.tau);
        }
        out[i] = soft_clip(0.5 * value, 1.2);
    }
    return finish(out, 0.8);
}

// Whoosh: band-passed noise whose centre sweeps up (fade out) or down (fade in).
Signal whoosh(int variant) {
    Random random(0x3005 + static_cast<std::uint64_t>(variant));
    const double length = 0.42;
    Filter sweep_filter, body_filter;
    Signal out(samples_for(length));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = time_of(i);
        const double u = t / length;
        // Powers cover equal musical intervals in equal times: 350 to 2450 Hz by way of 926 Hz, or
        // 2600 to 433 Hz by way of 1061 Hz.
        const double centre = variant == 0 ? 350.0 * std::pow(7.0, u) : 2600.0 * std::pow(1.0 / 6.0, u);
        // The exponent on u shifts the peak of the swell: 0.8 puts it at 42 % of the clip, 1.25 at
        // 57 %.
        const double swell = variant == 0 ? std::pow(std::sin(kPi * std::pow(u, 0.8)), 2.0)
                                          : std::pow(std::sin(kPi * std::pow(u, 1.25)), 2.0);
        const double noise = random.bipolar();
        double value = sweep_filter.band(noise, centre, 1.6) * 1.2;
        value += body_filter.low(noise, 300.0) * 0.6;
        out[i] = value * swell;
    }
    return finish(out, 0.55);
}

// Level-up and revive: a rising C major arpeggio in soft square tones, the top note ringing
// with a bell sparkle.
Signal level_up_jingle() {
    static constexpr std::array<double, 4> kNotes = {523.25, 659.25, 783.99, 1046.5};
    static constexpr double kStep = 0.085;
    // Four oscillators for each note: fundamental, third and fifth harmonics, and the octave. They
    // run from the first sample on, and attack_decay keeps them silent until their note starts.
    std::array<std::array<Oscillator, 4>, kNotes.size()> voices{};
    std::array<Oscillator, 2> sparkle{};
    Filter tone_filter;
    Signal out(samples_for(0.95));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = time_of(i);
        double value = 0.0;
        for (std::size_t n = 0; n < kNotes.size(); ++n) {
            const double s = t - kStep * static_cast<double>(n);
            const bool last = n + 1 == kNotes.size();
            // Only the last note wavers, by 0.6 % six times a second; the max keeps its pitch
            // steady until it starts.
            const double vibrato = last ? 1.0 + 0.006 * std::sin(2.0 * kPi * 6.0 * std::max(s, 0.0)) : 1.0;
            const double f = kNotes[n] * vibrato;
            auto& voice = voices[n];
            // Odd harmonics at 1/n: a rounded square wave.
            const double tone = voice[0].sine(f) + voice[1].sine(3.0 * f) / 3.0 + voice[2].sine(5.0 * f) / 5.0 +
                                0.5 * voice[3].sine(2.0 * f);
            value += tone * attack_decay(s, 0.004, last ? 0.32 : 0.12) * (last ? 1.0 : 0.8);
        }
        // The 3.0 is the index of the last note, so the sparkle enters with it at 0.255 s; adding
        // a note to kNotes means changing this too.
        const double top = t - kStep * 3.0;
        value += (sparkle[0].sine(2093.0) * 0.3 + sparkle[1].sine(2093.0 * 2.76) * 0.15) * attack_decay(top, 0.002, 0.2);
        out[i] = soft_clip(0.45 * tone_filter.low(value, 5000.0), 1.3);
    }
    return finish(out, 0.8);
}

// Cards: the deal is a swish ending in a slap on the table; the flip is two ticks with a swish.
Signal card(int variant) {
    Random random(0xCA2D + static_cast<std::uint64_t>(variant));
    Filter swish_filter, slap_filter, tick_filter;
    Oscillator slap_tone;
    Signal out(samples_for(0.17));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = time_of(i);
        const double noise = random.bipolar();
        double value = 0.0;
        if (variant == 0) {
            value += swish_filter.band(noise, glide(5200.0, 1400.0, t, 0.04), 1.3) * attack_decay(t, 0.012, 0.03);
            const double s = t - 0.055;
            value += slap_filter.low(noise, 1300.0) * decay(s, 0.009) * 1.6;
            value += slap_tone.sine(230.0) * attack_decay(s, 0.001, 0.02) * 0.5;
        } else {
            value += tick_filter.band(noise, 2600.0, 2.5) * (decay(t, 0.004) + 0.8 * decay(t - 0.05, 0.004)) * 1.8;
            // One hump lasting 0.11 s; the min then holds the sine at about 0 for the rest of the
            // 0.17 s clip.
            value += swish_filter.band(noise, glide(1800.0, 4200.0, t, 0.05), 1.0) *
                     std::max(0.0, std::sin(kPi * std::min(t / 0.11, 1.0))) * 0.5;
        }
        out[i] = value;
    }
    return finish(out, 0.65);
}

// A recipe stores a function taking an int; these two sounds have just one form, so the adapters
// ignore the argument.
Signal quick_kill_recipe(int) { return quick_kill_chime(); }
Signal level_up_recipe(int) { return level_up_jingle(); }

}  // namespace

// Names count from 1 and variants from 0, so punch_4 is punch(3). main uses each name as a file
// name, so a repeated one would overwrite the earlier clip.
std::vector<Recipe> all_recipes() {
    std::vector<Recipe> recipes;
    auto numbered = [&recipes](const char* stem, int count, Signal (*make)(int)) {
        for (int variant = 0; variant < count; ++variant)
            recipes.push_back({std::string(stem) + "_" + std::to_string(variant + 1), make, variant});
    };
    numbered("punch", 4, punch);
    numbered("bite", 3, bite);
    numbered("gunshot", 3, gunshot);
    numbered("explosion", 2, explosion);
    numbered("flash", 2, camera_flash);
    numbered("click", 2, click);
    recipes.push_back({"quick_kill", quick_kill_recipe, 0});
    numbered("whoosh", 2, whoosh);
    recipes.push_back({"level_up", level_up_recipe, 0});
    recipes.push_back({"card_deal", card, 0});
    recipes.push_back({"card_flip", card, 1});
    return recipes;
}

Clip make_clip(const Recipe& recipe) { return {recipe.name, recipe.make(recipe.variant)}; }

// Nothing is cached between calls, so a second call synthesises everything again, which main's
// --check relies on.
std::vector<Clip> make_all_clips() {
    std::vector<Clip> clips;
    for (const Recipe& recipe : all_recipes()) clips.push_back(make_clip(recipe));
    return clips;
}

}  // namespace synth
