// StoragePreferences: the preferences store of the browser build. The values are kept as one
// JSON text, in the same form as the desktop's preferences file, under one key of the page's
// storage (local storage, which survives a reload). A write replaces the text whole in one
// call, so a reader never sees half of it, whenever the tab is closed. As on the desktop,
// changed values are written at most every quarter second from Tick, a write the storage
// refuses (full, switched off) is reported once and retried, less and less often, until one
// succeeds, and Flush() and the destructor write at once. A text that is not a store is kept
// aside under "<key>.corrupt" with a warning and the store starts from defaults; one entry that
// cannot be read is dropped with a warning naming its key, the others load, and the text as it
// was is kept aside the same way.
//
// Two pages of the game may share the storage (the page lets one tab play at a time, but a
// browser without locks lets two): a write first reads what is stored, and when another page
// wrote since this one last read or wrote, the keys named by KeepHighest (the stored level, the
// best score) take the higher of the two values, in that write and every later one, so no page
// ever writes them back lower than a value another page stored.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/core/preferences.h"

namespace duorun::front {

// Whole texts under keys: the page's local storage, or memory in tests.
class TextStorage {
public:
    virtual ~TextStorage() = default;
    // The text under `key` / empty when there is none (or the storage cannot be read).
    virtual std::optional<std::string> Read(const std::string& key) = 0;
    // Replaces the text under `key` whole; false when the storage refused it and kept the old.
    virtual bool Write(const std::string& key, const std::string& text) = 0;
};

class StoragePreferences final : public PreferencesStore {
public:
    // Loads the text under `key`; `storage` and `log` must outlive the store.
    StoragePreferences(TextStorage& storage, std::string key, const Log& log);
    ~StoragePreferences() override;
    StoragePreferences(const StoragePreferences&) = delete;
    StoragePreferences& operator=(const StoragePreferences&) = delete;

    // Writes what changed now. Throws PreferencesError when the storage refuses it.
    void Flush() override;
    void Tick(double unscaledTime) override;

    // Integer keys that never go back below a value another page stored.
    void KeepHighest(std::vector<std::string> keys);

    // Where the text as it was found was kept when it did not load whole / empty when it did.
    const std::string& KeptAside() const { return keptAside_; }
    // Seconds until the next write may start after the last one: the write interval, doubled
    // after every refused write up to kLongestRetryInterval.
    double WriteInterval() const { return interval_; }
    // How many writes the storage took.
    int Writes() const { return writes_; }

    static constexpr double kWriteInterval = 0.25;
    static constexpr double kLongestRetryInterval = 8.0;

private:
    void MarkDirty() override { dirty_ = true; }
    void Load();
    // Writes the whole store; false when the storage refused it (reported once).
    bool Write();
    // Reads what is stored now; when another page wrote it, raises the floors of the rising keys.
    void MeetNewer();

    TextStorage& storage_;
    std::string key_;
    std::string keptAside_;
    bool dirty_ = false;
    bool failureReported_ = false;
    double interval_ = kWriteInterval;
    std::optional<double> lastWrite_;
    int writes_ = 0;
    // the stored text as this page last read or wrote it / empty when there was none
    std::optional<std::string> seen_;
    std::vector<std::string> rising_;
    // the highest value another page stored under each rising key
    std::map<std::string, std::int32_t> floors_;
};

}  // namespace duorun::front
