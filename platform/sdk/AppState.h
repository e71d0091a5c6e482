#pragma once

#include <string_view>

namespace engine {

// What the ads SDK's app state notifications report: the app went to the background or came back.
enum class AppState {
  Background = 0,
  Foreground = 1,
};

inline std::string_view name(AppState state) {
  return state == AppState::Background ? "Background" : "Foreground";
}

}  // namespace engine
