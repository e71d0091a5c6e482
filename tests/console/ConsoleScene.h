#pragma once
// A small menu-like scene for console tests: a canvas with a button, a locked and a hidden button, a slider
// and a label; a manager behaviour whose methods are bound for `call`; a keep-alive root; and a second scene
// to load over it.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Console.h"
#include "app/MethodBindings.h"
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"
#include "tests/support/Harness.h"

namespace haulroute::testing {

// Records what its bound methods were asked to do.
class Switchboard : public engine::Behaviour {
 public:
  std::vector<std::string> calls;
  void Press(const std::string& what) { calls.push_back("Press " + what); }
  void Pick(int index) { calls.push_back("Pick " + std::to_string(index)); }
  void Reset() { calls.push_back("Reset"); }
  void Explode() { throw std::runtime_error("boom"); }
};

class ConsoleScene : public ::testing::Test {
 protected:
  void SetUp() override {
    bindings.add("Press", &Switchboard::Press);
    bindings.add("Pick", &Switchboard::Pick);
    bindings.add("Reset", &Switchboard::Reset);
    bindings.add("Explode", &Switchboard::Explode);
    console = std::make_unique<Console>(h.engine(), bindings);
    h.engine().scenes().add(1, "Other", [](engine::Engine& e) {
      e.create_object("Canvas").create_child("Back");
      e.create_object("Road");
    });
    h.load(0, "Menu", [this](engine::Engine& e) { build_menu(e); });
  }

  void build_menu(engine::Engine& e) {
    engine::GameObject& canvas = e.create_object("Canvas");
    canvas.add_component<engine::Canvas>();
    // 200 x 100 in the middle of the 1920 x 1080 canvas: (860, 490) to (1060, 590).
    engine::GameObject& play = canvas.create_child("Play");
    play.add_component<engine::UiRect>().set_size({200.0f, 100.0f});
    play.add_component<engine::Button>().on_click().add_listener([this] { ++clicks; });
    play.add_component<engine::Text>().set_text("Play");
    canvas.create_child("Locked").add_component<engine::Button>().set_interactable(false);
    engine::GameObject& hidden = canvas.create_child("Hidden");
    hidden.add_component<engine::Button>();
    hidden.set_active(false);
    engine::GameObject& volume = canvas.create_child("Volume");
    volume.add_component<engine::UiRect>().set_anchored_position({0.0f, 300.0f});
    slider = &volume.add_component<engine::Slider>();
    slider->set_range(0.0f, 10.0f);
    slider->set_value(2.0f);
    canvas.create_child("Score").add_component<engine::Text>().set_text("Score 0");

    engine::GameObject& manager = e.create_object("Manager");
    manager.set_tag("GameController");
    manager.set_position({1.0f, 2.0f, 3.0f});
    board = &manager.add_component<Switchboard>();
    e.create_object("Services").keep_alive();
  }

  Console::Reply reply(const std::string& line) {
    std::optional<Console::Reply> r = console->execute(line);
    if (!r) {
      ADD_FAILURE() << "no answer to " << line;
      return {};
    }
    return *r;
  }
  nlohmann::ordered_json ask(const std::string& line) {
    const Console::Reply r = reply(line);
    return nlohmann::ordered_json::parse(r.line);
  }
  // Runs a whole script; returns the exit code and fills `answers` with one parsed answer per line.
  int run(const std::string& script, std::vector<nlohmann::ordered_json>& answers) {
    std::istringstream in(script);
    std::ostringstream out;
    const int code = console->run(in, out);
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) answers.push_back(nlohmann::ordered_json::parse(line));
    return code;
  }

  engine::testing::Harness h;
  MethodBindings bindings;
  std::unique_ptr<Console> console;
  Switchboard* board = nullptr;
  engine::Slider* slider = nullptr;
  int clicks = 0;
};

}  // namespace haulroute::testing
