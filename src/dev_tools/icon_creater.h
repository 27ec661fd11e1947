// IconCreater: shows the objects of a list one at a time, by hand or automatically, so that
// each can be photographed for an icon. Its on-screen buttons (host/ui/immediate_gui.h), each
// 150 by 50 pixels from the top-left corner, are hidden while the automatic run goes:
// "Capture ScreenShot" (10, 10), "Next object" (10, 60), "Start automatic" (180, 10) and
// "Clear target folder" (180, 60). Capturing and clearing the folder are editor operations and
// do nothing while the game runs.
#pragma once

#include <cstdint>
#include <vector>

#include "host/core/behaviour.h"
#include "host/core/ref.h"
#include "host/core/routine.h"

namespace duorun {

class GameObject;

class IconCreater : public Behaviour {
public:
    static constexpr float kButtonWidth = 150.0f;
    static constexpr float kButtonHeight = 50.0f;

    // set in the editor
    std::vector<Ref<GameObject>> items;
    // set in the editor; the automatic run waits a fixed second instead
    float changeObjectsDelay = 1.0f;
    bool automaticOnStart = false;
    // the item shown now
    std::int32_t ind = 0;
    // the automatic run is going
    bool isAutomatic = false;
    // a capture was asked for; only ever cleared
    bool toCaptureScreen = false;

    // The button pass; ImmediateGui runs it once per frame while the tool is enabled.
    void DrawButtons();

    void Reflect(Fields& f) override;

protected:
    void OnEnable() override;
    void OnStart() override;
    void OnDisable() override;

private:
    Routine Automatic();
    // Activates item `index` and deactivates every other.
    void ShowOnly(int index);
    void EndCameraRendering();
};

}  // namespace duorun
