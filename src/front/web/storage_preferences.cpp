#include "front/web/storage_preferences.h"

#include <algorithm>
#include <utility>

#include "host/core/log.h"

namespace duorun::front {
namespace {

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

}  // namespace

StoragePreferences::StoragePreferences(TextStorage& storage, std::string key, const Log& log)
    : storage_(storage), key_(std::move(key)) {
    SetLog(&log);
    Load();
}

StoragePreferences::~StoragePreferences() {
    // The last chance to keep what changed; a refusal was reported already.
    if (dirty_) Write();
}

void StoragePreferences::KeepHighest(std::vector<std::string> keys) {
    rising_ = std::move(keys);
}

void StoragePreferences::Load() {
    const std::optional<std::string> text = storage_.Read(key_);
    seen_ = text;
    if (!text) return;  // nothing stored yet: an empty store
    ReadEntries read = ReadText(*text);
    if (!read.problem.empty()) {
        const std::string& problem = read.problem;
        const std::string aside = key_ + ".corrupt";
        // The stored text stays where it is when it cannot be kept aside: nothing is lost,
        // and the first write replaces it.
        if (storage_.Write(aside, *text)) {
            keptAside_ = aside;
            Warn("preferences " + Quoted(key_) + " were unreadable (" + problem +
                 "); kept them as " + Quoted(aside) + " and started from defaults");
        } else {
            Warn("preferences " + Quoted(key_) + " were unreadable (" + problem +
                 "); started from defaults");
        }
        return;
    }
    values_ = std::move(read.values);
    if (read.dropped.empty()) return;
    // What was dropped is gone at the next write: the text as it was is kept.
    const std::string aside = key_ + ".corrupt";
    std::string kept = "; could not keep the text as it was";
    if (storage_.Write(aside, *text)) {
        keptAside_ = aside;
        kept = "; the text as it was is kept as " + Quoted(aside);
    }
    for (const auto& [entry, why] : read.dropped)
        Warn("preferences " + Quoted(key_) + ": dropped the entry " + Quoted(entry) +
             ", which holds " + why + kept);
    dirty_ = true;
}

void StoragePreferences::MeetNewer() {
    const std::optional<std::string> stored = storage_.Read(key_);
    if (!stored || stored == seen_) return;
    // Another page wrote since this one last read or wrote: what only goes up keeps the higher
    // of the two, in this write and every later one.
    seen_ = stored;
    const ReadEntries theirs = ReadText(*stored);
    for (const std::string& key : rising_) {
        auto it = theirs.values.find(key);
        if (it == theirs.values.end()) continue;
        const std::int32_t* value = std::get_if<std::int32_t>(&it->second);
        if (!value) continue;
        auto [floor, added] = floors_.emplace(key, *value);
        if (!added) floor->second = std::max(floor->second, *value);
        auto own = values_.find(key);
        const std::int32_t* mine =
            own == values_.end() ? nullptr : std::get_if<std::int32_t>(&own->second);
        if ((!mine || *mine < *value) && GetLog())
            GetLog()->Info("preferences: another page stored " + Quoted(key) + " as " +
                           std::to_string(*value) + ", higher than this one's; kept that");
    }
}

bool StoragePreferences::Write() {
    dirty_ = false;
    MeetNewer();
    for (const auto& [key, floor] : floors_) {
        auto own = values_.find(key);
        const std::int32_t* value =
            own == values_.end() ? nullptr : std::get_if<std::int32_t>(&own->second);
        if (!value || *value < floor) values_[key] = floor;
    }
    std::string text = WriteText();
    if (storage_.Write(key_, text)) {
        seen_ = std::move(text);
        ++writes_;
        interval_ = kWriteInterval;
        if (failureReported_) {
            failureReported_ = false;
            if (GetLog()) GetLog()->Info("preferences: saved to " + Quoted(key_) + " again");
        }
        return true;
    }
    // Keep trying, less often each time, until a write gets through.
    dirty_ = true;
    interval_ = std::min(interval_ * 2.0, kLongestRetryInterval);
    if (!failureReported_) {
        failureReported_ = true;
        Warn("preferences: the page's storage refused to save " + Quoted(key_) +
             "; progress is kept in memory and saving is retried");
    }
    return false;
}

void StoragePreferences::Tick(double unscaledTime) {
    if (!dirty_) return;
    if (lastWrite_ && unscaledTime - *lastWrite_ < interval_) return;
    lastWrite_ = unscaledTime;
    Write();
}

void StoragePreferences::Flush() {
    if (!dirty_) return;
    if (!Write())
        throw PreferencesError("the page's storage refused to save the preferences " +
                               Quoted(key_));
}

}  // namespace duorun::front
