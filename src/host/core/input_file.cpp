/*
 * Reads whole files into memory and opens files for appending, reporting a failure as a short
 * phrase. Both paths open first and then ask the descriptor, through NotRegular, what it refers
 * to; an empty error string is the signal to carry on. ReadInputFile closes its descriptor itself,
 * while OpenAppendFile hands an accepted one to the caller, who must close it.
 */
#include "host/core/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace duorun {
namespace {

// Why an opened descriptor is not a regular file / empty when it is one.
std::string NotRegular(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) return std::strerror(errno);
    if (S_ISDIR(info.st_mode)) return "it is a folder, not a regular file";
    if (!S_ISREG(info.st_mode)) return "it is not a regular file";
    return {};
}

}  // namespace

// Only exact multiples are shortened, so no size is rounded: 2048 gives "2 KB", but 1536 stays
// "1536 bytes".
std::string DescribeBytes(std::size_t bytes) {
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MB";
    if (bytes >= (1u << 10) && bytes % (1u << 10) == 0) return std::to_string(bytes >> 10) + " KB";
    return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

InputFile ReadInputFile(const std::filesystem::path& path, std::size_t limit, std::size_t room) {
    InputFile file;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        file.error = std::strerror(errno);
        return file;
    }
    file.error = NotRegular(fd);
    struct stat info {};
    // An oversized file is refused here, before memory is reserved for it.
    if (file.error.empty() && ::fstat(fd, &info) == 0 &&
        static_cast<unsigned long long>(info.st_size) > limit)
        file.error = "it holds more than " + DescribeBytes(limit);
    if (file.error.empty()) {
        file.bytes.reserve(static_cast<std::size_t>(info.st_size) + room);
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            // A signal interrupted the read before any data arrived, so it is simply tried again.
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                file.error = std::strerror(errno);
                break;
            }
            if (n == 0) break;
            // a file that grows while it is read is held to the limit all the same
            if (file.bytes.size() + static_cast<std::size_t>(n) > limit) {
                file.error = "it holds more than " + DescribeBytes(limit);
                break;
            }
            file.bytes.append(buffer, static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    // Drops a partly read file, so a failed result carries no bytes.
    if (!file.error.empty()) file.bytes = std::string();
    return file;
}

int OpenAppendFile(const std::filesystem::path& path, std::string& error) {
    const int fd = ::open(path.c_str(),
                          O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644);
    if (fd < 0) {
        // a FIFO that nobody reads refuses a writer that will not wait
        error = errno == ENXIO ? "it is not a regular file" : std::strerror(errno);
        return -1;
    }
    error = NotRegular(fd);
    const int flags = ::fcntl(fd, F_GETFL);
    // Clears only O_NONBLOCK and writes the other flags back, O_APPEND among them. Testing the
    // error first keeps the reason NotRegular gave.
    if (error.empty() && (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0))
        error = std::strerror(errno);
    if (!error.empty()) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace duorun
