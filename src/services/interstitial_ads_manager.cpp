/*
 * Ties interstitial ads to the level events: while the component is enabled, a level start loads
 * an ad and a completed level may show one. The SDK object is looked up through the world on each
 * call, so the class itself keeps just its settings and two counters.
 */
#include "services/interstitial_ads_manager.h"

#include "host/content/type_registry.h"
#include "host/core/reflect.h"
#include "host/ports/interstitial_ads.h"
#include "level_flow/level_manager.h"

namespace duorun {

void InterstitialAdsManager::Reflect(Fields& f) {
    f("editorInterstitialFrequncy", editorInterstitialFrequncy);
    f("androidSettings", androidSettings);
    f("iOSSettings", iOSSettings);
    f("showAdsOnLevelComplete", showAdsOnLevelComplete);
    f("showedAdsCount", showedAdsCount);
}

void InterstitialAdsManager::OnEnable() {
    if (LevelManager* levels = LevelManager::Instance()) {
        levels->OnLevelStart.Add(this, &InterstitialAdsManager::RequestAndLoadInterstitialAd);
        levels->OnLevelComplete.Add(this, &InterstitialAdsManager::OnLevelComplete);
    }
}

void InterstitialAdsManager::OnDisable() {
    if (LevelManager* levels = LevelManager::Instance()) {
        // Each Remove names the same object and method as its Add in OnEnable.
        levels->OnLevelStart.Remove(this, &InterstitialAdsManager::RequestAndLoadInterstitialAd);
        levels->OnLevelComplete.Remove(this, &InterstitialAdsManager::OnLevelComplete);
    }
}

void InterstitialAdsManager::RequestAndLoadInterstitialAd() {
    InterstitialAds::Of(GetWorld()).Sdk().Load(GetAdUnitID());
}

void InterstitialAdsManager::ShowInterstitialAd() {
    // A show that the SDK answers with false is not counted.
    if (InterstitialAds::Of(GetWorld()).Sdk().Show()) ++showedAdsCount;
}

void InterstitialAdsManager::DestroyInterstitialAd() {
    InterstitialAds::Of(GetWorld()).Sdk().Destroy();
}

void InterstitialAdsManager::OnLevelComplete() {
    // Counted even while ads are off. With a frequency of 3, completions 3, 6 and 9 pass the test
    // below, whose check for less than 1 comes first so that the remainder is never taken by zero.
    ++completedLevels_;
    const int frequency = GetInterstitialFrequency();
    if (!showAdsOnLevelComplete || frequency < 1 || completedLevels_ % frequency != 0) return;
    ShowInterstitialAd();
}

const std::string& InterstitialAdsManager::GetAdUnitID() const {
    return androidSettings.AdUnitId();
}

int InterstitialAdsManager::GetInterstitialFrequency() const {
    return androidSettings.InterstitialFrequency();
}

DUORUN_REGISTER_COMPONENT(InterstitialAdsManager)

}  // namespace duorun
