#pragma once
// A behaviour that writes every contact it receives into a journal, with the physics step it came in.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine::testing {

struct ContactNote {
  std::string receiver;
  std::string hook;   // "trigger_enter", "collision_stay", ...
  std::string other;  // name of Contact::object
  std::int64_t step = 0;
  Contact contact;
};

class ContactRecorder : public Behaviour {
 public:
  ContactRecorder(std::vector<ContactNote>& journal, std::string name)
      : journal_(&journal), name_(std::move(name)) {}

  void on_trigger_enter(const Contact& c) override { note("trigger_enter", c); }
  void on_trigger_stay(const Contact& c) override { note("trigger_stay", c); }
  void on_trigger_exit(const Contact& c) override { note("trigger_exit", c); }
  void on_collision_enter(const Contact& c) override { note("collision_enter", c); }
  void on_collision_stay(const Contact& c) override { note("collision_stay", c); }
  void on_collision_exit(const Contact& c) override { note("collision_exit", c); }

  // Runs after the note, inside the contact call.
  std::function<void(const std::string& hook, const Contact&)> then;

 private:
  void note(const char* hook, const Contact& c) {
    journal_->push_back({name_, hook, c.object ? c.object->name() : "(none)",
                         engine().service<PhysicsWorld>().step_count(), c});
    if (then) then(hook, c);
  }
  std::vector<ContactNote>* journal_;
  std::string name_;
};

// The notes of one receiver and hook.
inline std::vector<ContactNote> notes_of(const std::vector<ContactNote>& journal, const std::string& receiver,
                                         const std::string& hook) {
  std::vector<ContactNote> out;
  for (const ContactNote& n : journal)
    if (n.receiver == receiver && n.hook == hook) out.push_back(n);
  return out;
}

}  // namespace engine::testing
