// Showing and hiding an overlay screen's canvas group (pause, settings, hint): its pointer
// flags change at once, so a hidden overlay never takes a touch and a shown one takes the
// next, and its alpha fades on unscaled time, so it fades while a pause holds game time.
#pragma once

namespace duorun {

class CanvasGroup;

// Fades `group` to shown (alpha 1, interactable and blocking pointers when `takesPointers`)
// or hidden (alpha 0, neither) over `seconds` of real time, replacing a fade under way.
void ShowOverlay(CanvasGroup& group, bool show, float seconds, bool takesPointers = true);

}  // namespace duorun
