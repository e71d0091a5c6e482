/*
 * Makes a clip's samples in two steps: sound_kind() looks for known words in the lower-cased name,
 * then synthesize() evaluates that kind's formula once a sample and clamps the sum. Each formula
 * works from the sample's index or time, apart from filtered noise, whose running state means
 * samples have to be made in order. Noise is a hash of the index, so the same clip at the same
 * rate gives the same samples again.
 */
#include "presenter/Synth.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <string>

#include "platform/audio/AudioClip.h"

namespace presenter {

namespace {

constexpr double kTau = 6.283185307179586;

std::string lower(std::string_view s) {
  std::string out(s);
  // tolower() is undefined for negative values, so each char passes through unsigned char first.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Deterministic white noise in [-1, 1] from a sample index.
float white(std::uint32_t n) {
  n = (n ^ 61u) ^ (n >> 16);
  n *= 9u;
  n ^= n >> 4;
  n *= 0x27d4eb2du;
  n ^= n >> 15;
  // The low 16 bits map onto the range: 0 gives -1, and 65535 gives 65535 / 32767.5 - 1 = 1.
  return static_cast<float>(n & 0xFFFFu) / 32767.5f - 1.0f;
}

// These three waves take a phase in cycles, not radians, and repeat every 1.0. At phase 0.25 saw
// gives 0.5, square 1 and triangle 0.
double saw(double phase) { return 2.0 * (phase - std::floor(phase + 0.5)); }
double square(double phase) { return phase - std::floor(phase) < 0.5 ? 1.0 : -1.0; }
double triangle(double phase) { return 1.0 - 4.0 * std::fabs(phase - std::floor(phase + 0.5)); }

// Short fades at both ends so one-shots start and stop without a click.
float edge_fade(std::size_t i, std::size_t n, int rate) {
  // The gain rises over 4 ms and falls over the last 10 ms. At 44100 Hz sample 88 is 2 ms in and
  // gets about 0.5. Keep i below n: n - i is unsigned.
  const double t = static_cast<double>(i) / rate, left = static_cast<double>(n - i) / rate;
  return static_cast<float>(std::min({1.0, t / 0.004, left / 0.01}));
}

}  // namespace

// Words match anywhere in the name and the first list that matches wins, so the order of the tests
// matters. "wind" contains "win" from the chime list, but is rain because that list is tried
// earlier.
SoundKind sound_kind(std::string_view clip_name, float frequency) {
  const std::string name = lower(clip_name);
  const auto any = [&](std::initializer_list<const char*> words) {
    for (const char* w : words)
      if (name.find(w) != std::string::npos) return true;
    return false;
  };
  if (any({"engine", "motor", "idle", "rev"})) return SoundKind::Engine;
  if (any({"brake", "skid", "screech"})) return SoundKind::Brake;
  if (any({"music", "theme", "song", "soundtrack"})) return SoundKind::Music;
  if (any({"firework", "explosion", "boom", "blast"})) return SoundKind::Firework;
  if (any({"hit", "crash", "collision", "bump", "impact", "thud"})) return SoundKind::Hit;
  if (any({"rain", "storm", "wind", "snow"})) return SoundKind::Rain;
  if (any({"saw", "chainsaw", "cut", "drill"})) return SoundKind::Saw;
  if (any({"beep", "turn", "indicator", "blink", "warn", "alarm", "reverse"})) return SoundKind::Beep;
  if (any({"horn", "honk"})) return SoundKind::Horn;
  if (any({"coin", "reward", "win", "complete", "success", "unlock", "buy", "star"})) return SoundKind::Chime;
  if (any({"click", "tap", "button", "ui", "select", "press"})) return SoundKind::Click;
  return frequency > 0.0f ? SoundKind::Tone : SoundKind::Blip;
}

std::vector<float> synthesize(const engine::AudioClip& clip, int sample_rate) {
  const double rate = static_cast<double>(sample_rate);
  const SoundKind kind = sound_kind(clip.name(), clip.frequency());
  const double f = clip.frequency();
  // A zero or negative length becomes 50 ms, which also keeps length safe to divide by below.
  double length = std::clamp(static_cast<double>(clip.length()), 0.05, 30.0);
  // Looping tones hold a whole number of cycles, so the loop point falls on a zero crossing.
  const double base = kind == SoundKind::Engine ? (f > 0.0 ? f : 48.0)
                      : kind == SoundKind::Saw  ? (f > 0.0 ? f : 170.0)
                                                : 0.0;
  // Rounds to whole cycles, at least one. An engine at 48 Hz asked for 1.01 s has 48.48 cycles,
  // rounded to 48, so it lasts exactly 1 s.
  if (base > 0.0) length = std::max(std::round(length * base), 1.0) / base;
  const std::size_t n = static_cast<std::size_t>(length * rate);
  std::vector<float> out(n, 0.0f);

  float low = 0.0f;  // one-pole low-pass state for noise
  // Call this at most once a sample, as each call moves the shared state. A larger k follows the
  // noise more closely and sounds brighter: 0.08 rumbles, 0.5 hisses.
  const auto lowpass = [&](float x, float k) { return low += (x - low) * k; };

  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / rate;
    const double progress = t / length;
    const std::uint32_t seed = static_cast<std::uint32_t>(i);
    double s = 0.0;
    switch (kind) {
      case SoundKind::Engine: {
        // A diesel rumble: a buzzy fundamental with its second harmonic and a little rough air.
        const double ph = base * t;
        s = 0.45 * saw(ph) + 0.3 * std::sin(kTau * 2.0 * ph) + 0.15 * square(ph * 0.5) +
            0.12 * lowpass(white(seed), 0.08f);
        break;
      }
      case SoundKind::Brake: {
        // Swells over 30 ms and dies away over the last 120 ms.
        const double envelope = std::min(t / 0.03, 1.0) * std::min((length - t) / 0.12, 1.0);
        s = envelope * (0.5 * lowpass(white(seed), 0.5f) + 0.12 * std::sin(kTau * 2150.0 * t));
        break;
      }
      case SoundKind::Beep: {
        const double tone = f > 0.0 ? f : 880.0;
        // Ticks: 80 ms on, then quiet, twice a second.
        const double cycle = std::fmod(t, 0.5);
        // edge_fade() only softens the ends of the whole clip, so each tick needs its own 4 ms
        // ramp.
        s = cycle < 0.08 ? 0.35 * square(tone * t) * std::min(cycle / 0.004, 1.0) : 0.0;
        break;
      }
      case SoundKind::Hit: {
        // The noise decays faster than the 70 Hz thump, which leaves the thump as the tail.
        s = std::exp(-t / 0.09) * 0.8 * white(seed) + std::exp(-t / 0.15) * 0.9 * std::sin(kTau * 70.0 * t);
        break;
      }
      case SoundKind::Firework: {
        if (progress < 0.35) {
          const double sweep = 700.0 + 1600.0 * progress / 0.35;
          s = 0.25 * std::sin(kTau * sweep * t);
        } else {
          const double since = t - 0.35 * length;
          // Dividing the index by 97 holds one random value for 97 samples, so loudness jumps in
          // short blocks: a few at full level, the rest at a quarter.
          const double crackle = white(seed / 97u + 7u) > 0.85f ? 1.0 : 0.25;
          s = std::exp(-since / 0.35) * 0.9 * white(seed) * crackle;
        }
        break;
      }
      case SoundKind::Rain: {
        // A rare block of 211 samples carries a drip. At 48 kHz a block lasts about 4.4 ms, the
        // same as the period of the decay.
        const double drip =
            white(seed / 211u + 3u) > 0.995f ? 0.4 * std::exp(-std::fmod(t, 0.0044) / 0.001) : 0.0;
        s = 0.35 * lowpass(white(seed), 0.35f) + drip;
        break;
      }
      case SoundKind::Saw: {
        const double wobble = 1.0 + 0.35 * std::sin(kTau * 12.0 * t);
        s = wobble * (0.35 * saw(base * t) + 0.2 * saw(base * 2.0 * t)) + 0.1 * white(seed);
        break;
      }
      case SoundKind::Click:
        s = std::exp(-t / 0.018) * 0.7 * std::sin(kTau * (f > 0.0 ? f : 1500.0) * t);
        break;
      case SoundKind::Chime: {
        // The second note counts its own time from 90 ms, so it starts at phase zero and full
        // strength.
        const double second = std::max(t - 0.09, 0.0);
        s = 0.45 * std::exp(-t / 0.25) * std::sin(kTau * 1318.5 * t) +
            (t >= 0.09 ? 0.45 * std::exp(-second / 0.35) * std::sin(kTau * 1975.5 * second) : 0.0);
        break;
      }
      case SoundKind::Horn:
        s = 0.3 * saw(400.0 * t) + 0.3 * saw(503.0 * t);
        break;
      case SoundKind::Music: {
        // Four chords (C, A minor, F, G), an eighth-note arpeggio at 120 beats a minute over a bass.
        static constexpr std::array<std::array<double, 3>, 4> kChords = {{{261.63, 329.63, 392.0},
                                                                          {220.0, 261.63, 329.63},
                                                                          {174.61, 220.0, 261.63},
                                                                          {196.0, 246.94, 293.66}}};
        const double eighth = 0.25;
        // Eight steps, or 2 s, make a chord. At 2.6 s the step is 10: chord 1 (A minor), note 10 %
        // 3 = 1, and 10 % 6 = 4 raises it an octave, 261.63 to 523.26 Hz.
        const std::size_t step = static_cast<std::size_t>(t / eighth);
        const auto& chord = kChords[(step / 8) % 4];
        const double note = chord[step % 3] * (step % 6 < 3 ? 1.0 : 2.0);
        const double since = t - static_cast<double>(step) * eighth;
        s = 0.22 * triangle(note * t) * std::exp(-since / 0.18) + 0.18 * std::sin(kTau * chord[0] * 0.5 * t);
        break;
      }
      case SoundKind::Tone:
        s = 0.5 * std::sin(kTau * f * t);
        break;
      case SoundKind::Blip:
        s = std::exp(-t / 0.06) * 0.5 * std::sin(kTau * 660.0 * t);
        break;
    }
    // Looping kinds skip the fade, which would be heard as a dip at each repeat.
    const bool loops = kind == SoundKind::Engine || kind == SoundKind::Rain || kind == SoundKind::Saw ||
                       kind == SoundKind::Music;
    if (!loops) s *= edge_fade(i, n, sample_rate);
    // Some mixes can pass full scale: a hit's two parts have gains of 0.8 and 0.9.
    out[i] = static_cast<float>(std::clamp(s, -1.0, 1.0));
  }
  return out;
}

}  // namespace presenter
