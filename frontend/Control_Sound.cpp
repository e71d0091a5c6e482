/*
 * Reads both volumes at creation and sets them on the listed sources; values stored later are not
 * picked up until Continue_Sound runs again.
 */
#include "frontend/Control_Sound.h"

#include "platform/prefs/PreferenceStore.h"

void Control_Sound::on_create() { Continue_Sound(); }

void Control_Sound::Continue_Sound() {
  const auto& store = engine::PreferenceStore::current();
  Background_float = store.get_float(Background_Pref);
  Sound_Effect_float = store.get_float(Sound_Effect_Pref);
  for (auto& source : BAckground_Audio) source->set_volume(Background_float);
  for (auto& source : Sound_Effect_Audio) source->set_volume(Sound_Effect_float);
}
