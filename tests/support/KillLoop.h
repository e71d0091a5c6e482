#pragma once
// Kills a writing process at random moments, again and again, and lets the test read what each kill left.
// The writer runs in a forked child from the last generation seen and never returns; after each kill the
// check reads the files back, asserts what must hold and answers the generation it found (none while nothing
// has been written yet).

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <thread>

namespace engine::testing {

struct KillLoopResult {
  int kills = 0;
  // Kills after which the files held a newer generation than before: the writer had finished a write.
  int advanced = 0;
  std::int32_t last = 0;
};

// At least `kills` kills, each after a random wait of up to 8 ms. On a loaded machine (a sanitizer build, two
// cores) a child may be killed before it finishes a single write for many rounds in a row: the wait then
// grows with the stall (to 64 ms at most), and the run goes on, up to four times as many kills, until a tenth
// of them advanced. Stops at the first failure, which the caller sees through HasFailure().
inline void kill_at_random_moments(int kills, std::uint32_t seed,
                                   const std::function<void(std::int32_t)>& writer,
                                   const std::function<std::optional<std::int32_t>()>& check,
                                   KillLoopResult& result) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> delay_us(0, 8000);
  int stalled = 0;
  for (result.kills = 0; result.kills < kills || (result.advanced <= kills / 10 && result.kills < 4 * kills);
       ++result.kills) {
    const pid_t child = fork();
    ASSERT_GE(child, 0) << "fork failed";
    if (child == 0) {
      writer(result.last);
      _exit(5);  // a writer that returns is a fault of the test
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random) * std::min(1 + stalled / 4, 8)));
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the writer stopped on its own at kill " << result.kills << " (exit code "
        << (WIFEXITED(status) ? WEXITSTATUS(status) : -1) << ")";

    SCOPED_TRACE("after kill " + std::to_string(result.kills));
    const std::optional<std::int32_t> generation = check();
    if (::testing::Test::HasFailure()) return;
    if (!generation) {
      ASSERT_EQ(result.last, 0) << "the files lost what was written";
      ++stalled;
      continue;
    }
    ASSERT_GE(*generation, result.last) << "the file went back to an older generation";
    if (*generation > result.last) {
      ++result.advanced;
      stalled = 0;
    } else {
      ++stalled;
    }
    result.last = *generation;
  }
  // Otherwise the run proved nothing: the writer must have completed writes between the kills.
  EXPECT_GT(result.advanced, kills / 10);
}

}  // namespace engine::testing
