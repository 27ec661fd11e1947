// CanvasScaler: sets the scale of a UI tree from the screen it is shown on, so that a layout
// made for one reference resolution keeps its proportions on every screen.
//
// It sits on the root element of a tree measured against the screen (a RectTransform with no
// parent rectangle, anchored to fill the screen). Its scale factor s is the number of screen
// pixels per layout unit: the root is laid out in units, s pixels each (its size is the screen's
// size over s), the root's Transform is scaled by s, and every element below lays out in those
// units, as it would on a screen of the reference resolution. Modes:
// - ScaleWithScreenSize (the default): from the reference resolution R and the screen W x H.
//   MatchWidthOrHeight: s = 2^lerp(log2(W / R.x), log2(H / R.y), matchWidthOrHeight), so a match
//   of 0 follows the width, 1 the height, and values between blend them on a log scale (a
//   screen twice as wide and half as high as R gets 1 at 0.5). Expand: s = min(W / R.x, H / R.y):
//   the whole reference rectangle fits on the screen, and the canvas grows along the screen's
//   longer side. Shrink: s = max(W / R.x, H / R.y): the reference rectangle covers the screen.
// - ConstantPixelSize: s = scaleFactor.
// - ConstantPhysicalSize: s = the screen's density (InputState::EffectiveDpi, which stands in
//   160 when the host reports none) over referenceDpi, times scaleFactor: a unit is the same
//   length under the finger on every screen.
// Screen sizes are in the drawable's pixels (device pixels), so a phone's pixel ratio is taken
// into account by ScaleWithScreenSize; its density by ConstantPhysicalSize.
//
// The factor is applied when the scaler is enabled and again by Refresh, keeping the anchored
// positions below. The screen resize (front/screen_resize.h) rescales every scaler of the world
// between taking every element's anchored position and giving it back, so a resize lays the
// tree out as a fresh start at the new size does.
#pragma once

#include <array>

#include "host/core/component.h"
#include "host/core/math.h"
#include "host/core/reflect.h"

namespace duorun {

class World;

class CanvasScaler final : public Component {
public:
    enum class ScaleMode {
        ConstantPixelSize = 0,
        ScaleWithScreenSize = 1,
        ConstantPhysicalSize = 2
    };
    friend constexpr auto EnumNames(ScaleMode) {
        return std::to_array<EnumEntry<ScaleMode>>(
            {{"ConstantPixelSize", ScaleMode::ConstantPixelSize},
             {"ScaleWithScreenSize", ScaleMode::ScaleWithScreenSize},
             {"ConstantPhysicalSize", ScaleMode::ConstantPhysicalSize}});
    }
    enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };
    friend constexpr auto EnumNames(ScreenMatchMode) {
        return std::to_array<EnumEntry<ScreenMatchMode>>(
            {{"MatchWidthOrHeight", ScreenMatchMode::MatchWidthOrHeight},
             {"Expand", ScreenMatchMode::Expand},
             {"Shrink", ScreenMatchMode::Shrink}});
    }

    struct Settings {
        ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
        float scaleFactor = 1.0f;
        Vector2 referenceResolution{720.0f, 1280.0f};
        ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
        // 0 follows the width, 1 the height; clamped to 0..1.
        float matchWidthOrHeight = 0.0f;
        float referenceDpi = 160.0f;
    };

    // The factor for a screen of width x height pixels at `dpi` (as the host reports it; 0
    // or less for none). Never 0 nor not a number: a setting that would give one (a reference
    // of 0, a factor of 0) gives 1.
    static float ComputeScale(const Settings& settings, int width, int height, float dpi);

    // The factor in use (1 until the scaler was enabled).
    float ScaleFactor() const { return applied_; }
    // Computes the factor for the current screen and applies it to the root element; when it
    // changes, every element below keeps its anchored position (in the new units).
    void Refresh();
    // Sets the current screen's factor on every enabled scaler of `world`, moving nothing: for
    // a caller that keeps the anchored positions itself, taken before the screen changed
    // (ResizeScreen).
    static void RescaleAll(World& world);

    Settings settings;

    // Fields: uiScaleMode, scaleFactor, referenceResolution, screenMatchMode,
    // matchWidthOrHeight, referenceDpi.
    void Reflect(Fields& fields) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    float CurrentScale() const;
    void Apply(float scale);

    float applied_ = 1.0f;
};

}  // namespace duorun
