// GameSettingsProvider: the scene singleton that hands out the settings asset, typed.
#pragma once

#include <memory>

#include "level_flow/behaviour_singleton.h"
#include "level_flow/game_settings.h"

namespace duorun {

class GameSettingsProvider : public BehaviourSingleton<GameSettingsProvider> {
public:
    // Set in the editor.
    AssetRef<GameSettingsWrapper> settings;

    // The value of the registered provider's settings property, as a T / null when there is
    // no provider, no property yet (its creation hook has not run) or the value is no T.
    template <class T>
    static std::shared_ptr<T> GetSettings() {
        GameSettingsProvider* provider = Instance();
        if (!provider || !provider->settings) return nullptr;
        const auto* property = provider->settings->SettingsProperty();
        if (!property) return nullptr;
        return std::dynamic_pointer_cast<T>(property->Value.lock());
    }
    // This provider's settings as a T / null when it is no T. Needs no Init.
    template <class T>
    std::shared_ptr<T> GetSettingsExplicit() const {
        return std::dynamic_pointer_cast<T>(settings);
    }

    void Reflect(Fields& fields) override;

protected:
    void OnCreate() override;
};

}  // namespace duorun
