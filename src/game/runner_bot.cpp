#include "game/runner_bot.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "host/core/world.h"
#include "host/physics/collider.h"
#include "host/physics/physics.h"
#include "host/ui/button.h"
#include "host/ui/event_system.h"
#include "host/ui/rect_transform.h"
#include "host/ui/screen_input.h"
#include "input/input_panel.h"
#include "level_flow/game_settings_provider.h"
#include "level_flow/level_manager.h"
#include "runner/finish_multiplier_component.h"
#include "runner/finish_player_behaviour.h"
#include "runner/obstacle_behaviour.h"
#include "runner/obstacle_move_behaviour.h"
#include "runner/player_behaviour.h"
#include "runner/ui_events_broadcast.h"
#include "ui/ui_state_controller.h"

namespace duorun {
namespace {

using State = LevelManager::LevelStateType;

// How far ahead the bot looks, in track units.
constexpr float kLookAhead = 30.0f;
// An obstacle this far behind the body's centre counts as passed.
constexpr float kPassed = -0.6f;
// The bot's query of a long level asks first for the look-ahead up to this far beyond the
// nearest obstacle of the frame before.
constexpr float kNearStretch = 1.0f;
// The cells whose obstacles the bot keeps reach this far beyond the near stretch all round.
constexpr float kKeptMargin = 4.0f;
// Lanes are within this distance of the track's centre line.
constexpr float kLaneWidth = 2.0f;
// Turn errors below this many degrees are not worth a drag.
constexpr float kAngleTolerance = 0.5f;
// Sideways errors below this many units are not worth a drag.
constexpr float kOffsetTolerance = 0.02f;
// How far ahead of the body's centre its halves meet an obstacle's centre: a half's radius
// and half an obstacle's depth.
constexpr float kReach = 0.55f;
// Seconds from the expected meeting at which a moving obstacle must keep to one side for the
// body to meet it in its lane: from a little before (the meeting time is known only to within
// the body's speed changes and a frame) to when the body would be through it.
constexpr float kMeetingSamples[] = {-0.05f, 0.0f, 0.05f, 0.1f, 0.15f};
// Seconds to spare when a turn is to be done before an obstacle is met.
constexpr float kTurnMargin = 0.25f;
// A moving obstacle at least this far from the centre line meets only the half on its side
// (halves 0.5 either side with radius 0.35; obstacles 1.3 wide).
constexpr float kClearOfTheMiddle = 0.6f;

bool StillStanding(const GameObject& object) {
    const Collider* collider = object.GetComponent<Collider>();
    return object.ActiveInHierarchy() && collider && collider->InSimulation();
}

bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Takes world points into a transform's space exactly as Transform::InverseTransformPoint
// does, step by step from the root down, with its chain of parents read once instead of once
// per point. A level of scale 1 skips the division: by 1 it gives back what it divides, to
// the bit.
class IntoSpace {
public:
    explicit IntoSpace(const Transform& transform) : transform_(transform) {
        for (const Transform* t = &transform; t; t = t->Parent()) {
            if (count_ == kDeepest) {
                count_ = -1;
                return;
            }
            const Vector3 scale = t->LocalScale();
            levels_[count_++] = {glm::inverse(t->LocalRotation()), t->LocalPosition(), scale,
                                 scale == Vector3(1, 1, 1)};
        }
    }
    // A chain of turns and shifts alone folds into one turn and one shift, which a look at
    // many points (SurelyOutside) uses to pass over those that are far from what it asks.
    void Fold() {
        rough_ = count_ > 0;
        for (int i = 0; i < count_; ++i) rough_ = rough_ && levels_[i].unitScale;
        if (!rough_) return;
        for (int i = count_ - 1; i >= 0; --i) {
            const Level& l = levels_[i];
            const glm::mat3 turn = glm::mat3_cast(l.inverseRotation);
            roughTurn_ = turn * roughTurn_;
            roughShift_ = turn * (roughShift_ - l.position);
            reach_ += MaxAbs(l.position);
        }
    }
    // True when `world`, taken into the space, lies for certain outside the slab
    // zLow <= z <= zHigh, |x| <= xMost: the folded turn and shift round differently from the
    // step-by-step walk, by far less than the slack allowed here, so a point this passes over
    // is one the exact walk would put outside too. False whenever unsure (and for points not
    // finite, and before Fold).
    bool SurelyOutside(const Vector3& world, float zLow, float zHigh, float xMost) const {
        if (!rough_) return false;
        const Vector3 p = roughTurn_ * world + roughShift_;
        const float slack = 1e-3f + 1e-4f * (MaxAbs(world) + reach_);
        return p.z < zLow - slack || p.z > zHigh + slack || std::abs(p.x) > xMost + slack;
    }
    Vector3 operator()(const Vector3& world) const {
        if (count_ < 0) return transform_.InverseTransformPoint(world);
        Vector3 p = world;
        for (int i = count_ - 1; i >= 0; --i) {
            const Level& l = levels_[i];
            p = l.inverseRotation * (p - l.position);
            if (!l.unitScale) p = SafeDivide(p, l.scale);
        }
        return p;
    }

private:
    static constexpr int kDeepest = 16;
    struct Level {
        Quaternion inverseRotation;
        Vector3 position;
        Vector3 scale;
        bool unitScale;
    };
    static Vector3 SafeDivide(const Vector3& v, const Vector3& by) {
        auto div = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
        return {div(v.x, by.x), div(v.y, by.y), div(v.z, by.z)};
    }

