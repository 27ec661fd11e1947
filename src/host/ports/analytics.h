// The analytics port: where the game's level reports go. The game talks to the world's
// AnalyticsClient; by default that is AnalyticsFile, which keeps every report and appends one
// JSON line per report to "analytics.jsonl" next to the preferences file (none when the
// preferences are kept in memory), each line in one write, so a crash loses at most the report
// being written. Every line of the file is a whole JSON object: a write that the disk takes
// only part of (a full disk) is cut back off, and a file found ending in a torn line (from a
// run killed or stopped that way) is cut back to its last whole line when it is opened, so no
// report is ever glued onto a torn one. A last line that is a whole report without its line
// end gets one instead. The program may put another client in its place.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "host/ports/recording_port.h"

namespace duorun {

class World;

// One parameter of a report: a whole number, a float or a text.
using AnalyticsValue = std::variant<std::int32_t, float, std::string>;
struct AnalyticsParameter {
    std::string key;
    AnalyticsValue value;
    friend bool operator==(const AnalyticsParameter&, const AnalyticsParameter&) = default;
};
// In the order they were added.
using AnalyticsParameters = std::vector<AnalyticsParameter>;

class AnalyticsClient {
public:
    virtual ~AnalyticsClient() = default;
    virtual void Report(std::string_view eventName, const AnalyticsParameters& parameters) = 0;
};

struct AnalyticsReport {
    std::string eventName;
    AnalyticsParameters parameters;
    // game time (scaled seconds since start) of the report
    double time = 0.0;
};

class AnalyticsFile final : public AnalyticsClient {
public:
    static constexpr std::size_t kMaxRecords = 4096;
    static constexpr std::string_view kFileName = "analytics.jsonl";

    explicit AnalyticsFile(World& world);
    ~AnalyticsFile() override;
    AnalyticsFile(const AnalyticsFile&) = delete;
    AnalyticsFile& operator=(const AnalyticsFile&) = delete;

    void Report(std::string_view eventName, const AnalyticsParameters& parameters) override;

    // The reports kept (the most recent kMaxRecords), the oldest first. They are kept in a
    // ring made once, each written over the oldest in place, so that keeping them allocates
    // nothing once the ring is full (nor before, for a report whose name and parameters fit a
    // string's own room).
    std::vector<AnalyticsReport> Reports() const;
    // The file written to / empty while nothing was written (memory preferences, or no report
    // yet).
    const std::filesystem::path& Path() const { return path_; }
    // One report as its JSON line (without the line end), the time stamp given.
    static std::string JsonLine(std::string_view eventName, const AnalyticsParameters& parameters,
                                std::string_view timeStamp);

    // A torn last line longer than this is cut without being read.
    static constexpr long kLongestLine = 1 << 16;

private:
    // Cuts a torn last line of the file just opened back off, or ends a whole last report
    // that lacks its line end.
    void MendTornTail();
    // Appends `line` in one write; what went wrong / empty. A part that went in is cut off.
    std::string AppendLine(std::string_view line);

    // A kept report: its first parameters in room of its own, made with the ring, so that a
    // report of the game's (at most four parameters) writes over the oldest without
    // allocating; the rest, for longer reports, in a list.
    static constexpr std::size_t kParametersInPlace = 4;
    struct KeptReport {
        std::string eventName;
        std::array<AnalyticsParameter, kParametersInPlace> first;
        AnalyticsParameters rest;
        std::size_t count = 0;
        double time = 0.0;
    };

    World& world_;
    std::vector<KeptReport> reports_;
    // where the next report goes once the ring is full
    std::size_t next_ = 0;
    std::filesystem::path path_;
    // open for appending / null when not opened (yet) or not openable
    std::FILE* file_ = nullptr;
    // the file was looked for; it is not looked for again after a failure
    bool opened_ = false;
};

// The world's analytics port, kept in per-world storage: Analytics::Of(world).Client().
class Analytics : public RecordingPort<AnalyticsClient, AnalyticsFile> {
public:
    explicit Analytics(World& world) : RecordingPort(world) {}

    static Analytics& Of(World& world);
    AnalyticsClient& Client() { return Port(); }
    // The default file client while it is the port / null after another was put in.
    AnalyticsFile* File() { return Recorder(); }
    void SetClient(std::unique_ptr<AnalyticsClient> client) { Replace(std::move(client)); }
};

}  // namespace duorun
