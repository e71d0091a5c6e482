// The game's bindable methods, as `call` finds them on the game's behaviours.

#include "app/UiBindings.h"

#include <gtest/gtest.h>

#include "app/MethodBindings.h"
#include "frontend/Main_Menu.h"
#include "gameplay/GP_Manager.h"
#include "tests/support/Harness.h"

namespace haulroute {
namespace {

// Real behaviours on two objects let `find` be checked from object and method name through to the
// behaviour that would be called.
TEST(UiBindings, FindTheGameMethodsWithTheirParameterKinds) {
  engine::testing::Harness h;
  engine::GameObject& manager = h.engine().create_object("GameManager");
  manager.add_component<GP_Manager>();
  engine::GameObject& menu = h.engine().create_object("Menu");
  menu.add_component<Main_Menu>();

  MethodBindings bindings;
  register_ui_bindings(bindings);
  struct Row {
    const engine::GameObject* object;
    const char* method;
    MethodBindings::Parameter parameter;
  };
  // Covers the three parameter kinds, with None on both classes.
  for (const Row& row : {Row{&manager, "GP_Buttons_Fun", MethodBindings::Parameter::Text},
                         Row{&manager, "Complete", MethodBindings::Parameter::None},
                         Row{&menu, "LevelSelect", MethodBindings::Parameter::WholeNumber},
                         Row{&menu, "Main_Menu_Buttons", MethodBindings::Parameter::Text},
                         Row{&menu, "BuyFun", MethodBindings::Parameter::None}}) {
    const MethodBindings::Match match = bindings.find(*row.object, row.method);
    // An empty match ends the test here, before its binding and behaviour are dereferenced.
    ASSERT_TRUE(match) << row.method;
    EXPECT_EQ(match.binding->parameter, row.parameter) << row.method;
    // Compares addresses: the behaviour must sit on the very object asked about, not merely be of
    // the right class.
    EXPECT_EQ(&match.behaviour->object(), row.object) << row.method;
  }
  // The manager holds only a GP_Manager, so the lookup fails there although the next line shows
  // the name is registered: `find` depends on the object, `knows` on the name alone.
  EXPECT_FALSE(bindings.find(manager, "LevelSelect")) << "a method of another class";
  EXPECT_TRUE(bindings.knows("LevelSelect"));
  EXPECT_FALSE(bindings.knows("on_first_frame")) << "lifecycle hooks are not UI bindings";
}

}  // namespace
}  // namespace haulroute
