#include "frontend/SceneLoader.h"

#include "frontend/FrontendKeys.h"
#include "platform/core/Engine.h"
#include "platform/prefs/PreferenceStore.h"

void SceneLoader::on_first_frame() {
  // Read and cleared by the profile screens; persisted with the store's next automatic flush.
  engine::PreferenceStore::current().set_int(FrontendKeys::kFromSplash, 1);
  start_sequence("LoadSceneAfterDelay");
}

engine::Sequence SceneLoader::LoadSceneAfterDelay() {
  // Only the tweens running now: one started later is left alone.
  engine().tweens().kill_all(false);
  co_await engine::WaitSeconds{5.0};
  engine().load_scene("Main_Menu");
}

const engine::MethodTable& SceneLoader::methods() const {
  static const auto table =
      engine::MethodTable::of<SceneLoader>({{"LoadSceneAfterDelay", &SceneLoader::LoadSceneAfterDelay}});
  return table;
}
