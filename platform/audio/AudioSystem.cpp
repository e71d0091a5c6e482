#include "platform/audio/AudioSystem.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/audio/AudioSource.h"
#include "platform/audio/SilentAudioDevice.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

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

void AudioSystem::add_source(AudioSource& source) { sources_.emplace_back(source); }

void AudioSystem::frame_begin() {
  // One pass that drops the sources that are gone and moves the others on, each handle checked once.
  const float dt = engine_.clock().delta;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < sources_.size(); ++i) {
    AudioSource* s = sources_[i].get();
    if (!s) continue;
    if (kept != i) sources_[kept] = sources_[i];
    ++kept;
    // A silent source has nothing to move on (most of a level's sources are, most of the time).
    if (s->is_playing() && s->is_active_and_enabled()) s->advance(dt);
  }
  sources_.erase(sources_.begin() + static_cast<std::ptrdiff_t>(kept), sources_.end());
}

void AudioSystem::frame_end() {
  voices_.clear();
  for (const Handle<AudioSource>& h : sources_)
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
