#pragma once

namespace engine {

// The game's build: its version and source commit. A replay names the build that recorded it.
const char* build_id();

}  // namespace engine
