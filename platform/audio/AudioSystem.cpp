#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <iterator>

#include <fmt/format.h>

#include "platform/audio/AudioSource.h"
#include "platform/audio/SilentAudioDevice.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ObjectRegistry.h"

namespace engine {

AudioSystem::AudioSystem(Engine& engine) : engine_(engine), device_(std::make_unique<SilentAudioDevice>()) {}

AudioSystem::~AudioSystem() = default;

AudioSystem& AudioSystem::current() { return Engine::current().service<AudioSystem>(); }

void AudioSystem::set_device(std::unique_ptr<AudioDevice> device) {
  device_ = device ? std::move(device) : std::make_unique<SilentAudioDevice>();
}

void AudioSystem::set_master_volume(float volume) {
  master_volume_ = volume >= 0.0f ? std::min(volume, 1.0f) : 0.0f;
}

void AudioSystem::add_source(AudioSource& source) {
  source.audio_order_ = next_source_order_++;
  sources_.emplace_back(source);
  if (source.is_playing()) source_sounding(source);
}

void AudioSystem::source_sounding(AudioSource& source) {
  if (source.audio_order_ == 0 || source.listed_sounding_) return;  // not added yet, or listed already
  source.listed_sounding_ = true;
  // In the order the sources were added, as the device has always heard them; the list is short.
  auto at = sounding_.end();
  while (at != sounding_.begin()) {
    const AudioSource* before = std::prev(at)->get();
    if (before && before->audio_order_ < source.audio_order_) break;
    --at;
  }
  sounding_.emplace(at, source);
}

void AudioSystem::drop_gone_sources() {
  std::erase_if(sources_, [](const Handle<AudioSource>& h) { return !h; });
  std::erase_if(sounding_, [](const Handle<AudioSource>& h) { return !h; });
}

void AudioSystem::frame_begin() {
  // Gone sources can only have appeared where some object has been freed since the last look.
  if (const std::uint64_t removals = ObjectRegistry::instance().removal_count(); removals != seen_removals_) {
    seen_removals_ = removals;
    drop_gone_sources();
  }
  // One pass that drops the sources that have fallen silent and moves the others on.
  const float dt = engine_.clock().delta;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < sounding_.size(); ++i) {
    AudioSource* s = sounding_[i].get();
    if (!s) continue;
    if (!s->is_playing()) {
      s->listed_sounding_ = false;
      continue;
    }
    if (kept != i) sounding_[kept] = sounding_[i];
    ++kept;
    if (s->is_active_and_enabled()) s->advance(dt);
  }
  sounding_.erase(sounding_.begin() + static_cast<std::ptrdiff_t>(kept), sounding_.end());
}

void AudioSystem::frame_end() {
  voices_.clear();
  for (const Handle<AudioSource>& h : sounding_)
    if (const AudioSource* s = h.get();
        s && s->is_playing() && s->is_active_and_enabled() && !s->destroy_requested())
      s->collect(voices_, master_volume_);
  // A failing backend costs the sound of this frame, not the frame.
  try {
    device_->mix(voices_);
  } catch (const std::exception& e) {
    Log::error(fmt::format("audio device failed: {}", e.what()));
  }
}

}  // namespace engine
