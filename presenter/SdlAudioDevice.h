#pragma once
// The engine's audio device for the window: an SDL2 audio stream fed by the Mixer.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "presenter/Mixer.h"

namespace presenter {

class SdlAudioDevice : public engine::AudioDevice {
 public:
  // Null (with the reason in `error`) when no audio output can be opened.
  static std::unique_ptr<SdlAudioDevice> open(std::string* error = nullptr);
  ~SdlAudioDevice() override;

  // Read once a frame for the engine sounds' pitch; none means standing still.
  void set_speed_source(std::function<float()> speed_kmh) { speed_ = std::move(speed_kmh); }

  void mix(const std::vector<engine::VoiceState>& voices) override;

 private:
  SdlAudioDevice(std::uint32_t device, int sample_rate);
  static void callback(void* user, unsigned char* stream, int bytes);

  std::uint32_t device_ = 0;
  Mixer mixer_;
  std::function<float()> speed_;
};

}  // namespace presenter
