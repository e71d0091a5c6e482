#pragma once
// The game's scenes by build index: 0 the loading scene, 1 "Main_Menu", 2 "Game_Play".

#include "content/SceneOptions.h"
#include "platform/core/Engine.h"

namespace content {

inline constexpr int kLoadingSceneIndex = 0;
inline constexpr int kMenuSceneIndex = 1;
inline constexpr int kGameplaySceneIndex = 2;
inline constexpr const char* kLoadingSceneName = "Loading";
inline constexpr const char* kMenuSceneName = "Main_Menu";
inline constexpr const char* kGameplaySceneName = "Game_Play";

// Registers the three scenes with the engine. Nothing is loaded: the app loads index 0 to start.
void register_scenes(engine::Engine& engine, SceneOptions options = {});

}  // namespace content
