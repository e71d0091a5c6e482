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

// The first active object with a tag is kept between asks: every change that can move it must be seen, each
// checked against a full walk of the tree.
TEST(CoreObjectSearch, TheTaggedObjectFollowsEveryChangeThatCanMoveIt) {
  Harness h;
  Engine& e = h.engine();
  GameObject& hidden = e.create_object("Hidden");
  GameObject& inside = hidden.create_child("Inside");
  inside.set_tag("Player");
  hidden.set_active(false);
  GameObject& first = e.create_object("First");
  GameObject& second = e.create_object("Second");
  second.set_tag("Player");
  GameObject& holder = e.create_object("Holder");

  auto expect_found = [&](const GameObject* wanted, const char* step) {
    const auto all = e.find_all_with_tag("Player");
    ASSERT_EQ(e.find_with_tag("Player").get(), all.empty() ? nullptr : all.front().get()) << step;
    EXPECT_EQ(e.find_with_tag("Player").get(), wanted) << step;
  };
  expect_found(&second, "the only active one");
  first.set_tag("Player");
  expect_found(&first, "a tag set on an earlier object");
  first.set_active(false);
  expect_found(&second, "the found one deactivated");
  hidden.set_active(true);
  expect_found(&inside, "an untagged parent shows a tagged child");
  hidden.set_active(false);
  second.set_parent(&holder);
  expect_found(&second, "moved under a later root");
  first.set_active(true);
  first.set_parent(&holder);
  expect_found(&second, "another tagged child after it under the same parent");
  holder.set_active(false);
  expect_found(nullptr, "their root deactivated");
  holder.set_active(true);
  first.set_tag("Untagged");
  expect_found(&second, "the tag taken away");
  e.destroy(second);
  h.run_frames(1);
  expect_found(nullptr, "the found one destroyed");
  EXPECT_EQ(e.find_with_tag("Untagged").get(), &holder) << "the default tag is searched afresh";
}
