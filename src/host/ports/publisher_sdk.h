// The publisher SDK port: the publisher's game SDK, told when a level starts, is completed and
// is failed. The game talks to the world's PublisherSdk; by default that is a recorder that
// keeps and logs every call (and reports itself ready as soon as it is initialised), and the
// program may put a real SDK in its place.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <utility>

#include "host/ports/record_ring.h"
#include "host/ports/recording_port.h"

namespace duorun {

class World;

// The SDK's API object, as the SDK hands it out before each call.
struct PublisherApi {
    // which API object / 0 for none
    int id = 0;
};

class PublisherSdk {
public:
    virtual ~PublisherSdk() = default;

    virtual PublisherApi GetApi() = 0;
    // `ready` is called once the SDK is ready, on the main thread.
    virtual void AddReadyListener(PublisherApi api, std::function<void()> ready) = 0;
    // Without initialisation parameters.
    virtual void Initialize(PublisherApi api) = 0;
    // Without a completion callback (and, for completed and failed, without a level name).
    virtual void NotifyLevelStarted(PublisherApi api, int level) = 0;
    virtual void NotifyLevelCompleted(PublisherApi api, int level) = 0;
    virtual void NotifyLevelFailed(PublisherApi api, int level) = 0;
};

enum class PublisherCall {
    GetApi,
    AddReadyListener,
    Initialize,
    LevelStarted,
    LevelCompleted,
    LevelFailed
};

struct PublisherRecord {
    PublisherCall call = PublisherCall::GetApi;
    // the level number of a notification / 0 for the other calls
    int level = 0;
    // game time (scaled seconds since start) of the call
    double time = 0.0;
};

class RecordingPublisherSdk final : public PublisherSdk {
public:
    static constexpr std::size_t kMaxRecords = 4096;
    static constexpr int kApiId = 1;

    explicit RecordingPublisherSdk(World& world) : world_(world), calls_(kMaxRecords) {}

    PublisherApi GetApi() override;
    void AddReadyListener(PublisherApi api, std::function<void()> ready) override;
    void Initialize(PublisherApi api) override;
    void NotifyLevelStarted(PublisherApi api, int level) override;
    void NotifyLevelCompleted(PublisherApi api, int level) override;
    void NotifyLevelFailed(PublisherApi api, int level) override;

    const RecordRing<PublisherRecord>& Calls() const { return calls_; }
    int Count(PublisherCall call) const;
    // The calls other than GetApi, in order.
    std::deque<PublisherRecord> Notifications() const;
    void Clear() { calls_.clear(); }

private:
    void Record(PublisherCall call, int level, const char* line);

    World& world_;
    RecordRing<PublisherRecord> calls_;
    std::function<void()> ready_;
};

// The world's publisher SDK port, kept in per-world storage: PublisherSdkPort::Of(world).Sdk().
class PublisherSdkPort : public RecordingPort<PublisherSdk, RecordingPublisherSdk> {
public:
    explicit PublisherSdkPort(World& world) : RecordingPort(world) {}

    static PublisherSdkPort& Of(World& world);
    PublisherSdk& Sdk() { return Port(); }
    void SetSdk(std::unique_ptr<PublisherSdk> sdk) { Replace(std::move(sdk)); }
};

}  // namespace duorun