    static float MaxAbs(const Vector3& v) {
        return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)});
    }

    const Transform& transform_;
    Level levels_[kDeepest];
    // levels read / -1 for a chain too deep, taken back by the transform itself
    int count_ = 0;
    // the chain folded, when it only turns and shifts, and how far its shifts reach
    bool rough_ = false;
    glm::mat3 roughTurn_{1.0f};
    Vector3 roughShift_{0, 0, 0};
    float reach_ = 0.0f;
};

float WrapDegrees(float degrees) {
    float d = std::fmod(degrees + 180.0f, 360.0f);
    if (d < 0) d += 360.0f;
    return d - 180.0f;
}

}  // namespace

RunnerBot::Options RunnerBot::Options::For(Skill skill) {
    Options options;
    options.skill = skill;
    if (skill == Skill::Late) {
        // A middling player: sees each obstacle a moment late and turns at a hand's pace.
        options.reactionSeconds = 0.6f;
        options.maxDragPixelsPerSecond = 450.0f;
    }
    return options;
}

RunnerBot::RunnerBot(World& world, Options options) : world_(world), options_(options) {
    // The obstacles of a level, or of the endless pieces laid ahead, fit without growing.
    obstacleIndex_.reserve(1024);
    // the obstacles' places by object slot: room for an object table of a long level
    obstacleIndexAt_.reserve(8192);
    // the buttons of an end screen's group, looked at to tap continue
    buttons_.reserve(16);
}

void RunnerBot::BeforeStep() {
    LevelManager* manager = LevelManager::Instance();
    if (!manager) return;
    const double now = world_.GetTime().UnscaledTimeSinceStart();
    if (contents_.Follow(world_)) {
        settings_ = GameSettingsProvider::GetSettings<GameSettings>();
        LearnObstacles();
    }

    if (tapping_ && manager->LevelState() != State::Won && manager->LevelState() != State::Lost)
        ReleaseTap();
    switch (manager->LevelState()) {
        case State::NotPlaying:
            endedAt_ = -1.0;
            if (!contents_.Level()) break;
            if (preparedAt_ < 0) preparedAt_ = now;
            // The first touch on the start panel; a touch that started nothing is lifted
            // and tried again.
            if (fingerDown_)
                LiftFinger();
            else if (now - preparedAt_ >= options_.startDelay)
                PressStart();
            break;
        case State::Won:
        case State::Lost:
            preparedAt_ = -1.0;
            LiftFinger();
            if (endedAt_ < 0) endedAt_ = now;
            // The continue button of the end screen, tapped: down one frame, up the next.
            if (tapping_)
                ReleaseTap();
            else if (options_.endScreenSeconds >= 0 && now - endedAt_ >= options_.endScreenSeconds)
                TapContinue(manager->LevelState());
            break;
        case State::Playing: {
            // Before the first level is prepared the state reads Playing too; a finger put
            // down then would start the level at once, through the start panel.
            if (!contents_.Level()) break;
            preparedAt_ = -1.0;
            const float pixels =
                options_.skill != Skill::Poor ? SteerTrack() + SteerFinish() : 0.0f;
            Drag(pixels);
            break;
        }
        case State::Paused:
            break;
    }
}

