#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/audio/AudioDevice.h"

namespace engine {

// The device of headless runs: makes no sound and remembers what it was told, so tests can check what would
// have been heard.
class SilentAudioDevice : public AudioDevice {
 public:
  void mix(const std::vector<VoiceState>& voices) override;

  // The voices of the last mix.
  const std::vector<VoiceState>& voices() const { return voices_; }
  std::int64_t mix_count() const { return mix_count_; }
  // Every voice as it was when first heard, in that order.
  const std::vector<VoiceState>& started() const { return started_; }
  // Voice ids in the order they fell silent.
  const std::vector<std::uint64_t>& stopped() const { return stopped_; }
  // How many voices of the named clip have started.
  int start_count(std::string_view clip_name) const;

 private:
  std::vector<VoiceState> voices_;
  std::vector<VoiceState> started_;
  std::vector<std::uint64_t> stopped_;
  std::int64_t mix_count_ = 0;
};

}  // namespace engine
