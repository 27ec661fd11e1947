/*
 * Covers the effects types from both ends. The first test loads assets, templates and a scene
 * object from one JSON text and checks that every value and reference arrives in the right field.
 * The confetti tests build the manager in code and look at which template gets copied, where the
 * copy lands and what is logged. The managers are reached through their static Instance after
 * loading, as the load itself creates them.
 */
#include <gtest/gtest.h>

#include "effects/effects_scene.h"
#include "host/content/asset_store.h"
#include "host/content/content.h"

namespace duorun {
namespace {

// Adds nothing to the base fixture; it gives the content test a suite name of its own.
class EffectsContent : public EffectsScene {};

// Every field reads under the name content uses for it.
TEST_F(EffectsContent, TheEffectsTypesLoadFromContent) {
    // The text mixes the forms a value can take: enums by name ("Linear") or by number
    // (levelStateForCleanUp is 2), assets by name, templates through a "template" object, and an
    // object in the same template through its "id". TimeToScatterPoint leaves out Min, and the
    // first custom template is null, so that defaults and empty entries are covered too.
    const LoadResult result = LoadContentText(world, R"({
      "assets": [
        {"type": "TextPopUpSettings", "name": "Big", "fields": {
          "_localOffset": [0, 40, 0], "applyMoveUp": false, "UpDistance": 300,
          "MoveUpDuration": 1.5, "scaleType": "Linear", "PunchScaleFactor": 0.2,
          "LinearScaleFactor": 2, "ScaleDuration": 0.5, "PunchVibrationsCount": 3,
          "applyFade": false, "FadeDuration": 1, "DestroyAfterSeconds": 4}},
        {"type": "RewardEntitySettings", "name": "Gem", "fields": {
          "BurstRadiusMultiplier": {"Min": 10, "Max": 20}, "TimeToScatterPoint": {"Max": 0.5},
          "TimeToFinalPoint": {"Min": 1, "Max": 1.25}, "DisableAfterSeconds": 0.5}}
      ],
      "templates": [
        {"name": "BigText", "components": [
          {"type": "RectTransform"}, {"type": "TextLabel"},
          {"type": "TextPopUp", "fields": {"settings": "Big"}}]},
        {"name": "GemIcon", "id": "gem", "components": [
          {"type": "RectTransform"},
          {"type": "RewardEntityComponents", "fields": {
            "_rectTransform": {"ref": "gem", "component": "RectTransform"},
            "_settings": "Gem"}}]},
        {"name": "Sparkles"}
      ],
      "objects": [
        {"name": "Effects", "components": [
          {"type": "EffectsManager", "fields": {
            "textPopUpOptions": {"defaultTemplate": {"template": "BigText"},
                                 "customTemplates": [null, {"template": "BigText"}],
                                 "fadeOutCurve": {"keys": [
                                   {"time": 0, "value": 0, "inTangent": 0, "outTangent": 0},
                                   {"time": 0.5, "value": 1, "inTangent": 0, "outTangent": 0}]}},
            "rewardMachineOptions": {"customTemplates": [{"template": "GemIcon"}]},
            "confettis": [{"confettiType": "Confetti_2", "template": {"template": "Sparkles"}}]}},
          {"type": "PopUpManager", "fields": {"cleanUp": true, "levelStateForCleanUp": 2}},
          {"type": "RewardMachine"}
        ]}
      ]
    })",
                                              "effects.json");
    // Stops the test at once, since the lookups below need the loaded content. The error is
    // dereferenced only on failure, because the message is built only then.
    ASSERT_TRUE(result.Ok()) << result.error->ToString();

