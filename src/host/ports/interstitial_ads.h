// The interstitial ads port: the ads SDK that loads and shows full-screen ads between levels.
// The game talks to the world's InterstitialAdsSdk; by default that is a recorder that keeps
// and logs every request and show (a loaded ad shows, once), and the program may put a real SDK
// in its place.
#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "host/ports/record_ring.h"
#include "host/ports/recording_port.h"

namespace duorun {

class World;

class InterstitialAdsSdk {
public:
    virtual ~InterstitialAdsSdk() = default;

    // Requests an ad for the ad unit and loads it.
    virtual void Load(std::string_view adUnitId) = 0;
    // Shows the loaded ad; false when none is loaded.
    virtual bool Show() = 0;
    // Drops the loaded ad, if any.
    virtual void Destroy() = 0;
};

enum class AdsCall { Load, Show, Destroy };

struct AdsRecord {
    AdsCall call = AdsCall::Load;
    // the ad unit of a load (its text kept by the recorder for its whole life) / "" for the
    // other calls
    std::string_view adUnitId;
    // a show that found a loaded ad / false for the other calls
    bool shown = false;
    // game time (scaled seconds since start) of the call
    double time = 0.0;
};

class RecordingInterstitialAdsSdk final : public InterstitialAdsSdk {
public:
    static constexpr std::size_t kMaxRecords = 4096;

    explicit RecordingInterstitialAdsSdk(World& world) : world_(world), calls_(kMaxRecords) {}

    void Load(std::string_view adUnitId) override;
    bool Show() override;
    void Destroy() override;

    const RecordRing<AdsRecord>& Calls() const { return calls_; }
    int Count(AdsCall call) const;
    // Shows that found a loaded ad.
    int Shown() const;
    bool Loaded() const { return loaded_; }

private:
    void Record(AdsRecord record, std::string_view line);
    // The kept text of an ad unit: each one the game names is copied once.
    std::string_view Kept(std::string_view adUnitId);

    World& world_;
    RecordRing<AdsRecord> calls_;
    // every ad unit named so far (a deque: the texts never move)
    std::deque<std::string> adUnits_;
    bool loaded_ = false;
};

// The world's ads port, kept in per-world storage: InterstitialAds::Of(world).Sdk().
class InterstitialAds : public RecordingPort<InterstitialAdsSdk, RecordingInterstitialAdsSdk> {
public:
    explicit InterstitialAds(World& world) : RecordingPort(world) {}

    static InterstitialAds& Of(World& world);
    InterstitialAdsSdk& Sdk() { return Port(); }
    void SetSdk(std::unique_ptr<InterstitialAdsSdk> sdk) { Replace(std::move(sdk)); }
};

}  // namespace duorun
