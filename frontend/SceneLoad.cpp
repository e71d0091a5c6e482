/*
 * Loads scene index 1 as soon as its first frame runs.
 */
#include "frontend/SceneLoad.h"

#include "platform/core/Engine.h"

void SceneLoad::on_first_frame() { engine().load_scene(1); }
