#pragma once

#include <string>

#include "platform/core/ObjectId.h"

namespace engine {

// Base of everything a handle can refer to: scene objects and their components.
class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  ObjectId id() const { return id_; }
  // Set once destroy has been requested; the object goes away at the end of the frame.
  bool destroy_requested() const { return destroy_requested_; }

 protected:
  // Set by the destroy queue, through the scene object that is or holds the target.
  bool destroy_requested_ = false;

 private:
  ObjectId id_;
};

}  // namespace engine
