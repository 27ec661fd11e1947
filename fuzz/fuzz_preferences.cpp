// The preferences file as it may be found on disk: any bytes load (or are moved aside), every
// typed read answers, and what the store writes back loads again without a loss.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "fuzz/fuzz_support.h"
#include "host/core/preferences.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace duorun;
    // In memory where there is a memory file system: the store syncs every write to disk.
    static const fs::path dir =
        (fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path()) /
        ("duorun-fuzz-prefs-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path path = dir / "prefs.json";
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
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
        loaded = prefs.Values();
        prefs.SetInt("Level", 2);
        loaded["Level"] = std::int32_t{2};
    }
    FilePreferences again(path, log);
    if (!again.MovedAside().empty()) std::abort();  // what the store wrote did not load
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
