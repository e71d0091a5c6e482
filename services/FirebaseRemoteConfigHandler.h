#pragma once
// A holder for remote configuration values. Nothing fetches them: the map stays empty, the callbacks are
// never raised and the holder never becomes initialised. The scene still lists the keys and their defaults.

#include <functional>
#include <map>
#include <string>

#include "platform/core/Array.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Handle.h"

class FirebaseRemoteConfigHandler : public engine::Behaviour {
 public:
  // A key with its default value, filled in the scene editor.
  struct remoteData {
    enum class Type { String = 0, Number = 1, Bool = 2 };

    std::string key;
    std::string value;
    std::string defaultvalue;
    Type valueType = Type::String;
  };

  // Never set; const so nothing outside can set it either.
  static const engine::Handle<FirebaseRemoteConfigHandler> Instance;

  engine::Array<remoteData> RemoteData;

  // Whether fetched values have arrived; they never do, so callers always take the defaults.
  bool is_initialized() const { return initialized; }

 private:
  std::map<std::string, std::string> dict;
  static std::function<void()> RemoteConfigUpdated;
  static std::function<void()> RemoteConfigureFailed;
  bool initialized = false;

  static void PrintStatus(const std::string& _string, bool errorLog = false);
};
