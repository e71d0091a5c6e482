#pragma once
// A run of the game from its loading scene into the menu, in a scratch data folder, with helpers that reach
// objects by the paths a script uses ("/Canvas/MainMenu/Play") and click buttons the way a player does.

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "content/SceneOptions.h"
#include "content/Scenes.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/sdk/AnalyticsSdk.h"
#include "platform/sdk/PlatformServices.h"
#include "platform/ui/Button.h"
#include "tests/support/Harness.h"

namespace frontend_scenes_test {

class FrontEndRun {
 public:
  // Seconds from the loading scene's first frame to the menu.
  static constexpr double kLoadingSeconds = 5.0;

  explicit FrontEndRun(content::SceneOptions options = {}) {
    engine().service<engine::PlatformServices>().set_dry_run(true);
    engine().service<engine::AnalyticsSdk>().set_file_enabled(false);
    content::register_scenes(engine(), options);
  }

  engine::Engine& engine() { return h.engine(); }
  engine::PreferenceStore& prefs() { return h.prefs(); }

  // Loads the loading scene as the app does on start; its first frame comes with the next frame.
  void cold_start() { engine().load_scene_now(0); }
  // Cold start, then frames until the menu has loaded and had its first frame.
  void start_at_menu() {
    cold_start();
    h.run_seconds(kLoadingSeconds + 0.1);
    h.run_frames(1);
  }

  // The object at a script path, or nullptr. At each level the first object with the name that is not
  // being destroyed.
  engine::GameObject* find(std::string_view path) {
    if (path.empty() || path.front() != '/') return nullptr;
    const std::vector<engine::GameObject*>* level = &engine().roots();
    engine::GameObject* found = nullptr;
    std::size_t start = 1;
    while (start <= path.size()) {
      const std::size_t end = std::min(path.find('/', start), path.size());
      const std::string_view name = path.substr(start, end - start);
      found = nullptr;
      for (engine::GameObject* o : *level)
        if (o->name() == name && !o->destroy_requested()) {
          found = o;
          break;
        }
      if (!found) return nullptr;
      level = &found->children();
      start = end + 1;
    }
    return found;
  }
  engine::GameObject& at(std::string_view path) {
    engine::GameObject* o = find(path);
    if (!o) throw std::runtime_error("no object at " + std::string(path));
    return *o;
  }
  bool shown(std::string_view path) {
    engine::GameObject* o = find(path);
    return o && o->active_in_hierarchy();
  }
  engine::Button& button(std::string_view path) {
    auto b = at(path).get_component<engine::Button>();
    if (!b) throw std::runtime_error(std::string(path) + " is not a button");
    return *b;
  }
  // Clicks as a player can: fails the test unless the button shows and takes clicks.
  void click(std::string_view path) {
    engine::Button& b = button(path);
    EXPECT_TRUE(b.object().active_in_hierarchy()) << path << " is not showing";
    EXPECT_TRUE(b.interactable()) << path << " is not interactable";
    EXPECT_TRUE(b.click()) << path << " did not click";
  }

  std::vector<std::string> errors() { return h.log().error_lines(); }
  std::vector<std::string> events() {
    std::vector<std::string> names;
    for (const auto& e : engine().service<engine::AnalyticsSdk>().events()) names.push_back(e.name);
    return names;
  }

  engine::testing::Harness h;
};

}  // namespace frontend_scenes_test
