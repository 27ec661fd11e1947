// InterstitialAdsManager: the hook for an interstitial ads SDK (host/ports/interstitial_ads.h),
// with per-platform settings.
//
// Policy: every level start requests and loads an interstitial for the ad unit; when
// `showAdsOnLevelComplete` is on, every `interstitialFrequency`-th completed level (counted
// from the manager's creation, not stored) shows the loaded one and counts it in
// `showedAdsCount`. A frequency below 1 shows none. The settings answered are Android's, as an
// Android build would answer.
#pragma once

#include <cstdint>
#include <string>

#include "level_flow/behaviour_singleton.h"
#include "services/platform_settings.h"

namespace duorun {

class InterstitialAdsManager : public BehaviourSingleton<InterstitialAdsManager> {
public:
    // set in the editor
    std::int32_t editorInterstitialFrequncy = 0;
    PlatformSettings androidSettings;
    PlatformSettings iOSSettings;
    bool showAdsOnLevelComplete = false;
    // interstitials shown; starts at 0 and is not stored
    std::int32_t showedAdsCount = 0;

    void RequestAndLoadInterstitialAd();
    void ShowInterstitialAd();
    void DestroyInterstitialAd();

    void Reflect(Fields& f) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnLevelComplete();
    const std::string& GetAdUnitID() const;
    int GetInterstitialFrequency() const;

    // levels completed since the manager was made
    int completedLevels_ = 0;
};

}  // namespace duorun
