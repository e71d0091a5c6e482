/*
 * Hands consent gathering to the engine's mobile ads SDK service and keeps no state.
 */
#include "ads/ConsentController.h"

#include <utility>

#include "platform/core/Engine.h"
#include "platform/sdk/MobileAdsSdk.h"

void ConsentController::GatherConsent(Completion onComplete) {
  engine().service<engine::MobileAdsSdk>().gather_consent(std::move(onComplete));
}
