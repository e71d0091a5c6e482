/*
 * Turns quality levels into names and back, and picks the level to start with. Parsing compares
 * with quality_name, so both directions share one set of names.
 */
#include "platform/render/GraphicsQuality.h"

namespace engine {

const char* quality_name(RenderQuality quality) {
  switch (quality) {
    case RenderQuality::Low:
      return "low";
    case RenderQuality::Medium:
      return "medium";
    case RenderQuality::High:
      break;
  }
  return "high";
}

std::optional<RenderQuality> parse_quality(std::string_view name) {
  // The match is exact, so "High" gives nullopt.
  for (RenderQuality q : {RenderQuality::Low, RenderQuality::Medium, RenderQuality::High})
    if (name == quality_name(q)) return q;
  return std::nullopt;
}

RenderQuality GraphicsQuality::choose(std::optional<RenderQuality> asked, std::optional<int> stored,
                                      int device_memory_mb) {
  if (asked) return *asked;
  // A stored 7 is ignored, not cast, and the memory rule decides.
  if (stored && *stored >= 0 && *stored <= 2) return static_cast<RenderQuality>(*stored);
  return device_memory_mb < kLowMemoryMb ? RenderQuality::Low : RenderQuality::High;
}

}  // namespace engine
