#pragma once

#include <algorithm>
#include <cstddef>
#include <exception>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class MobileAdsSdk;

// One error line for a game handler that threw while the ads SDK delivered an event to it.
void report_ad_handler_failure(std::string_view what, std::string_view error);

// Calls `call`; an exception it throws becomes one error line naming `what`.
template <class F>
void call_isolated(std::string_view what, F&& call) {
  try {
    std::forward<F>(call)();
  } catch (const std::exception& e) {
    report_ad_handler_failure(what, e.what());
  } catch (...) {
    report_ad_handler_failure(what, "unknown exception");
  }
}

// An event of the ads SDK that game code subscribes to. Only the SDK raises it, never inside the call that
// caused it. Handlers run in the order they subscribed, each in isolation: one that throws costs one error
// line and the others still run. Subscribing or unsubscribing from inside a handler is safe; a handler added
// during an event first runs on the next one.
template <class... Args>
class AdEvent {
 public:
  using Handler = std::function<void(Args...)>;

  // Returns the token that unsubscribes the handler; 0 (and nothing subscribed) for an empty handler.
  int subscribe(Handler handler) {
    if (!handler) return 0;
    handlers_.emplace_back(next_token_, std::move(handler));
    return next_token_++;
  }
  void unsubscribe(int token) {
    handlers_.erase(std::remove_if(handlers_.begin(), handlers_.end(),
                                   [token](const auto& entry) { return entry.first == token; }),
                    handlers_.end());
  }
  void clear() { handlers_.clear(); }
  std::size_t size() const { return handlers_.size(); }
  bool empty() const { return handlers_.empty(); }

 private:
  friend class MobileAdsSdk;

  // The owner of the event must be kept alive by the caller for the whole call.
  void raise(std::string_view what, const Args&... args) const {
    std::vector<int> tokens;
    tokens.reserve(handlers_.size());
    for (const auto& entry : handlers_) tokens.push_back(entry.first);
    for (int token : tokens) {
      auto it = std::find_if(handlers_.begin(), handlers_.end(),
                             [token](const auto& entry) { return entry.first == token; });
      if (it == handlers_.end()) continue;  // unsubscribed by an earlier handler
      Handler handler = it->second;         // a copy: the handler may unsubscribe itself
      call_isolated(what, [&] { handler(args...); });
    }
  }

  std::vector<std::pair<int, Handler>> handlers_;
  int next_token_ = 1;
};

}  // namespace engine
