/*
 * Turns game reports into JSON lines and keeps the recent ones in memory. Report first stores the
 * report in the ring and logs its name; on its first call it then opens the file and has
 * MendTornTail settle the last line, and only after that does it build the text with JsonLine and
 * hand it to AppendLine. Memory comes first so that a file failure takes nothing away from
 * Reports. Once opened_ is set, a null file_ means there is no file to write to, and later reports
 * stop after the ring and the log.
 */
#include "host/ports/analytics.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <nlohmann/json.hpp>

#include "host/core/input_file.h"
#include "host/core/preferences.h"
#include "host/core/unicode.h"
#include "host/core/world.h"

namespace duorun {
namespace {

void AppendText(std::string& out, std::string_view text) {
    out += '"';
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        // The cast matters where char is signed: there a byte such as 0xC3 is negative, would fail
        // this test and be copied without the UTF-8 check.
        if (static_cast<unsigned char>(c) >= 0x80) {
            // Bytes that are not UTF-8 would make the line no JSON: they are written as U+FFFD.
            const CodePoint point = ReadCodePoint(text, i);
            if (point.wellFormed)
                out.append(text.substr(i, point.length));
            else
                out += "\\ufffd";
            i += point.length;
            continue;
        }
        ++i;
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                    out += escaped;
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

// The shortest text that reads back as the same float (7.3, not 7.30000019).
void AppendFloat(std::string& out, float value) {
    // JSON has no infinity or NaN, so these become null and the line still parses.
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    char text[32];
    // Nine significant digits are enough for any finite float, so the loop ends with a text that
    // reads back exactly. 16777216 fails at 6 and 7 digits (1.67772e+07, 1.677722e+07) and is
    // taken at 8.
    for (int digits = 6; digits <= 9; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
        if (std::strtof(text, nullptr) == value) break;
    }
    out += text;
}

// The wall-clock time as UTC with milliseconds: 2026-12-24T13:30:05.123Z.
std::string TimeStamp() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[80];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                  static_cast<int>(millis));
    return text;
}

}  // namespace

AnalyticsFile::AnalyticsFile(World& world) : world_(world) {
    reports_.reserve(kMaxRecords);
}

std::vector<AnalyticsReport> AnalyticsFile::Reports() const {
    std::vector<AnalyticsReport> reports;
    reports.reserve(reports_.size());
    for (std::size_t i = 0; i < reports_.size(); ++i) {
        // next_ stays 0 until the ring is full, so a part-filled ring is read from its start. In a
        // full ring with next_ at 3, slots 3 to 4095 come first, then 0 to 2. An empty ring never
        // reaches the modulo by zero.
        const KeptReport& kept = reports_[(next_ + i) % reports_.size()];
        AnalyticsReport& report = reports.emplace_back();
        report.eventName = kept.eventName;
        report.time = kept.time;
        report.parameters.reserve(kept.count);
        // The limit is count, not the array's size: slots of first beyond it may still hold
        // parameters of the report that was written over.
        for (std::size_t p = 0; p < kept.count; ++p)
            report.parameters.push_back(p < kParametersInPlace ? kept.first[p]
                                                               : kept.rest[p - kParametersInPlace]);
    }
    return reports;
}

AnalyticsFile::~AnalyticsFile() {
    if (file_) std::fclose(file_);
}

std::string AnalyticsFile::JsonLine(std::string_view eventName,
                                    const AnalyticsParameters& parameters,
                                    std::string_view timeStamp) {
    std::string line = "{\"event\":";
    AppendText(line, eventName);
    line += ",\"parameters\":{";
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        if (i > 0) line += ',';
        AppendText(line, parameters[i].key);
        line += ':';
        const AnalyticsValue& v = parameters[i].value;
        if (const auto* n = std::get_if<std::int32_t>(&v)) {
            line += std::to_string(*n);
        } else if (const auto* f = std::get_if<float>(&v)) {
            AppendFloat(line, *f);
        } else {
            AppendText(line, std::get<std::string>(v));
        }
    }
    line += "},\"timestamp\":";
    AppendText(line, timeStamp);
    line += '}';
    return line;
}

void AnalyticsFile::Report(std::string_view eventName, const AnalyticsParameters& parameters) {
    KeptReport* report = nullptr;
    // The ring grows up to kMaxRecords; from then on the slot at next_, the oldest, is written
    // over and next_ moves on, from 4095 back to 0.
    if (reports_.size() < kMaxRecords) {
        report = &reports_.emplace_back();
    } else {
        report = &reports_[next_];
        next_ = (next_ + 1) % kMaxRecords;
    }
    report->eventName.assign(eventName);
    report->count = parameters.size();
    report->rest.clear();
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        if (i < kParametersInPlace) {
            report->first[i] = parameters[i];
        } else {
            report->rest.push_back(parameters[i]);
        }
    }
    report->time = world_.GetTime().TimeSinceStart();
    // (the line written into room on the stack for the event names the game uses)
    char told[96];
    // snprintf returns the length the full text needs, so a cut text shows as 96 or more. The
    // prefix takes 11 characters: names of up to 84 bytes fit, longer ones take the string below.
    const int length = std::snprintf(told, sizeof told, "Analytics: %.*s",
                                     static_cast<int>(eventName.size()), eventName.data());
    if (length >= 0 && static_cast<std::size_t>(length) < sizeof told)
        world_.GetLog().Info(told);
    else
        world_.GetLog().Info("Analytics: " + std::string(eventName));

    if (!opened_) {
        opened_ = true;
        // Only a store kept in a file has a place next to it.
        if (const auto* prefs = dynamic_cast<const FilePreferences*>(&world_.Prefs())) {
            path_ = prefs->Path().parent_path() / kFileName;
            // a regular file only: a FIFO put in its place must not hold the game up
            std::string why;
            const int fd = OpenAppendFile(path_, why);
            file_ = fd >= 0 ? ::fdopen(fd, "a") : nullptr;
            if (fd >= 0 && !file_) {
                // fdopen leaves the descriptor open when it fails, so it is closed here; the
                // reason is read first because close may change errno.
                why = std::strerror(errno);
                ::close(fd);
            }
            if (!file_) {
                world_.GetLog().Warning("Analytics: cannot append to \"" + path_.string() + "\" (" +
                                        why + "); reports are kept in memory only");
                path_.clear();
            }
            if (file_) MendTornTail();
        }
    }
    if (!file_) return;
    const std::string line = JsonLine(eventName, parameters, TimeStamp()) + "\n";
    if (const std::string error = AppendLine(line); !error.empty()) {
        world_.GetLog().Warning("Analytics: writing to \"" + path_.string() + "\" failed (" +
                                error + "); reports are kept in memory only");
        // Closing here while opened_ stays true ends file output for good: later calls stop at the
        // null check above.
        std::fclose(file_);
        file_ = nullptr;
    }
}

