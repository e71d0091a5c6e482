// The quality a program starts with: what was asked for, else the stored key, else the memory rule.

#include <gtest/gtest.h>

#include "platform/render/GraphicsQuality.h"

namespace engine {
namespace {

TEST(GraphicsQuality, AskedThenStoredThenTheMemoryRule) {
  using Q = RenderQuality;
  struct Case {
    std::optional<Q> asked;
    std::optional<int> stored;
    int memory_mb;
    Q expected;
  };
  const Case cases[] = {
      {Q::Medium, 2, 512, Q::Medium},     // the option wins
      {std::nullopt, 0, 8192, Q::Low},    // then the store
      {std::nullopt, 1, 512, Q::Medium},  //
      {std::nullopt, 7, 8192, Q::High},   // a stored value out of range is ignored
      {std::nullopt, -1, 512, Q::Low},    //
      {std::nullopt, std::nullopt, 1023, Q::Low},
      {std::nullopt, std::nullopt, 1024, Q::High},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GraphicsQuality::choose(c.asked, c.stored, c.memory_mb), c.expected)
        << (c.stored ? *c.stored : -99) << " stored, " << c.memory_mb << " MiB";
  for (Q q : {Q::Low, Q::Medium, Q::High}) EXPECT_EQ(parse_quality(quality_name(q)), q);
  EXPECT_FALSE(parse_quality("ultra"));
  EXPECT_FALSE(parse_quality("High"));
}

}  // namespace
}  // namespace engine