float RunnerBot::SteerTrack() {
    PlayerBehaviour* player = contents_.Player();
    if (!player || !player->IsActiveAndEnabled() || !player->InGame() || !player->PartsParent())
        return 0.0f;
    const Transform& body = player->GetTransform();

    // The nearest obstacle ahead that still stands in a lane; of two at the same distance,
    // the later in the list.
    ObstacleBehaviour* next = nullptr;
    Vector3 nextLocal{0, 0, kLookAhead};
    std::size_t nextIndex = 0;
    IntoSpace intoBody(body);
    const auto consider = [&](ObstacleBehaviour* o, std::size_t index) {
        // Where it is first: most obstacles are out of reach, and the tests read nothing else.
        const Vector3 position = o->GetTransform().Position();
        if (intoBody.SurelyOutside(position, kPassed, nextLocal.z, kLaneWidth)) return;
        const Vector3 local = intoBody(position);
        if (local.z < kPassed || local.z > nextLocal.z || std::abs(local.x) > kLaneWidth) return;
        if (next && local.z == nextLocal.z && index < nextIndex) return;
        if (!StillStanding(o->GetGameObject())) return;
        next = o;
        nextLocal = local;
        nextIndex = index;
    };
    const auto nearestWithin = [&](float z) { return next && nextLocal.z <= z; };
    if (!VisitObstaclesAhead(body, consider, nearestWithin)) {
        intoBody.Fold();
        const auto& obstacles = contents_.Obstacles();
        for (std::size_t i = 0; i < obstacles.size(); ++i)
            if (ObstacleBehaviour* o = obstacles[i].Get()) consider(o, i);
    }
    lastNearest_ = next ? nextLocal.z : kLookAhead;

    // A late player sees a new obstacle only after a while; until then it keeps its turn.
    const double now = world_.GetTime().TimeSinceStart();
    if (Ref<ObstacleBehaviour>(next) != noticed_) {
        noticed_ = next;
        noticedAt_ = now;
    }
    if (next && now - noticedAt_ >= options_.reactionSeconds)
        wantedYaw_ = WantedYaw(*player, *next, nextLocal);
    if (!next || !wantedYaw_) return 0.0f;

    const float perPixel = UIEventsBroadcast::ReferenceScreenCorelation().x *
                           (settings_ ? settings_->RotationMultiplier : 0.0f);
    if (!(perPixel > 0.0f)) return 0.0f;
    const float yaw = PartsYaw(*player->PartsParent());
    float error = WrapDegrees(*wantedYaw_ - yaw);
    // Turns wait until the obstacle is near enough to need them: turned straight (0 or 180
    // degrees) the halves ride both lanes and take every pick-up in them, while a body caught
    // mid-turn passes some, and where a turn's frames fall differs with the frame rate.
    const SplineFollower* follower = player->Follower();
    const float cruise = settings_ ? settings_->SplineSpeed : 8.0f;
    const float speed = follower && follower->Speed > 1.0f ? follower->Speed : cruise;
    const float degreesPerSecond = options_.maxDragPixelsPerSecond * perPixel;
    const float turnSeconds =
        degreesPerSecond > 0.0f ? std::abs(error) / degreesPerSecond + kTurnMargin : 0.0f;
    if (nextLocal.z - kReach > speed * turnSeconds) {
        // Not yet: ride straight, whichever way round is nearer.
        const float straight = std::abs(WrapDegrees(yaw)) <= 90.0f ? 0.0f : 180.0f;
        error = WrapDegrees(straight - yaw);
    }
    if (std::abs(error) < kAngleTolerance) return 0.0f;
    return error / perPixel;
}

