/*
 * Opens web links by starting a browser program as a child process, or in a new tab when built for
 * the web, and reports the device's memory. A link first passes refusal(); open_url() then records
 * the command line and, unless in a dry run, launches it. The child's pid stays in children_ until
 * reap_children(), run at each frame end and at destruction, finds it finished.
 */
#include "platform/sdk/PlatformServices.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

extern char** environ;

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>

// In a browser page a link opens in a new tab, cut off from the game's page.
// The body is JavaScript, which clang-format would mangle.
// clang-format off
EM_JS(int, hr_open_link_in_tab, (const char* link), {
  return window.open(UTF8ToString(link), '_blank', 'noopener') === null ? 0 : 1;
});
// clang-format on
#endif

namespace engine {

namespace {

// Only `text` is lowered, so `prefix` must be given in lower case. The cast matters because
// std::tolower is undefined for negative char values.
bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

// The link quoted and escaped, so a hostile link cannot forge or break log lines.
std::string quoted(std::string_view link) {
  return nlohmann::json(std::string(link)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

PlatformServices::PlatformServices(Engine& engine) : engine_(engine) {}

PlatformServices::~PlatformServices() { reap_children(); }

std::optional<std::string> PlatformServices::refusal(std::string_view link) {
  if (link.empty()) return "the link is empty";
  for (char c : link) {
    const auto u = static_cast<unsigned char>(c);
    // Bytes from 0x80 up pass, so unescaped UTF-8 in a link is accepted.
    if (u < 0x20 || u == 0x7f || u == ' ') return "the link contains whitespace or control characters";
  }
  std::string_view rest;
  if (starts_with_ignoring_case(link, "http://"))
    rest = link.substr(7);
  else if (starts_with_ignoring_case(link, "https://"))
    rest = link.substr(8);
  else
    return "only http and https links are opened";
  if (rest.empty()) return "the link has nothing after its scheme";
  return std::nullopt;
}

bool PlatformServices::open_url(std::string_view link) {
  if (auto why = refusal(link)) {
    Log::error(fmt::format("cannot open link {}: {}", quoted(link), *why));
    return false;
  }
  std::vector<std::string> args{browser_, std::string(link)};
  // Recorded before the dry-run check and the launch, so a launch that fails to start is listed
  // too, while a refused link is not.
  launches_.push_back(args);
  if (dry_run_) return true;

#ifdef __EMSCRIPTEN__
  // With 'noopener' browsers answer null even when the tab opened, so only a thrown error is a failure.
  hr_open_link_in_tab(args[1].c_str());
  return true;
#endif
  // These pointers refer into `args`, which must stay unchanged until the spawn returns. No shell
  // parses the link, so characters such as & reach the browser as they are.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  // The error number is the return value, not errno.
  const int error = ::posix_spawnp(&pid, browser_.c_str(), nullptr, nullptr, argv.data(), environ);
  if (error != 0) {
    Log::error(fmt::format("cannot open link {}: starting \"{}\" failed: {}", quoted(link), browser_,
                           std::strerror(error)));
    return false;
  }
  children_.push_back(pid);
  // True means the launcher started, not that the page opened.
  return true;
}

void PlatformServices::reap_children() {
  // The browser launcher is never waited for; finished ones are collected so they leave no zombies.
  children_.erase(std::remove_if(children_.begin(), children_.end(),
                                 [](pid_t pid) {
                                   int status = 0;
                                   // Gives 0 while the child still runs, which keeps it listed; a
                                   // negative result means it can't be collected, so it is dropped
                                   // as well.
                                   const pid_t r = ::waitpid(pid, &status, WNOHANG);
                                   return r == pid || r < 0;
                                 }),
                  children_.end());
}

void PlatformServices::frame_end() {
  if (!children_.empty()) reap_children();
}

void PlatformServices::quit() { engine_.quit(); }

std::optional<int> PlatformServices::mem_total_mb(std::string_view meminfo) {
  std::istringstream in{std::string(meminfo)};
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("MemTotal:", 0) != 0) continue;
    std::istringstream fields(line.substr(9));
    long long kib = 0;
    std::string unit;
    if (!(fields >> kib) || kib <= 0) return std::nullopt;
    fields >> unit;
    if (!unit.empty() && unit != "kB") return std::nullopt;
    // "MemTotal: 16384000 kB" gives 16000. The clamp comes before the narrowing to int.
    return static_cast<int>(std::min<long long>(kib / 1024, std::numeric_limits<int>::max()));
  }
  return std::nullopt;
}

// Tries the override, then /proc/meminfo, then sysconf; 0 means the size is unknown.
int PlatformServices::device_memory_mb() const {
  if (memory_override_) return *memory_override_;
  std::ifstream file("/proc/meminfo");
  if (file) {
    std::stringstream text;
    text << file.rdbuf();
    if (auto mb = mem_total_mb(text.str())) return *mb;
  }
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long page_size = ::sysconf(_SC_PAGESIZE);
  if (pages > 0 && page_size > 0)
    return static_cast<int>(std::min<long long>(static_cast<long long>(pages) * page_size / (1024 * 1024),
                                                std::numeric_limits<int>::max()));
  return 0;
}

}  // namespace engine
