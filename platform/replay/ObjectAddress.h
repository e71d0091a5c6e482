#pragma once
// An object's address in a replay: "/" and the names from its root down, each name followed by "#N" when it
// is the Nth (from 1) of several siblings with that name, e.g. "/Canvas/Panel/Next#1". It finds the same
// object again in a run that built the same scenes, also where names repeat.

#include <string>
#include <string_view>

namespace engine {

class Engine;
class GameObject;

class ObjectAddress {
 public:
  static std::string of(const GameObject& object);
  // The object at `address`, or nullptr.
  static GameObject* find(const Engine& engine, std::string_view address);
};

}  // namespace engine
