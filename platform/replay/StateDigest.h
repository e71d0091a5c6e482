#pragma once
// Digests of the game's state: every object's name, active flag and local transform, the physics bodies'
// positions, rotations and velocities, the preference store's values and the random source's state. Two
// runs that agree on every digest played the same game.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/core/ObjectId.h"
#include "platform/replay/ReplayFile.h"

namespace engine {

class Engine;
class GameObject;

class StateDigest {
 public:
  // The state after the current frame. Remembers each object's hash, so that the next digest lists the
  // objects that changed or appeared since this one.
  StateDigestRecord take(Engine& engine);

  // Compares this run's digest `mine` (just taken) with the recorded one; empty when they agree, otherwise
  // a sentence naming the first thing that differs (an object by its path, the store, the random source).
  std::optional<std::string> compare(Engine& engine, const StateDigestRecord& recorded,
                                     const StateDigestRecord& mine) const;

  // `parent`: the parent's ordinal, -1 for a root.
  static std::uint32_t object_hash(const GameObject& object, std::int64_t parent);
  // "/Root/Child/Name" of an object in the loaded scenes.
  static std::string path_of(const GameObject& object);

 private:
  static std::uint64_t key(ObjectId id) {
    return (static_cast<std::uint64_t>(id.index) << 32) | id.generation;
  }

  // The hashes the previous digest saw, by object id; only looked up, never walked.
  std::unordered_map<std::uint64_t, std::uint32_t> previous_;
  std::unordered_map<std::uint64_t, std::uint32_t> before_previous_;
};

}  // namespace engine
