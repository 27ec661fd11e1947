// RectTransformExtensions: a UI rectangle's anchors and pivot set from named presets (the nine
// points of a rectangle and the stretch variants), and a reset that puts the rectangle at its
// anchors.
#pragma once

#include <array>
#include <cstdint>

#include "host/core/math.h"
#include "host/core/reflect.h"
#include "host/ui/rect_transform.h"

namespace duorun {

enum class AnchorPreset : std::int32_t {
    TopLeft = 0,
    TopCenter = 1,
    TopRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    BottomLeft = 6,
    BottomCenter = 7,
    BottomRight = 8,
    HorizontalStretchTop = 9,
    HorizontalStretchMiddle = 10,
    HorizontalStretchBottom = 11,
    VerticalStretchLeft = 12,
    VerticalStretchCenter = 13,
    VerticalStretchRight = 14,
    FullRectStretch = 15,
};

enum class PivotPreset : std::int32_t {
    TopLeft = 0,
    TopCenter = 1,
    TopRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    BottomLeft = 6,
    BottomCenter = 7,
    BottomRight = 8,
};

class RectTransformExtensions {
public:
    // What an anchor preset applies: the anchor minimum and maximum, and the pivot that Reset
    // pairs with it.
    struct AnchorEntry {
        Vector2 anchorMin;
        Vector2 anchorMax;
        PivotPreset pivot;
    };

    // Anchors from the preset. A value outside the enumeration changes nothing.
    static void SetAnchor(RectTransform& rectTransform, AnchorPreset anchorPreset);
    // The pivot from the preset. A value outside the enumeration changes nothing.
    static void SetPivot(RectTransform& rectTransform, PivotPreset pivotPreset);
    // The anchors; with setPivot the paired pivot; with setPosition the stretched axes' edge
    // offsets become 0 and the anchored position (0, 0).
    static void Reset(RectTransform& rectTransform, AnchorPreset anchorPreset, bool setPivot = true,
                      bool setPosition = true);

    // The tables, indexed by the presets' values.
    static const std::array<AnchorEntry, 16>& AnchorTable();
    static const std::array<Vector2, 9>& PivotTable();
};

}  // namespace duorun
