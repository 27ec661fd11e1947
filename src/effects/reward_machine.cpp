#include "effects/reward_machine.h"

#include <string>

#include "effects/effects_manager.h"
#include "host/content/instantiate.h"
#include "host/content/type_registry.h"
#include "host/core/reflect.h"
#include "host/core/world.h"
#include "host/tween/runner.h"

namespace duorun {

void RewardMachine::Reflect(Fields& f) {
    f("defaultTargetRect", defaultTargetRect);
    f("container", container);
    f("iconsPrepared", iconsPrepared);
}

void RewardMachine::OnEnable() {
    LevelManager* levels = LevelManager::Instance();
    if (!levels) return;
    levels->OnLevelStart.Add(this, &RewardMachine::PrepareIcons);
    levels_ = levels;
}

void RewardMachine::OnDisable() {
    if (LevelManager* levels = levels_.Get()) {
        levels->OnLevelStart.Remove(this, &RewardMachine::PrepareIcons);
    }
    levels_.Reset();
}

void RewardMachine::OnDestroy() {
    ClearIcons();
    BehaviourSingleton::OnDestroy();
}

ObjectPool& RewardMachine::PoolFor(const GameObject& original) {
    for (const auto& pool : pools_)
        if (pool->Template() == &original) return *pool;
    pools_.push_back(std::make_unique<ObjectPool>());
    pools_.back()->SetTemplate(original, GetTransform());
    return *pools_.back();
}

void RewardMachine::PrepareIcons() {
    const EffectsManager* effects = EffectsManager::Instance();
    if (!effects) return;
    const auto& options = effects->GetTRewardmachineoptins();
    const auto prepare = [this](const Ref<RewardEntityComponents>& icon) {
        if (const RewardEntityComponents* original = icon.Get())
            PoolFor(original->GetGameObject()).Prepare(iconsPrepared);
    };
    prepare(options.defaultTemplate);
    for (const auto& icon : options.customTemplates) prepare(icon);
    // Every prepared icon may fly under the target at once, and a burst passes through the
    // container: their lists of children have room for them all.
    const auto flying = static_cast<std::size_t>(iconsPrepared < 0 ? 0 : iconsPrepared);
    for (RectTransform* rect : {container.Get(), defaultTargetRect.Get()})
        if (rect)
            rect->GetGameObject().ReserveChildren(
                static_cast<std::size_t>(rect->GetTransform().ChildCount()) +
                flying * pools_.size());
}

void RewardMachine::ClearIcons() {
    for (const auto& pool : pools_) pool->Clear();
}

void RewardMachine::Retire(RewardEntityComponents& icon) {
    GameObject& root = icon.GetGameObject();
    const RectTransform* rect = icon._rectTransform.Get();
    // A rectangle below the icon's root left the icon's tree for the flight: the icon is no
    // longer whole and goes, rectangle and all.
    if (rect && &rect->GetGameObject() != &root) {
        GetWorld().Destroy(&rect->GetGameObject());
        GetWorld().Destroy(&root);
        return;
    }
    for (const auto& pool : pools_)
        if (pool->Owns(root)) {
            pool->Release(root);
            return;
        }
    GetWorld().Destroy(&root);
}

void RewardMachine::ShowRewardBurst(PopUpSpace space,
                                    const Ref<RewardEntityComponents>& rewardTemplate,
                                    Vector2 spawnPoint, int count,
                                    std::optional<Vector2> destinationPoint) {
    // The flight always ends at the target's origin; the destination is accepted for callers
    // that name one.
    (void)destinationPoint;
    if (count <= 0) return;
    const Log& log = GetWorld().GetLog();
    const RewardEntityComponents* original = rewardTemplate.Get();
    if (!original) {
        log.Error("RewardMachine: no reward icon template is assigned; no icons are shown");
        return;
    }
    const auto what = [original] {
        return "RewardMachine: the reward icon template \"" + original->GetGameObject().Name() +
               "\" ";
    };
    const RectTransform* rect = original->_rectTransform.Get();
    if (!rect || !rect->GetTransform().IsChildOf(original->GetTransform())) {
        // A rectangle outside the icon's own tree would not be copied with it.
        log.Error(what() + "has no _rectTransform of its own; no icons are shown");
        return;
    }
    if (!original->_settings) {
        log.Error(what() + "has no _settings; no icons are shown");
        return;
    }
    RectTransform* parent = container.Get();
    if (!parent || !defaultTargetRect) {
        log.Error(
            "RewardMachine: the container or the default target rectangle is not "
            "assigned; no icons are shown");
        return;
    }

    for (int i = 0; i < count; ++i) {
        GameObject* made = PoolFor(original->GetGameObject()).Take(&parent->GetTransform());
        RewardEntityComponents* icon =
            made ? made->GetComponent<RewardEntityComponents>() : nullptr;
        // Instantiate has logged why; the icons made so far fly on.
        if (!icon) return;
        RectTransform& iconRect = *icon->_rectTransform;
        if (space == PopUpSpace::World) {
            iconRect.GetTransform().SetPosition({spawnPoint.x, spawnPoint.y, 0.0f});
        } else {
            iconRect.SetAnchoredPosition(spawnPoint);
        }
        iconRect.GetTransform().SetParent(&defaultTargetRect->GetTransform(), true);
        Launch(*icon);
    }
}

void RewardMachine::Launch(RewardEntityComponents& icon) {
    RectTransform& rect = *icon._rectTransform;
    const AssetRef<RewardEntitySettings>& settings = icon._settings;
    const Vector2 start = rect.AnchoredPosition();
    const Vector2 direction = GetWorld().GetRandom().InsideUnitCircle();
    const float radius = settings->BurstRadiusMultiplier.GetRandom();
    const float scatterTime = settings->TimeToScatterPoint.GetRandom();

    // Scatter; then, from the scatter point, home to the target's origin, rest there and go
    // back to the pool. The flight home draws its time when the scatter ends, so it is laid
    // out then. The callbacks hold two references, small enough to live in the tweens.
    const Ref<RewardMachine> machine(this);
    const Ref<RewardEntityComponents> flying(&icon);
    TweenRunner::Current()
        .AnchorPos(rect, start + direction * radius, scatterTime, false)
        .OnComplete([machine, flying] {
            RewardEntityComponents* landed = flying.Get();
            RectTransform* scattered = landed ? landed->_rectTransform.Get() : nullptr;
            if (!scattered || !landed->_settings) return;
            const RewardEntitySettings& s = *landed->_settings;
            TweenRunner& tweens = TweenRunner::Current();
            Sequence home = tweens.MakeSequence();
            home.Append(tweens.AnchorPos(*scattered, Vector2(0, 0), s.TimeToFinalPoint.GetRandom(),
                                         false))
                .AppendInterval(s.DisableAfterSeconds)
                .AppendCallback([machine, flying] {
                    RewardEntityComponents* done = flying.Get();
                    if (!done) return;
                    if (RewardMachine* owner = machine.Get()) {
                        owner->Retire(*done);
                    } else {
                        done->GetWorld().Destroy(&done->GetGameObject());
                    }
                });
            home.BindTo(&scattered->GetGameObject());
        });
}

DUORUN_REGISTER_COMPONENT(RewardMachine)

}  // namespace duorun
