/*
 * Records SDK calls and answers as an SDK that is ready at once. Calls other than GetApi go
 * through Record, which also logs; the API argument is ignored throughout. A ready listener has to
 * be added before Initialize, since only Initialize runs it.
 */
#include "host/ports/publisher_sdk.h"

#include <algorithm>
#include <cstdio>

#include "host/core/world.h"

namespace duorun {

PublisherApi RecordingPublisherSdk::GetApi() {
    calls_.push_back({PublisherCall::GetApi, 0, world_.GetTime().TimeSinceStart()});
    return {kApiId};
}

void RecordingPublisherSdk::AddReadyListener(PublisherApi, std::function<void()> ready) {
    // One listener is held: adding another replaces it.
    ready_ = std::move(ready);
    Record(PublisherCall::AddReadyListener, 0, "Publisher SDK: ready listener added");
}

void RecordingPublisherSdk::Initialize(PublisherApi) {
    // Recorded before the listener runs, so calls the listener makes come later in the record.
    Record(PublisherCall::Initialize, 0, "Publisher SDK: initialize");
    // Nothing to wait for here: ready at once.
    if (ready_) ready_();
}

void RecordingPublisherSdk::NotifyLevelStarted(PublisherApi, int level) {
    char line[64];
    std::snprintf(line, sizeof line, "Publisher SDK: level %d started", level);
    Record(PublisherCall::LevelStarted, level, line);
}

void RecordingPublisherSdk::NotifyLevelCompleted(PublisherApi, int level) {
    char line[64];
    std::snprintf(line, sizeof line, "Publisher SDK: level %d completed", level);
    Record(PublisherCall::LevelCompleted, level, line);
}

void RecordingPublisherSdk::NotifyLevelFailed(PublisherApi, int level) {
    char line[64];
    std::snprintf(line, sizeof line, "Publisher SDK: level %d failed", level);
    Record(PublisherCall::LevelFailed, level, line);
}

int RecordingPublisherSdk::Count(PublisherCall call) const {
    return static_cast<int>(std::count_if(
        calls_.begin(), calls_.end(), [call](const PublisherRecord& r) { return r.call == call; }));
}

// GetApi calls are left out of the result but take room in the ring: with one before every
// notification, a full ring of 4096 yields 2048 entries.
std::deque<PublisherRecord> RecordingPublisherSdk::Notifications() const {
    std::deque<PublisherRecord> out;
    for (const PublisherRecord& r : calls_)
        if (r.call != PublisherCall::GetApi) out.push_back(r);
    return out;
}

void RecordingPublisherSdk::Record(PublisherCall call, int level, const char* line) {
    calls_.push_back({call, level, world_.GetTime().TimeSinceStart()});
    world_.GetLog().Info(line);
}

PublisherSdkPort& PublisherSdkPort::Of(World& world) {
    return world.Get<PublisherSdkPort>();
}

}  // namespace duorun
