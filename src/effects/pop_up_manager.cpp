/*
 * Creates text pop-ups inside one container and can clear them when the level reaches a chosen
 * state. PopUp checks all it needs, makes a copy of the template, places it by space and then
 * shows the text. The clean-up depends on a subscription to the level manager, made on enable and
 * undone on disable.
 */
#include "effects/pop_up_manager.h"

#include <string>
#include <vector>

#include "effects/effects_manager.h"
#include "host/content/instantiate.h"
#include "host/content/type_registry.h"
#include "host/core/reflect.h"
#include "host/core/world.h"
#include "host/render/camera.h"

namespace duorun {

void PopUpManager::Reflect(Fields& f) {
    f("container", container);
    f("cleanUp", cleanUp);
    f("levelStateForCleanUp", levelStateForCleanUp);
}

void PopUpManager::OnEnable() {
    if (!cleanUp) return;
    LevelManager* levels = LevelManager::Instance();
    if (!levels) return;
    levels->OnLevelStateChanged.Add(this, &PopUpManager::HandleLevelStateChanged);
    // Remembers which level manager was subscribed to, so that OnDisable removes the handler from
    // that one and not from whichever instance is current by then.
    cleanUpSource_ = levels;
}

void PopUpManager::OnDisable() {
    // Whatever cleanUp says now: a disabled manager removes nothing, and a later enable must
    // not find an old subscription still in place.
    if (LevelManager* levels = cleanUpSource_.Get())
        levels->OnLevelStateChanged.Remove(this, &PopUpManager::HandleLevelStateChanged);
    cleanUpSource_.Reset();
}

void PopUpManager::HandleLevelStateChanged(LevelManager::LevelStateType state) {
    if (state != levelStateForCleanUp) return;
    RectTransform* parent = container.Get();
    if (!parent) return;
    // Selects by component, so objects in the container that belong to no pop-up are left in
    // place.
    for (TextPopUp* popUp : parent->GetGameObject().GetComponentsInChildren<TextPopUp>(true))
        GetWorld().Destroy(&popUp->GetGameObject());
}

TextPopUp* PopUpManager::PopUp(PopUpSpace space, std::string_view text, Vector3 position,
                               const Ref<TextPopUp>& popUpTemplate, std::optional<Color> color) {
    const Log& log = GetWorld().GetLog();
    // Called only on the error paths, so a request that succeeds never builds this string.
    const auto what = [text] {
        return "PopUpManager: cannot show \"" + std::string(text) + "\": ";
    };
    // All the checks come before CreatePopUp, so a refused request leaves no unplaced copy behind
    // in the container.
    const TextPopUp* original = popUpTemplate.Get();
    if (!original) {
        log.Error(what() + "no text pop-up template is assigned");
        return nullptr;
    }
    RectTransform* parent = container.Get();
    if (!parent) {
        log.Error(what() + "no container is assigned");
        return nullptr;
    }
    Camera* camera = nullptr;
    if (space == PopUpSpace::World) {
        EffectsManager* effects = EffectsManager::Instance();
        // Prefers the effects manager's stored camera and asks the host directly only when there
        // is no effects manager.
        camera = effects ? effects->MainCamera() : Camera::Main();
        if (!camera) {
            log.Error(what() + "there is no main camera to place a world-space pop-up");
            return nullptr;
        }
    } else if (!original->GetGameObject().GetComponent<RectTransform>()) {
        // Screen placement below uses the copy's RectTransform without testing it, so the template
        // must be known to have one before it is copied. World placement sets the plain transform
        // and does not need it.
        log.Error(what() + "the template \"" + original->GetGameObject().Name() +
                  "\" has no RectTransform");
        return nullptr;
    }

    TextPopUp* popUp = CreatePopUp(*original, *parent);
    if (!popUp) return nullptr;
    if (space == PopUpSpace::World) {
        // The camera turns the world point into screen pixels once, here; this method does not
        // update the position if the camera or the point moves later.
        popUp->GetTransform().SetPosition(camera->WorldToScreenPoint(position));
    } else {
        popUp->GetGameObject().GetComponent<RectTransform>()->SetAnchoredPosition(
            {position.x, position.y});
    }
    if (color) {
        popUp->Show(text, *color);
    } else {
        popUp->Show(text);
    }
    return popUp;
}

TextPopUp* PopUpManager::CreatePopUp(const TextPopUp& popUpTemplate, RectTransform& parent) {
    return Instantiate(popUpTemplate, &parent.GetTransform(), false);
}

DUORUN_REGISTER_COMPONENT(PopUpManager)

}  // namespace duorun
