/*
 * Passes status text to StatusLine, ignoring the error flag, and defines the static members: an
 * empty const handle and two empty callbacks.
 */
#include "services/FirebaseRemoteConfigHandler.h"

#include "services/StatusLine.h"

const engine::Handle<FirebaseRemoteConfigHandler> FirebaseRemoteConfigHandler::Instance;
std::function<void()> FirebaseRemoteConfigHandler::RemoteConfigUpdated;
std::function<void()> FirebaseRemoteConfigHandler::RemoteConfigureFailed;

void FirebaseRemoteConfigHandler::PrintStatus(const std::string& _string, bool /*errorLog*/) {
  StatusLine::Print(_string);
}
