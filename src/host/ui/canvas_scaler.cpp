/*
 * Turns the settings and the screen's size and density into one factor, then writes it to the
 * root's rectangle and local scale. ComputeScale does the arithmetic without touching any state,
 * and Apply stores and writes the result. Refresh wraps Apply in a save and restore of the
 * anchored positions below, while RescaleAll calls it bare on the world's shared list, which
 * enabling and disabling keep up to date.
 */
#include "host/ui/canvas_scaler.h"

#include <algorithm>
#include <cmath>
#include <utility>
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

// NaN fails the comparison too, so a value that passes can serve as a divisor.
bool Usable(float v) {
    return std::isfinite(v) && v > 0.0f;
}

}  // namespace

float CanvasScaler::ComputeScale(const Settings& s, int width, int height, float dpi) {
    // At least one pixel, since a size of 0 would send log2 to minus infinity.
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
            // 320 dpi over a reference of 160 with a factor of 1.5 gives 3.
            scale = screenDpi / reference * factor;
            break;
        }
        case ScaleMode::ScaleWithScreenSize: {
            // This mode overwrites `scale`, so scaleFactor plays no part in it.
            if (!Usable(s.referenceResolution.x) || !Usable(s.referenceResolution.y)) return 1.0f;
            const float byWidth = w / s.referenceResolution.x;
            const float byHeight = h / s.referenceResolution.y;
            switch (s.screenMatchMode) {
                case ScreenMatchMode::MatchWidthOrHeight: {
                    const float match = math::Clamp01NanAsZero(s.matchWidthOrHeight);
                    // 1440 x 1280 against 720 x 1280 at match 0.5: 1 * 0.5 + 0 * 0.5 = 0.5, and
                    // 2^0.5 is about 1.41.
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
    // Usable settings can still overflow to infinity or underflow to 0 in the steps above.
    return Usable(scale) ? scale : 1.0f;
}

namespace {

// Leaves out `object` itself and descends through children that have no rectangle.
void CollectAnchored(GameObject& object, std::vector<std::pair<RectTransform*, Vector2>>& out) {
    for (const auto& child : object.Children()) {
        if (RectTransform* rect = child->GetComponent<RectTransform>())
            out.emplace_back(rect, rect->AnchoredPosition());
        CollectAnchored(*child, out);
    }
}

}  // namespace

float CanvasScaler::CurrentScale() const {
    const InputState& screen = GetWorld().Get<InputState>();
    return ComputeScale(settings, screen.ScreenWidth(), screen.ScreenHeight(),
                        screen.ReportedDpi());
}

void CanvasScaler::Apply(float scale) {
    applied_ = scale;
    if (RectTransform* rect = GetGameObject().GetComponent<RectTransform>())
        rect->SetCanvasScale(applied_);
    Transform& t = GetTransform();
    t.SetLocalScale({applied_, applied_, t.LocalScale().z});
}

void CanvasScaler::Refresh() {
    const float scale = CurrentScale();
    // `applied_` starts at 1, so a first factor of 1 writes nothing.
    if (scale == applied_) return;
    // The elements below keep their anchored positions, which are in the units that change;
    // parents come before their children.
    std::vector<std::pair<RectTransform*, Vector2>> elements;
    CollectAnchored(GetGameObject(), elements);
    Apply(scale);
    for (auto& [rect, anchored] : elements) rect->SetAnchoredPosition(anchored);
}

void CanvasScaler::RescaleAll(World& world) {
    // Applies even an unchanged factor, and skips references whose scaler is gone.
    for (const Ref<CanvasScaler>& scaler : world.Get<EnabledScalers>().scalers)
        if (CanvasScaler* s = scaler.Get()) s->Apply(s->CurrentScale());
}

void CanvasScaler::OnEnable() {
    GetWorld().Get<EnabledScalers>().scalers.emplace_back(this);
    Refresh();
}

void CanvasScaler::OnDisable() {
    auto& list = GetWorld().Get<EnabledScalers>().scalers;
    // Drops dead references in the same pass; the factor last applied stays on the root.
    std::erase_if(list, [this](const Ref<CanvasScaler>& r) { return r.Get() == this || !r; });
}

// `applied_` is not a field: it is computed again from these settings and the screen.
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
