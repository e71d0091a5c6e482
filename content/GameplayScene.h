#pragma once
// The gameplay scene ("Game_Play", build index 2): the level directory with every shared object it hands out,
// the outcome panels, the trucks in the menu's order, one content root per level index built from the level
// files, the cameras, the driving and walking controls, the guide line and minimap, weather, sounds,
// effects and cut scenes.

namespace engine {
class Engine;
}  // namespace engine

// Builds the scene into `engine`. Level files that cannot be used are reported on the error log and show
// their error in place of the level; the scene is built either way.
void build_gameplay_scene(engine::Engine& engine);
