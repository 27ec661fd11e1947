/*
 * Encodes pixels as PNG into a temporary file beside the target and renames it into place only
 * once it is complete. WriteBytes receives the encoder's output but returns nothing to it, so it
 * leaves the first errno in Sink, which WritePng looks at after closing the file. Failures end in
 * a FrontError, and those after the file was opened also remove it.
 */
#include "front/png_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

#include "front/front_error.h"
#include "front/stb.h"

namespace duorun::front {
namespace {

// Where the encoder's bytes go: the temporary file, until a write fails.
struct Sink {
    int fd = -1;
    int error = 0;
};

// A write may take fewer bytes than asked, so the loop goes on from where it stopped. After an
// error, later calls write nothing and the first errno is kept.
void WriteBytes(void* context, void* data, int size) {
    auto& sink = *static_cast<Sink*>(context);
    const auto* bytes = static_cast<const char*>(data);
    std::size_t left = static_cast<std::size_t>(size);
    while (left > 0 && sink.error == 0) {
        const ssize_t n = ::write(sink.fd, bytes, left);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            sink.error = errno;
            break;
        }
        bytes += n;
        left -= static_cast<std::size_t>(n);
    }
}

}  // namespace

void WritePng(const std::filesystem::path& path, int width, int height,
              const std::vector<std::uint8_t>& rgba) {
    // Four bytes a pixel: a 2 x 3 picture needs exactly 24. With fewer, the encoder would read
    // past the end of the vector.
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
        throw FrontError("cannot write the picture " + path.string() + ": no pixels to write");
    std::filesystem::path temporary = path;
    temporary += ".partial";
    // The temporary file is made anew: whatever had its name (a FIFO that would hold the write,
    // a link that would send it elsewhere) is removed, not written through.
    ::unlink(temporary.c_str());
    Sink sink;
    sink.fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (sink.fd < 0)
        throw FrontError("cannot write the picture " + path.string() + ": " + std::strerror(errno));
    const bool encoded =
        stbi_write_png_to_func(WriteBytes, &sink, width, height, 4, rgba.data(), width * 4) != 0;
    // Closing can report a write that failed late; an earlier error is kept, as it came first.
    if (::close(sink.fd) != 0 && sink.error == 0) sink.error = errno;
    if (!encoded || sink.error != 0) {
        ::unlink(temporary.c_str());
        throw FrontError("cannot write the picture " + path.string() +
                         (sink.error != 0 ? std::string(": ") + std::strerror(sink.error) : ""));
    }
    std::error_code error;
    // Both names are in the same directory, so an existing picture is replaced in one step.
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        throw FrontError("cannot write the picture " + path.string() + ": " + error.message());
    }
}

}  // namespace duorun::front
