#pragma once

#include <filesystem>
#include <string>

#include "presenter/TexturePatterns.h"

namespace presenter {

// Writes RGBA pixels (rows from the top) as an RGB PNG. False, with the reason in `error`, when the file
// cannot be written.
bool write_png(const std::filesystem::path& path, const Pixels& pixels, std::string* error = nullptr);

}  // namespace presenter
