#include "effects/reward_machine.h"

#include <string>

#include "host/content/instantiate.h"
#include "host/content/type_registry.h"
#include "host/core/reflect.h"
#include "host/core/world.h"
#include "host/tween/runner.h"

namespace duorun {

void RewardMachine::Reflect(Fields& f) {
    f("defaultTargetRect", defaultTargetRect);
    f("container", container);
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
        RewardEntityComponents* icon = Instantiate(*original, &parent->GetTransform(), false);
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
    const AssetRef<RewardEntitySettings> settings = icon._settings;
    const Vector2 start = rect.AnchoredPosition();
    const Vector2 direction = GetWorld().GetRandom().InsideUnitCircle();
    const float radius = settings->BurstRadiusMultiplier.GetRandom();
    const float scatterTime = settings->TimeToScatterPoint.GetRandom();

    World* world = &GetWorld();
    const Ref<RectTransform> moving(&rect);
    // The icon's object, and the rectangle's object when that is another one: a rectangle
    // below the root left the icon's tree when it moved under the target. Both go at the end.
    const Ref<GameObject> root(&icon.GetGameObject());
    const Ref<GameObject> flying(&rect.GetGameObject());
    // Scatter; then, from the scatter point, home to the target's origin, rest there and go.
    // The flight home draws its time when the scatter ends, so it is laid out then.
    TweenRunner::Current()
        .AnchorPos(rect, start + direction * radius, scatterTime, false)
        .OnComplete([world, moving, root, flying, settings] {
            RectTransform* scattered = moving.Get();
            if (!scattered) return;
            TweenRunner& tweens = TweenRunner::Current();
            Sequence home = tweens.MakeSequence();
            home.Append(tweens.AnchorPos(*scattered, Vector2(0, 0),
                                         settings->TimeToFinalPoint.GetRandom(), false))
                .AppendInterval(settings->DisableAfterSeconds)
                .AppendCallback([world, root, flying] {
                    world->Destroy(flying);
                    world->Destroy(root);
                });
            home.BindTo(flying.Get());
        });
}

DUORUN_REGISTER_COMPONENT(RewardMachine)

}  // namespace duorun
