/*
 * Imitates an ads SDK with a single loaded flag: Load sets it, Show consumes it and Destroy clears
 * it. All three pass through Record, which stamps, stores and logs the call.
 */
#include "host/ports/interstitial_ads.h"

#include <algorithm>

#include "host/core/world.h"

namespace duorun {

void RecordingInterstitialAdsSdk::Load(std::string_view adUnitId) {
    loaded_ = true;
    Record({AdsCall::Load, std::string(adUnitId), false, 0.0},
           "Ads: interstitial requested for \"" + std::string(adUnitId) + "\"");
}

bool RecordingInterstitialAdsSdk::Show() {
    // Read before the flag is cleared, so one load allows one show: after Load, the first Show
    // returns true and the second false. Two loads in a row still allow only one.
    const bool shown = loaded_;
    loaded_ = false;
    Record({AdsCall::Show, "", shown, 0.0},
           shown ? "Ads: interstitial shown" : "Ads: no interstitial loaded to show");
    return shown;
}

void RecordingInterstitialAdsSdk::Destroy() {
    loaded_ = false;
    Record({AdsCall::Destroy, "", false, 0.0}, "Ads: interstitial destroyed");
}

int RecordingInterstitialAdsSdk::Count(AdsCall call) const {
    return static_cast<int>(std::count_if(calls_.begin(), calls_.end(),
                                          [call](const AdsRecord& r) { return r.call == call; }));
}

int RecordingInterstitialAdsSdk::Shown() const {
    return static_cast<int>(std::count_if(calls_.begin(), calls_.end(), [](const AdsRecord& r) {
        // Failed shows are recorded too, so the call alone is not enough.
        return r.call == AdsCall::Show && r.shown;
    }));
}

void RecordingInterstitialAdsSdk::Record(AdsRecord record, const std::string& line) {
    // Replaces the 0.0 the callers pass as the time.
    record.time = world_.GetTime().TimeSinceStart();
    if (calls_.size() >= kMaxRecords) calls_.pop_front();
    calls_.push_back(std::move(record));
    world_.GetLog().Info(line);
}

InterstitialAds& InterstitialAds::Of(World& world) {
    return world.Get<InterstitialAds>();
}

}  // namespace duorun
