#pragma once
// The scene's handle on the mobile ads SDK's consent flow. The ad manager asks it to gather the user's
// consent at start-up; the flow runs the consent information update and, when the user has to decide, the
// consent form, and then updates the SDK's consent status, which the manager reads afterwards.

#include <functional>
#include <optional>
#include <string>

#include "platform/core/Behaviour.h"

class ConsentController : public engine::Behaviour {
 public:
  // Receives the flow's error text, or nothing when it went through.
  using Completion = std::function<void(std::optional<std::string>)>;

  // Starts the flow; `onComplete` runs on the main thread when it ends, never inside this call.
  void GatherConsent(Completion onComplete);
};