    const AssetStore& store = world.Get<AssetStore>();
    const auto big = store.Find<TextPopUpSettings>("Big");
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->_localOffset, Vector3(0, 40, 0));
    EXPECT_FALSE(big->applyMoveUp);
    EXPECT_EQ(big->UpDistance, 300.0f);
    EXPECT_EQ(big->MoveUpDuration, 1.5f);
    EXPECT_EQ(big->scaleType, TextPopUpSettings::ScaleType::Linear);
    EXPECT_EQ(big->PunchScaleFactor, 0.2f);
    EXPECT_EQ(big->LinearScaleFactor, 2.0f);
    EXPECT_EQ(big->ScaleDuration, 0.5f);
    EXPECT_EQ(big->PunchVibrationsCount, 3);
    EXPECT_FALSE(big->applyFade);
    EXPECT_EQ(big->FadeDuration, 1.0f);
    EXPECT_EQ(big->DestroyAfterSeconds, 4.0f);

    const auto gem = store.Find<RewardEntitySettings>("Gem");
    ASSERT_NE(gem, nullptr);
    EXPECT_EQ(gem->BurstRadiusMultiplier.Min, 10.0f);
    EXPECT_EQ(gem->BurstRadiusMultiplier.Max, 20.0f);
    // Min was not given in the text, so it keeps its default of zero.
    EXPECT_EQ(gem->TimeToScatterPoint.Min, 0.0f);
    EXPECT_EQ(gem->TimeToScatterPoint.Max, 0.5f);
    EXPECT_EQ(gem->TimeToFinalPoint.Max, 1.25f);
    EXPECT_EQ(gem->DisableAfterSeconds, 0.5f);

    GameObject* gemIcon = store.FindTemplate("GemIcon");
    ASSERT_NE(gemIcon, nullptr);
    const auto* icon = gemIcon->GetComponent<RewardEntityComponents>();
    // The "gem" id names the template's own object, so the reference must lead to the
    // RectTransform on that same object.
    EXPECT_EQ(icon->_rectTransform.Get(), gemIcon->GetComponent<RectTransform>());
    // Compares identity and not content: the component shares the asset held by the store.
    EXPECT_EQ(icon->_settings, gem);

    EffectsManager* effects = EffectsManager::Instance();
    ASSERT_NE(effects, nullptr);
    const GameObject* bigText = store.FindTemplate("BigText");
    // The text names only the template, while the field holds a component, so loading has to pick
    // the TextPopUp on it.
    EXPECT_EQ(effects->GetTextPopUpOptions().defaultTemplate.Get(),
              bigText->GetComponent<TextPopUp>());
    ASSERT_EQ(effects->GetTextPopUpOptions().customTemplates.size(), 2u);
    // The null entry keeps its place as an unset reference, so the entries after it do not shift
    // to other indices.
    EXPECT_FALSE(effects->GetTextPopUpOptions().customTemplates[0].WasSet());
    // The fade's curve is content too: here it is already fully opaque half-way.
    EXPECT_EQ(effects->GetTextPopUpOptions().FadeOutCurve().Length(), 2);
    // 0.75 lies beyond the last key at 0.5, so the curve holds that key's value of 1.
    EXPECT_EQ(effects->GetTextPopUpOptions().FadeOutCurve().Evaluate(0.75f), 1.0f);
    EXPECT_EQ(effects->GetTRewardmachineoptins().customTemplates.at(0).Get(), icon);
    ASSERT_EQ(effects->confettis.size(), 1u);
    EXPECT_EQ(effects->confettis[0].ConfettiType(), EffectsManager::ConfettiType::Confetti_2);
    EXPECT_EQ(effects->confettis[0].Template().Get(), store.FindTemplate("Sparkles"));

    const PopUpManager* popUps = PopUpManager::Instance();
    ASSERT_NE(popUps, nullptr);
    EXPECT_TRUE(popUps->cleanUp);
    // The text gives the number 2, and Won is the state that stands for it.
    EXPECT_EQ(popUps->levelStateForCleanUp, LevelManager::LevelStateType::Won);
    EXPECT_NE(RewardMachine::Instance(), nullptr);
}

class Confettis : public EffectsScene {
protected:
    // Puts the object in the template scene, where FindObjectByName does not find it. A lookup by
    // name therefore succeeds only once a copy has been played.
    GameObject& Effect(std::string name, Vector3 position) {
        GameObject& effect = world.CreateObject(std::move(name), &world.TemplateScene());
        effect.GetTransform().SetPosition(position);
        return effect;
    }
};

TEST_F(Confettis, EachTypePlaysItsOwnTemplateWhereTheTemplateStands) {
    GameObject& rain = Effect("Rain", {0, 5, 2});
    GameObject& burst = Effect("Burst", {1, 1, 1});
    GameObject& other = Effect("Other", {9, 9, 9});
    // The list is filled in the callback passed to Make, so it is complete by the time the manager
    // checks it for repeated types; the warning is already logged when Make returns.
    EffectsManager& effects = Make<EffectsManager>("effects", [&](EffectsManager& e) {
        e.confettis = {{EffectsManager::ConfettiType::Confetti_3, &rain},
                       {EffectsManager::ConfettiType::Confetti_1, &burst},
                       {EffectsManager::ConfettiType::Confetti_3, &other}};
    });
    EXPECT_EQ(log->Count(LogLevel::Warning), 1) << "Confetti_3 is listed twice";

    effects.PlayConfetti(EffectsManager::ConfettiType::Confetti_3);
    // Of the two Confetti_3 entries the first one wins: a copy of "Rain" appears and none of
    // "Other". The copy has no parent, belongs to the active scene and keeps the template's
    // position.
    GameObject* played = world.FindObjectByName("Rain");
    ASSERT_NE(played, nullptr);
    EXPECT_NE(played, &rain);
    EXPECT_EQ(played->Parent(), nullptr);
    EXPECT_EQ(&played->GetScene(), &world.ActiveScene());
    EXPECT_EQ(played->GetTransform().Position(), Vector3(0, 5, 2));
    EXPECT_EQ(world.FindObjectByName("Other"), nullptr);

    effects.PlayConfetti(EffectsManager::ConfettiType::Confetti_4);
    // The count includes the warning about the repeated type from creation, so the missing
    // template adds exactly one.
    EXPECT_EQ(log->Count(LogLevel::Warning), 2);
    EXPECT_TRUE(log->Contains(LogLevel::Warning,
                              "EffectsManager: no confetti template for Confetti_4; nothing is "
                              "played"));
}

TEST_F(Confettis, TheMainCameraIsTakenOnCreationOrWhenItAppearsLater) {
    EffectsManager& early = MakeEffects();
    EXPECT_EQ(early.MainCamera(), nullptr);
    // Created after the manager had already returned null, and no step follows, so MainCamera has
    // to look again when asked and cannot settle on the first answer.
    Camera& camera = MainCamera({0, 0, -10});
    EXPECT_EQ(early.MainCamera(), &camera);
}

}  // namespace
}  // namespace duorun