float RunnerBot::PartsYaw(const Transform& parts) {
    // The holder turns only while a drag turns it: most frames read the rotation of the last.
    const Quaternion q = parts.LocalRotation();
    if (!(yawOf_ && std::memcmp(&q, &*yawOf_, sizeof q) == 0)) {
        yawOf_ = q;
        yaw_ = parts.LocalEulerAngles().y;
    }
    return yaw_;
}

void RunnerBot::LearnObstacles() {
    obstacleIndex_.clear();
    obstacleMargin_ = 0.0f;
    const auto& obstacles = contents_.Obstacles();
    for (std::size_t i = 0; i < obstacles.size(); ++i) {
        const ObstacleBehaviour* o = obstacles[i].Get();
        if (!o) continue;
        obstacleIndex_.emplace_back(&o->GetGameObject(), i);
        const Collider* collider = o->GetGameObject().GetComponent<Collider>();
        if (!collider) continue;
        const Aabb bounds = collider->WorldBounds();
        const Vector3 position = o->GetTransform().Position();
        if (!Finite(bounds.min) || !Finite(bounds.max) || !Finite(position)) {
            obstacleMargin_ = -1.0f;
            break;
        }
        // Across the ground only: the query has no height.
        const Vector3 off = position - bounds.Center();
        obstacleMargin_ = std::max(obstacleMargin_, std::hypot(off.x, off.z));
    }
    std::sort(obstacleIndex_.begin(), obstacleIndex_.end());
    obstacleIndexAt_.clear();
    nearKept_ = false;
    for (std::size_t k = obstacleIndex_.size(); k-- > 0;) {
        const std::size_t slot = obstacleIndex_[k].first->Handle().index;
        if (slot >= obstacleIndexAt_.size()) obstacleIndexAt_.resize(slot + 1, -1);
        obstacleIndexAt_[slot] = static_cast<std::int32_t>(k);
    }
    // Twice the farthest an obstacle's position lay from its collider's centre across the
    // ground when the level was gathered, and a unit more: room for a collider that turns or
    // for rounding, so that the query finds every obstacle whose position lies in the
    // look-ahead.
    if (obstacleMargin_ >= 0.0f) obstacleMargin_ = 2.0f * obstacleMargin_ + 1.0f;
    nearby_.reserve(64);
    nearObstacles_.reserve(64);
}

