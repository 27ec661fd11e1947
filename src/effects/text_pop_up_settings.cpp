/*
 * Lists under their own names the values that shape a floating text, and registers the asset type.
 */
#include "effects/text_pop_up_settings.h"

#include "host/content/type_registry.h"

namespace duorun {

// Each name matches its member. The scale type goes through the same call, with its value names
// supplied by EnumNames in the header.
void TextPopUpSettings::Reflect(Fields& f) {
    f("_localOffset", _localOffset);
    f("applyMoveUp", applyMoveUp);
    f("UpDistance", UpDistance);
    f("MoveUpDuration", MoveUpDuration);
    f("scaleType", scaleType);
    f("PunchScaleFactor", PunchScaleFactor);
    f("LinearScaleFactor", LinearScaleFactor);
    f("ScaleDuration", ScaleDuration);
    f("PunchVibrationsCount", PunchVibrationsCount);
    f("applyFade", applyFade);
    f("FadeDuration", FadeDuration);
    f("DestroyAfterSeconds", DestroyAfterSeconds);
}

DUORUN_REGISTER_ASSET(TextPopUpSettings)

}  // namespace duorun
