// Writes a picture as a PNG file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace duorun::front {

// `rgba` holds width * height pixels of four bytes, rows from the top. Writes to a temporary
// file beside `path` and renames it over `path`, so a failed write leaves no broken picture.
// Throws FrontError naming the file when it cannot be written.
void WritePng(const std::filesystem::path& path, int width, int height,
              const std::vector<std::uint8_t>& rgba);

}  // namespace duorun::front
