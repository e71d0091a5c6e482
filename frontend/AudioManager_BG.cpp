#include "frontend/AudioManager_BG.h"

#include "platform/prefs/PreferenceStore.h"

void AudioManager_BG::on_first_frame() {
  auto& store = engine::PreferenceStore::current();
  FirstPlayInt = store.get_int(FirstPlay);
  // Loading only moves the sliders. A notified change would run Update_Sound, which stores the effects
  // slider's scene value over the stored one before it has been read.
  if (FirstPlayInt != 0) {
    Background_float = store.get_float(Background_Pref);
    Bg_Slider->set_value_without_notify(Background_float);
    Sound_Effect_float = store.get_float(Sound_Effect_Pref);
    Sound_Effect_Slider->set_value_without_notify(Sound_Effect_float);
  } else {
    Background_float = 1.0f;
    Sound_Effect_float = 1.0f;
    Bg_Slider->set_value_without_notify(Background_float);
    Sound_Effect_Slider->set_value_without_notify(Sound_Effect_float);
    store.set_float(Background_Pref, Background_float);
    store.set_float(Sound_Effect_Pref, Sound_Effect_float);
    store.set_int(FirstPlay, -1);
  }
}

void AudioManager_BG::Update_Sound() {
  SaveSoundSetting();
  for (auto& source : BAckground_Audio) source->set_volume(Bg_Slider->value());
  for (auto& source : Sound_Effect_Audio) source->set_volume(Sound_Effect_Slider->value());
}

void AudioManager_BG::SaveSoundSetting() {
  auto& store = engine::PreferenceStore::current();
  store.set_float(Background_Pref, Bg_Slider->value());
  store.set_float(Sound_Effect_Pref, Sound_Effect_Slider->value());
}
