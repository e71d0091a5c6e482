#pragma once

#include <optional>
#include <string_view>

#include "platform/core/EngineSystem.h"

namespace engine {

class Engine;

// How much the renderer draws: low has no shadows and fewer props (the cost of the plain renderer), medium
// adds shadows, high adds sharper shadows, multisampling, wet-road shine and glow.
enum class RenderQuality : int { Low = 0, Medium = 1, High = 2 };

// "low", "medium", "high".
const char* quality_name(RenderQuality quality);
std::optional<RenderQuality> parse_quality(std::string_view name);

// The quality of one engine, reached through engine.service<GraphicsQuality>(). The program sets it when it
// starts (its option, the "quality" key of the store, or the device-memory rule); the presenter draws at it
// and the scenes choose how many props to build by it.
class GraphicsQuality : public EngineSystem {
 public:
  // The store's key: 0 low, 1 medium, 2 high.
  static constexpr const char* kStoreKey = "quality";
  // Devices with less memory than this (MiB) start at low, as they get no ads either.
  static constexpr int kLowMemoryMb = 1024;

  explicit GraphicsQuality(Engine&) {}

  RenderQuality quality() const { return quality_; }
  void set_quality(RenderQuality quality) { quality_ = quality; }

  // The quality a program starts with: the one asked for, else a stored value 0 to 2, else low below the
  // low-memory threshold and high above it.
  static RenderQuality choose(std::optional<RenderQuality> asked, std::optional<int> stored,
                              int device_memory_mb);

 private:
  RenderQuality quality_ = RenderQuality::High;
};

}  // namespace engine
