/*
 * Calls keep_alive on the first frame, not already at creation.
 */
#include "frontend/PersistentObject.h"

#include "platform/core/GameObject.h"

void PersistentObject::on_first_frame() { object().keep_alive(); }
