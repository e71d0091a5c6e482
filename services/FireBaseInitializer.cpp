#include "services/FireBaseInitializer.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "services/FirebaseAnalyticsHandler.h"

engine::Handle<FireBaseInitializer> FireBaseInitializer::Instance;

void FireBaseInitializer::on_create() {
  // A later duplicate stays inert.
  if (Instance) return;
  Instance = this;
  if (object().parent() == nullptr) object().keep_alive();
  OnFireBase();
}

void FireBaseInitializer::OnFireBase() {
  // The continuation comes in a later frame; by then this component may be gone (only when the engine shuts
  // down, since its object survives scene loads), so it holds a handle rather than a pointer.
  engine::Handle<FireBaseInitializer> self(this);
  engine().service<engine::AnalyticsSdk>().check_and_fix_dependencies(
      [self](engine::DependencyStatus status) {
        if (!self) return;
        self->_dependencyStatus = status;
        if (status == engine::DependencyStatus::Available)
          self->InitializeFirebase();
        else
          engine::Log::error("Could not resolve all Firebase dependencies: " + engine::name(status));
      });
}

void FireBaseInitializer::InitializeFirebase() {
  _firebaseInitialized = true;
  FirebaseAnalyticsHandler::Instance->InitializeFirebase_Analytics();
}