template <class F, class G>
bool RunnerBot::VisitObstaclesAhead(const Transform& body, F&& consider, G&& nearestWithin) {
    if (!(obstacleMargin_ >= 0.0f) || contents_.Obstacles().size() < options_.broadPhaseFrom)
        return false;
    Physics* physics = world_.TryGet<Physics>();
    if (!physics) return false;
    // The look-ahead is a band of the body's own space, of any height: the query stands for
    // it only while the body's up stays the world's (the band's height then covers no more
    // ground) and its scale lets points be taken back into its space.
    // The body's axes: from its kept world placement when nothing up its chain scales (the
    // usual case), else through its whole chain; the two round differently by far less than
    // the widening below.
    bool unitScales = true;
    for (const Transform* t = &body; t && unitScales; t = t->Parent())
        unitScales = t->LocalScale() == Vector3(1, 1, 1);
    Vector3 origin;
    Vector3 up;
    Vector3 across;
    Vector3 along;
    if (unitScales) {
        origin = body.Position();
        const Quaternion turn = body.Rotation();
        up = turn * Vector3(0, 1, 0);
        across = turn * Vector3(1, 0, 0);
        along = turn * Vector3(0, 0, 1);
    } else {
        origin = body.TransformPoint(Vector3(0, 0, 0));
        up = body.TransformPoint(Vector3(0, 1, 0)) - origin;
        across = body.TransformPoint(Vector3(1, 0, 0)) - origin;
        along = body.TransformPoint(Vector3(0, 0, 1)) - origin;
    }
    if (!Finite(origin) || !(up.y > 0.0f) || std::abs(up.x) > 1e-6f * up.y ||
        std::abs(up.z) > 1e-6f * up.y)
        return false;
    const Vector3 scale = body.LossyScale();
    if (!(std::abs(scale.x) > 1e-3f && std::abs(scale.z) > 1e-3f)) return false;
    // A stretch of the band as a box, from its corners on the body's axes: the placement is
    // affine, and the rounding this adds is far inside the widening.
    const auto stretch = [&](float zFrom, float zTo, Aabb& box) {
        box = {Vector3(kInfiniteDistance), Vector3(-kInfiniteDistance)};
        for (const float x : {-kLaneWidth, kLaneWidth})
            for (const float z : {zFrom, zTo}) {
                const Vector3 corner = origin + across * x + along * z;
                box.min = glm::min(box.min, corner);
                box.max = glm::max(box.max, corner);
            }
        if (!Finite(box.min) || !Finite(box.max)) return false;
        const float widen =
            obstacleMargin_ + 1e-4f * std::max({std::abs(box.min.x), std::abs(box.min.z),
                                                std::abs(box.max.x), std::abs(box.max.z)});
        // Obstacles a long way above or below still count: the band has no height.
        box.min = {box.min.x - widen, -1e30f, box.min.z - widen};
        box.max = {box.max.x + widen, 1e30f, box.max.z + widen};
        return true;
    };
    // The near stretch first, up to a little beyond where the nearest obstacle was in the last
    // frame: an obstacle found there, nearer than the stretch's end, is nearer than any beyond
    // it, and the rest of the band (most of its cells) is not asked.
    const float nearEnd = std::clamp(lastNearest_ + kNearStretch, kPassed, kLookAhead);
    Aabb near;
    Aabb far;
    if (!stretch(kPassed, nearEnd, near) || !stretch(nearEnd, kLookAhead, far)) return false;
    const auto& obstacles = contents_.Obstacles();
    // The listed obstacles whose objects carry the colliders in nearby_.
    const auto obstaclesOf = [&](auto&& visit) {
        for (const Collider* collider : nearby_) {
            const GameObject* object = &collider->GetGameObject();
            const std::size_t slot = object->Handle().index;
            if (slot >= obstacleIndexAt_.size() || obstacleIndexAt_[slot] < 0) continue;
            for (auto at = obstacleIndex_.begin() + obstacleIndexAt_[slot];
                 at != obstacleIndex_.end() && at->first == object; ++at)
                visit(object, at->second);
        }
    };
    // Still the listed one, not another at a freed one's address.
    const auto considerListed = [&](const GameObject* object, std::size_t index) {
        ObstacleBehaviour* o = obstacles[index].Get();
        if (o && &o->GetGameObject() == object) consider(o, index);
    };
    if (NearObstacles(*physics, near)) {
        for (const auto& [object, index] : nearObstacles_) considerListed(object, index);
        // Bodies' colliders are in no cell: asked for every frame.
        physics->BodyColliders(nearby_);
        obstaclesOf(considerListed);
        if (nearEnd >= kLookAhead || nearestWithin(nearEnd)) return true;
    } else {
        physics->OverlapBox(near, nearby_, TriggerQuery::Include, QueryOrder::Any);
        obstaclesOf(considerListed);
        if (nearEnd >= kLookAhead || nearestWithin(nearEnd)) return true;
    }
    physics->OverlapBox(far, nearby_, TriggerQuery::Include, QueryOrder::Any);
    obstaclesOf(considerListed);
    return true;
}

bool RunnerBot::NearObstacles(Physics& physics, const Aabb& near) {
    glm::ivec2 lo;
    glm::ivec2 hi;
    const std::uint64_t version = physics.GridVersion();
    if (!physics.CellsOf(near, lo, hi)) return false;
    if (nearKept_ && nearPhysics_ == &physics && nearGrid_ == version && lo.x >= nearLo_.x &&
        lo.y >= nearLo_.y && hi.x <= nearHi_.x && hi.y <= nearHi_.y)
        return true;
    // Gathered again from the cells under the stretch grown by a margin all round, which the
    // stretches of the next frames stay inside for a while.
    Aabb grown = near;
    grown.min -= Vector3(kKeptMargin, 0.0f, kKeptMargin);
    grown.max += Vector3(kKeptMargin, 0.0f, kKeptMargin);
    nearKept_ = false;
    nearObstacles_.clear();
    if (!physics.CollidersInCells(grown, nearby_, nearLo_, nearHi_)) return false;
    for (const Collider* collider : nearby_) {
        const GameObject* object = &collider->GetGameObject();
        const std::size_t slot = object->Handle().index;
        if (slot >= obstacleIndexAt_.size() || obstacleIndexAt_[slot] < 0) continue;
        for (auto at = obstacleIndex_.begin() + obstacleIndexAt_[slot];
             at != obstacleIndex_.end() && at->first == object; ++at)
            nearObstacles_.emplace_back(object, at->second);
    }
    nearKept_ = true;
    nearPhysics_ = &physics;
    nearGrid_ = version;
    return true;
}

