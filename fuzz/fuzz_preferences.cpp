// The preferences file as it may be found on disk: any bytes load (or are moved aside), every
// typed read answers, and what the store writes back loads again without a loss.
//
// A first byte of 1, 2 or 3 chooses what the rest is, any other byte starts a whole file:
// - 1: one value among good entries, written as it comes but kept to one token (no spaces,
//      commas, colons, quotes or brackets), so a number of any spelling, a bare word;
// - 2: the body of one string value among good entries (quotes and a last lone backslash
//      taken out), so any bytes, UTF-8 or not, and any escapes;
// - 3: the body of one key among good entries, the same way.
// With one bad value among good ones, the file is never moved aside: the good entries load
// with their values, the bad one is dropped (or loads), and the file as it was is kept aside
// whenever anything was dropped.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "fuzz/fuzz_support.h"
#include "host/core/preferences.h"

namespace fs = std::filesystem;

namespace {

// The body of a JSON string from any bytes: no quote, and no backslash left to escape the
// closing quote.
std::string StringBody(std::string_view bytes) {
    std::string body;
    for (const char c : bytes)
        if (c != '"') body.push_back(c);
    std::size_t trailing = 0;
    while (trailing < body.size() && body[body.size() - 1 - trailing] == '\\') ++trailing;
    if (trailing % 2 == 1) body.pop_back();
    return body;
}

// One token from any bytes: nothing that could end a value or open another.
std::string Token(std::string_view bytes) {
    std::string token;
    for (const char c : bytes)
        if (std::string_view(" \t\n\r,:\"[]{}").find(c) == std::string_view::npos)
            token.push_back(c);
    return token.empty() ? "0" : token;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace duorun;
    // In memory where there is a memory file system: the store syncs every write to disk.
    static const fs::path dir =
        (fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path()) /
        ("duorun-fuzz-prefs-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path path = dir / "prefs.json";
    const int mode = size > 0 && data[0] >= 1 && data[0] <= 3 ? data[0] : 0;
    const std::string_view rest =
        mode == 0 ? fuzz::Text(data, size) : fuzz::Text(data + 1, size - 1);
    std::string file;
    switch (mode) {
        case 0:
            file = rest;
            break;
        case 1:
            file = R"({"Level": 7, "Odd": )" + Token(rest) + R"(, "BestScore": 120, "Skin": "x"})";
            break;
        case 2:
            file = R"({"Level": 7, "Odd": ")" + StringBody(rest) +
                   R"(", "BestScore": 120, "Skin": "x"})";
            break;
        default:
            file =
                R"({"Level": 7, ")" + StringBody(rest) + R"(": 1, "BestScore": 120, "Skin": "x"})";
            break;
    }
    { std::ofstream(path, std::ios::binary) << file; }
    Log log;
    log.SetSink(std::make_shared<fuzz::NullSink>());
    std::map<std::string, PreferencesStore::Value> loaded;
    {
        FilePreferences prefs(path, log);
        for (const auto& [key, value] : prefs.Values()) {
            (void)prefs.GetInt(key);
            (void)prefs.GetFloat(key);
            (void)prefs.GetString(key);
        }
        if (mode != 0) {
            // One bad value among good ones: only it may go, and what was there is kept. The
            // good entries after it win over a key of the fuzzer's that names them.
            const std::size_t count = prefs.Values().size();
            if (count < 3 || count > 4) std::abort();
            if (prefs.GetInt("BestScore") != 120 || prefs.GetString("Skin") != "x") std::abort();
            if (mode != 3) {
                if (prefs.GetInt("Level") != 7) std::abort();
                // "Odd" is there, or it was dropped and the file kept aside.
                if ((count == 3) != !prefs.KeptAside().empty()) std::abort();
            }
            if (!prefs.KeptAside().empty()) {
                std::ifstream aside(prefs.KeptAside(), std::ios::binary);
                if (std::string(std::istreambuf_iterator<char>(aside), {}) != file) std::abort();
            }
        }
        loaded = prefs.Values();
        prefs.SetInt("Level", 2);
        loaded["Level"] = std::int32_t{2};
    }
    FilePreferences again(path, log);
    if (!again.KeptAside().empty()) std::abort();  // what the store wrote did not load
    for (const auto& [key, value] : loaded) {
        // Text that is not UTF-8 is written with replacement characters; all else reads back.
        bool plain = true;
        for (unsigned char c : key) plain = plain && c >= 0x20 && c < 0x7f;
        if (!plain || std::holds_alternative<std::string>(value)) continue;
        auto it = again.Values().find(key);
        if (it == again.Values().end() || !(it->second == value)) std::abort();
    }
    return 0;
}
