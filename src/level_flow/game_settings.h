// Game settings: the runner's tuning record and the generic layer that lets one provider
// carry any concrete settings asset.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "host/core/asset.h"
#include "host/core/math.h"

namespace duorun {

// A small holder of one value.
template <class T>
class SettingsProperty {
public:
    SettingsProperty() = default;
    // A new holder carrying `value`.
    SettingsProperty(T value) : Value(std::move(value)) {}

    T Value{};
};

// Base of settings assets. The settings property carries a T by reference (assets are shared
// records), and is none until Init runs.
template <class T>
class GameSettingsBase : public Asset {
public:
    using Property = duorun::SettingsProperty<std::weak_ptr<T>>;

    // The settings property / null until Init has run.
    const Property* SettingsProperty() const { return settingsProperty_.get(); }
    // Replaces the settings property with a new holder carrying `someStuff`.
    void Init(const std::shared_ptr<T>& someStuff) {
        settingsProperty_ = std::make_unique<Property>(std::weak_ptr<T>(someStuff));
    }

private:
    std::unique_ptr<Property> settingsProperty_;
};

// The common base of every concrete settings asset.
class GameSettingsWrapper : public GameSettingsBase<GameSettingsWrapper> {
public:
};

// The runner's tuning values, with the defaults a new record gets.
class GameSettings : public GameSettingsWrapper {
public:
    float SplineSpeed = 8.0f;
    float TurnMuliplier = 0.01f;
    Vector2 MoveXOffset{-1.65f, 1.65f};
    float PartsConnectDuration = 0.5f;
    float AddSpeedByStepValue = 0.5f;
    float RotationMultiplier = 0.4f;
    float JumpPower = 2.0f;
    std::int32_t NumJumps = 1;
    float JumpDuration = 0.5f;
    std::string PickUpTag = "PickUp";
    std::string FinishTag = "Finish";
    std::string ObstacleTag = "Obstacle";
    std::string TrampolineTag = "Trampoline";
    std::string TrampolineBaseTag = "TrampolineBase";
    float WinLevelDelay = 1.0f;
    float LoseLevelDelay = 1.0f;

    void Reflect(Fields& fields) override;
};

// Settings of the cube-bump example.
class GameSettingsExample : public GameSettingsWrapper {
public:
    Vector3 Speed{0, 0, 0};

    void Reflect(Fields& fields) override;
};

}  // namespace duorun