std::optional<float> RunnerBot::WantedYaw(const PlayerBehaviour& player,
                                          const ObstacleBehaviour& next,
                                          const Vector3& nextLocal) const {
    const Transform& body = player.GetTransform();
    float laneX = nextLocal.x;
    // A moving obstacle is met where it will be when the body gets there: its schedule of
    // slides and rests says where that is. One that is not clearly to one side then is met
    // with the right half in front.
    if (const auto* mover = next.GetGameObject().GetComponentInParent<ObstacleMoveBehaviour>();
        mover && mover->IsActiveAndEnabled() && mover->IsMoving()) {
        const SplineFollower* follower = player.Follower();
        const float cruise = settings_ ? settings_->SplineSpeed : 8.0f;
        const float speed = follower && follower->Speed > 1.0f ? follower->Speed : cruise;
        const float meetIn = std::max(nextLocal.z - kReach, 0.0f) / speed;
        const Transform& moving = mover->GetTransform();
        const Transform* frame = moving.Parent();
        const Vector3 now = moving.LocalPosition();
        bool sure = true;
        float side = 0.0f;
        for (const float dt : kMeetingSamples) {
            Vector3 then = now;
            then.x = mover->LocalXAfter(std::max(meetIn + dt, 0.0f));
            const Vector3 shift =
                frame ? frame->TransformPoint(then) - frame->TransformPoint(now) : then - now;
            const float x = body.InverseTransformPoint(next.GetTransform().Position() + shift).x;
            if (std::abs(x) < kClearOfTheMiddle || (side != 0.0f && (x < 0.0f) != (side < 0.0f)))
                sure = false;
            side = x;
        }
        if (!sure) return LeadWith(player, next.Type());
        laneX = side;
    }
    // At no turn the green half rides on the left, the yellow one on the right.
    const bool leftLane = laneX < 0.0f;
    const bool greenFacesIt = (next.Type() == ColorPartType::Green) == leftLane;
    return greenFacesIt ? 0.0f : 180.0f;
}

std::optional<float> RunnerBot::LeadWith(const PlayerBehaviour& player,
                                         ColorPartType colour) const {
    // Turned a quarter, the halves ride one behind the other: the front one meets the obstacle
    // wherever it is across the track, breaks it, and the other passes where it stood.
    const ColoredPartBehaviour* half =
        colour == ColorPartType::Green ? player.Green() : player.Yellow();
    if (!half) return std::nullopt;
    const Vector3 local = half->GetTransform().LocalPosition();
    const float turned = (math::Euler(Vector3(0, 90.0f, 0)) * local).z;
    return turned > 0.0f ? 90.0f : -90.0f;
}

