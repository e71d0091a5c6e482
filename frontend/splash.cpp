/*
 * Raises a static flag that nothing here lowers again.
 */
#include "frontend/splash.h"

bool splash::ISFROMSLPASH = false;

void splash::on_first_frame() { ISFROMSLPASH = true; }
