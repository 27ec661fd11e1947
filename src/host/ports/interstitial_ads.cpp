/*
 * Imitates an ads SDK with one flag and a record of calls. Load sets loaded_ at once, Show reports
 * and clears it, and Destroy clears it. Each of them goes through Record, which adds the time and
 * logs; Count and Shown then scan the records still in the ring.
 */
#include "host/ports/interstitial_ads.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "host/core/world.h"

namespace duorun {

void RecordingInterstitialAdsSdk::Load(std::string_view adUnitId) {
    loaded_ = true;
    const AdsRecord record{AdsCall::Load, Kept(adUnitId), false, 0.0};
    // (the line written into room on the stack for the ad units the game names)
    char line[128];
    // The view need not end in a null, hence the explicit length. snprintf returns the length it
    // needed, so 128 or more means the line was cut and the string branch builds it whole.
    const int length = std::snprintf(line, sizeof line, "Ads: interstitial requested for \"%.*s\"",
                                     static_cast<int>(adUnitId.size()), adUnitId.data());
    if (length >= 0 && static_cast<std::size_t>(length) < sizeof line) {
        Record(record, line);
    } else {
        Record(record, "Ads: interstitial requested for \"" + std::string(adUnitId) + "\"");
    }
}

bool RecordingInterstitialAdsSdk::Show() {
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
        return r.call == AdsCall::Show && r.shown;
    }));
}

std::string_view RecordingInterstitialAdsSdk::Kept(std::string_view adUnitId) {
    if (adUnitId.empty()) return {};
    for (const std::string& kept : adUnits_)
        if (kept == adUnitId) return kept;
    // Appending to a deque leaves references to its elements valid, so views in older records
    // still point at their text.
    return adUnits_.emplace_back(adUnitId);
}

void RecordingInterstitialAdsSdk::Record(AdsRecord record, std::string_view line) {
    record.time = world_.GetTime().TimeSinceStart();
    calls_.push_back(record);
    world_.GetLog().Info(line);
}

InterstitialAds& InterstitialAds::Of(World& world) {
    return world.Get<InterstitialAds>();
}

}  // namespace duorun
