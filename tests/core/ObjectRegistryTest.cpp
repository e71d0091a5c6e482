// The registry of live objects that handles check: an id reads as alive exactly while its object lives, also
// once its slot serves another object and while the slot table grows.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/ObjectRegistry.h"

namespace {

using engine::Object;
using engine::ObjectId;
using engine::ObjectRegistry;

TEST(ObjectRegistry, AnIdIsAliveExactlyWhileItsObjectLivesThoughItsSlotServesAnother) {
  EXPECT_FALSE(ObjectRegistry::alive(ObjectId{}));
  auto first = std::make_unique<Object>();
  const ObjectId gone = first->id();
  EXPECT_TRUE(ObjectRegistry::alive(gone));
  EXPECT_EQ(ObjectRegistry::instance().get(gone), first.get());
  first.reset();
  EXPECT_FALSE(ObjectRegistry::alive(gone));
  EXPECT_EQ(ObjectRegistry::instance().get(gone), nullptr);

  // The freed slot goes to the next object, under another generation, several times over.
  for (int round = 0; round < 3; ++round) {
    Object next;
    EXPECT_EQ(next.id().index, gone.index);
    EXPECT_NE(next.id().generation, gone.generation);
    EXPECT_TRUE(ObjectRegistry::alive(next.id()));
    EXPECT_EQ(ObjectRegistry::instance().get(next.id()), &next);
    EXPECT_FALSE(ObjectRegistry::alive(gone));
  }
  EXPECT_FALSE(ObjectRegistry::alive(gone));
}

TEST(ObjectRegistry, IdsStayTrueWhileTheSlotTableGrows) {
  std::vector<std::unique_ptr<Object>> objects;
  std::vector<ObjectId> ids;
  for (int i = 0; i < 20000; ++i) {
    objects.push_back(std::make_unique<Object>());
    ids.push_back(objects.back()->id());
  }
  const ObjectRegistry& registry = ObjectRegistry::instance();
  EXPECT_TRUE(registry.all_alive(ids.begin(), ids.end(), [](ObjectId id) { return id; }));
  for (std::size_t i = 0; i < ids.size(); i += 2) objects[i].reset();
  for (std::size_t i = 0; i < ids.size(); ++i) {
    ASSERT_EQ(ObjectRegistry::alive(ids[i]), i % 2 == 1) << i;
    ASSERT_EQ(registry.get(ids[i]), objects[i].get()) << i;
  }
  EXPECT_FALSE(registry.all_alive(ids.begin(), ids.end(), [](ObjectId id) { return id; }));
  EXPECT_TRUE(registry.all_alive(ids.begin() + 1, ids.begin() + 2, [](ObjectId id) { return id; }));
}

}  // namespace
