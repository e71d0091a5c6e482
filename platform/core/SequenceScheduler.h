#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/FrameTime.h"
#include "platform/core/ObjectId.h"
#include "platform/core/ObjectRegistry.h"
#include "platform/core/Sequence.h"

namespace engine {

class Behaviour;
class Engine;
class GameObject;

// The timed sequences of every behaviour: started, resumed once per frame when their wait is over, stopped.
// A stopped sequence is freed by prune(), never while it runs; one that has run to its end is also freed by
// run_due() once such ones make up most of the list, so that the frames do not walk over them.
class SequenceScheduler {
 public:
  SequenceScheduler(Engine& engine, const FrameTime& time, const Clock& clock);
  ~SequenceScheduler();
  SequenceScheduler(const SequenceScheduler&) = delete;
  SequenceScheduler& operator=(const SequenceScheduler&) = delete;

  // Runs the first step now. An empty sequence, or an owner that is inactive or being destroyed, logs an
  // error and starts nothing.
  SequenceHandle start(Behaviour& owner, Sequence sequence, std::string name);
  // Resumes, in the order they were started, the sequences whose wait is over.
  void run_due();

  void stop(SequenceHandle handle);
  void stop_named(const Behaviour& owner, std::string_view name);
  void stop_all(const Behaviour& owner);
  // Every sequence whose owner is on `object` (leaving the active hierarchy ends them for good).
  void stop_on(const GameObject& object);
  // Every sequence whose owner is alive and matches.
  template <class Predicate>
  void stop_owned_if(Predicate owner_matches) {
    for (auto& s : sequences_)
      if (!s->stopped && ObjectRegistry::alive(s->owner) && owner_matches(*s->owner_ptr)) s->stopped = true;
  }

  bool running(SequenceHandle handle) const;
  int count() const;
  // Frees the stopped sequences that are not running.
  void prune();
  void clear();

 private:
  struct Entry {
    std::uint64_t id = 0;
    Sequence::CoroutineHandle handle;
    ObjectId owner;
    Behaviour* owner_ptr = nullptr;
    std::string name;
    bool stopped = false;
    bool running = false;
  };
  void step(Entry& entry);
  bool due(const Entry& entry) const;
  // Frees the sequences that have run to their end.
  void drop_finished();

  Engine& engine_;
  const FrameTime& time_;
  const Clock& clock_;
  std::vector<std::unique_ptr<Entry>> sequences_;
  std::uint64_t next_id_ = 1;
  std::size_t finished_ = 0;  // sequences in the list that have run to their end
};

}  // namespace engine
