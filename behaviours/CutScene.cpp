/*
 * Uses the stored truck number as a child index each time the object is enabled.
 */
#include "behaviours/CutScene.h"

#include "gameplay/ProgressKeys.h"
#include "platform/core/GameObject.h"
#include "platform/prefs/PreferenceStore.h"

namespace behaviours {

void CutScene::on_enable() {
  engine::GameObject& copies = object().child(1).child(0);
  const int truck = engine::PreferenceStore::current().get_int(ProgressKeys::kVehicle);
  // A number outside the copies hides them all.
  for (int i = 0; i < copies.child_count(); ++i) copies.child(i).set_active(i == truck);
}

}  // namespace behaviours
