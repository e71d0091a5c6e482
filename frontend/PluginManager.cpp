/*
 * Calls keep_alive at creation, before the scene's first frames run.
 */
#include "frontend/PluginManager.h"

#include "platform/core/GameObject.h"

void PluginManager::on_create() { object().keep_alive(); }
