#pragma once
// Splash marker. Nothing reads the flag: the menu learns about a cold start from the preference store.

#include "platform/core/Behaviour.h"

class splash : public engine::Behaviour {
 public:
  static bool ISFROMSLPASH;

  void on_first_frame() override;
};
