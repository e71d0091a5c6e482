/*
 * Works out which voices began and which ended by comparing each mix with the one before, matched
 * by voice id.
 */
#include "platform/audio/SilentAudioDevice.h"

#include <algorithm>

namespace engine {

namespace {
bool contains(const std::vector<VoiceState>& voices, std::uint64_t id) {
  return std::any_of(voices.begin(), voices.end(), [&](const VoiceState& v) { return v.voice == id; });
}
}  // namespace

void SilentAudioDevice::mix(const std::vector<VoiceState>& voices) {
  ++mix_count_;
  // Both comparisons need the previous list, so voices_ is replaced last: with voices 1 and 2
  // before and 2 and 3 now, 1 is stopped and 3 started.
  for (const VoiceState& old : voices_)
    if (!contains(voices, old.voice)) stopped_.push_back(old.voice);
  for (const VoiceState& v : voices)
    if (!contains(voices_, v.voice)) started_.push_back(v);
  voices_ = voices;
}

int SilentAudioDevice::start_count(std::string_view clip_name) const {
  return static_cast<int>(std::count_if(started_.begin(), started_.end(), [&](const VoiceState& v) {
    return v.clip && v.clip->name() == clip_name;
  }));
}

}  // namespace engine
