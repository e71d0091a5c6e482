#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/Harness.h"

using namespace engine;
using engine::testing::Harness;
using ::testing::ElementsAre;

namespace {

class Beacon : public Behaviour {
 public:
  explicit Beacon(std::string label) : label(std::move(label)) {}
  std::string label;
};

std::vector<std::string> labels(const std::vector<Handle<Beacon>>& found) {
  std::vector<std::string> out;
  for (const auto& b : found) out.push_back(b->label);
  return out;
}

}  // namespace

// The component searches walk the tree in the same order as the object searches: roots in order, each object
// before its children; an inactive object hides its whole subtree unless the inactive ones are asked for.
TEST(CoreObjectSearch, ComponentsInTreeOrderSkippingInactiveSubtrees) {
  Harness h;
  Engine& e = h.engine();
  GameObject& a = e.create_object("A");
  GameObject& a1 = a.create_child("A1");
  a1.add_component<Beacon>("a1");
  a1.create_child("A1x").add_component<Beacon>("a1x");
  GameObject& b = e.create_object("B");
  b.add_component<Beacon>("b");
  b.add_component<Beacon>("b-second");
  a.add_component<Beacon>("a");

  EXPECT_EQ(e.find_component<Beacon>()->label, "a");
  EXPECT_THAT(labels(e.find_components<Beacon>()), ElementsAre("a", "a1", "a1x", "b", "b-second"));

  a1.set_active(false);
  EXPECT_THAT(labels(e.find_components<Beacon>()), ElementsAre("a", "b", "b-second"));
  EXPECT_THAT(labels(e.find_components<Beacon>(true)), ElementsAre("a", "a1", "a1x", "b", "b-second"));
  a.set_active(false);
  EXPECT_EQ(e.find_component<Beacon>()->label, "b");

  e.destroy(b.component(0));
  EXPECT_EQ(e.find_component<Beacon>()->label, "b-second") << "one being destroyed is not found";
  b.set_active(false);
  EXPECT_FALSE(e.find_component<Beacon>());
  EXPECT_THAT(labels(e.find_components<Beacon>()), ::testing::IsEmpty());
}
