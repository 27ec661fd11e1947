#include "host/ui/canvas_scaler.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "host/content/type_registry.h"
#include "host/core/game_object.h"
#include "host/core/transform.h"
#include "host/core/world.h"
#include "host/ui/rect_transform.h"
#include "host/ui/screen_input.h"

namespace duorun {
namespace {

// The enabled scalers of a world, in enabling order.
struct EnabledScalers {
    std::vector<Ref<CanvasScaler>> scalers;
};

bool Usable(float v) {
    return std::isfinite(v) && v > 0.0f;
}

}  // namespace

float CanvasScaler::ComputeScale(const Settings& s, int width, int height, float dpi) {
    const float w = static_cast<float>(std::max(width, 1));
    const float h = static_cast<float>(std::max(height, 1));
    const float factor = Usable(s.scaleFactor) ? s.scaleFactor : 1.0f;
    float scale = factor;
    switch (s.uiScaleMode) {
        case ScaleMode::ConstantPixelSize:
            break;
        case ScaleMode::ConstantPhysicalSize: {
            const float screenDpi = Usable(dpi) ? dpi : InputState::kFallbackDpi;
            const float reference =
                Usable(s.referenceDpi) ? s.referenceDpi : InputState::kFallbackDpi;
            scale = screenDpi / reference * factor;
            break;
        }
        case ScaleMode::ScaleWithScreenSize: {
            if (!Usable(s.referenceResolution.x) || !Usable(s.referenceResolution.y)) return 1.0f;
            const float byWidth = w / s.referenceResolution.x;
            const float byHeight = h / s.referenceResolution.y;
            switch (s.screenMatchMode) {
                case ScreenMatchMode::MatchWidthOrHeight: {
                    const float match = math::Clamp01NanAsZero(s.matchWidthOrHeight);
                    const float log =
                        std::log2(byWidth) * (1.0f - match) + std::log2(byHeight) * match;
                    scale = std::exp2(log);
                    break;
                }
                case ScreenMatchMode::Expand:
                    scale = std::min(byWidth, byHeight);
                    break;
                case ScreenMatchMode::Shrink:
                    scale = std::max(byWidth, byHeight);
                    break;
            }
            break;
        }
    }
    return Usable(scale) ? scale : 1.0f;
}

void CanvasScaler::Refresh() {
    const InputState& screen = GetWorld().Get<InputState>();
    applied_ =
        ComputeScale(settings, screen.ScreenWidth(), screen.ScreenHeight(), screen.ReportedDpi());
    if (RectTransform* rect = GetGameObject().GetComponent<RectTransform>())
        rect->SetCanvasScale(applied_);
    Transform& t = GetTransform();
    t.SetLocalScale({applied_, applied_, t.LocalScale().z});
}

void CanvasScaler::RefreshAll(World& world) {
    // By index and by copy: nothing in Refresh enables or disables, but stay safe.
    const std::vector<Ref<CanvasScaler>> scalers = world.Get<EnabledScalers>().scalers;
    for (const Ref<CanvasScaler>& scaler : scalers)
        if (CanvasScaler* s = scaler.Get()) s->Refresh();
}

void CanvasScaler::OnEnable() {
    GetWorld().Get<EnabledScalers>().scalers.emplace_back(this);
    Refresh();
}

void CanvasScaler::OnDisable() {
    auto& list = GetWorld().Get<EnabledScalers>().scalers;
    std::erase_if(list, [this](const Ref<CanvasScaler>& r) { return r.Get() == this || !r; });
}

void CanvasScaler::Reflect(Fields& f) {
    Component::Reflect(f);
    f("uiScaleMode", settings.uiScaleMode);
    f("scaleFactor", settings.scaleFactor);
    f("referenceResolution", settings.referenceResolution);
    f("screenMatchMode", settings.screenMatchMode);
    f("matchWidthOrHeight", settings.matchWidthOrHeight);
    f("referenceDpi", settings.referenceDpi);
}

DUORUN_REGISTER_COMPONENT(CanvasScaler)

}  // namespace duorun
