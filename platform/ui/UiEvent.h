#pragma once
// An ordered list of listeners for one UI event (a button's click, a slider's new value...).

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"

namespace engine {

template <class... Args>
class UiEvent {
 public:
  using Listener = std::function<void(Args...)>;
  using ListenerId = std::uint64_t;

  // Returns an id for remove_listener; ids are never reused. An empty function is not added and gets id 0.
  ListenerId add_listener(Listener listener) {
    if (!listener) return 0;
    const ListenerId id = next_id_++;
    listeners_.push_back({id, std::make_shared<const Listener>(std::move(listener))});
    return id;
  }
  // False when no listener has the id.
  bool remove_listener(ListenerId id) {
    for (auto it = listeners_.begin(); it != listeners_.end(); ++it) {
      if (it->id == id) {
        listeners_.erase(it);
        return true;
      }
    }
    return false;
  }
  void remove_all_listeners() { listeners_.clear(); }
  int listener_count() const { return static_cast<int>(listeners_.size()); }

  // Runs the listeners in the order they were added, each guarded on behalf of `owner`: one that throws
  // becomes one error line and the rest still run. The list is copied first, so listeners added or removed
  // by a listener take effect from the next invoke.
  void invoke(Behaviour& owner, const char* what, Args... args) const {
    if (listeners_.empty()) return;
    const std::vector<Entry> snapshot = listeners_;
    Engine& engine = owner.engine();
    for (const Entry& entry : snapshot) engine.guarded(owner, what, [&] { (*entry.call)(args...); });
  }

 private:
  struct Entry {
    ListenerId id = 0;
    std::shared_ptr<const Listener> call;
  };
  std::vector<Entry> listeners_;
  ListenerId next_id_ = 1;
};

}  // namespace engine
