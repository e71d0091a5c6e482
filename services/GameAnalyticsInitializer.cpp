#include "services/GameAnalyticsInitializer.h"

// The SDK it would start is not part of this build; the scene object only marks where it belongs.
void GameAnalyticsInitializer::on_first_frame() {}
