/*
 * Looks up the InputState service of the current engine.
 */
#include "platform/input/Input.h"

#include "platform/core/Engine.h"

namespace engine {

InputState& Input::state() { return Engine::current().service<InputState>(); }

}  // namespace engine