float RunnerBot::SteerFinish() {
    FinishPlayerBehaviour* finish = contents_.Finish();
    if (!finish || !finish->IsActive()) return 0.0f;
    Transform* holder = finish->GetTransform().Parent();
    Transform* rig = holder ? holder->Parent() : nullptr;
    if (!holder || !rig) return 0.0f;

    float target = 0.0f;
    if (options_.finishSteerX) {
        target = *options_.finishSteerX;
    } else {
        float nearest = kLookAhead;
        IntoSpace intoRig(*rig);
        intoRig.Fold();
        for (const Ref<FinishMultiplierComponent>& ref : contents_.Blocks()) {
            const FinishMultiplierComponent* block = ref.Get();
            if (!block) continue;
            if (!StillStanding(block->GetGameObject())) continue;
            const Vector3 position = block->GetTransform().Position();
            if (intoRig.SurelyOutside(position, kPassed, nearest, kInfiniteDistance)) continue;
            const Vector3 local = intoRig(position);
            if (local.z < kPassed || local.z > nearest) continue;
            nearest = local.z;
            target = local.x;
        }
    }
    const float error = target - holder->LocalPosition().x;
    if (std::abs(error) < kOffsetTolerance) return 0.0f;
    const float perPixel = UIEventsBroadcast::ReferenceScreenCorelation().x *
                           (settings_ ? settings_->TurnMuliplier : 0.0f);
    return perPixel > 0.0f ? error / perPixel : 0.0f;
}

void RunnerBot::Drag(float pixels) {
    InputState& input = world_.Get<InputState>();
    const float width = static_cast<float>(input.ScreenWidth());
    if (!fingerDown_) {
        // A finger rests on the screen for the whole run.
        finger_ = RestPosition();
        input.BeginTouch(0, finger_);
        fingerDown_ = true;
        return;
    }
    if (pixels == 0.0f) {
        // While no turn is wanted, a finger far off its rest is put back there, so that the
        // next turn has room to run without being lifted on the way.
        if (std::abs(finger_.x - RestPosition().x) > width / 4.0f) LiftFinger();
        return;
    }
    const float cap = options_.maxDragPixelsPerSecond * world_.GetTime().UnscaledDeltaTime();
    const float step = math::Clamp(pixels, -cap, cap);
    // A finger that reaches the edge of the screen is lifted and put down again.
    if (finger_.x + step < 1.0f || finger_.x + step > width - 1.0f) {
        LiftFinger();
        return;
    }
    finger_.x += step;
    input.MoveTouch(0, finger_);
}

void RunnerBot::LiftFinger() {
    if (!fingerDown_) return;
    world_.Get<InputState>().EndTouch(0, finger_);
    fingerDown_ = false;
}

}  // namespace duorun

namespace duorun {

Vector2 RunnerBot::RestPosition() const {
    const InputState& input = world_.Get<InputState>();
    return {static_cast<float>(input.ScreenWidth()) / 2.0f,
            static_cast<float>(input.ScreenHeight()) / 3.0f};
}

void RunnerBot::PressStart() {
    // The finger goes down where it will rest while steering, if the input panel is what
    // lies under it there; the same touch then steers.
    const Vector2 at = RestPosition();
    GameObject* hit = world_.Get<UiEventSystem>().Raycast(at);
    if (!hit || !hit->GetComponentInParent<InputPanel>()) return;
    finger_ = at;
    world_.Get<InputState>().BeginTouch(0, finger_);
    fingerDown_ = true;
}

void RunnerBot::TapContinue(LevelManager::LevelStateType state) {
    const UIStateController* screens = UIStateController::Instance();
    if (!screens) return;
    UiEventSystem& events = world_.Get<UiEventSystem>();
    for (const UIState& screen : screens->UIStates()) {
        if (screen.LevelStateType != state) continue;
        for (const Ref<CanvasGroup>& group : screen.activeCanvasGroups) {
            if (!group) continue;
            buttons_.clear();
            group->GetGameObject().GetComponentsInChildren(buttons_);
            for (Button* button : buttons_) {
                const RectTransform* rect = button->GetGameObject().GetComponent<RectTransform>();
                if (!rect || !button->IsInteractable()) continue;
                // Only a button that a finger would reach: the top element at its centre.
                const Vector2 at = rect->ScreenRect().Center();
                const GameObject* hit = events.Raycast(at);
                if (!hit || hit->GetComponentInParent<Button>() != button) continue;
                tapAt_ = at;
                world_.Get<InputState>().BeginTouch(kTapFinger, tapAt_);
                tapping_ = true;
                return;
            }
        }
    }
}

void RunnerBot::ReleaseTap() {
    world_.Get<InputState>().EndTouch(kTapFinger, tapAt_);
    tapping_ = false;
}

}  // namespace duorun
