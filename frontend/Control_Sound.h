#pragma once
// Applies the stored music and effects volumes to this scene's audio sources when the scene is created.

#include <string>

#include "frontend/AudioManager_BG.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Array.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Handle.h"

class Control_Sound : public engine::Behaviour {
 public:
  // The sound settings' keys, which AudioManager_BG owns.
  static inline const std::string Background_Pref = AudioManager_BG::Background_Pref;
  static inline const std::string Sound_Effect_Pref = AudioManager_BG::Sound_Effect_Pref;

 private:
  float Background_float = 0.0f;
  float Sound_Effect_float = 0.0f;

 public:
  engine::Array<engine::Handle<engine::AudioSource>> BAckground_Audio;
  engine::Array<engine::Handle<engine::AudioSource>> Sound_Effect_Audio;

  void on_create() override;

  // Loads both stored volumes (0 while none is stored) and applies them.
  void Continue_Sound();
};
