/*
 * Checks that the buffer matches the picture size, encodes it to a sibling file, then renames that
 * over the target. Each failure after the check removes the sibling before throwing.
 */
#include "front/png_file.h"

#include <system_error>

#include "front/front_error.h"
#include "front/stb.h"

namespace duorun::front {

void WritePng(const std::filesystem::path& path, int width, int height,
              const std::vector<std::uint8_t>& rgba) {
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
        throw FrontError("cannot write the picture " + path.string() + ": no pixels to write");
    std::filesystem::path temporary = path;
    temporary += ".partial";
    if (!stbi_write_png(temporary.c_str(), width, height, 4, rgba.data(), width * 4)) {
        // Removal uses an error code, so a failed cleanup cannot throw and replace the FrontError
        // about the picture itself.
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        throw FrontError("cannot write the picture " + path.string());
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        throw FrontError("cannot write the picture " + path.string() + ": " + error.message());
    }
}

}  // namespace duorun::front
