/*
 * Keeps one object of a list active at a time, stepped by on-screen buttons or by a coroutine that
 * walks the whole list. Both ways share ind, and the coroutine raises isAutomatic to hide the
 * buttons for the length of its run. Enabling registers the button pass and the camera callback;
 * disabling removes both.
 */
#include "dev_tools/icon_creater.h"

#include "host/content/type_registry.h"
#include "host/core/game_object.h"
#include "host/core/reflect.h"
#include "host/render/camera_rendering.h"
#include "host/ui/immediate_gui.h"

namespace duorun {

void IconCreater::Reflect(Fields& f) {
    f("items", items);
    f("changeObjectsDelay", changeObjectsDelay);
    f("automaticOnStart", automaticOnStart);
    f("ind", ind);
    f("isAutomatic", isAutomatic);
    f("toCaptureScreen", toCaptureScreen);
}

void IconCreater::OnEnable() {
    ImmediateGui::Of(GetWorld()).AddPass(this, [this] { DrawButtons(); });
    CameraRendering::Of(GetWorld())
        .OnEndCameraRendering.Add(this, &IconCreater::EndCameraRendering);
}

void IconCreater::OnStart() {
    if (automaticOnStart) StartRoutine(Automatic());
}

void IconCreater::OnDisable() {
    // Both registrations refer to this object, so each one made in OnEnable needs its removal
    // here.
    ImmediateGui::Of(GetWorld()).RemovePass(this);
    CameraRendering::Of(GetWorld())
        .OnEndCameraRendering.Remove(this, &IconCreater::EndCameraRendering);
}

void IconCreater::DrawButtons() {
    // With the buttons gone, a second run cannot be started from the screen while one is going.
    if (isAutomatic) return;
    ImmediateGui& gui = ImmediateGui::Of(GetWorld());
    if (gui.Button({10, 10, kButtonWidth, kButtonHeight}, "Capture ScreenShot")) return;
    if (gui.Button({10, 60, kButtonWidth, kButtonHeight}, "Next object")) {
        // With no items there is nothing to show next.
        if (items.empty()) return;
        // Wraps at the end: with three items ind goes 0, 1, 2, 0. An ind already past the end also
        // returns to 0.
        ind = ind + 1 >= static_cast<std::int32_t>(items.size()) ? 0 : ind + 1;
        ShowOnly(ind);
        return;
    }
    if (gui.Button({180, 10, kButtonWidth, kButtonHeight}, "Start automatic")) {
        StartRoutine(Automatic());
        return;
    }
    if (gui.Button({180, 60, kButtonWidth, kButtonHeight}, "Clear target folder")) return;
}

Routine IconCreater::Automatic() {
    isAutomatic = true;
    for (std::size_t i = 0; i < items.size(); ++i) {
        ind = static_cast<std::int32_t>(i);
        ShowOnly(ind);
        // Each item stays up for the end of its frame plus one second, so five items take slightly
        // over five seconds.
        co_await EndOfFrame();
        // The screenshot is an editor operation: nothing to take while the game runs.
        co_await WaitSeconds(1.0);
    }
    // The last item stays active after the run; an empty list arrives here without waiting.
    isAutomatic = false;
}

void IconCreater::ShowOnly(int index) {
    // An empty reference is skipped but keeps its index, and an index outside the list deactivates
    // every item.
    for (std::size_t i = 0; i < items.size(); ++i)
        if (GameObject* item = items[i].Get()) item->SetActive(static_cast<int>(i) == index);
}

void IconCreater::EndCameraRendering() {
    if (toCaptureScreen) toCaptureScreen = false;
}

DUORUN_REGISTER_COMPONENT(IconCreater)

}  // namespace duorun
