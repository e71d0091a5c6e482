#pragma once

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/core/TimeBase.h"

namespace engine {

class Behaviour;
class Component;
class Object;

// Destroys what was asked for, at the end of the frame, in batches: everything a batch takes is marked
// first, then every behaviour in it is told while all of it still exists, then it is freed. What the
// farewells ask to destroy makes the next batch.
class DestroyQueue {
 public:
  // The engine's side of a batch.
  class Host {
   public:
    // Marked: its destroy flag was just set.
    virtual void doomed(Behaviour& behaviour) = 0;
    // Its on_disable and on_destroy, as far as its lifecycle calls for them.
    virtual void farewell(Behaviour& behaviour) = 0;
    // Every behaviour of the batch has been told; nothing is freed yet.
    virtual void batch_told() = 0;
    // Gone from their parents' children; the host drops them from its lists and frees them (see let_go).
    virtual void free_objects(const std::vector<GameObject*>& doomed) = 0;

   protected:
    ~Host() = default;
  };

  // False when it was asked for already.
  bool request(GameObject& object);
  bool request(Component& component);
  // After `ticks` of the scaled clock from `now`, unless the object is gone by then.
  void request_later(GameObject& object, const TickCount& now, double ticks);
  // Timed requests that are due become requests; those whose object went are dropped.
  void take_due(const TickCount& now);
  void flush(Host& host);
  bool flushing() const { return flushing_; }

  // Marked in the batch being destroyed now.
  static bool doomed(const GameObject& object) { return object.doomed_; }
  // For the owner freeing the objects of a batch: whether this one goes, and if so, cut from its parent.
  static bool let_go(GameObject& object);

 private:
  struct Timed {
    Handle<GameObject> object;
    TickCount start;
    double ticks = 0.0;
  };
  void mark(GameObject& top, Host& host, std::vector<GameObject*>& doomed);
  static void unlink(const std::vector<GameObject*>& tops);

  struct Request {
    Object* target;
    GameObject* object;  // the target when it is a scene object, else nullptr
  };
  struct Batch {
    std::vector<Request> requests;
    std::vector<GameObject*> objects;  // every object going, each once: requested subtrees, depth first
    std::vector<GameObject*> tops;     // the first of each subtree: the only ones whose parent may stay
    std::vector<Component*> components;
  };
  std::vector<Request> requests_;
  Batch spare_;
  std::vector<Timed> timed_;
  std::vector<GameObject*> scratch_;  // for walking subtrees
  bool flushing_ = false;
};

}  // namespace engine
