/*
 * Keeps a list of playing voices that the main thread steers and the audio thread turns into
 * sound. Each update compares the engine's voices with that list by id: known ones get new
 * targets, new ones are added and missing ones are told to fade. Each render moves volumes towards
 * their targets, adds up the samples and drops voices that have faded out. Synthesised clips are
 * cached between updates.
 */
#include "presenter/Mixer.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioClip.h"
#include "presenter/Synth.h"

namespace presenter {

// The lower bound of 8000 also covers zero and negative rates, so the ramp in render never divides
// by zero.
Mixer::Mixer(int sample_rate) : sample_rate_(std::max(sample_rate, 8000)) {}

// Reversing sounds like driving forward, and a speed that is not finite counts as standing still.
// 45 km/h gives 2; from 90 km/h on the pitch stays at 3.
float Mixer::engine_pitch(float vehicle_speed_kmh) {
  const float speed = std::isfinite(vehicle_speed_kmh) ? std::fabs(vehicle_speed_kmh) : 0.0f;
  return std::min(1.0f + speed / 45.0f, 3.0f);
}

std::shared_ptr<const std::vector<float>> Mixer::samples_for(
    const std::shared_ptr<const engine::AudioClip>& clip) {
  auto it = clips_.find(clip.get());
  if (it != clips_.end()) return it->second.second;
  if (clips_.size() > 64) {
    // Forget clips no voice uses any more (a scene that was left).
    for (auto c = clips_.begin(); c != clips_.end();) {
      const bool used = std::any_of(playing_.begin(), playing_.end(),
                                    [&](const Playing& p) { return p.samples == c->second.second; });
      c = used ? std::next(c) : clips_.erase(c);
    }
  }
  // The cache entry holds the clip as well as its samples, so the address used as key cannot pass
  // to another clip while the entry exists.
  auto samples = std::make_shared<const std::vector<float>>(synthesize(*clip, sample_rate_));
  clips_.emplace(clip.get(), std::make_pair(clip, samples));
  return samples;
}

void Mixer::update(const std::vector<engine::VoiceState>& voices, float vehicle_speed_kmh) {
  // Synthesis happens here, on the main thread, before the lock: the audio thread never waits for it.
  std::vector<std::shared_ptr<const std::vector<float>>> samples;
  samples.reserve(voices.size());
  // A voice without a clip still gets an entry, so samples[i] belongs to voices[i] below.
  for (const engine::VoiceState& v : voices) samples.push_back(v.clip ? samples_for(v.clip) : nullptr);
  const double pitch = engine_pitch(vehicle_speed_kmh);

  std::lock_guard lock(mutex_);
  // Every voice is presumed gone until the loop below finds it in the engine's list again.
  for (Playing& p : playing_) p.stopping = true;
  std::unordered_set<std::uint64_t> reported;
  for (std::size_t i = 0; i < voices.size(); ++i) {
    const engine::VoiceState& v = voices[i];
    if (!samples[i] || samples[i]->empty()) continue;
    reported.insert(v.voice);
    const float volume = std::clamp(std::isfinite(v.volume) ? v.volume : 0.0f, 0.0f, 1.0f);
    const double rate = sound_kind(v.clip->name(), v.clip->frequency()) == SoundKind::Engine ? pitch : 1.0;
    auto it =
        std::find_if(playing_.begin(), playing_.end(), [&](const Playing& p) { return p.id == v.voice; });
    if (it != playing_.end()) {
      it->target = volume;
      it->loop = v.loop;
      it->rate = rate;
      it->stopping = false;
      continue;
    }
    if (finished_.count(v.voice) > 0) continue;
    Playing p;
    p.id = v.voice;
    p.samples = samples[i];
    // Seconds become a sample index. At 48000 Hz, 2.5 s into a one-second loop is 120000, which
    // wraps to 24000.
    p.position = std::max(v.time, 0.0) * sample_rate_;
    if (v.loop) p.position = std::fmod(p.position, static_cast<double>(p.samples->size()));
    p.rate = rate;
    p.target = volume;
    p.loop = v.loop;
    playing_.push_back(std::move(p));
  }
  for (Playing& p : playing_)
    if (p.stopping) p.target = 0.0f;
  // An id is forgotten once the engine stops reporting it, so the set does not grow without end.
  std::erase_if(finished_, [&](std::uint64_t id) { return reported.count(id) == 0; });
}

void Mixer::render(float* out, int frames) {
  std::fill(out, out + static_cast<std::ptrdiff_t>(frames) * 2, 0.0f);
  std::lock_guard lock(mutex_);
  const float ramp = 1.0f / (0.008f * static_cast<float>(sample_rate_));  // full scale in 8 ms
  for (Playing& p : playing_) {
    const std::vector<float>& s = *p.samples;
    const double size = static_cast<double>(s.size());
    for (int f = 0; f < frames; ++f) {
      // Checked before each read, so the index below stays inside the samples. Empty sample lists
      // were turned away in update.
      if (p.position >= size) {
        if (!p.loop) {
          p.volume = 0.0f;
          p.target = 0.0f;
          p.stopping = true;
          finished_.insert(p.id);
          break;
        }
        p.position = std::fmod(p.position, size);
      }
      if (p.volume < p.target)
        p.volume = std::min(p.volume + ramp, p.target);
      else if (p.volume > p.target)
        p.volume = std::max(p.volume - ramp, p.target);
      // Blends neighbouring samples, as the rate may leave the position between two: 10.25 takes
      // three quarters of sample 10 and one quarter of 11. The modulo joins a loop's end to its
      // start.
      const std::size_t i = static_cast<std::size_t>(p.position);
      const float frac = static_cast<float>(p.position - static_cast<double>(i));
      const float a = s[i], b = s[(i + 1) % s.size()];
      const float value = (a + (b - a) * frac) * p.volume;
      out[2 * f] += value;
      out[2 * f + 1] += value;
      p.position += p.rate;
    }
  }
  // A stopping voice stays until its ramp reaches zero; a silent one the engine still reports is
  // kept.
  std::erase_if(playing_, [](const Playing& p) { return p.stopping && p.volume <= 0.0f; });
  // Many loud voices at once are squeezed smoothly instead of clipping.
  for (int i = 0; i < frames * 2; ++i) out[i] = std::tanh(out[i]);
}

int Mixer::active_voices() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(playing_.size());
}

}  // namespace presenter
