#pragma once
// Runs the built haulroute program as a user would (and the tools a test drives it with): its own process, a
// fixed argument vector, a script on standard input and changes to the environment, and reads back what it
// wrote and how it ended.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/PermissionChecks.h"

extern char** environ;

namespace haulroute {

struct Outcome {
  int exit_code = -1;  // -1 when the program could not be started or did not exit normally
  std::string out;
  std::string err;
};

inline std::string slurp(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Changes to the program's environment: a name with a value sets it, a name alone removes it.
using Environment = std::vector<std::pair<std::string, std::optional<std::string>>>;

inline std::vector<std::string> environment_with(const Environment& changes) {
  std::vector<std::string> out;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    if (std::none_of(changes.begin(), changes.end(), [&](const auto& c) { return c.first == name; }))
      out.push_back(entry);
  }
  for (const auto& [name, value] : changes)
    if (value) out.push_back(name + "=" + *value);
  return out;
}

// Whether the program meets file permissions even when the test runs as root (see PermissionChecks).
enum class Permissions { as_the_test, enforced };

// A program running in its own process: `program` (a path, or a name looked up on PATH) with a fixed argument
// vector, `input` on its standard input and its standard output and error in files `<tag>stdout.txt` and
// `<tag>stderr.txt` in `dir`. Killed when it is still running at the end.
class Process {
 public:
  Process(const std::filesystem::path& dir, const std::string& program, const std::vector<std::string>& args,
          const std::string& input = "", const Environment& changes = {}, const std::string& tag = "",
          Permissions permissions = Permissions::as_the_test)
      : out_(dir / (tag + "stdout.txt")), err_(dir / (tag + "stderr.txt")) {
    const std::filesystem::path in = dir / (tag + "stdin.txt");
    std::ofstream(in, std::ios::binary) << input;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> words{program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = environment_with(changes);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    if (permissions == Permissions::enforced) {
      posix_spawn_file_actions_destroy(&actions);
      start_without_passing_permissions(program, in, argv, envp);
      return;
    }
    if (posix_spawnp(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~Process() {
    if (running()) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  bool started() const { return pid_ != 0; }
  bool running() {
    if (!started() || ended_) return false;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) != pid_) return true;
    ended_ = true;
    exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return false;
  }
  void signal(int number) {
    if (running()) ::kill(pid_, number);
  }
  // What it has written so far.
  std::string out() const { return slurp(out_); }
  std::string err() const { return slurp(err_); }
  // Waits for it to end; killed (exit code -1) when it runs for longer than `timeout`.
  Outcome wait(std::chrono::milliseconds timeout = std::chrono::minutes(10)) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (running() && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (running()) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
      ended_ = true;
    }
    return {exit_code_, out(), err()};
  }

 private:
  // The capabilities are put down between fork and exec, where only system calls are safe.
  void start_without_passing_permissions(const std::string& program, const std::filesystem::path& in,
                                         std::vector<char*>& argv, std::vector<char*>& envp) {
    pid_ = fork();
    if (pid_ < 0) pid_ = 0;
    if (pid_ != 0) return;
    const int fds[] = {open(in.c_str(), O_RDONLY), open(out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644),
                       open(err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644)};
    for (int i = 0; i < 3; ++i)
      if (fds[i] < 0 || dup2(fds[i], i) < 0 || (fds[i] != i && close(fds[i]) != 0)) _exit(127);
    if (!engine::testing::PermissionChecks::drop_for_exec()) _exit(127);
    execvpe(program.c_str(), argv.data(), envp.data());
    _exit(127);
  }

  std::filesystem::path out_, err_;
  pid_t pid_ = 0;
  bool ended_ = false;
  int exit_code_ = -1;
};

// Runs the built program with a fixed argument vector, `input` on its standard input. Its standard streams
// pass through files in `dir`.
inline Outcome run_program(const std::filesystem::path& dir, const std::vector<std::string>& args,
                           const std::string& input = "", const Environment& changes = {},
                           Permissions permissions = Permissions::as_the_test) {
  return Process(dir, HR_HAULROUTE, args, input, changes, "", permissions).wait();
}

// The console's answers, one JSON document per line of standard output. Throws on a line that is not JSON.
inline std::vector<nlohmann::json> answers(const std::string& out) {
  std::vector<nlohmann::json> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  return lines;
}

}  // namespace haulroute
