/*
 * Turns preset values into anchors and pivots by indexing two constant tables. Lookup returns null
 * for a value outside its table, and the setters and Reset then leave the rectangle alone. Reset
 * applies the anchors first, then the paired pivot, and last clears the offsets of the stretched
 * axes, chosen by the range the preset falls in.
 */
#include "ui/rect_transform_extensions.h"

namespace duorun {
namespace {

using P = PivotPreset;

// Row order must follow AnchorPreset's values, as nothing else links a row to its preset. The
// first nine rows have equal minimum and maximum and pin to a point; the last seven differ along
// each stretched axis, so row 9 spans (0, 1) to (1, 1).
const std::array<RectTransformExtensions::AnchorEntry, 16> kAnchors = {{
    {{0.0f, 1.0f}, {0.0f, 1.0f}, P::TopLeft},
    {{0.5f, 1.0f}, {0.5f, 1.0f}, P::TopCenter},
    {{1.0f, 1.0f}, {1.0f, 1.0f}, P::TopRight},
    {{0.0f, 0.5f}, {0.0f, 0.5f}, P::MiddleLeft},
    {{0.5f, 0.5f}, {0.5f, 0.5f}, P::MiddleCenter},
    {{1.0f, 0.5f}, {1.0f, 0.5f}, P::MiddleRight},
    {{0.0f, 0.0f}, {0.0f, 0.0f}, P::BottomLeft},
    {{0.5f, 0.0f}, {0.5f, 0.0f}, P::BottomCenter},
    {{1.0f, 0.0f}, {1.0f, 0.0f}, P::BottomRight},
    {{0.0f, 1.0f}, {1.0f, 1.0f}, P::TopCenter},
    {{0.0f, 0.5f}, {1.0f, 0.5f}, P::MiddleCenter},
    {{0.0f, 0.0f}, {1.0f, 0.0f}, P::BottomCenter},
    {{0.0f, 0.0f}, {0.0f, 1.0f}, P::MiddleLeft},
    {{0.5f, 0.0f}, {0.5f, 1.0f}, P::MiddleCenter},
    {{1.0f, 0.0f}, {1.0f, 1.0f}, P::MiddleRight},
    {{0.0f, 0.0f}, {1.0f, 1.0f}, P::MiddleCenter},
}};

// Follows PivotPreset's values in the same way: index 0, TopLeft, is (0, 1) and index 6,
// BottomLeft, is (0, 0).
const std::array<Vector2, 9> kPivots = {{
    {0.0f, 1.0f},
    {0.5f, 1.0f},
    {1.0f, 1.0f},
    {0.0f, 0.5f},
    {0.5f, 0.5f},
    {1.0f, 0.5f},
    {0.0f, 0.0f},
    {0.5f, 0.0f},
    {1.0f, 0.0f},
}};

// The signed 64-bit comparison rejects negative presets before the value becomes an unsigned
// index.
template <class Table, class Preset>
const auto* Lookup(const Table& table, Preset preset) {
    const auto i = static_cast<std::int64_t>(preset);
    return i >= 0 && i < static_cast<std::int64_t>(table.size())
               ? &table[static_cast<std::size_t>(i)]
               : nullptr;
}

// Inclusive at both ends; it relies on each stretch group having consecutive values, 9 to 11 and
// 12 to 14.
bool Between(AnchorPreset p, AnchorPreset first, AnchorPreset last) {
    return static_cast<int>(p) >= static_cast<int>(first) &&
           static_cast<int>(p) <= static_cast<int>(last);
}

}  // namespace

const std::array<RectTransformExtensions::AnchorEntry, 16>& RectTransformExtensions::AnchorTable() {
    return kAnchors;
}

const std::array<Vector2, 9>& RectTransformExtensions::PivotTable() {
    return kPivots;
}

void RectTransformExtensions::SetAnchor(RectTransform& rectTransform, AnchorPreset anchorPreset) {
    if (const AnchorEntry* entry = Lookup(kAnchors, anchorPreset)) {
        rectTransform.SetAnchorMin(entry->anchorMin);
        rectTransform.SetAnchorMax(entry->anchorMax);
    }
}

void RectTransformExtensions::SetPivot(RectTransform& rectTransform, PivotPreset pivotPreset) {
    if (const Vector2* pivot = Lookup(kPivots, pivotPreset)) rectTransform.SetPivot(*pivot);
}

void RectTransformExtensions::Reset(RectTransform& rectTransform, AnchorPreset anchorPreset,
                                    bool setPivot, bool setPosition) {
    const AnchorEntry* entry = Lookup(kAnchors, anchorPreset);
    // Leaves before any write, so an unknown preset does not reset the position either.
    if (!entry) return;
    SetAnchor(rectTransform, anchorPreset);
    if (setPivot) SetPivot(rectTransform, entry->pivot);
    if (!setPosition) return;
    // Read after the new anchors and pivot are applied, so the component written back unchanged
    // belongs to them and not to the old layout.
    const Vector2 offsetMin = rectTransform.OffsetMin();
    const Vector2 offsetMax = rectTransform.OffsetMax();
    if (Between(anchorPreset, AnchorPreset::HorizontalStretchTop,
                AnchorPreset::HorizontalStretchBottom)) {
        rectTransform.SetOffsetMin({0.0f, offsetMin.y});
        rectTransform.SetOffsetMax({0.0f, offsetMax.y});
    } else if (Between(anchorPreset, AnchorPreset::VerticalStretchLeft,
                       AnchorPreset::VerticalStretchRight)) {
        rectTransform.SetOffsetMin({offsetMin.x, 0.0f});
        rectTransform.SetOffsetMax({offsetMax.x, 0.0f});
    } else if (anchorPreset == AnchorPreset::FullRectStretch) {
        rectTransform.SetOffsetMin({0.0f, 0.0f});
        rectTransform.SetOffsetMax({0.0f, 0.0f});
    }
    // Reached by each valid preset when setPosition is true; the nine point presets match no
    // branch above and need just this.
    rectTransform.SetAnchoredPosition({0.0f, 0.0f});
}

}  // namespace duorun
