/*
 * Scales the turn by frame time, so frame rate doesn't change the speed.
 */
#include "effects/Rotate.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

void Rotate::on_frame() { object().rotate_local({0.0f, rotSpeed * engine::Time::delta_time(), 0.0f}); }
