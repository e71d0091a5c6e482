#pragma once
// The sound settings panel: loads the music and effects sliders from the preference store, writes the
// first-run defaults, and stores and applies the slider values when they change.

#include <cstdint>
#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/core/Array.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Handle.h"
#include "platform/ui/Slider.h"

class AudioManager_BG : public engine::Behaviour {
 public:
  // Preference keys. "FirstPlay" is -1 once the volumes have been stored.
  static inline const std::string FirstPlay = "FirstPlay";
  static inline const std::string Background_Pref = "Background_Pref";
  static inline const std::string Sound_Effect_Pref = "Sound_Effect_Pref";

  // Fields keep their declared order; access changes along the way.
 private:
  std::int32_t FirstPlayInt = 0;

 public:
  engine::Handle<engine::Slider> Bg_Slider;
  engine::Handle<engine::Slider> Sound_Effect_Slider;

 private:
  float Background_float = 0.0f;
  float Sound_Effect_float = 0.0f;

 public:
  engine::Array<engine::Handle<engine::AudioSource>> BAckground_Audio;
  engine::Array<engine::Handle<engine::AudioSource>> Sound_Effect_Audio;

  void on_first_frame() override;

  // The sliders call this when they move: stores both values and applies them to the two source lists.
  void Update_Sound();
  // Stores both slider values; the sources keep their volume.
  void SaveSoundSetting();
};
