#include "front/web/storage_preferences.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/core/log.h"

namespace duorun::front {
namespace {

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// Reads the stored text as the desktop reads its file: an object of integers (32 bits),
// floats and strings; any other entry is dropped, saying why. Walks the text without
// recursing, so no text can exhaust the stack.
class EntryReader : public nlohmann::json_sax<nlohmann::json> {
public:
    std::map<std::string, PreferencesStore::Value> values;
    // entries that were dropped, with the reason
    std::vector<std::pair<std::string, std::string>> dropped;
    // the fault that makes the whole text unreadable / empty
    std::string problem;

    bool null() override { return Drop("null"); }
    bool boolean(bool) override { return Drop("true or false"); }
    bool number_integer(number_integer_t v) override {
        if (TopLevel()) return false;
        if (depth_ > 1) return true;
        if (v < std::numeric_limits<std::int32_t>::min() ||
            v > std::numeric_limits<std::int32_t>::max())
            return Drop("an integer beyond 32 bits");
        values[key_] = static_cast<std::int32_t>(v);
        return true;
    }
    bool number_unsigned(number_unsigned_t v) override {
        if (TopLevel()) return false;
        if (depth_ > 1) return true;
        if (v > static_cast<number_unsigned_t>(std::numeric_limits<std::int32_t>::max()))
            return Drop("an integer beyond 32 bits");
        values[key_] = static_cast<std::int32_t>(v);
        return true;
    }
    bool number_float(number_float_t v, const string_t&) override {
        if (TopLevel()) return false;
        if (depth_ > 1) return true;
        if (!std::isfinite(v) || std::abs(v) > std::numeric_limits<float>::max())
            return Drop("a number beyond the range of a float");
        values[key_] = static_cast<float>(v);
        return true;
    }
    bool string(string_t& v) override {
        if (TopLevel()) return false;
        if (depth_ == 1) values[key_] = std::move(v);
        return true;
    }
    bool binary(binary_t&) override { return Drop("binary data"); }
    bool start_object(std::size_t) override { return Open("an object"); }
    bool end_object() override {
        --depth_;
        return true;
    }
    bool start_array(std::size_t) override {
        if (TopLevel()) return false;
        return Open("an array");
    }
    bool end_array() override {
        --depth_;
        return true;
    }
    bool key(string_t& k) override {
        if (depth_ == 1) key_ = k;
        return true;
    }
    bool parse_error(std::size_t position, const std::string&,
                     const nlohmann::detail::exception& e) override {
        problem = (e.id == 406 ? "a number out of range at byte " : "not valid JSON at byte ") +
                  std::to_string(position);
        return false;
    }

private:
    bool TopLevel() {
        if (depth_ != 0) return false;
        problem = "the top level is not an object";
        return true;
    }
    bool Drop(const char* what) {
        if (TopLevel()) return false;
        if (depth_ == 1) {
            values.erase(key_);
            dropped.emplace_back(key_, what);
        }
        return true;
    }
    bool Open(const char* what) {
        if (depth_ == 1) Drop(what);
        ++depth_;
        return true;
    }

    std::size_t depth_ = 0;
    std::string key_;
};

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

void StoragePreferences::Load() {
    const std::optional<std::string> text = storage_.Read(key_);
    if (!text) return;  // nothing stored yet: an empty store
    EntryReader reader;
    const bool parsed = nlohmann::json::sax_parse(*text, &reader);
    if (!parsed || !reader.problem.empty()) {
        const std::string problem = reader.problem.empty() ? "not valid JSON" : reader.problem;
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
    values_ = std::move(reader.values);
    for (const auto& [entry, why] : reader.dropped)
        Warn("preferences " + Quoted(key_) + ": dropped the entry " + Quoted(entry) +
             ", which holds " + why);
}

std::string StoragePreferences::Serialize() const {
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [key, value] : values_) {
        nlohmann::json& slot = doc[key];
        std::visit([&slot](const auto& v) { slot = v; }, value);
    }
    // Text that is not UTF-8 cannot be written as JSON; such bytes are replaced.
    return doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

bool StoragePreferences::Write() {
    dirty_ = false;
    if (storage_.Write(key_, Serialize())) {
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
