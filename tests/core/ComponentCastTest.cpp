#include <gtest/gtest.h>

#include <vector>

#include "platform/core/ComponentCast.h"
#include "tests/support/Harness.h"

using namespace engine;
using engine::testing::Harness;

namespace {

// A second base ahead of the component, so that a cast to the behaviour or back moves the pointer.
struct Tally {
  virtual ~Tally() = default;
  int count = 0;
};
class Counter : public Tally, public Behaviour {};
class LoudCounter : public Counter {};
class Plain : public Behaviour {};

}  // namespace

// Type searches remember each class's answer: the remembered answer must be the one dynamic_cast gives for
// every later object of the class, whichever class was asked about first.
TEST(CoreComponentCast, SearchesByTypeFindWhatACastFinds) {
  Harness h;
  Engine& e = h.engine();
  std::vector<GameObject*> objects;
  for (int i = 0; i < 40; ++i) {  // enough classes of answer to make the table grow
    GameObject& o = e.create_object("O" + std::to_string(i));
    if (i % 3 == 0) o.add_component<Plain>();
    if (i % 2 == 0) o.add_component<LoudCounter>();
    if (i % 5 == 0) o.add_component<Counter>();
    objects.push_back(&o);
  }
  for (int round = 0; round < 2; ++round)
    for (GameObject* o : objects) {
      for (int k = 0; k < o->component_count(); ++k) {
        Component* c = &o->component(k);
        EXPECT_EQ(ComponentCast<Counter>::cast(c), dynamic_cast<Counter*>(c));
        EXPECT_EQ(ComponentCast<Tally>::cast(c), dynamic_cast<Tally*>(c))
            << "a cast across to the other base";
        EXPECT_EQ(ComponentCast<LoudCounter>::cast(c), dynamic_cast<LoudCounter*>(c));
        EXPECT_EQ(ComponentCast<Plain>::cast(c), dynamic_cast<Plain*>(c));
        EXPECT_EQ(ComponentCast<Behaviour>::cast(c), dynamic_cast<Behaviour*>(c));
      }
      const auto counters = o->get_components<Counter>();
      Handle<Counter> first = o->get_component<Counter>();
      ASSERT_EQ(static_cast<bool>(first), !counters.empty());
      if (first) {
        first->count += 1;  // writes through the found pointer land in the object's own Tally
        EXPECT_EQ(static_cast<Tally*>(first.get())->count, round + 1);
      }
    }
  EXPECT_EQ(ComponentCast<Counter>::cast(static_cast<Component*>(nullptr)), nullptr);
}
