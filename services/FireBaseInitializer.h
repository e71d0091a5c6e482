#pragma once
// Checks at start that the analytics SDK can run, then starts analytics through the handler. Its scene object
// lives for the whole run.

#include "platform/core/Behaviour.h"
#include "platform/core/Handle.h"
#include "platform/sdk/AnalyticsSdk.h"

class FireBaseInitializer : public engine::Behaviour {
 public:
  static engine::Handle<FireBaseInitializer> Instance;

  // Result of the dependency check; stays "unavailable" until the check completes.
  engine::DependencyStatus _dependencyStatus = engine::DependencyStatus::UnavailableOther;

  void on_create() override;

 private:
  void OnFireBase();
  void InitializeFirebase();

  bool _firebaseInitialized = false;
};
