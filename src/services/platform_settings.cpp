/*
 * Lists one platform's ad settings by name for the reflection system.
 */
#include "services/platform_settings.h"

#include "host/core/reflect.h"

namespace duorun {

void PlatformSettings::Reflect(Fields& f) {
    f("interstitialFrequency", interstitialFrequency);
    f("adUnitId", adUnitId);
}

}  // namespace duorun
