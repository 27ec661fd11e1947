// PlatformSettings: the ads settings of one platform.
#pragma once

#include <cstdint>
#include <string>

namespace duorun {

class Fields;

struct PlatformSettings {
    // set in the editor
    std::int32_t interstitialFrequency = 0;
    std::string adUnitId;

    std::int32_t InterstitialFrequency() const { return interstitialFrequency; }
    const std::string& AdUnitId() const { return adUnitId; }

    void Reflect(Fields& f);
};

}  // namespace duorun
