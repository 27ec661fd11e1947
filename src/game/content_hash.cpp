/*
 * Folds file paths and bytes into one running 64-bit number, which each step takes by reference
 * and carries on. FileHash and ContentHash both start it at the same offset and feed it through
 * MixFile, while ContentWatch keeps a map of per-file hashes and compares it with a newly made
 * one. FilesUnder supplies the sorted relative paths to both ContentHash and the watch.
 */
#include "game/content_hash.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <system_error>
#include <utility>

namespace duorun {
namespace {

constexpr std::uint64_t kOffset = 14695981039346656037ull;
constexpr std::uint64_t kPrime = 1099511628211ull;

void Mix(std::uint64_t& hash, const char* bytes, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        // The cast keeps bytes from 0x80 up from being sign-extended where char is signed, which
        // would give another hash.
        hash ^= static_cast<unsigned char>(bytes[i]);
        hash *= kPrime;
    }
}

// Mixes the file's bytes into `hash`; false when it cannot be read.
bool MixFile(std::uint64_t& hash, const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    char buffer[65536];
    while (in) {
        in.read(buffer, sizeof buffer);
        // The last read usually comes up short and ends the loop, so gcount gives the bytes that
        // really arrived.
        Mix(hash, buffer, static_cast<std::size_t>(in.gcount()));
    }
    return !in.bad();
}

std::vector<std::filesystem::path> FilesUnder(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator it(dir, error), end; !error && it != end;
         it.increment(error))
        if (it->is_regular_file(error)) files.push_back(it->path().lexically_relative(dir));
    // Directory iteration has no set order, and the hash depends on order.
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

std::uint64_t FileHash(const std::filesystem::path& file) {
    std::uint64_t hash = kOffset;
    return MixFile(hash, file) ? hash : 0;
}

std::uint64_t ContentHash(const std::filesystem::path& dataDir) {
    std::uint64_t hash = kOffset;
    for (const std::filesystem::path& file : FilesUnder(dataDir)) {
        const std::string name = file.generic_string();
        // The extra byte is the terminating zero, which keeps name "ab" with bytes "c" apart from
        // "a" with "bc".
        Mix(hash, name.c_str(), name.size() + 1);
        if (!MixFile(hash, dataDir / file)) Mix(hash, "?", 1);
        Mix(hash, "", 1);
    }
    return hash;
}

std::string HashText(std::uint64_t hash) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

bool ReadHashText(const std::string& text, std::uint64_t& hash) {
    // Sixteen digits fill 64 bits exactly, so the sum below cannot overflow; `hash` stays
    // untouched on failure.
    if (text.size() != 16) return false;
    std::uint64_t value = 0;
    for (const char c : text) {
        int digit = 0;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else
            return false;
        value = value * 16 + static_cast<std::uint64_t>(digit);
    }
    hash = value;
    return true;
}

ContentWatch::ContentWatch(std::filesystem::path dataDir) : dataDir_(std::move(dataDir)) {
    Seen();
}

std::map<std::filesystem::path, std::uint64_t> ContentWatch::Now() const {
    std::map<std::filesystem::path, std::uint64_t> now;
    for (const std::filesystem::path& file : FilesUnder(dataDir_))
        now[file] = FileHash(dataDir_ / file);
    return now;
}

std::vector<std::filesystem::path> ContentWatch::Changed() const {
    const auto now = Now();
    std::vector<std::filesystem::path> changed;
    for (const auto& [file, hash] : now) {
        const auto was = seen_.find(file);
        if (was == seen_.end() || was->second != hash) changed.push_back(dataDir_ / file);
    }
    for (const auto& [file, hash] : seen_)
        if (!now.count(file)) changed.push_back(dataDir_ / file);
    // Removed files were appended after the others, so the joined list needs sorting again.
    std::sort(changed.begin(), changed.end());
    return changed;
}

void ContentWatch::Seen() {
    seen_ = Now();
}

}  // namespace duorun
