/*
 * Appends one entry to a shared journal for each hook, so a test can compare the order in which
 * several behaviours were called. For create, enable, first frame and frame, the entry is written
 * before the matching callback runs, so whatever the callback journals comes after it.
 */
#pragma once
// A behaviour that records every hook it receives, as "<name>:<hook>".

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"

namespace engine::testing {

class Probe : public Behaviour {
 public:
  // Keeps a pointer to the caller's journal, which must therefore outlive the probe.
  Probe(std::vector<std::string>& journal, std::string label)
      : journal_(&journal), label_(std::move(label)) {}

  void on_create() override {
    note("create");
    run(on_create_do);
  }
  void on_enable() override {
    note("enable");
    run(on_enable_do);
  }
  void on_first_frame() override {
    note("first");
    run(on_first_do);
  }
  void on_frame() override {
    note("frame");
    run(on_frame_do);
  }
  void on_after_frame() override { note("after"); }
  void on_fixed_step() override { note("fixed"); }
  void on_disable() override { note("disable"); }
  void on_destroy() override { note("destroy"); }
  void on_app_pause(bool paused) override { note(paused ? "pause" : "resume"); }
  void on_gui_event(const GuiEvent& e) override {
    note(e.type == GuiEventType::PointerPressed ? "gui-press" : "gui-other");
  }

  std::function<void()> on_create_do, on_enable_do, on_first_do, on_frame_do;

 private:
  void note(const char* hook) { journal_->push_back(label_ + ":" + hook); }
  void run(const std::function<void()>& f) {
    // Calling an empty std::function throws, so a hook without a callback just leaves its entry.
    if (f) f();
  }
  std::vector<std::string>* journal_;
  std::string label_;
};

}  // namespace engine::testing