void AnalyticsFile::MendTornTail() {
    const int fd = ::fileno(file_);
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size == 0) return;
    // The stream only appends: the file is read through a descriptor of its own, checked to be
    // the same file.
    const int reader = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (reader < 0) return;
    struct stat same {};
    const off_t size = info.st_size;
    char last = '\n';
    if (::fstat(reader, &same) != 0 || same.st_dev != info.st_dev || same.st_ino != info.st_ino ||
        ::pread(reader, &last, 1, size - 1) != 1 || last == '\n') {
        ::close(reader);
        return;
    }
    // Back to the end of the last whole line.
    off_t lineStart = 0;
    bool found = false;
    char chunk[4096];
    // Reads the file backwards in blocks of up to 4096 bytes until a line end turns up. A size of
    // 10000 gives the ranges 5904 to 10000, 1808 to 5904 and 0 to 1808. With no line end at all,
    // lineStart stays 0 and the whole file counts as the tail.
    for (off_t end = size; end > 0 && !found;) {
        const off_t begin = std::max<off_t>(0, end - static_cast<off_t>(sizeof chunk));
        const ssize_t n = ::pread(reader, chunk, static_cast<std::size_t>(end - begin), begin);
        if (n != end - begin) {
            ::close(reader);
            return;  // unreadable: left as it is
        }
        for (ssize_t i = n; i > 0 && !found; --i) {
            found = chunk[i - 1] == '\n';
            if (found) lineStart = begin + i;
        }
        end = begin;
    }
    // A last line that is a whole report, only without its line end, gets one.
    const off_t tailSize = size - lineStart;
    bool whole = false;
    if (tailSize <= kLongestLine) {
        // With exceptions off, a text that does not parse gives a discarded value, for which
        // is_object is false. Asking for an object also turns away a fragment that happens to be
        // valid JSON, such as a lone number.
        std::string tail(static_cast<std::size_t>(tailSize), '\0');
        whole = ::pread(reader, tail.data(), tail.size(), lineStart) == tailSize &&
                nlohmann::json::parse(tail, nullptr, false).is_object();
    }
    ::close(reader);
    // If the line end cannot be added, the report is cut off like a torn one, so that the next
    // line still starts on its own.
    if (whole && AppendLine("\n").empty()) return;
    if (::ftruncate(fd, lineStart) != 0) {
        world_.GetLog().Warning("Analytics: \"" + path_.string() +
                                "\" ends in a torn line that cannot be cut (" +
                                std::strerror(errno) + "); reports are kept in memory only");
        std::fclose(file_);
        file_ = nullptr;
        return;
    }
    world_.GetLog().Warning("Analytics: \"" + path_.string() + "\" ended in a torn line (" +
                            std::to_string(tailSize) +
                            " bytes, from a write cut short); cut it back to the last whole line");
}

std::string AnalyticsFile::AppendLine(std::string_view line) {
    // One write of the whole line: the file is opened for appending, so the line lands whole at
    // the end, after any other writer's line.
    const int fd = ::fileno(file_);
    ssize_t n = -1;
    // A write that returns -1 for an interruption has put nothing in the file, so repeating it
    // cannot double the line.
    do {
        n = ::write(fd, line.data(), line.size());
    } while (n < 0 && errno == EINTR);
    if (n == static_cast<ssize_t>(line.size())) return {};
    const std::string error = n < 0 ? std::strerror(errno) : "the disk took only part of a line";
    if (n > 0) {
        // Cut the part that went in back off, unless something was appended after it.
        const off_t end = ::lseek(fd, 0, SEEK_CUR);
        struct stat info {};
        // If 40 bytes of a 100-byte line went in at offset 1000, end is 1040; a file size of 1040
        // shows that nothing follows, and the file goes back to 1000. A larger size means that
        // later data follows, which the cut would destroy.
        if (end >= n && ::fstat(fd, &info) == 0 && info.st_size == end) {
            if (::ftruncate(fd, end - n) != 0) return error + "; a torn line is left";
        }
    }
    return error;
}

Analytics& Analytics::Of(World& world) {
    return world.Get<Analytics>();
}

}  // namespace duorun
