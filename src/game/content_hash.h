// What the content under a data folder is, as one number: a replay names the content it was
// recorded on with it, and the watch of the window tells changed files by theirs.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace duorun {

// The hash of one file's bytes (64-bit FNV-1a) / 0 for a file that cannot be read.
std::uint64_t FileHash(const std::filesystem::path& file);

// The hash of every regular file under `dataDir`, by its path below it and its bytes, in name
// order: any file added, removed, renamed or changed gives another.
std::uint64_t ContentHash(const std::filesystem::path& dataDir);

// The hash written as 16 hexadecimal digits, and read back (false for anything else).
std::string HashText(std::uint64_t hash);
bool ReadHashText(const std::string& text, std::uint64_t& hash);

// Tells which content files under a data folder changed since it last looked.
class ContentWatch {
public:
    explicit ContentWatch(std::filesystem::path dataDir);

    // The files added, removed or changed since the last Seen() (or the construction), in name
    // order; reads every file, so it is meant for moments such as a level's start.
    std::vector<std::filesystem::path> Changed() const;
    // Takes the files as they are now as seen.
    void Seen();

    const std::filesystem::path& DataDir() const { return dataDir_; }

private:
    std::map<std::filesystem::path, std::uint64_t> Now() const;

    std::filesystem::path dataDir_;
    // each file's hash, by its path, as last seen
    std::map<std::filesystem::path, std::uint64_t> seen_;
};

}  // namespace duorun
