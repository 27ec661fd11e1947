// PopUpManager: makes text pop-ups under one UI container and, when asked to, removes them
// all once the level reaches a given state.
#pragma once

#include <optional>
#include <string_view>

#include "effects/pop_up_space.h"
#include "effects/text_pop_up.h"
#include "host/core/math.h"
#include "host/core/ref.h"
#include "host/ui/rect_transform.h"
#include "level_flow/behaviour_singleton.h"
#include "level_flow/level_manager.h"

namespace duorun {

class PopUpManager : public BehaviourSingleton<PopUpManager> {
public:
    // Parent of every text pop-up. Set in the editor.
    Ref<RectTransform> container;
    // Whether pop-ups are removed at `levelStateForCleanUp`. Read when the manager is
    // enabled: switching it later takes effect from the next enable.
    bool cleanUp = false;
    LevelManager::LevelStateType levelStateForCleanUp = LevelManager::LevelStateType::Playing;

    // Makes a pop-up from `popUpTemplate` under the container and shows `text`. Screen: the
    // position's x and y are its anchored position. World: the effects manager's main camera
    // projects the position, and the pop-up stands at the pixels and depth it gives (the
    // container is expected in a canvas whose units are screen pixels). Returns the pop-up /
    // null, with an error in the log and nothing made, when the template, the container,
    // the pop-up's rectangle (screen) or the main camera (world) is missing.
    TextPopUp* PopUp(PopUpSpace space, std::string_view text, Vector3 position,
                     const Ref<TextPopUp>& popUpTemplate, std::optional<Color> color = {});

    void Reflect(Fields& fields) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    TextPopUp* CreatePopUp(const TextPopUp& popUpTemplate, RectTransform& parent);
    void HandleLevelStateChanged(LevelManager::LevelStateType state);

    // the level manager whose state changes are listened to / empty while not listening
    Ref<LevelManager> cleanUpSource_;
};

}  // namespace duorun
