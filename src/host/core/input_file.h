// Files the program takes in from outside: content, scenes, the font. Every one is read here,
// the same way: opened without blocking (a FIFO would hold start-up until something writes to
// it), checked on the opened descriptor to be a regular file (not a path checked and then opened,
// which another program could swap in between), and read only up to a size limit (a link to
// /dev/zero, or a file that keeps growing, would be read until memory ran out).
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace duorun {

// The largest content file (a scene, a level, a template file) the loader reads.
inline constexpr std::size_t kMaxContentFileBytes = 16u << 20;

// What reading a file gave: its bytes, or why it could not be read (one phrase naming the cause,
// without the path: "it is not a regular file", "it holds more than 16 MB", "No such file or
// directory").
struct InputFile {
    std::string bytes;
    std::string error;
    bool Ok() const { return error.empty(); }
};

// Reads the whole of `path` (a symbolic link is followed) when it is a regular file of at most
// `limit` bytes. `room`: bytes of room the string keeps past the contents (for a parser that
// reads a little beyond the end of its text), unless the file grew while it was read.
InputFile ReadInputFile(const std::filesystem::path& path, std::size_t limit, std::size_t room = 0);

// Opens `path` to append to it, made when missing, when it is a regular file (a FIFO or a
// device is refused without blocking). Returns the descriptor, blocking as usual from then on,
// or -1 with `error` set as ReadInputFile sets it.
int OpenAppendFile(const std::filesystem::path& path, std::string& error);

// "16 MB": a limit as the errors and the documentation say it.
std::string DescribeBytes(std::size_t bytes);

}  // namespace duorun
