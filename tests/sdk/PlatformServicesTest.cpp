/*
 * Checks how links are handed to a browser, how quitting reaches the engine and where the device
 * memory figure comes from. Each test builds its own Harness and fetches PlatformServices from
 * that engine, so launches and log lines are counted from a fresh start. The table of links runs
 * dry and compares recorded argument vectors, while the next test starts a real child process that
 * reports back through a file in the harness's data folder.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdk/PlatformServices.h"
#include "tests/support/Harness.h"

namespace {

using Argv = std::vector<std::string>;

TEST(PlatformServices, OnlyPlainHttpAndHttpsLinksAreOpenedWithAnArgumentVector) {
  struct Case {
    std::string link;
    bool opened;
  };
  const Case cases[] = {
      {"http://example.com/page?a=1&b=2", true},
      {"https://example.com", true},
      {"HTTPS://Example.com/$(id)", true},  // no shell, so nothing in it is special
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"https://x; rm -rf /", false},
      {"https://x\n--new-window", false},
      {std::string("https://x\0y", 11), false},
      {"https://x\ty", false},
      {"", false},
      {"https://", false},
      {"httpx://example.com", false},
      {" https://example.com", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.link));
    engine::testing::Harness h;
    auto& services = h.engine().service<engine::PlatformServices>();
    // Has to come before open_url, so that an accepted link is recorded in launches() for the
    // comparison below.
    services.set_dry_run(true);
    EXPECT_EQ(services.open_url(c.link), c.opened);
    if (c.opened) {
      EXPECT_EQ(services.launches(), std::vector<Argv>{(Argv{"xdg-open", c.link})});
      EXPECT_TRUE(h.log().error_lines().empty());
    } else {
      EXPECT_TRUE(services.launches().empty());
      EXPECT_EQ(h.log().error_lines().size(), 1u);
    }
  }
}

TEST(PlatformServices, TheBrowserGetsTheLinkAsItsOnlyArgument) {
  engine::testing::Harness h;
  const auto script = h.data_dir() / "browser.sh";
  const auto out = h.data_dir() / "args.txt";
  // The script writes its argument count and first argument to args.tmp and then renames it, so
  // the polling loop below cannot find args.txt half written.
  std::ofstream(script) << "#!/bin/sh\n"
                           "printf '%s\\n' \"$#\" \"$1\" > \"$(dirname \"$0\")/args.tmp\"\n"
                           "mv \"$(dirname \"$0\")/args.tmp\" \"$(dirname \"$0\")/args.txt\"\n";
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);

  auto& services = h.engine().service<engine::PlatformServices>();
  services.set_browser(script.string());
  const std::string link = "https://example.com/?q=a&b='c'|d`e`";
  ASSERT_TRUE(services.open_url(link));
  // The child runs on its own, so this waits up to 500 times 10 ms, about 5 s. On a timeout both
  // strings stay empty and the comparisons fail.
  for (int i = 0; i < 500 && !std::filesystem::exists(out); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    h.run_frames(1);  // collects the finished child
  }
  std::ifstream in(out);
  std::string count, arg;
  std::getline(in, count);
  std::getline(in, arg);
  EXPECT_EQ(count, "1");
  EXPECT_EQ(arg, link);
  EXPECT_TRUE(h.log().error_lines().empty());
}

TEST(PlatformServices, AMissingBrowserIsOneErrorLine) {
  engine::testing::Harness h;
  auto& services = h.engine().service<engine::PlatformServices>();
  services.set_browser("/nonexistent/haulroute-browser");
  EXPECT_FALSE(services.open_url("https://example.com"));
  EXPECT_EQ(h.log().error_lines().size(), 1u);
}

TEST(PlatformServices, QuitAsksTheEngineToStop) {
  engine::testing::Harness h;
  h.engine().service<engine::PlatformServices>().quit();
  EXPECT_TRUE(h.engine().quit_requested());
}

TEST(PlatformServices, DeviceMemoryComesFromTheSystemUnlessOverridden) {
  engine::testing::Harness h;
  auto& services = h.engine().service<engine::PlatformServices>();
  const int system = services.device_memory_mb();
  EXPECT_GT(system, 0);
  services.set_device_memory_mb(1024);
  EXPECT_EQ(services.device_memory_mb(), 1024);
  services.set_device_memory_mb(std::nullopt);
  EXPECT_EQ(services.device_memory_mb(), system);

  using engine::PlatformServices;
  // 3891200 kB / 1024 gives 3800 MB, found although MemTotal is not the first line. An absent key
  // and a value that is not a number both give nullopt, not 0.
  EXPECT_EQ(PlatformServices::mem_total_mb("MemFree: 10 kB\nMemTotal:        3891200 kB\n"), 3800);
  EXPECT_EQ(PlatformServices::mem_total_mb("MemFree: 10 kB\n"), std::nullopt);
  EXPECT_EQ(PlatformServices::mem_total_mb("MemTotal: lots\n"), std::nullopt);
}

}  // namespace
