/*
 * Plays the mixer's output through an SDL stream. mix() hands the mixer the voices and speed,
 * while SDL pulls samples through callback(), on a thread of its own, so the two sides meet in
 * mixer_.
 */
#include "presenter/SdlAudioDevice.h"

#include <SDL2/SDL.h>

namespace presenter {

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::open(std::string* error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (error) *error = std::string("SDL audio: ") + SDL_GetError();
    return nullptr;
  }
  SDL_AudioSpec want{};
  want.freq = 48000;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &SdlAudioDevice::callback;
  // The device is created paused and only started once the object it calls back into exists.
  auto device = std::unique_ptr<SdlAudioDevice>(new SdlAudioDevice(0, want.freq));
  want.userdata = device.get();
  SDL_AudioSpec have{};
  // Allowing no changes makes SDL convert for the hardware, so callback() can count on 48 kHz
  // stereo floats.
  const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (id == 0) {
    if (error) *error = std::string("SDL audio: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // With 0 here the destructor skips its own SDL_QuitSubSystem, keeping init and quit paired.
    device->device_ = 0;
    return nullptr;
  }
  device->device_ = id;
  SDL_PauseAudioDevice(id, 0);
  return device;
}

SdlAudioDevice::SdlAudioDevice(std::uint32_t device, int sample_rate)
    : device_(device), mixer_(sample_rate) {}

SdlAudioDevice::~SdlAudioDevice() {
  if (device_ != 0) {
    // Closing ends the callbacks before mixer_ is destroyed.
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

void SdlAudioDevice::callback(void* user, unsigned char* stream, int bytes) {
  auto* self = static_cast<SdlAudioDevice*>(user);
  // A stereo frame takes 8 bytes, so 8192 bytes ask for 1024 frames.
  self->mixer_.render(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)));
}

void SdlAudioDevice::mix(const std::vector<engine::VoiceState>& voices) {
  mixer_.update(voices, speed_ ? speed_() : 0.0f);
}

}  // namespace presenter
